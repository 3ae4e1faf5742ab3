#include "tests/game/prototype/prototype_rig.h"

#include <map>

#include "game/prototype/prototype_prefabs.h"
#include "game/prototype/prototype_scene.h"
#include "game/sound/sound_manager.h"
#include "game/ui/bb_ui_button.h"
#include "tools/artbake/atlas_paths.h"

namespace brightvale::prototype::test {

ProtoRig::ProtoRig(std::filesystem::path dir, bool draw, double dt)
    : GameWorld({"proto", std::move(dir), dt, {540, 960}, draw ? bv::kAtlasDir : nullptr}) {
  UseShippedScreens(BV_ASSETS_DIR);
  RegisterPrototypeScene(world);
  bv::Object& s = world.createObject("SoundManager");
  s.addComponent<SoundManager>();
  world.surviveLoads(s);
}

ProtoRig::~ProtoRig() { world.destroyAllNow(true); }

void ProtoRig::SetLevel(int n, const LevelLayout& layout) {
  ASSERT_EQ(CheckLayout(layout), "");
  world.resources().add<bv::Object>("Level/Level" + std::to_string(n), BuildPrototypeLevel(world, layout));
}

void ProtoRig::Load() {
  ASSERT_TRUE(world.scenes().load("Prototype"));
  Frames(1);
}

LevelController* ProtoRig::Board() const {
  GameManager* m = Manager();
  return m && m->level && !m->level->isDestroying() ? m->level->getComponent<LevelController>() : nullptr;
}

void ProtoRig::TapTile(const Tile* tile) {
  ASSERT_NE(tile, nullptr);
  const bv::Vec3 p = tile->transform().position();
  input.tapWorld({p.x, p.y});
  Frames(1);
}

void ProtoRig::TapUndo() {
  ASSERT_NE(Board(), nullptr);
  const bv::Vec3 p = Board()->object().find("UndoButton")->transform().position();
  input.tapWorld({p.x, p.y});
  Frames(1);
}

void ProtoRig::TapNext() {
  bv::Object* next = Manager() && Manager()->winPopUp ? Manager()->winPopUp->find("Panel/BtnNext") : nullptr;
  ASSERT_NE(next, nullptr);
  TapUi(*next);
  Seconds(0.5);  // the click animation plays before the action
}

Tile* ProtoRig::Tappable(int type) const {
  if (!Board()) return nullptr;
  for (Tile* t : Board()->TilesOnBoard())
    if (t->tileType == type && t->isClickable && t->isActive) return t;
  return nullptr;
}

std::vector<int> ProtoRig::Bar() const {
  std::vector<int> out;
  if (!Board()) return out;
  for (const Tile* t : Board()->tilesInBar) out.push_back(t ? t->tileType : 0);
  return out;
}

void ProtoRig::PlayToWin(int maxTaps) {
  for (int i = 0; i < maxTaps && Board() && !Board()->TilesOnBoard().empty(); ++i) {
    std::map<int, int> inBar;
    for (int t : Bar())
      if (t) ++inBar[t];
    Tile* best = nullptr;
    int bestCount = -1;
    for (Tile* t : Board()->TilesOnBoard()) {
      if (!t->isClickable || !t->isActive) continue;
      const int c = inBar.count(t->tileType) ? inBar[t->tileType] : 0;
      if (c > bestCount) {
        best = t;
        bestCount = c;
      }
    }
    ASSERT_NE(best, nullptr) << "nothing tappable";
    TapTile(best);
    Seconds(0.4);  // a triple vanishes 0.3 s after the tap
  }
}

std::optional<int64_t> ProtoRig::StoredLevel() const { return playerState->store().getInt(kLevelKey); }

LevelLayout MakeLayout(const std::vector<std::vector<bv::Vec2>>& floors, const std::vector<int>& bag) {
  LevelLayout l;
  for (const auto& f : floors) l.floors.push_back({f});
  for (int type : bag) {
    if (!l.bag.empty() && l.bag.back().type == type)
      l.bag.back().amount += 1;
    else
      l.bag.push_back({type, 1});
  }
  return l;
}

}  // namespace brightvale::prototype::test
