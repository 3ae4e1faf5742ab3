// Frames of the play scene for review, written to the build folder (play_*.png): a level in
// play at three window shapes, each tutorial step, the opening, the idle hint and the
// win popup over the board. The test checks they were drawn at the window's size.

#include <gtest/gtest.h>

#include <string>

#include "engine/render/image_io.h"
#include "engine/render/render_system.h"
#include "tests/game/play/play_rig.h"

namespace brightvale::test {
namespace {

constexpr double kShotDt = 1.0 / 20;

void Shot(PlayRig& rig, const std::string& name, bv::Vec2 size) {
  auto& render = rig.world.system<bv::RenderSystem>();
  render.setDrawingPaused(false);
  render.step(rig.world);
  render.setDrawingPaused(true);
  ASSERT_TRUE(rig.platform.saveScreenshot(name));
  bv::Image img;
  ASSERT_TRUE(bv::loadPng(name, img));
  EXPECT_EQ(img.width, static_cast<int>(size.x));
  EXPECT_EQ(img.height, static_cast<int>(size.y));
}

// A few taps so the bar holds tiles: the first free tiles of two kinds.
void TapSome(PlayRig& rig, int taps) {
  int done = 0;
  for (ItemTile* t : rig.Board()->TilesOnBoard()) {
    if (done == taps) break;
    if (!t->GetTouch_Avaiable()) continue;
    rig.TapTile(t);
    rig.Frames(4);
    ++done;
  }
  rig.Seconds(0.5);
}

TEST(PlayScreens, ALevelInPlayAtThreeWindowShapes) {
  struct Shape {
    const char* name;
    bv::Vec2 size;
  };
  const Shape shapes[] = {{"9x16", {540, 960}}, {"9x19_5", {540, 1170}}, {"3x4", {720, 960}},
                          {"300x900", {300, 900}}, {"900x500", {900, 500}}};
  for (const Shape& s : shapes) {
    SCOPED_TRACE(s.name);
    PlayRig rig(s.size, true, kShotDt);
    Config::SetCurrLevel(8, true);
    rig.SetLevel(8, PlayRig::PictureLevel());
    rig.Load();
    rig.UntilPlaying();
    TapSome(rig, 2);
    Shot(rig, std::string("play_level8_") + s.name + ".png", s.size);
  }
}

TEST(PlayScreens, TutorialSteps) {
  struct Step {
    int level;
    const char* name;
  };
  const Step steps[] = {{1, "play_tut1.png"}, {3, "play_tut3.png"}, {4, "play_tut4.png"}};
  for (const Step& st : steps) {
    SCOPED_TRACE(st.name);
    PlayRig rig({540, 960}, true, kShotDt);
    Config::SetCurrLevel(st.level, true);
    rig.SetLevel(st.level, st.level == 1 ? LevelJson({{{"###", "###"}}, {{"###"}, 0, 0}}, "1,2,3")
                                         : PlayRig::PictureLevel());
    rig.Load();
    rig.UntilPlaying();
    rig.Seconds(0.3);
    Shot(rig, st.name, {540, 960});
  }
}

TEST(PlayScreens, OpeningIdleHintAndResult) {
  PlayRig rig({540, 960}, true, kShotDt);
  rig.standIns = true;
  Config::SetCurrLevel(8, true);
  rig.SetLevel(8, PlayRig::PictureLevel());
  rig.Load();
  rig.Seconds(0.9);  // tiles flying in, the controls arriving
  Shot(rig, "play_start.png", {540, 960});
  rig.UntilPlaying();
  TapSome(rig, 3);
  rig.Seconds(10);
  ASSERT_TRUE(rig.Play().handGuild);
  Shot(rig, "play_idle_hint.png", {540, 960});
  rig.Play().SetGameWin();
  rig.Seconds(1.6);
  Shot(rig, "play_result.png", {540, 960});
}

}  // namespace
}  // namespace brightvale::test
