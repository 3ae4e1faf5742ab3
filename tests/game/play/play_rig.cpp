#include "tests/game/play/play_rig.h"

#include <nlohmann/json.hpp>

#include "engine/ui/canvas.h"
#include "game/board/board_prefabs.h"
#include "game/board/item_tile_slot.h"
#include "game/board/level_template.h"
#include "game/play/scene/play_scene.h"
#include "game/ui/bb_ui_button.h"
#include "tools/artbake/atlas_paths.h"

namespace brightvale::test {

void RecordingFlows::Note(std::string call) {
  calls.push_back(std::move(call));
  times.push_back(world ? world->clock().time() : 0);
}

int RecordingFlows::Count(const std::string& call) const {
  return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

double RecordingFlows::TimeOf(const std::string& call) const {
  for (size_t i = 0; i < calls.size(); ++i)
    if (calls[i] == call) return times[i];
  return -1;
}

PlayRig::PlayRig(bv::Vec2 screen, bool draw, double dt)
    : GameWorld({"play", {}, dt, screen, draw ? bv::kAtlasDir : nullptr}) {
  UseShippedScreens(BV_ASSETS_DIR);
  RegisterBoardPrefabs(world);
  // No shipped levels: each test makes the boards it plays (SetLevel), so none depends on
  // what the level generator ships.
  // A recording player, made before the scene so the scene keeps it.
  bv::Object& s = world.createObject("SoundManager");
  sound = &s.addComponent<SoundManager>();
  world.surviveLoads(s);
  flows->world = &world;
  world.scenes().add("Play", [this](bv::World& w) { BuildPlayScene(w, standIns ? nullptr : flows); });
}

// The scene goes before the recorder and the sound player it points at.
PlayRig::~PlayRig() { world.destroyAllNow(true); }

void PlayRig::SetLevel(int n, const std::string& json) {
  LevelParse p = ParseLevelJson(json, "test level");
  ASSERT_TRUE(p.layout) << p.error;
  world.resources().add<bv::Object>("DM_Level/Level" + std::to_string(n),
                                    BuildLevelTemplate(world, *p.layout));
}

void PlayRig::LoadScene() { ASSERT_TRUE(world.scenes().load("Play")); }

void PlayRig::Load() {
  LoadScene();
  Frames(1);
}

GamePlayManager& PlayRig::Play() const {
  EXPECT_NE(GamePlayManager::instance, nullptr);
  return *GamePlayManager::instance;
}

void PlayRig::UntilPlaying() {
  for (int i = 0; i < 1000 && Config::gameState != Config::GAME_STATE::PLAYING; ++i) Frames(1);
  ASSERT_EQ(Config::gameState, Config::GAME_STATE::PLAYING);
  Frames(12);  // cover detection's 0.1 s uncover delay
}

std::string PlayRig::PictureLevel() {
  return LevelJson({{{"######", "######", "######", "######", "######"}},
                    {{"#####", "#####", "#####", "#####"}, 0, 0},
                    {{"##", "##"}, 0, 0}},
                   "1,2,4,5,7,8,10,13");
}

void PlayRig::TapTile(const ItemTile* tile) {
  ASSERT_NE(tile, nullptr);
  const bv::Vec3 p = tile->DrawnPosition();
  input.tapWorld({p.x, p.y});
}

void PlayRig::Click(const BBUIButton* button) {
  ASSERT_NE(button, nullptr);
  TapUi(button->object());
  Seconds(0.5);
}

void PlayRig::SetKind(ItemTile* tile, int kind) {
  tile->itemData = ItemData::Get(kind);
  tile->LoadIcon();
}

std::vector<int> PlayRig::Bar() const {
  std::vector<int> out;
  if (!Board()) return out;
  for (const ItemTileSlot* s : Board()->listItemSlots)
    out.push_back(s->itemTile && s->itemTile->itemData ? static_cast<int>(s->itemTile->itemData->itemType)
                                                       : 0);
  return out;
}

}  // namespace brightvale::test
