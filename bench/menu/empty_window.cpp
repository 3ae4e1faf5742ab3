// The baselines of the start and idle figures: a program that opens an empty SDL window,
// draws one cleared frame and quits. Without a display it uses SDL's offscreen video driver.
// With a frame count (`empty_window 1200`) it instead keeps the window open for that many
// cleared frames on the game window's renderer (accelerated, vsync) and its 60 Hz cap: the
// floor of an idle window. Its first presented frame is reported on standard error as the
// game reports its own.

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
    SDL_setenv("SDL_VIDEODRIVER", "offscreen", 0);
  const long frames = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 0;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window =
      SDL_CreateWindow("empty", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 540, 960, 0);
  if (!window) return 1;
  SDL_Renderer* renderer = SDL_CreateRenderer(
      window, -1, frames > 0 ? SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC : SDL_RENDERER_SOFTWARE);
  if (!renderer) return 1;
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  Uint64 last = SDL_GetPerformanceCounter();
  for (long i = 0; i < (frames > 0 ? frames : 1); ++i) {
    for (SDL_Event e; SDL_PollEvent(&e);) {
    }
    SDL_SetRenderDrawColor(renderer, 20, 40, 60, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    if (i == 0) {
      // The game's line (engine/platform/sdl), so bench/window times both starts alike.
      const auto now = std::chrono::steady_clock::now().time_since_epoch();
      std::fprintf(
          stderr, "Window: first frame shown (steady clock %lld us)\n",
          static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(now).count()));
    }
    if (frames > 0) {
      const double dt = static_cast<double>(SDL_GetPerformanceCounter() - last) / freq;
      if (dt < 1.0 / 60) SDL_Delay(static_cast<Uint32>((1.0 / 60 - dt) * 1000.0));
      last = SDL_GetPerformanceCounter();
    }
  }
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
