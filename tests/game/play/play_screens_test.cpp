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
  const Shape shapes[] = {{"9x16", {540, 960}},
                          {"9x19_5", {540, 1170}},
                          {"3x4", {720, 960}},
                          {"300x900", {300, 900}},
                          {"900x500", {900, 500}}};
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

// Mean brightness (0..255) of a small square of the image around a world point.
float BrightnessAt(PlayRig& rig, const bv::Image& img, bv::Vec3 world, int half = 8) {
  const bv::Vec2 c = rig.world.camera().worldToScreen({world.x, world.y});
  double sum = 0;
  int n = 0;
  for (int y = static_cast<int>(c.y) - half; y <= static_cast<int>(c.y) + half; ++y)
    for (int x = static_cast<int>(c.x) - half; x <= static_cast<int>(c.x) + half; ++x) {
      if (x < 0 || y < 0 || x >= img.width || y >= img.height) continue;
      const uint8_t* px =
          &img.rgba[(static_cast<size_t>(y) * static_cast<size_t>(img.width) + static_cast<size_t>(x)) * 4];
      sum += (px[0] + px[1] + px[2]) / 3.0;
      ++n;
    }
  return n ? static_cast<float>(sum / n) : 0;
}

TEST(PlayScreens, TheFirstTutorialTapLandsInAVisibleTray) {
  PlayRig rig({540, 960}, true, kShotDt);
  Config::SetCurrLevel(1, true);
  rig.SetLevel(1, LevelJson({{{"###", "###"}}, {{"###"}, 0, 0}}, "1,2,3"));
  rig.Load();
  rig.UntilPlaying();
  ASSERT_TRUE(Config::CheckTutorial_1());
  ItemTile* first = rig.Board()->listItemTile_Tutorials.front();
  rig.TapTile(first);
  rig.Seconds(0.5);  // landed after 0.3 s, the bar re-laid
  ASSERT_EQ(first->itemTileState, Config::ITEMTILE_STATE::SLOT);
  Shot(rig, "play_tut1_tray.png", {540, 960});
  bv::Image img;
  ASSERT_TRUE(bv::loadPng("play_tut1_tray.png", img));
  // The cream face shows in place 0; an empty place is the bar's dark blue.
  const bv::Vec3 place0 = first->DrawnPosition();
  const bv::Vec3 place6 = place0 + (rig.Board()->slotParentTranform->transform().position() - place0) * 2.0f;
  EXPECT_GT(
      BrightnessAt(rig, img, place0 + bv::Vec3{0, 0.45f, 0} * rig.Board()->transform().localScale().y, 4),
      BrightnessAt(rig, img, place6, 4) + 80);
}

TEST(PlayScreens, ADeepStackShowsEveryFloorAndATripleSparkles) {
  PlayRig rig({540, 960}, true, kShotDt);
  Config::SetCurrLevel(8, true);
  std::vector<Floor> floors;
  for (int f = 0; f < 8; ++f) floors.push_back({{"###", "###", "###"}, 0, 0});  // towers eight deep
  rig.SetLevel(8, LevelJson(floors, "1,2,3,4,5,6,7,8"));
  rig.Load();
  rig.UntilPlaying();
  Shot(rig, "play_deep_stack.png", {540, 960});
  // Three of a kind on top, tapped quickly: shot while the triple bursts.
  std::vector<ItemTile*> top;
  for (ItemTile* t : rig.Board()->TilesOnBoard())
    if (t->floorIndex == 7 && top.size() < 3) top.push_back(t);
  for (ItemTile* t : top) {
    rig.SetKind(t, 8);
    rig.TapTile(t);
    rig.Frames(1);
  }
  rig.Seconds(0.35);
  ASSERT_TRUE(rig.Board()->slotParentTranform->find("Sparkles"));
  Shot(rig, "play_triple_sparkles.png", {540, 960});
}

TEST(PlayScreens, ClearingTheBoardThrowsConfettiBeforeTheWin) {
  PlayRig rig({540, 960}, true, kShotDt);
  Config::SetCurrLevel(8, true);
  rig.SetLevel(8, LevelJson({{{"###"}}}, "1"));
  rig.Load();
  rig.UntilPlaying();
  for (ItemTile* t : rig.Board()->TilesOnBoard()) {
    rig.TapTile(t);
    rig.Frames(1);
  }
  rig.Seconds(0.3 + 0.25);  // landed, matched, cleared; the win comes 0.5 s after the clear
  ASSERT_NE(Config::gameState, Config::GAME_STATE::WIN);
  ASSERT_TRUE(rig.Board()->object().find("Confetti"));
  Shot(rig, "play_confetti.png", {540, 960});
}

TEST(PlayScreens, AFullBarFlashesWhenTappedAgain) {
  PlayRig rig({540, 960}, true, kShotDt);
  Config::SetCurrLevel(8, true);
  rig.SetLevel(8, LevelJson({{{"#########"}}}, "1,2,3"));
  rig.Load();
  rig.UntilPlaying();
  std::vector<ItemTile*> row = rig.Board()->TilesOnBoard();
  ASSERT_EQ(row.size(), 9u);
  for (int i = 0; i < 8; ++i) rig.SetKind(row[static_cast<size_t>(i)], i + 1);
  for (int i = 0; i < 7; ++i) {
    rig.TapTile(row[static_cast<size_t>(i)]);
    rig.Frames(1);
  }
  rig.Seconds(0.4);
  rig.TapTile(row[7]);
  rig.Seconds(0.2);
  Shot(rig, "play_full_bar.png", {540, 960});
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
