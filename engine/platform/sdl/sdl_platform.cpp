#include "engine/platform/sdl/sdl_platform.h"

#include <SDL.h>

#include <chrono>

#include "engine/base/log.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/input/key_input.h"
#include "engine/platform/window_geometry.h"
#include "engine/render/image_io.h"
#include "engine/render/render_system.h"

namespace bv {
namespace {

// Frames are paced by vsync; the cap covers displays (or Xvfb) that do not block.
constexpr double kMinFrameSeconds = 1.0 / 60.0;

Key keyOf(SDL_Keycode k) {
  switch (k) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      return Key::Escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key::Enter;
    case SDLK_F11:
      return Key::F11;
    case SDLK_UP:
      return Key::Up;
    case SDLK_DOWN:
      return Key::Down;
    case SDLK_LEFT:
      return Key::Left;
    case SDLK_RIGHT:
      return Key::Right;
    case SDLK_TAB:
      return Key::Tab;
    case SDLK_SPACE:
      return Key::Space;
    case SDLK_u:
      return Key::U;
    case SDLK_h:
      return Key::H;
    case SDLK_s:
      return Key::S;
    case SDLK_p:
      return Key::P;
    default:
      return Key::Unknown;
  }
}

void SetIcon(SDL_Window* window, const std::filesystem::path& file) {
  if (file.empty()) return;
  Image img;
  if (!loadPng(file, img)) return;  // logged; the desktop's default icon stays
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(img.rgba.data(), img.width, img.height, 32,
                                                      img.width * 4, SDL_PIXELFORMAT_ABGR8888);
  if (!s) {
    log::warn("Cannot use the window icon ", file.string(), ": ", SDL_GetError());
    return;
  }
  SDL_SetWindowIcon(window, s);
  SDL_FreeSurface(s);
}

}  // namespace

std::unique_ptr<SdlPlatform> SdlPlatform::create(const WindowOptions& o) {
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // fingers arrive as fingers only
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  // X11 takes the window class from the environment, Wayland from its app id.
  if (!o.appClass.empty()) {
    SDL_setenv("SDL_VIDEO_X11_WMCLASS", o.appClass.c_str(), 0);
    SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", o.appClass.c_str(), 0);
    SDL_SetHint(SDL_HINT_APP_NAME, o.appClass.c_str());
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    log::error("Cannot open a window: ", SDL_GetError());
    return nullptr;
  }
  std::unique_ptr<SdlPlatform> p(new SdlPlatform());
  p->geometryFile_ = o.geometryFile;
  const WindowRect at = placeWindow(o);
  p->window_ = SDL_CreateWindow(o.title.c_str(), at.x, at.y, at.width, at.height,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!p->window_) {
    log::error("Cannot open a window: ", SDL_GetError());
    return nullptr;
  }
  SetIcon(p->window_, o.icon);
  p->renderer_ = SDL_CreateRenderer(p->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!p->renderer_) p->renderer_ = SDL_CreateRenderer(p->window_, -1, SDL_RENDERER_SOFTWARE);
  if (!p->renderer_) {
    log::error("Cannot draw into the window: ", SDL_GetError());
    return nullptr;
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(p->renderer_, &info);
  log::info("Window renderer: ", info.name);
  p->device_ = std::make_shared<SdlRenderDevice>(p->renderer_);
  p->lastCounter_ = SDL_GetPerformanceCounter();
  return p;
}

SdlPlatform::~SdlPlatform() {
  keepWindowGeometry();
  device_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

Vec2 SdlPlatform::screenSize() const { return device_->outputSize(); }

Vec2 SdlPlatform::toPixels(float x, float y) const {
  int ww = 1, wh = 1;
  SDL_GetWindowSize(window_, &ww, &wh);
  const Vec2 out = screenSize();
  return {x * out.x / static_cast<float>(std::max(ww, 1)), y * out.y / static_cast<float>(std::max(wh, 1))};
}

int SdlPlatform::pointerFor(long long fingerId) {
  if (auto it = fingers_.find(fingerId); it != fingers_.end()) return it->second;
  int id = 1;
  for (bool taken = true; taken; ++id) {
    taken = false;
    for (auto& [f, p] : fingers_) taken = taken || p == id;
    if (!taken) break;
  }
  fingers_[fingerId] = id;
  return id;
}

bool SdlPlatform::pollEvents(World& world) {
  world.camera().viewport = letterbox(screenSize());
  auto& input = world.system<InputSystem>();
  SDL_Event e;
  bool running = true;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        running = false;
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        mouseDown_ = true;
        input.post({0, PointerPhase::Down,
                    toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)), false});
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        mouseDown_ = false;
        input.post({0, PointerPhase::Up,
                    toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)), false});
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        input.post({0, PointerPhase::Move,
                    toPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)), false});
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        const Key key = keyOf(e.key.keysym.sym);
        if (key == Key::Unknown) break;
        if (key == Key::F11) {
          // The window's own key: full screen on the desktop's resolution, and back.
          if (e.type == SDL_KEYDOWN && !e.key.repeat) {
            const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
            SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
          }
          break;
        }
        world.system<KeyInput>().post({key, e.type == SDL_KEYDOWN, e.key.repeat != 0});
        break;
      }
      case SDL_MOUSEWHEEL: {
        if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
        int mx = 0, my = 0;
        SDL_GetMouseState(&mx, &my);
        const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        input.postScroll(toPixels(static_cast<float>(mx), static_cast<float>(my)),
                         {flip * static_cast<float>(e.wheel.x), flip * static_cast<float>(e.wheel.y)});
        break;
      }
      case SDL_FINGERDOWN:
      case SDL_FINGERUP:
      case SDL_FINGERMOTION: {
        const Vec2 size = screenSize();
        const Vec2 at{e.tfinger.x * size.x, e.tfinger.y * size.y};
        const int id = pointerFor(static_cast<long long>(e.tfinger.fingerId));
        const PointerPhase phase = e.type == SDL_FINGERDOWN ? PointerPhase::Down
                                   : e.type == SDL_FINGERUP ? PointerPhase::Up
                                                            : PointerPhase::Move;
        input.post({id, phase, at, true});
        if (phase == PointerPhase::Up) fingers_.erase(static_cast<long long>(e.tfinger.fingerId));
        break;
      }
      case SDL_WINDOWEVENT:
        onWindowEvent(world, input, e.window.event);
        break;
      default:
        break;
    }
  }
  return running;
}

double SdlPlatform::frameDt() {
  unsigned long long now = SDL_GetPerformanceCounter();
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  double dt = static_cast<double>(now - lastCounter_) / freq;
  if (dt < kMinFrameSeconds) {
    SDL_Delay(static_cast<Uint32>((kMinFrameSeconds - dt) * 1000.0));
    now = SDL_GetPerformanceCounter();
    dt = static_cast<double>(now - lastCounter_) / freq;
  }
  lastCounter_ = now;
  return dt;
}

void SdlPlatform::onWindowEvent(World& world, InputSystem& input, unsigned char event) {
  auto& render = world.system<RenderSystem>();
  if (windowLostPicture(event)) {
    render.setOutputHidden(false);
    render.requestRedraw();
  }
  if (event == SDL_WINDOWEVENT_MINIMIZED || event == SDL_WINDOWEVENT_HIDDEN) render.setOutputHidden(true);
  if (event == SDL_WINDOWEVENT_FOCUS_LOST && mouseDown_) {
    // A press that can never see its release would stay claimed for ever.
    mouseDown_ = false;
    input.post({0, PointerPhase::Cancel, {}, false});
  }
}

bool SdlPlatform::windowLostPicture(unsigned char event) {
  switch (event) {
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_MAXIMIZED:
      return true;
    default:
      return false;
  }
}

void SdlPlatform::present(World& world) {
  // An unchanged frame was not drawn; presenting would show an undefined back buffer.
  const RenderSystem* render = world.findSystem<RenderSystem>();
  if (render && !render->frameDrawn()) return;
  device_->present();
  if (!presented_) {
    presented_ = true;
    // The steady clock is the machine's monotonic one, so whoever started the game can time
    // its start-up from this line (bench/window does).
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    log::info("Window: first frame shown (steady clock ",
              std::chrono::duration_cast<std::chrono::microseconds>(now).count(), " us)");
  }
}

}  // namespace bv
