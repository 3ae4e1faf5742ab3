#pragma once
// No window: a fixed time step, a fixed screen size and pointer input scripted by the
// caller. Every frame is reproducible, so timed rules can be asserted frame by frame.

#include <filesystem>
#include <functional>
#include <memory>

#include "engine/core/world.h"
#include "engine/input/pointer.h"
#include "engine/platform/platform.h"
#include "engine/render/render_device.h"

namespace bv {

class HeadlessPlatform : public Platform {
 public:
  explicit HeadlessPlatform(double dt = 1.0 / 60.0, Vec2 screen = {540, 960});
  ~HeadlessPlatform() override;

  bool pollEvents(World& world) override;
  double frameDt() override { return dt_; }
  void present(World& world) override;
  Vec2 screenSize() const override { return screen_; }

  void setDt(double dt) { dt_ = dt; }

  // Draws every frame into an offscreen surface of the screen size (software renderer).
  bool enableDrawing(World& world);
  RenderDevice* device() const { return device_.get(); }
  std::shared_ptr<RenderDevice> sharedDevice() const { return device_; }
  // The last drawn frame.
  bool grabFrame(Image& out) const;
  bool saveScreenshot(const std::filesystem::path& file) const;
  // Called after each frame (offscreen drawing hooks in here).
  void onPresent(std::function<void(World&)> fn) { present_ = std::move(fn); }

 private:
  double dt_;
  Vec2 screen_;
  std::function<void(World&)> present_;
  std::shared_ptr<RenderDevice> device_;
};

// Scripted pointer input, delivered in the next frame's input step in call order.
class ScriptedInput {
 public:
  explicit ScriptedInput(World& world) : world_(world) {}

  void press(Vec2 screen, int pointer = 0);
  void dragTo(Vec2 screen, int pointer = 0);
  void release(Vec2 screen, int pointer = 0);
  void release(int pointer = 0);
  void cancel(int pointer = 0);
  // Press and release at the same point within one frame.
  void tap(Vec2 screen, int pointer = 0);
  void tapWorld(Vec2 world, int pointer = 0);
  // The mouse wheel turned by `notches` (y > 0 up) with the mouse at `screen`.
  void scroll(Vec2 screen, Vec2 notches);
  void pressWorld(Vec2 world, int pointer = 0);
  void dragToWorld(Vec2 world, int pointer = 0);
  void releaseWorld(Vec2 world, int pointer = 0);

  // Touch pointers leave hover on release; the mouse does not.
  void setTouch(bool touch) { touch_ = touch; }

 private:
  void post(PointerPhase phase, Vec2 screen, int pointer);
  Vec2 toScreen(Vec2 world) const;

  World& world_;
  bool touch_ = true;
  Vec2 last_[16]{};
};

// Runs n frames of the fixed clock.
void runFrames(World& world, HeadlessPlatform& platform, int n);
// Runs frames until `seconds` of real time have passed (rounded to whole frames,
// with the same 1e-6 s tolerance as the timers).
void runSeconds(World& world, HeadlessPlatform& platform, double seconds);

}  // namespace bv
