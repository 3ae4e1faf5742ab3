/*
 * Drives buttons, toggles and toggle groups with simulated pointer input and checks the events,
 * states and tints that come out. Input is queued on rig.input and handled by the next rig.frames,
 * so results are read after a frame. The panel of the Controls fixture is the parent of the
 * controls, which is why a group added to it governs them. The last test uses no input and checks
 * that a copied button refers to parts of its own copy.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/toggle.h"
#include "tests/engine/ui/ui_rig.h"

namespace bv::ui {
namespace {

using test::UiRig;

struct Controls : ::testing::Test {
  // rig, canvas and panel each build on the one before, so this order of declaration must be kept.
  UiRig rig;
  Canvas& canvas = rig.makeCanvas();
  Object& panel = UiRig::box(canvas.object(), "panel", {0, 0}, {800, 800});

  Button& button(const char* name, Vec2 pos) {
    Object& o = UiRig::box(panel, name, pos, {300, 120});
    // The image goes on before the Button; the tint test dereferences targetGraphic() without
    // having set one.
    UiRig::fill(o, Color::white());
    return o.addComponent<Button>();
  }
  Vec2 screenOf(Object& o) { return canvas.canvasToScreen(o.transform().position().xy()); }
};

TEST_F(Controls, ButtonClicksOnlyWhenInteractableAndReleasedOverIt) {
  Button& b = button("b", {0, 0});
  int clicks = 0;
  b.onClick.add([&] { ++clicks; });
  const Vec2 p = screenOf(b.object());

  rig.input.tap(p);
  rig.frames(1);
  EXPECT_EQ(clicks, 1);

  // Released elsewhere: no click.
  rig.input.press(p);
  // The button reaches 60 units from its centre, 30 px at a scale of 0.5, so 200 px is clearly off
  // it.
  rig.input.dragTo(p + Vec2{0, 200});
  rig.input.release(p + Vec2{0, 200});
  rig.frames(1);
  EXPECT_EQ(clicks, 1);

  b.setInteractable(false);
  rig.input.tap(p);
  rig.frames(1);
  EXPECT_EQ(clicks, 1);

  b.setInteractable(true);
  auto& group = panel.addComponent<CanvasGroup>();
  group.setInteractable(false);
  rig.input.tap(p);
  rig.frames(1);
  EXPECT_EQ(clicks, 1) << "a group above turns it off";
  // The button's own flag is still true; the result also takes in the groups above it.
  EXPECT_FALSE(b.isInteractable());
  group.setInteractable(true);
  rig.input.tap(p);
  rig.frames(1);
  EXPECT_EQ(clicks, 2);
}

TEST_F(Controls, AThrowingHandlerIsLoggedAndTheOthersStillRun) {
  Button& b = button("b", {0, 0});
  int after = 0;
  // Added first, so the second handler runs only if the exception is caught for this one alone.
  b.onClick.add([] { throw std::runtime_error("boom"); });
  b.onClick.add([&] { ++after; });
  log::Capture cap;
  rig.input.tap(screenOf(b.object()));
  rig.frames(1);
  EXPECT_EQ(after, 1);
  EXPECT_TRUE(cap.contains("UI event handler threw: boom"));
}

TEST_F(Controls, TintFadesBetweenStatesOnTheUnscaledClock) {
  Button& b = button("b", {0, 0});
  ColorBlock cb;
  cb.fadeDuration = 0.1f;
  b.setColors(cb);
  Graphic& g = *b.targetGraphic();
  rig.frames(1);
  EXPECT_EQ(g.tint(), cb.normal);

  rig.world.clock().setTimeScale(0);  // paused game: the UI still animates
  rig.input.press(screenOf(b.object()));
  rig.frames(1);
  EXPECT_EQ(b.currentState(), Selectable::State::Pressed);
  // One frame of 1/60 s is a sixth of the 0.1 s fade, so the tint must lie strictly between the
  // two colours.
  EXPECT_GT(g.tint().r, cb.pressed.r);
  EXPECT_LT(g.tint().r, cb.normal.r);
  rig.frames(5);  // 6 frames of 1/60 s: the whole 0.1 s fade
  EXPECT_NEAR(g.tint().r, cb.pressed.r, 1e-5);

  rig.input.release();
  rig.frames(6);
  EXPECT_EQ(b.currentState(), Selectable::State::Normal) << "a lifted finger leaves";
  EXPECT_NEAR(g.tint().r, cb.normal.r, 1e-5);

  b.setInteractable(false);
  rig.frames(6);
  EXPECT_EQ(b.currentState(), Selectable::State::Disabled);
  EXPECT_NEAR(g.tint().a, cb.disabled.a, 1e-5);
  // The graphic's own colour stays the game's.
  EXPECT_EQ(g.color(), Color::white());
}

TEST_F(Controls, ToggleFlipsShowsItsCheckmarkAndReports) {
  Object& o = UiRig::box(panel, "toggle", {0, 0}, {160, 96});
  UiRig::fill(o, Color::white());
  auto& check = UiRig::fill(UiRig::box(o, "check", {0, 0}, {80, 80}), Color::black());
  auto& t = o.addComponent<Toggle>();
  t.setCheckmark(&check);
  std::vector<bool> seen;
  t.onValueChanged.add([&](bool on) { seen.push_back(on); });
  // No frame has run yet: the checkmark of an off toggle is already hidden once it is wired up.
  EXPECT_FALSE(check.enabled());

  rig.input.tap(screenOf(o));
  rig.frames(1);
  EXPECT_TRUE(t.isOn());
  EXPECT_TRUE(check.enabled());
  rig.input.tap(screenOf(o));
  rig.frames(1);
  EXPECT_FALSE(t.isOn());
  // Changes the state and the checkmark but adds nothing to seen, which keeps just the two taps.
  t.setIsOnWithoutNotify(true);
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
  EXPECT_TRUE(check.enabled());
}

TEST_F(Controls, ToggleGroupKeepsOneOn) {
  auto& group = panel.addComponent<ToggleGroup>();
  Toggle* t[3];
  for (int i = 0; i < 3; ++i) {
    // Centres at -300, 0 and 300 with a width of 200 leave gaps of 100, so the toggles never
    // overlap.
    Object& o = UiRig::box(panel, "t" + std::to_string(i), {-300.0f + 300 * i, 0}, {200, 100});
    UiRig::fill(o, Color::white());
    t[i] = &o.addComponent<Toggle>();
    t[i]->setGroup(&group);
  }
  t[0]->setIsOn(true);
  rig.input.tap(screenOf(t[2]->object()));
  rig.frames(1);
  EXPECT_FALSE(t[0]->isOn());
  EXPECT_TRUE(t[2]->isOn());
  EXPECT_EQ(group.activeToggle(), t[2]);
  // A second tap would normally flip the toggle off; the group refuses because none would be left
  // on.
  rig.input.tap(screenOf(t[2]->object()));
  rig.frames(1);
  EXPECT_TRUE(t[2]->isOn()) << "switching the last one off is not allowed";

  group.setAllowSwitchOff(true);
  rig.input.tap(screenOf(t[2]->object()));
  rig.frames(1);
  EXPECT_FALSE(group.anyTogglesOn());
}

TEST_F(Controls, InstantiatedButtonsPointAtTheirOwnCopies) {
  // A template with a button whose target graphic is a child.
  Object tmpl("Btn");
  tmpl.addComponent<RectTransform>().setSizeDelta({300, 120});
  Object& face = tmpl.addChild("face");
  face.addComponent<RectTransform>().stretch();
  auto& faceImg = face.addComponent<ui::Image>();
  auto& b = tmpl.addComponent<Button>();
  // Points into the template, so the copy has to be redirected to its own face or it would tint
  // the template's.
  b.setTargetGraphic(&faceImg);

  Object* copy = rig.world.instantiate(tmpl, &panel);
  ASSERT_NE(copy, nullptr);
  auto* cb = copy->getComponent<Button>();
  ASSERT_NE(cb, nullptr);
  EXPECT_EQ(cb->targetGraphic(), copy->find("face")->getComponent<ui::Image>());
}

}  // namespace
}  // namespace bv::ui
