#include "game/play/scene/board_scene.h"

#include <algorithm>
#include <string>

#include "engine/base/log.h"
#include "engine/core/tweens.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "game/board/game_level_manager.h"
#include "game/play/game_play_manager.h"
#include "game/play/star_group.h"
#include "game/popups/common/notification_popup.h"
#include "game/services/ad_manager.h"
#include "game/services/ad_services.h"
#include "game/sound/music_manager.h"
#include "game/sound/sound_manager.h"
#include "game/sound/sound_players.h"

namespace brightvale {

namespace {

// Room for the board between the top bar and the slot bar, in world units.
constexpr float kBoardWidth = 10.2f;
constexpr float kBoardTop = 7.6f;
constexpr float kBoardBottom = -6.0f;

// Scales and centres the level so its floors fit the board area.
void FitBoard(bv::Object& level, const GameLevelManager& board) {
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
  for (size_t f = 0; f < board.listTileMaps.size() && f < board.listFloors.size(); ++f) {
    const bv::GridMap* map = board.listTileMaps[f];
    const bv::Vec3 off = board.listFloors[f]->transform().localPosition();
    const bv::CellBounds b = map->cellBounds();
    for (int y = b.yMin; y < b.yMax; ++y)
      for (int x = b.xMin; x < b.xMax; ++x) {
        if (!map->hasTile(x, y)) continue;
        const float cx = off.x + x * ItemTile::TILE_SIZE, cy = off.y + y * ItemTile::TILE_SIZE;
        minX = std::min(minX, cx - 0.6f);
        maxX = std::max(maxX, cx + 0.6f);
        minY = std::min(minY, cy - 0.6f);
        maxY = std::max(maxY, cy + 0.6f);
      }
  }
  if (minX > maxX) return;
  const float availH = kBoardTop - kBoardBottom;
  const float s = std::min({1.0f, kBoardWidth / (maxX - minX), availH / (maxY - minY)});
  level.transform().setLocalScale({s, s, 1});
  const float midY = (kBoardTop + kBoardBottom) / 2;
  level.transform().setLocalPosition({-(minX + maxX) / 2 * s, midY - (minY + maxY) / 2 * s, 0});
}

// Moves on after a result, so the stand-in can be played level after level.
class BoardSceneDriver : public bv::Behaviour<BoardSceneDriver> {
 public:
  explicit BoardSceneDriver(std::shared_ptr<BoardSceneOptions> o) : options_(std::move(o)) {}
  BoardSceneDriver(const BoardSceneDriver&) = default;

 protected:
  void Update() override {
    if (done_ || options_->restartAfter < 0) return;
    const auto state = Config::gameState;
    if (state != Config::GAME_STATE::WIN && state != Config::GAME_STATE::LOSE) return;
    done_ = true;
    const bool won = state == Config::GAME_STATE::WIN;
    bv::tw::delayedCall(object(), options_->restartAfter, [this, won] {
      if (won) options_->level = options_->level % Config::MAX_LEVEL + 1;
      world().scenes().load("Board");
    });
  }

 private:
  std::shared_ptr<BoardSceneOptions> options_;
  bool done_ = false;
};

void BuildBoardScene(bv::World& w, const std::shared_ptr<BoardSceneOptions>& opts);

}  // namespace

void RegisterBoardScene(bv::World& world, const BoardSceneOptions& options) {
  auto opts = std::make_shared<BoardSceneOptions>(options);
  world.scenes().add("Board", [opts](bv::World& w) { BuildBoardScene(w, opts); });
}

namespace {

void BuildBoardScene(bv::World& w, const std::shared_ptr<BoardSceneOptions>& opts) {
  if (!SoundManager::instance) CreateSoundManager(w);
  if (!MusicManager::instance) CreateMusicManager(w).PlayMusicBG();
  InstallAdServices(w);
  EnsureNotificationPopup(w);

  bv::Object& bgObj = w.createObject("Background");
  auto& bg = bgObj.addComponent<bv::SpriteRenderer>(w.system<bv::RenderSystem>().sprite("UI/bg_play"));
  bg.setSize({2 * w.camera().halfHeight * 9.0f / 16.0f, 2 * w.camera().halfHeight});
  bg.setSortingOrder(-1000);

  bv::Object& play = w.createObject("GamePlayManager");
  play.setActive(false);
  auto& gpm = play.addComponent<GamePlayManager>();
  gpm.level = std::clamp(opts->level, 1, Config::MAX_LEVEL);
  gpm.starGroup = &play.addComponent<StarGroup>();
  play.addComponent<BoardSceneDriver>(opts);
  play.setActive(true);

  const std::string path = "DM_Level/Level" + std::to_string(gpm.level);
  auto level = w.resources().load<bv::Object>(path);
  if (!level) {
    bv::log::error("Level ", gpm.level, " cannot be played: ", path, " is missing or broken");
    return;
  }
  bv::Object* inst = w.instantiate(*level);
  auto* board = inst ? inst->getComponent<GameLevelManager>() : nullptr;
  if (!board) return;
  FitBoard(*inst, *board);
  gpm.starGroup->InitStarGroup(board->configLevelGame);
  board->InitSlotPosition({0, kSlotBarY, 0});
  bv::tw::delayedCall(*inst, 0.02, [board] { board->InitSlotPosition({0, kSlotBarY, 0}); });
}

}  // namespace
}  // namespace brightvale
