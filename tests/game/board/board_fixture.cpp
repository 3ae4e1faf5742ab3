#include "tests/game/board/board_fixture.h"

namespace brightvale::test {

void BoardFixture::SetUp() {
  RegisterBoardPrefabs(world);
  bv::Object& s = world.createObject("SoundManager");
  sound = &s.addComponent<SoundManager>();
  ads = &world.createObject("AdManager").addComponent<AdManager>();
}

void BoardFixture::Load(const std::vector<FloorSpec>& floors, const std::string& kinds, int level) {
  LoadJson(MakeLevelJson(floors, kinds), level);
}

void BoardFixture::LoadJson(const std::string& json, int level) {
  bv::Object& play = world.createObject("GamePlayManager");
  play.setActive(false);
  gpm = &play.addComponent<GamePlayManager>();
  gpm->level = level;
  gpm->starGroup = &play.addComponent<StarGroup>();
  play.setActive(true);
  LevelParse p = ParseLevelJson(json, "test level");
  ASSERT_TRUE(p.layout) << p.error;
  auto tmpl = BuildLevelTemplate(world, *p.layout);
  bv::Object* inst = world.instantiate(*tmpl);
  board = inst->getComponent<GameLevelManager>();
  board->InitSlotPosition({0, -7, 0});
  Frames(1);
}

void BoardFixture::UntilPlaying() {
  for (int i = 0; i < 1000 && Config::gameState != Config::GAME_STATE::PLAYING; ++i) Frames(1);
  ASSERT_EQ(Config::gameState, Config::GAME_STATE::PLAYING);
  Frames(12);  // cover detection's 0.1 s uncover delay
}

ItemTile* BoardFixture::Tile(int floor, int x, int y) const {
  for (ItemTile* t : board->TilesOnBoard())
    if (t->floorIndex == floor && t->posTile == Vector2Int{x, y}) return t;
  return nullptr;
}

void BoardFixture::Tap(ItemTile* tile) {
  ASSERT_NE(tile, nullptr);
  const bv::Vec3 p = tile->DrawnPosition();
  input.tapWorld({p.x, p.y});
}

void BoardFixture::SetKind(ItemTile* tile, int kind) {
  tile->itemData = ItemData::Get(kind);
  tile->LoadIcon();
}

std::vector<int> BoardFixture::Bar() const {
  std::vector<int> out;
  for (const ItemTileSlot* s : board->listItemSlots)
    out.push_back(s->itemTile && s->itemTile->itemData ? static_cast<int>(s->itemTile->itemData->itemType)
                                                       : 0);
  return out;
}

bool BoardFixture::Played(const std::string& name) const { return PlayedAt(name) >= 0; }

double BoardFixture::PlayedAt(const std::string& name) const {
  for (const auto& p : sound->history())
    if (p.name == name) return p.time;
  return -1;
}

}  // namespace brightvale::test
