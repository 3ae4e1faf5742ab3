#include "tests/game/prototype/prototype_rig.h"

#include <unistd.h>

#include <atomic>
#include <map>

#include "engine/base/log.h"
#include "engine/render/render_system.h"
#include "engine/ui/anim/preset_loader.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout_loader.h"
#include "game/prototype/prototype_prefabs.h"
#include "game/prototype/prototype_scene.h"
#include "game/sound/sound_manager.h"
#include "game/ui/bb_ui_button.h"
#include "tools/artbake/atlas_paths.h"

namespace brightvale::prototype::test {

std::filesystem::path ProtoRig::FreshDataDir() {
  static std::atomic<int> serial{0};
  auto dir = std::filesystem::temp_directory_path() /
             ("bv_proto_" + std::to_string(::getpid()) + "_" + std::to_string(serial++));
  std::filesystem::remove_all(dir);
  return dir;
}

ProtoRig::ProtoRig(std::filesystem::path dir, bool draw, double dt) : platform(dt, {540, 960}) {
  bv::log::setMinLevel(bv::LogLevel::Error);
  ownsDataDir = dir.empty();
  dataDir = ownsDataDir ? FreshDataDir() : std::move(dir);
  auto opened = openPlayerState(dataDir);
  EXPECT_TRUE(opened.ok()) << opened.error;
  playerState = std::move(opened.state);
  SettingBBUIButton::isClickAvaiable = true;
  world.random().seed(1234);
  if (draw) {
    EXPECT_TRUE(platform.enableDrawing(world));
    world.system<bv::RenderSystem>().loadAtlasFolder(bv::kAtlasDir);
    world.system<bv::RenderSystem>().setDrawingPaused(true);
  }
  world.resources().addSearchRoot(BV_ASSETS_DIR);
  bv::ui::registerLayoutLoader(world.resources());
  bv::ui::anim::registerPresetLoader(world.resources());
  RegisterPrototypeScene(world);
  bv::Object& s = world.createObject("SoundManager");
  s.addComponent<SoundManager>();
  world.surviveLoads(s);
}

ProtoRig::~ProtoRig() {
  world.destroyAllNow(true);
  bv::log::setMinLevel(bv::LogLevel::Info);
  playerState.reset();
  if (ownsDataDir) {
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
  }
}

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
  const bv::ui::Canvas* canvas = bv::ui::canvasOf(*next);
  ASSERT_NE(canvas, nullptr);
  const bv::Vec3 p = next->transform().position();
  input.tap(canvas->canvasToScreen({p.x, p.y}));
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
