#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/input_system.h"
#include "engine/input/screen_blocker.h"
#include "engine/platform/headless/headless_platform.h"

namespace bv {
namespace {

using Trace = std::vector<std::string>;

// A rectangle on screen that records what it receives.
class Pad : public Behaviour<Pad>, public PointerRaycaster, public PointerHandler {
 public:
  Pad(Trace* t, std::string tag, Vec2 min, Vec2 max, int priority, bool ui)
      : trace_(t), tag_(std::move(tag)), min_(min), max_(max), priority_(priority), ui_(ui) {}
  Pad(const Pad&) = default;

  int raycastPriority() const override { return priority_; }
  PointerHandler* raycast(Vec2 s, Vec2) override {
    return s.x >= min_.x && s.x <= max_.x && s.y >= min_.y && s.y <= max_.y ? this : nullptr;
  }
  std::weak_ptr<const void> handlerToken() const override { return lifeToken(); }

  void OnPointerDown(const PointerInfo&) override { note("down"); }
  void OnPointerUp(const PointerInfo&) override { note("up"); }
  void OnPointerClick(const PointerInfo&) override { note("click"); }
  void OnPointerEnter(const PointerInfo&) override { note("enter"); }
  void OnPointerExit(const PointerInfo&) override { note("exit"); }
  void OnBeginDrag(const PointerInfo&) override { note("begindrag"); }
  void OnEndDrag(const PointerInfo&) override { note("enddrag"); }

 protected:
  void OnEnable() override {
    auto& in = world().system<InputSystem>();
    ui_ ? in.addUiRaycaster(this) : in.addWorldRaycaster(this);
  }
  void OnDisable() override { world().system<InputSystem>().removeRaycaster(this); }

 private:
  void note(const char* what) { trace_->push_back(tag_ + "." + what); }
  Trace* trace_;
  std::string tag_;
  Vec2 min_, max_;
  int priority_;
  bool ui_;
};

struct InputFixture : ::testing::Test {
  World world;
  HeadlessPlatform platform{0.1};
  ScriptedInput input{world};
  Trace trace;

  Pad& pad(const char* tag, Vec2 min, Vec2 max, int priority, bool ui) {
    return world.createObject(tag).addComponent<Pad>(&trace, tag, min, max, priority, ui);
  }
  void frame() { runFrames(world, platform, 1); }
};

TEST_F(InputFixture, UiWinsOverWorldAndHigherPriorityWinsInUi) {
  pad("world", {0, 0}, {540, 960}, 0, false);
  pad("low", {0, 0}, {100, 100}, 1, true);
  pad("high", {50, 50}, {100, 100}, 5, true);

  input.tap({75, 75});
  input.tap({20, 20});
  input.tap({300, 300});
  frame();
  EXPECT_EQ(trace, (Trace{"high.enter", "high.down", "high.up", "high.click", "high.exit",  //
                          "low.enter", "low.down", "low.up", "low.click", "low.exit",       //
                          "world.enter", "world.down", "world.up", "world.click", "world.exit"}));
}

TEST_F(InputFixture, BlockerStopsEverythingBelowUntilDisabled) {
  pad("world", {0, 0}, {540, 960}, 0, false);
  pad("button", {0, 0}, {540, 960}, 10, true);
  Object& lock = world.createObject("lockGroup");
  auto& blocker = lock.addComponent<ScreenBlocker>(100);

  input.tap({10, 10});
  frame();
  EXPECT_TRUE(trace.empty());
  EXPECT_EQ(blocker.blockedPresses(), 1);

  lock.setActive(false);
  input.tap({10, 10});
  frame();
  EXPECT_EQ(trace, (Trace{"button.enter", "button.down", "button.up", "button.click", "button.exit"}));
}

TEST_F(InputFixture, PressIsClaimedUntilReleaseAndSlidingOffCancelsTheClick) {
  pad("a", {0, 0}, {100, 100}, 0, false);
  pad("b", {200, 0}, {300, 100}, 0, false);
  input.setTouch(false);  // the mouse keeps hovering after release

  input.press({50, 50});
  frame();
  input.dragTo({250, 50});
  frame();
  EXPECT_EQ(world.system<InputSystem>().touchCount(), 1);
  input.release({250, 50});
  frame();
  EXPECT_EQ(world.system<InputSystem>().touchCount(), 0);
  EXPECT_EQ(trace, (Trace{"a.enter", "a.down", "a.exit", "b.enter", "a.begindrag", "a.enddrag", "a.up"}));
}

TEST_F(InputFixture, HandlerDestroyedWhilePressedGetsNothingMore) {
  Pad& a = pad("a", {0, 0}, {100, 100}, 0, false);
  input.press({50, 50});
  frame();
  world.destroy(a.object());
  frame();
  input.release({50, 50});
  frame();  // must not touch the freed handler
  EXPECT_EQ(trace, (Trace{"a.enter", "a.down"}));
}

TEST_F(InputFixture, TwoFingersAreRoutedIndependently) {
  pad("a", {0, 0}, {100, 100}, 0, false);
  pad("b", {200, 0}, {300, 100}, 0, false);
  input.press({50, 50}, 0);
  input.press({250, 50}, 1);
  frame();
  EXPECT_EQ(world.system<InputSystem>().touchCount(), 2);
  input.release(1);
  input.release(0);
  frame();
  EXPECT_EQ(trace, (Trace{"a.enter", "a.down", "b.enter", "b.down", "b.up", "b.click", "b.exit", "a.up",
                          "a.click", "a.exit"}));
}

}  // namespace
}  // namespace bv
