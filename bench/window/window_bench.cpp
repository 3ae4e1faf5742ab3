// Drawing, idling and starting in a real window, where SDL draws through Mesa's software
// rasteriser under Xvfb (started here on a free display when none is set). Run it under
// `taskset -c 0,1` for the two-core figures; CPU is the process's own (every thread).
//
//   Level910/Shipped        one frame of level 910 at rest, redrawn every frame (as while
//                           anything moves): CPU and wall time per frame, drawn pixels
//   Level910/DrawEverything the same with occlusion off: every item drawn, as before
//   BareWindowFloor         the floor for the same visible pixels: a window drawing one
//                           window-sized blended texture a frame, same renderer and cap
//   IdleMenu20s             the game in the menu for 20 s (1200 frames past the first 60),
//                           against EmptyWindow20s: a window clearing every frame, same cap
//   IdleMenuSettled         20 s of the menu once its decorations have come to rest
//                           (from 10 s on: nobody has touched anything for 10 s)
//   StartToFirstMenuFrame   process start to the first menu frame presented (the line the game
//                           logs then), with the run to its exit and its peak RSS, against
//                           bench/menu's empty window drawing one frame (its start baseline),
//                           started right after the game in every iteration
//
// BV_BENCH_GAME=PATH measures another build of the game against the same baselines.

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/audio_setup.h"
#include "engine/base/log.h"
#include "engine/platform/sdl/sdl_platform.h"
#include "engine/render/render_system.h"
#include "engine/ui/anim/preset_loader.h"
#include "engine/ui/layout_loader.h"
#include "game/board/board_prefabs.h"
#include "game/board/level_template.h"
#include "game/config/config.h"
#include "game/config/player_state.h"
#include "game/play/scene/play_scene.h"
#include "tools/artbake/atlas_paths.h"
#include "tools/sfxsynth/sound_paths.h"

extern char** environ;

namespace {

using namespace brightvale;
using Clock = std::chrono::steady_clock;

constexpr int kFrames = 300;
constexpr double kWindowPixels = 540.0 * 960.0;

std::map<std::string, std::map<std::string, double>> g_figures;

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

std::filesystem::path TempDir(const std::string& tag) {
  return std::filesystem::temp_directory_path() / ("bv_winbench_" + tag + "_" + std::to_string(::getpid()));
}

// Xvfb on a display nobody uses, for as long as the program runs.
struct VirtualDisplay {
  pid_t pid = 0;
  bool start() {
    if (std::getenv("DISPLAY")) return true;
    for (int n = 140 + ::getpid() % 500; n < 1000; ++n) {
      const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
      const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
      if (std::filesystem::exists(socket) || std::filesystem::exists(lock)) continue;
      const std::string display = ":" + std::to_string(n);
      std::vector<std::string> args = {"/usr/bin/Xvfb", display,     "-screen", "0",
                                       "1280x1100x24",  "-nolisten", "tcp"};
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      posix_spawn_file_actions_t fa;
      posix_spawn_file_actions_init(&fa);
      posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", 1, 0);
      const int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
      posix_spawn_file_actions_destroy(&fa);
      if (rc != 0) return false;
      for (int i = 0; i < 100 && !std::filesystem::exists(socket); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      setenv("DISPLAY", display.c_str(), 1);
      return std::filesystem::exists(socket);
    }
    return false;
  }
  ~VirtualDisplay() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
  }
};

// BV_BENCH_GAME runs another build of the game (an older one, to compare) against the same
// baselines.
std::string GameBinary() {
  const char* other = std::getenv("BV_BENCH_GAME");
  return other && *other ? other : BV_GAME_BINARY;
}

struct ChildRun {
  bool ok = false;
  double wall = 0, cpu = 0, peakMiB = 0;
  double firstFrame = -1;  // seconds from the spawn to the first frame shown; -1: not reported
};

// Both the game and the empty window write this line on standard error when their first frame
// is presented, with the steady clock (the same in every process) at that moment.
double FirstFrameClock(const std::filesystem::path& errFile) {
  std::FILE* f = std::fopen(errFile.c_str(), "r");
  if (!f) return -1;
  double us = -1;
  char line[512];
  while (us < 0 && std::fgets(line, sizeof line, f))
    if (const char* at = std::strstr(line, "first frame shown (steady clock "))
      us = std::strtod(at + std::strlen("first frame shown (steady clock "), nullptr);
  std::fclose(f);
  return us < 0 ? -1 : us * 1e-6;
}

ChildRun Spawn(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const std::filesystem::path errFile = TempDir("stderr");
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  ChildRun run;
  const auto t0 = Clock::now();
  const int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) return run;
  int status = 0;
  rusage u{};
  wait4(pid, &status, 0, &u);
  run.wall = std::chrono::duration<double>(Clock::now() - t0).count();
  run.cpu = static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
            static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
  run.peakMiB = static_cast<double>(u.ru_maxrss) / 1024.0;
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (const double shown = FirstFrameClock(errFile); shown >= 0)
    run.firstFrame = shown - std::chrono::duration<double>(t0.time_since_epoch()).count();
  std::filesystem::remove(errFile);
  return run;
}

// First, while this program is still small: a spawned child shares its parent's memory until
// it runs the program, and the peak it reports counts that too. Each iteration starts the game
// and then the empty window, so both see the same load on a shared machine; the figures are
// medians. The time is to the first frame shown (each child's own line); the run to its exit
// and the peak RSS of the whole run are reported beside it.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}
void BM_StartToFirstMenuFrame(benchmark::State& state) {
  const auto dir = TempDir("start");
  const std::vector<std::string> game = {GameBinary(), "--scene",           "Menu", "--frames", "1",
                                         "--data-dir", (dir / "d").string()};
  const std::vector<std::string> empty = {BV_EMPTY_WINDOW_BINARY};
  std::vector<double> first[2], exit[2], ratios;
  double peak[2] = {0, 0};
  for (auto _ : state) {
    ChildRun run[2];
    for (int k = 0; k < 2; ++k) {
      run[k] = Spawn(k ? empty : game);
      if (!run[k].ok || run[k].firstFrame < 0) {
        state.SkipWithError(run[k].ok ? "no first frame was reported" : "the program did not run");
        break;
      }
      first[k].push_back(run[k].firstFrame * 1e3);
      exit[k].push_back(run[k].wall * 1e3);
      peak[k] = std::max(peak[k], run[k].peakMiB);
    }
    if (state.error_occurred()) break;
    state.SetIterationTime(run[0].firstFrame);
    ratios.push_back(run[0].firstFrame / run[1].firstFrame);
  }
  std::filesystem::remove_all(dir);
  if (ratios.empty()) return;
  const char* names[2] = {"Start", "EmptyStart"};
  for (int k = 0; k < 2; ++k) {
    g_figures[names[k]]["ms"] = Median(first[k]);
    g_figures[names[k]]["exit_ms"] = Median(exit[k]);
    g_figures[names[k]]["peak_mib"] = peak[k];
  }
  g_figures["Start"]["ratio"] = state.counters["ratio_to_empty"] = Median(ratios);
  state.counters["empty_ms"] = Median(first[1]);
  state.counters["peak_rss_mib"] = peak[0];
  state.counters["empty_peak_rss_mib"] = peak[1];
}
BENCHMARK(BM_StartToFirstMenuFrame)->Iterations(15)->Unit(benchmark::kMillisecond)->UseManualTime();

// Level 910 in a window, as the play scene builds it, past its fly-in.
struct PlayWindow {
  std::filesystem::path dir = TempDir("play");
  std::unique_ptr<PlayerState> player;
  bv::World world;
  std::unique_ptr<bv::SdlPlatform> window;

  PlayWindow() {
    std::filesystem::remove_all(dir);
    player = openPlayerState(dir).state;
    Config::ResetProcessState();
    window = bv::SdlPlatform::create({});
    if (!window) return;
    world.system<bv::RenderSystem>().setDevice(window->sharedDevice());
    world.system<bv::RenderSystem>().loadAtlasFolder(bv::kAtlasDir);
    bv::installAudio(world, bv::kSoundDir, bv::AudioOutput::Silent);
    world.resources().addSearchRoot(BV_ASSETS_DIR);
    bv::ui::registerLayoutLoader(world.resources());
    bv::ui::anim::registerPresetLoader(world.resources());
    RegisterBoardPrefabs(world);
    RegisterLevelLoader(world, std::filesystem::path(BV_ASSETS_DIR) / "levels");
    RegisterPlayScene(world, {910});
    world.scenes().load("Play");
    bv::runLoop(world, *window, 240);
  }
  ~PlayWindow() {
    world.destroyAllNow(true);
    player.reset();
    std::filesystem::remove_all(dir);
  }
};

void Level910(benchmark::State& state, bool occlusion) {
  PlayWindow p;
  if (!p.window) {
    state.SkipWithError("no window");
    return;
  }
  auto& render = p.world.system<bv::RenderSystem>();
  render.setOcclusion(occlusion);
  double cpu = 0, wall = 0, pixels = 0;
  long long frames = 0;
  for (auto _ : state) {
    const double c0 = CpuSeconds();
    const auto t0 = Clock::now();
    for (int i = 0; i < kFrames; ++i) {
      render.requestRedraw();
      bv::runLoop(p.world, *p.window, 1);
      pixels += render.lastFrame().drawnPixels();
    }
    wall += std::chrono::duration<double>(Clock::now() - t0).count();
    cpu += CpuSeconds() - c0;
    frames += kFrames;
  }
  auto& f = g_figures[occlusion ? "Level910" : "Level910/DrawEverything"];
  f["cpu_ms"] = state.counters["cpu_ms_per_frame"] = cpu * 1e3 / static_cast<double>(frames);
  f["fps"] = state.counters["fps"] = static_cast<double>(frames) / wall;
  f["px_ratio"] = state.counters["drawn_px_per_window_px"] =
      pixels / static_cast<double>(frames) / kWindowPixels;
  state.counters["items_drawn"] = static_cast<double>(render.lastFrame().drawnCount());
  state.counters["items"] = static_cast<double>(render.lastFrame().itemCount());
}
void BM_Level910_Shipped(benchmark::State& s) { Level910(s, true); }
void BM_Level910_DrawEverything(benchmark::State& s) { Level910(s, false); }
BENCHMARK(BM_Level910_Shipped)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Level910_DrawEverything)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same renderer, window and cap as the game's window, one blended window-sized picture.
void BM_BareWindowFloor(benchmark::State& state) {
  SDL_InitSubSystem(SDL_INIT_VIDEO);
  SDL_Window* w = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960, 0);
  SDL_Renderer* r =
      w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC) : nullptr;
  if (!r) {
    state.SkipWithError("no window");
    return;
  }
  SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, 540, 960);
  std::vector<uint32_t> px(540 * 960);
  for (size_t i = 0; i < px.size(); ++i) px[i] = 0xff000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
  SDL_UpdateTexture(t, nullptr, px.data(), 540 * 4);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  double cpu = 0;
  long long frames = 0;
  for (auto _ : state) {
    const double c0 = CpuSeconds();
    Uint64 last = SDL_GetPerformanceCounter();
    for (int i = 0; i < kFrames; ++i) {
      for (SDL_Event e; SDL_PollEvent(&e);) {
      }
      SDL_RenderClear(r);
      SDL_RenderCopy(r, t, nullptr, nullptr);
      SDL_RenderPresent(r);
      const double dt = static_cast<double>(SDL_GetPerformanceCounter() - last) / freq;
      if (dt < 1.0 / 60) SDL_Delay(static_cast<Uint32>((1.0 / 60 - dt) * 1000.0));
      last = SDL_GetPerformanceCounter();
    }
    cpu += CpuSeconds() - c0;
    frames += kFrames;
  }
  g_figures["BareWindowFloor"]["cpu_ms"] = state.counters["cpu_ms_per_frame"] =
      cpu * 1e3 / static_cast<double>(frames);
  SDL_DestroyTexture(t);
  SDL_DestroyRenderer(r);
  SDL_DestroyWindow(w);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_BareWindowFloor)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// CPU cores used over 1200 frames (20 s at the cap) from frame `from`: a long run minus a short one.
void Idle(benchmark::State& state, const std::string& name, std::vector<std::string> args, int frameArg,
          int from = 60) {
  const auto dir = TempDir("idle");
  double cores = 0;
  int runs = 0;
  for (auto _ : state) {
    std::filesystem::remove_all(dir);
    ChildRun pair[2];
    for (int k = 0; k < 2; ++k) {
      args[static_cast<size_t>(frameArg)] = std::to_string(k ? from + 1200 : from);
      pair[k] = Spawn(args);
    }
    if (!pair[0].ok || !pair[1].ok) {
      state.SkipWithError("the program did not run");
      break;
    }
    cores += (pair[1].cpu - pair[0].cpu) / (pair[1].wall - pair[0].wall);
    ++runs;
  }
  std::filesystem::remove_all(dir);
  if (runs) g_figures[name]["cores"] = state.counters["cores"] = cores / runs;
}
void BM_IdleMenu20s(benchmark::State& s) {
  const std::string dir = (TempDir("idle") / "d").string();
  Idle(s, "IdleMenu20s", {GameBinary(), "--scene", "Menu", "--frames", "", "--data-dir", dir}, 4);
}
// CPU seconds the process (every thread) has used so far, from /proc.
double ProcessCpu(pid_t pid) {
  std::FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
  if (!f) return 0;
  char buf[1024] = {};
  const size_t n = std::fread(buf, 1, sizeof buf - 1, f);
  std::fclose(f);
  const char* p = std::strrchr(buf, ')');  // the name may hold spaces
  unsigned long long ut = 0, st = 0;
  if (!p || n == 0 ||
      std::sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &ut, &st) != 2)
    return 0;
  return static_cast<double>(ut + st) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// A cost this small drowns in the start's noise as a difference of two runs: sampled
// inside one run instead, from 10 s (nobody has touched anything for 10 s) to 30 s.
void BM_IdleMenuSettled(benchmark::State& state) {
  const auto dir = TempDir("idle");
  for (auto _ : state) {
    std::filesystem::remove_all(dir);
    const std::string data = (dir / "d").string();
    std::vector<std::string> args = {GameBinary(), "--scene", "Menu", "--frames", "2000", "--data-dir", data};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
      state.SkipWithError("the program did not run");
      break;
    }
    std::this_thread::sleep_for(std::chrono::seconds(10));
    const double cpu0 = ProcessCpu(pid);
    const auto t0 = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(20));
    const double cpu1 = ProcessCpu(pid);
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    g_figures["IdleMenuSettled"]["cores"] = state.counters["cores"] = (cpu1 - cpu0) / wall;
  }
  std::filesystem::remove_all(dir);
}
void BM_EmptyWindow20s(benchmark::State& s) { Idle(s, "EmptyWindow20s", {BV_EMPTY_WINDOW_BINARY, ""}, 1); }
BENCHMARK(BM_IdleMenu20s)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_IdleMenuSettled)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EmptyWindow20s)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  bv::log::setMinLevel(bv::LogLevel::Error);
  // The children's log files go with the rest of the run's files, not into the user's.
  const auto stateHome = TempDir("state");
  setenv("XDG_STATE_HOME", stateHome.c_str(), 1);
  VirtualDisplay display;
  if (!display.start()) {
    std::fprintf(stderr, "no display and no Xvfb\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove_all(stateHome);

  auto& g = g_figures;
  auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
  std::printf("\nIn a window (Xvfb, software GL), ratios in this run:\n");
  if (g.count("Level910") && g.count("BareWindowFloor")) {
    std::printf("  level 910 frame: %.2f ms CPU, %.1f fps; bare-window floor %.2f ms: %.2fx (target 2x)\n",
                g["Level910"]["cpu_ms"], g["Level910"]["fps"], g["BareWindowFloor"]["cpu_ms"],
                ratio(g["Level910"]["cpu_ms"], g["BareWindowFloor"]["cpu_ms"]));
    std::printf("  drawn pixels per frame: %.2fx the window (target 1.6x)\n", g["Level910"]["px_ratio"]);
  }
  if (g.count("Level910/DrawEverything"))
    std::printf("  everything drawn: %.2f ms CPU, %.1f fps, %.2fx the window's pixels\n",
                g["Level910/DrawEverything"]["cpu_ms"], g["Level910/DrawEverything"]["fps"],
                g["Level910/DrawEverything"]["px_ratio"]);
  if (g.count("IdleMenu20s") && g.count("EmptyWindow20s"))
    std::printf("  idle menu: %.3f cores; empty window %.3f cores: %.2fx (target 1.5x)\n",
                g["IdleMenu20s"]["cores"], g["EmptyWindow20s"]["cores"],
                ratio(g["IdleMenu20s"]["cores"], g["EmptyWindow20s"]["cores"]));
  if (g.count("IdleMenuSettled") && g.count("EmptyWindow20s"))
    std::printf("  idle menu at rest: %.3f cores: %.2fx the empty window\n", g["IdleMenuSettled"]["cores"],
                ratio(g["IdleMenuSettled"]["cores"], g["EmptyWindow20s"]["cores"]));
  if (g.count("Start") && g.count("EmptyStart")) {
    std::printf(
        "  start to the first menu frame shown (medians): %.0f ms; empty window %.0f ms: %.2fx, median of "
        "the pairs' ratios %.2fx (target 1.5x)\n",
        g["Start"]["ms"], g["EmptyStart"]["ms"], ratio(g["Start"]["ms"], g["EmptyStart"]["ms"]),
        g["Start"]["ratio"]);
    std::printf("  the same runs to their exit: %.0f ms; empty window %.0f ms: %.2fx\n",
                g["Start"]["exit_ms"], g["EmptyStart"]["exit_ms"],
                ratio(g["Start"]["exit_ms"], g["EmptyStart"]["exit_ms"]));
    std::printf("  peak RSS of the whole run: %.0f MiB; empty window %.0f MiB: %.2fx (target 80 MiB)\n",
                g["Start"]["peak_mib"], g["EmptyStart"]["peak_mib"],
                ratio(g["Start"]["peak_mib"], g["EmptyStart"]["peak_mib"]));
  }
  return 0;
}
