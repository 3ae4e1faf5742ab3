#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/log.h"
#include "tests/game/ui/ui_rig.h"

namespace brightvale::test {
namespace {

using anim::ButtonAnimationType;

struct ButtonRig : UiRig {
  using UiRig::UiRig;

  // An active, started button at pos with a 0.3 s punch unless told otherwise; its
  // accepted clicks and completed events are noted with their frames.
  BBUIButton& button(const std::string& name, bv::Vec2 pos,
                     std::optional<anim::UIAnimation> click = punchScale(0.3)) {
    bv::Object& o = element(name, pos);
    auto& b = o.addComponent<BBUIButton>();
    b.UseOnPointerClick = true;
    b.OnPointerClick_BBUIButtonBehavior.uiAnimationData = preset(name + "/click", std::move(click));
    b.OnPointerClickCallBack_Start.add(
        [this, name] { notes.push_back(name + " start " + std::to_string(frame())); });
    b.OnPointerClickCallBack_Completed.add([this, name, &b] {
      notes.push_back(name + " completed " + std::to_string(frame()) +
                      (b.Interactable() ? " interactable" : "") +
                      (SettingBBUIButton::isClickAvaiable ? " open" : "") +
                      (b.scale() == b.startValues().scale ? " at-rest" : ""));
    });
    o.setActive(true);
    frames();  // its first frame: Start adds the click sound
    return b;
  }
  // A tap delivered in the next frame, which is run.
  void tap(BBUIButton& b) {
    input.tap(screenOf(b.object()));
    frames();
  }

  std::vector<std::string> notes;
};

TEST(BBUIButtonGuards, ASecondTapInsideTheAnimationIsDropped) {
  ButtonRig rig;
  BBUIButton& a = rig.button("A", {0, 0});
  const int f = rig.frame() + 1;
  rig.tap(a);
  EXPECT_FALSE(a.Interactable());
  EXPECT_FALSE(SettingBBUIButton::isClickAvaiable);
  rig.frames(5);
  rig.tap(a);  // 0.1 s later
  rig.frames(30);
  // One sound, one animation, one completed event 0.3 s (18 frames) after the tap, with both
  // guards open and the punch over: the action runs after the animation.
  const std::vector<std::string> expected{
      "A start " + std::to_string(f), "A completed " + std::to_string(f + 18) + " interactable open at-rest"};
  EXPECT_EQ(rig.notes, expected);
  EXPECT_EQ(rig.clicks(), 1);
  // From then on it takes the next tap.
  rig.tap(a);
  EXPECT_EQ(rig.clicks(), 2);
}

TEST(BBUIButtonGuards, ThePendingClickOfOneButtonBlocksEveryOther) {
  ButtonRig rig;
  BBUIButton& a = rig.button("A", {-300, 0});
  BBUIButton& b = rig.button("B", {300, 0});
  rig.tap(a);
  rig.frames(3);
  EXPECT_TRUE(b.Interactable());
  rig.tap(b);
  rig.frames(30);
  EXPECT_EQ(rig.clicks(), 1);
  ASSERT_EQ(rig.notes.size(), 2u);
  EXPECT_EQ(rig.notes[0].rfind("A start", 0), 0u);
  // A button that does not block the others leaves the gate open.
  a.BlockAllButtonClicks = false;
  rig.tap(a);
  rig.tap(b);
  EXPECT_EQ(rig.clicks(), 3);
}

TEST(BBUIButtonGuards, MultipleClicksWithoutBlockingEachCompleteTheirOwnTimeLater) {
  ButtonRig rig;
  BBUIButton& a = rig.button("A", {0, 0});
  a.AllowMultipleClicks = true;
  a.BlockAllButtonClicks = false;
  const int f = rig.frame() + 1;
  for (int i = 0; i < 3; ++i) {
    rig.tap(a);
    rig.frames(5);
  }
  rig.frames(30);
  EXPECT_EQ(rig.clicks(), 3);
  std::vector<std::string> completed;
  for (const auto& n : rig.notes)
    if (n.find("completed") != std::string::npos) completed.push_back(n.substr(0, n.find(' ', 12)));
  const std::vector<std::string> expected{"A completed " + std::to_string(f + 18),
                                          "A completed " + std::to_string(f + 24),
                                          "A completed " + std::to_string(f + 30)};
  EXPECT_EQ(completed, expected);
}

TEST(BBUIButtonGuards, AButtonTheScreenDisabledStaysDisabled) {
  ButtonRig rig;
  BBUIButton& a = rig.button("A", {0, 0});
  a.Interactable(false);
  a.DisableButton(0.3f);
  rig.frames(30);
  EXPECT_FALSE(a.Interactable());
  rig.tap(a);
  rig.frames(30);
  EXPECT_TRUE(rig.notes.empty());
  EXPECT_EQ(rig.clicks(), 0);
  EXPECT_TRUE(SettingBBUIButton::isClickAvaiable);
}

TEST(BBUIButtonGuards, ClosingTheScreenRightAfterAClickDropsItsActionAndOpensTheGuards) {
  ButtonRig rig;
  BBUIButton& a = rig.button("A", {-300, 0});
  BBUIButton& b = rig.button("B", {300, 0});
  rig.tap(a);
  rig.frames(2);
  EXPECT_NE(a.scale(), a.startValues().scale);  // mid-punch
  a.object().setActive(false);
  EXPECT_TRUE(SettingBBUIButton::isClickAvaiable);
  EXPECT_TRUE(a.Interactable());
  EXPECT_EQ(a.scale(), a.startValues().scale);
  rig.tap(b);  // allowed at once
  rig.frames(40);
  a.object().setActive(true);
  rig.frames(40);
  ASSERT_EQ(rig.notes.size(), 3u);
  EXPECT_EQ(rig.notes[1].rfind("B start", 0), 0u);
  EXPECT_EQ(rig.notes[2].rfind("B completed", 0), 0u);
}

TEST(BBUIButtonGuards, WithoutClickHandlingOnlyFingerDownAndUpWork) {
  ButtonRig rig;
  BBUIButton& a = rig.button("A", {0, 0});
  a.UseOnPointerClick = false;
  a.UseOnPointerDown = true;
  a.UseOnPointerUp = true;
  int downs = 0, ups = 0;
  a.OnPointerDownCallBack.add([&] { ++downs; });
  a.OnPointerUpCallBack.add([&] { ++ups; });
  rig.tap(a);
  rig.frames(30);
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(ups, 1);
  EXPECT_TRUE(rig.notes.empty());
  EXPECT_EQ(rig.clicks(), 0);
  EXPECT_TRUE(a.Interactable());
}

TEST(BBUIButtonGuards, AClickWithNothingToPlayCompletesOnTheNextFrame) {
  ButtonRig rig;
  BBUIButton& a = rig.button("A", {0, 0}, std::nullopt);
  const int f = rig.frame() + 1;
  rig.tap(a);
  rig.frames(3);
  const std::vector<std::string> expected{
      "A start " + std::to_string(f), "A completed " + std::to_string(f + 1) + " interactable open at-rest"};
  EXPECT_EQ(rig.notes, expected);
}

TEST(BBUIButtonGuards, WaitsRunOnRealTimeUnlessThePackFollowsTheTimeScale) {
  for (const bool ignore : {true, false}) {
    SCOPED_TRACE(ignore);
    ButtonRig rig;
    anim::AnimatorSettings::ignoreTimeScale = ignore;
    BBUIButton& a = rig.button("A", {0, 0});
    rig.world.clock().setTimeScale(0);
    rig.tap(a);
    rig.frames(30);
    EXPECT_EQ(rig.notes.size(), ignore ? 2u : 1u);
    rig.world.clock().setTimeScale(1);
    rig.frames(30);
    EXPECT_EQ(rig.notes.size(), 2u);
  }
}

TEST(BBUIButtonAnimation, StateWithCallbacksKeepsRunningWhileTheButtonIsHiddenAndResets) {
  ButtonRig rig;
  anim::UIAnimation press;
  press.type = anim::AnimationType::State;
  press.move.enabled = true;
  press.move.startDelay = 0.1;
  press.move.duration = 0.2;
  press.move.by = {0, -20, 0};
  BBUIButton& a = rig.button("A", {0, 0}, press);
  BBUIButtonBehavior& behaviour = a.OnPointerClick_BBUIButtonBehavior;
  behaviour.ButtonAnimationType = ButtonAnimationType::State;
  behaviour.isType_State_Reset = true;
  std::vector<int> at;
  bv::log::Capture log;
  const int f = rig.frame();
  behaviour.PlayAnimation(
      a, [&] { at.push_back(rig.frame()); }, [&] { at.push_back(rig.frame()); });
  EXPECT_EQ(behaviour.bBButton.get(), &a);
  rig.frames(10);
  EXPECT_NE(a.position(), a.startValues().position);
  rig.canvas->setActive(false);
  rig.frames(30);
  // Started after its delay (6 frames), completed T - D + 0.1 = 0.3 s (18 frames) later.
  EXPECT_EQ(at, (std::vector<int>{f + 6, f + 24}));
  EXPECT_EQ(a.position(), a.startValues().position);
  EXPECT_TRUE(log.contains("InvokeCallbacks:0.3")) << log.text();
}

TEST(BBUIButtonAnimation, ClickDurationsComeFromTheKindAndTheCopy) {
  ButtonRig rig;
  BBUIButtonBehavior b;
  anim::UIAnimation punch = punchScale(0.25);
  punch.fade.enabled = true;  // a punch has no fade: it does not count
  punch.fade.duration = 2;
  b.uiAnimationData = rig.preset("p", punch);
  EXPECT_FLOAT_EQ(b.GetTotalDuration(), 0.25f);
  ASSERT_TRUE(b.PunchAnimation);
  b.ButtonAnimationType = ButtonAnimationType::State;
  EXPECT_FLOAT_EQ(b.GetTotalDuration(), 0.25f);
  ASSERT_TRUE(b.StateAnimation);
  b.ButtonAnimationType = ButtonAnimationType::Animator;
  EXPECT_EQ(b.GetTotalDuration(), 0.0f);
  b.ButtonAnimationType = ButtonAnimationType::Punch;
  b.uiAnimationData = rig.preset("broken", std::nullopt);
  EXPECT_EQ(b.GetTotalDuration(), 0.0f);
  EXPECT_FALSE(b.PunchAnimation);
}

}  // namespace
}  // namespace brightvale::test
