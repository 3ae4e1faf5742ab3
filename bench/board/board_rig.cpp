#include "bench/board/board_rig.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <nlohmann/json.hpp>
#include <numeric>

#include "engine/base/log.h"
#include "engine/physics/physics_system.h"
#include "engine/render/render_system.h"
#include "game/board/board_prefabs.h"
#include "game/board/item_tile_slot.h"
#include "game/board/level_template.h"
#include "game/play/star_group.h"
#include "game/services/ad_manager.h"
#include "tools/artbake/atlas_paths.h"

namespace brightvale::bench {

namespace {

constexpr int kCellPixels = 120;
// Tiles per floor, bottom floor first: each higher floor a little smaller.
constexpr int kFloorTiles[kLargestBoardFloors] = {45, 42, 40, 38, 36, 35, 33, 31};
static_assert(std::accumulate(std::begin(kFloorTiles), std::end(kFloorTiles), 0) == kLargestBoardTiles);

struct FloorBlock {
  int w = 0, h = 0;
  std::vector<int> data;  // row-major, top row first; 1 holds a tile
};

// A near-square block of n cells; the short last row is centred so the block stays symmetric.
FloorBlock MakeBlock(int n) {
  FloorBlock b;
  b.w = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
  b.h = (n + b.w - 1) / b.w;
  b.data.assign(static_cast<size_t>(b.w * b.h), 0);
  for (int i = 0; i < n; ++i) {
    const int r = i / b.w, inRow = std::min(b.w, n - r * b.w), lead = (b.w - inRow) / 2;
    b.data[static_cast<size_t>(r * b.w + lead + i % b.w)] = 1;
  }
  return b;
}

std::filesystem::path FreshDataDir() {
  static int serial = 0;
  auto dir = std::filesystem::temp_directory_path() /
             ("bv_boardbench_" + std::to_string(::getpid()) + "_" + std::to_string(++serial));
  std::filesystem::remove_all(dir);
  return dir;
}

}  // namespace

std::string LargestBoardJson() {
  std::vector<FloorBlock> blocks;
  int mapW = 1, mapH = 1;
  for (int n : kFloorTiles) {
    blocks.push_back(MakeBlock(n));
    mapW = std::max(mapW, blocks.back().w);
    mapH = std::max(mapH, blocks.back().h);
  }
  nlohmann::json layers = nlohmann::json::array();
  for (size_t f = 0; f < blocks.size(); ++f) {
    const FloorBlock& b = blocks[f];
    // Half-cell steps: x on odd floors, y on floors 2-3 and 6-7; then centred on the map.
    const float dx = (f % 2) * 0.5f, dy = (f / 2 % 2) * 0.5f;
    layers.push_back({{"type", "tilelayer"},
                      {"name", "Floor" + std::to_string(f + 1)},
                      {"width", b.w},
                      {"height", b.h},
                      {"offsetx", (dx + static_cast<float>(mapW - b.w) / 2) * kCellPixels},
                      {"offsety", (-dy + static_cast<float>(mapH - b.h) / 2) * kCellPixels},
                      {"data", b.data}});
  }
  nlohmann::json map = {
      {"type", "map"},
      {"orientation", "orthogonal"},
      {"width", mapW},
      {"height", mapH},
      {"tilewidth", kCellPixels},
      {"tileheight", kCellPixels},
      {"properties",
       {{{"name", "kinds"}, {"type", "string"}, {"value", "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15"}}}},
      {"layers", layers}};
  return map.dump();
}

BoardRig::BoardRig(bv::Broadphase broadphase) : dataDir_(FreshDataDir()) {
  // The board logs its set-up at debug and info level; lines written while timing would
  // measure the terminal.
  bv::log::setMinLevel(bv::LogLevel::Error);
  auto opened = openPlayerState(dataDir_);
  if (!opened.ok()) {
    error_ = "player state: " + opened.error;
    return;
  }
  playerState_ = std::move(opened.state);
  Config::ResetProcessState();
  world_.random().seed(1234);
  platform_.pollEvents(world_);  // the camera's viewport, for taps given in world units

  bv::PhysicsSettings settings;
  settings.broadphase = broadphase;
  world_.system<bv::PhysicsSystem>().physics() = bv::PhysicsWorld(settings);
  if (std::filesystem::exists(bv::kAtlasDir))
    world_.system<bv::RenderSystem>().loadAtlasFolder(bv::kAtlasDir);

  RegisterBoardPrefabs(world_);
  sound_ = &world_.createObject("SoundManager").addComponent<SoundManager>();
  world_.createObject("AdManager").addComponent<AdManager>();
  bv::Object& play = world_.createObject("GamePlayManager");
  play.setActive(false);
  auto& gpm = play.addComponent<GamePlayManager>();
  gpm.level = kLevel;
  gpm.starGroup = &play.addComponent<StarGroup>();
  play.setActive(true);

  LevelParse parsed = ParseLevelJson(LargestBoardJson(), "largest board");
  if (!parsed.layout) {
    error_ = parsed.error;
    return;
  }
  if (auto faults = CheckLevelLayout(*parsed.layout, kLevel); !faults.empty()) {
    error_ = faults.front();
    return;
  }
  levelTemplate_ = BuildLevelTemplate(world_, *parsed.layout);
  Frame();
}

BoardRig::~BoardRig() {
  world_.destroyAllNow(true);
  playerState_.reset();
  std::error_code ec;
  std::filesystem::remove_all(dataDir_, ec);
  bv::log::setMinLevel(bv::LogLevel::Info);
}

void BoardRig::Build() {
  level_ = world_.instantiate(*levelTemplate_);
  board_ = level_->getComponent<GameLevelManager>();
  board_->InitSlotPosition({0, -7, 0});
  Frame();
}

bool BoardRig::BuiltWholeBoard() {
  if (!error_.empty()) return false;
  const int flying = CountInState(Config::ITEMTILE_STATE::START_TO_FLOOR);
  if (flying != kLargestBoardTiles) {
    error_ = "the board has " + std::to_string(flying) + " tiles flying in, expected " +
             std::to_string(kLargestBoardTiles);
    return false;
  }
  return true;
}

void BoardRig::Teardown() {
  if (!level_) return;
  world_.destroy(*level_);
  // The first frame frees the objects, the second lets the tweens notice their targets are gone.
  Frames(2);
  level_ = nullptr;
  board_ = nullptr;
  // What the next level's play controller starts from.
  Config::gameState = Config::GAME_STATE::START;
  sound_->clearHistory();
}

bool BoardRig::UntilResting() {
  for (int i = 0; i < 1000 && Config::gameState != Config::GAME_STATE::PLAYING; ++i) Frame();
  // The slot bar's slide-in ends at 1 s; covers settle 0.1 s after the last landing.
  Frames(30);
  if (Config::gameState != Config::GAME_STATE::PLAYING) {
    error_ = "play never started";
    return false;
  }
  if (const int resting = CountInState(Config::ITEMTILE_STATE::FLOOR); resting != kLargestBoardTiles) {
    error_ =
        std::to_string(resting) + " tiles rest on the board, expected " + std::to_string(kLargestBoardTiles);
    return false;
  }
  return true;
}

int BoardRig::CountInState(Config::ITEMTILE_STATE state) const {
  const auto tiles = Tiles();
  return static_cast<int>(std::count_if(tiles.begin(), tiles.end(),
                                        [state](const ItemTile* t) { return t->itemTileState == state; }));
}

std::vector<ItemTile*> BoardRig::TappableTiles() const {
  std::vector<ItemTile*> out;
  for (ItemTile* t : Tiles())
    if (t->itemTileState == Config::ITEMTILE_STATE::FLOOR && t->GetTouch_Avaiable()) out.push_back(t);
  return out;
}

void BoardRig::PostTap(const ItemTile& tile) {
  const bv::Vec3 p = tile.DrawnPosition();
  input_.tapWorld({p.x, p.y});
}

bool BoardRig::Slotted(const ItemTile& tile) const {
  if (!board_ || tile.itemTileState != Config::ITEMTILE_STATE::MOVE_TO_SLOT) return false;
  return std::any_of(board_->listItemSlots.begin(), board_->listItemSlots.end(),
                     [&tile](const ItemTileSlot* s) {
                       return s->itemTile == &tile && tile.object().parent() == &s->object();
                     });
}

void BoardRig::ReturnBarToBoard() {
  if (!board_) return;
  for (ItemTileSlot* slot : board_->listItemSlots) {
    if (ItemTile* t = slot->itemTile) {
      t->object().setParent(board_->listFloors[static_cast<size_t>(t->floorIndex)], false);
      t->SetItemTile_Undo_Now();
    }
    world_.destroy(slot->object());
  }
  board_->listItemSlots.clear();
  board_->listCheckUndo_ItemTileSlots.clear();
  // Kept for tests; over thousands of taps it would only grow.
  sound_->clearHistory();
}

}  // namespace brightvale::bench
