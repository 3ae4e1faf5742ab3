// Frames of a real level for review: mid fly-in, bar half full, a triple vanishing.
// Written to the build folder (board_*.png); the test checks they were drawn.

#include <fstream>
#include <sstream>

#include "engine/render/image_io.h"
#include "engine/render/render_system.h"
#include "tests/game/board/board_fixture.h"
#include "tools/artbake/atlas_paths.h"

namespace brightvale::test {
namespace {

class BoardScreens : public BoardFixture {
 protected:
  void Shot(const char* name) {
    ASSERT_TRUE(platform.saveScreenshot(name));
    bv::Image img;
    ASSERT_TRUE(bv::loadPng(name, img));
    EXPECT_EQ(img.width, 540);
  }
};

TEST_F(BoardScreens, LevelFiveFlyInPlayAndTriple) {
  ASSERT_TRUE(platform.enableDrawing(world));
  world.system<bv::RenderSystem>().loadAtlasFolder(bv::kAtlasDir);
  std::ifstream in(std::string(BV_ASSETS_DIR) + "/levels/DM_Level/Level5.tmj");
  std::stringstream text;
  text << in.rdbuf();
  LoadJson(text.str(), 5);
  Seconds(0.85);
  Shot("board_flyin.png");
  UntilPlaying();

  // Three tiles of one kind and two others: the bar fills to five, then a triple goes.
  std::map<int, std::vector<ItemTile*>> byKind;
  for (ItemTile* t : Tiles())
    if (t->GetTouch_Avaiable()) byKind[static_cast<int>(t->itemData->itemType)].push_back(t);
  std::vector<ItemTile*> singles;
  ItemTile* third = nullptr;
  for (auto& [k, v] : byKind) {
    if (v.size() >= 2 && singles.size() < 4) {
      singles.push_back(v[0]);
      singles.push_back(v[1]);
      if (!third && v.size() >= 3) third = v[2];
    }
  }
  for (ItemTile* t : singles) {
    Tap(t);
    Frames(8);
  }
  Seconds(0.6);
  Shot("board_bar.png");
  if (third) {
    Tap(third);
    Frames(32);  // arrived; the triple pops
    Shot("board_triple.png");
  }
}

}  // namespace
}  // namespace brightvale::test
