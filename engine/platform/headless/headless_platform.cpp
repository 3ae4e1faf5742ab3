#include "engine/platform/headless/headless_platform.h"

#include <cmath>

#include "engine/input/input_system.h"
#include "engine/platform/sdl/sdl_render_device.h"
#include "engine/render/image_io.h"
#include "engine/render/render_system.h"

namespace bv {

HeadlessPlatform::HeadlessPlatform(double dt, Vec2 screen) : dt_(dt), screen_(screen) {}

HeadlessPlatform::~HeadlessPlatform() = default;

bool HeadlessPlatform::enableDrawing(World& world) {
  device_ = SdlRenderDevice::createOffscreen(static_cast<int>(screen_.x), static_cast<int>(screen_.y));
  if (!device_) return false;
  world.system<RenderSystem>().setDevice(device_);
  return true;
}

bool HeadlessPlatform::grabFrame(Image& out) const { return device_ && device_->readPixels(out); }

bool HeadlessPlatform::saveScreenshot(const std::filesystem::path& file) const {
  Image img;
  if (!grabFrame(img)) {
    log::error("No frame to save: drawing is off in this run");
    return false;
  }
  return savePng(file, img);
}

bool HeadlessPlatform::pollEvents(World& world) {
  world.camera().viewport = letterbox(screen_);
  return true;
}

void HeadlessPlatform::present(World& world) {
  if (present_) present_(world);
}

void ScriptedInput::post(PointerPhase phase, Vec2 screen, int pointer) {
  if (pointer >= 0 && pointer < 16) last_[pointer] = screen;
  world_.system<InputSystem>().post({pointer, phase, screen, touch_});
}

Vec2 ScriptedInput::toScreen(Vec2 world) const { return world_.camera().worldToScreen(world); }

void ScriptedInput::press(Vec2 s, int p) { post(PointerPhase::Down, s, p); }
void ScriptedInput::dragTo(Vec2 s, int p) { post(PointerPhase::Move, s, p); }
void ScriptedInput::release(Vec2 s, int p) { post(PointerPhase::Up, s, p); }
void ScriptedInput::release(int p) { post(PointerPhase::Up, p >= 0 && p < 16 ? last_[p] : Vec2{}, p); }
void ScriptedInput::cancel(int p) { post(PointerPhase::Cancel, p >= 0 && p < 16 ? last_[p] : Vec2{}, p); }
void ScriptedInput::tap(Vec2 s, int p) {
  press(s, p);
  release(s, p);
}
void ScriptedInput::tapWorld(Vec2 w, int p) { tap(toScreen(w), p); }
void ScriptedInput::scroll(Vec2 screen, Vec2 notches) {
  world_.system<InputSystem>().postScroll(screen, notches);
}
void ScriptedInput::pressWorld(Vec2 w, int p) { press(toScreen(w), p); }
void ScriptedInput::dragToWorld(Vec2 w, int p) { dragTo(toScreen(w), p); }
void ScriptedInput::releaseWorld(Vec2 w, int p) { release(toScreen(w), p); }

void runFrames(World& world, HeadlessPlatform& platform, int n) { runLoop(world, platform, n); }

void runSeconds(World& world, HeadlessPlatform& platform, double seconds) {
  const auto n = static_cast<long long>(std::ceil(seconds / platform.frameDt() - 1e-6));
  runLoop(world, platform, n);
}

}  // namespace bv
