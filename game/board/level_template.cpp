#include "game/board/level_template.h"

#include "engine/base/log.h"
#include "engine/core/grid_map.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "game/board/board_prefabs.h"
#include "game/board/game_level_manager.h"

namespace brightvale {

namespace {

// Shows the tray's stronger rim while the high-contrast option is on.
class SlotBarContrast : public bv::Behaviour<SlotBarContrast> {
 public:
  bv::Object* rim = nullptr;
  void remapReferences(const bv::CloneMap& m) override { rim = m.remap(rim); }

 protected:
  void Update() override {
    if (rim && rim->activeSelf() != Config::isHighContrast) rim->setActive(Config::isHighContrast);
  }
};

void AddTraySprite(bv::World& w, bv::Object& o, const char* sprite, int order) {
  auto& r = o.addComponent<bv::SpriteRenderer>(w.system<bv::RenderSystem>().sprite(sprite));
  r.setDrawMode(bv::SpriteRenderer::DrawMode::Sliced);
  r.setSize({kSlotBarWidth, kSlotBarHeight});
  r.setSortingLayer("Default");
  r.setSortingOrder(order);
}

}  // namespace

std::shared_ptr<bv::Object> BuildLevelTemplate(bv::World& w, const LevelLayoutData& layout) {
  auto root = std::make_shared<bv::Object>("Level");
  auto& board = root->addComponent<GameLevelManager>();
  board.configLevelGame = layout.config;
  for (int k : layout.kinds) board.listItemDataOnMaps.push_back(ItemData::Get(k));
  board.tileTemplate = w.resources().load<bv::Object>("Prefab/ItemTile");
  board.slotTemplate = w.resources().load<bv::Object>("Prefab/ItemTileSlot");

  bv::Object& maps = root->addChild("TileMaps");
  board.tileMapGroup = &maps;
  bv::Object& floors = root->addChild("Floors");
  for (size_t f = 0; f < layout.floors.size(); ++f) {
    const LevelFloor& lf = layout.floors[f];
    auto& grid = maps.addChild(lf.name).addComponent<bv::GridMap>(lf.bounds);
    for (Vector2Int c : lf.cells) grid.setTile(c.x, c.y, true);
    board.listTileMaps.push_back(&grid);
    bv::Object& floor = floors.addChild("Floor" + std::to_string(f));
    floor.transform().setLocalPosition(
        {lf.offsetCells.x * ItemTile::TILE_SIZE, lf.offsetCells.y * ItemTile::TILE_SIZE, 0});
    board.listFloors.push_back(&floor);
  }

  bv::Object& anchor = root->addChild("SlotBar");
  bv::Object& bg = anchor.addChild("slotBG");
  AddTraySprite(w, bg, "UI/slot_bar", 10);
  board.slotBG = &bg;
  // The high-contrast option's stronger rim over the tray.
  bv::Object& rim = bg.addChild("slotOutline");
  AddTraySprite(w, rim, "UI/slot_bar_outline", 12);
  rim.setActive(false);
  bg.addComponent<SlotBarContrast>().rim = &rim;
  // The seven places, drawn into the bar so the player sees how much room is left.
  for (int i = 0; i < GameLevelManager::kSlotCount; ++i) {
    bv::Object& cell = bg.addChild("Place" + std::to_string(i));
    cell.transform().setLocalPosition({ItemTile::TILE_SIZE * static_cast<float>(i - 3), 0.05f, 0});
    auto& r = cell.addComponent<bv::SpriteRenderer>(w.system<bv::RenderSystem>().sprite("UI/slot"));
    r.setDrawMode(bv::SpriteRenderer::DrawMode::Sliced);
    r.setSize({1.12f, 1.12f});
    r.setSortingLayer("Default");
    r.setSortingOrder(11);
  }
  bv::Object& slots = anchor.addChild("Slots");
  slots.transform().setLocalPosition({0, 0.05f, -1});
  board.slotParentTranform = &slots;
  return root;
}

void RegisterLevelLoader(bv::World& world, std::filesystem::path levelsDir) {
  bv::World* w = &world;
  world.resources().registerLoader<bv::Object>(
      [w, dir = std::move(levelsDir)](bv::Resources&,
                                      const std::string& path) -> std::shared_ptr<bv::Object> {
        const int n = LevelNumberFromPath(path);
        if (n == 0) return nullptr;
        LevelParse p = ParseLevelFile(dir / "DM_Level" / ("Level" + std::to_string(n) + ".tmj"), path);
        if (!p.layout) {
          bv::log::error(p.error);
          return nullptr;
        }
        // The checks levelcheck makes: a layout it refuses would play as an empty board.
        if (const std::vector<std::string> faults = CheckLevelLayout(*p.layout, n); !faults.empty()) {
          if (const int cells = p.layout->cellCount(); cells % 3 != 0)
            bv::log::error("Số phần tử phải là x3: ", cells);
          bv::log::error(faults.front(), "; a packaged level is played instead");
          return nullptr;
        }
        return BuildLevelTemplate(*w, *p.layout);
      });
}

}  // namespace brightvale
