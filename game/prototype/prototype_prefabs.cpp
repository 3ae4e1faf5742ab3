#include "game/prototype/prototype_prefabs.h"

#include <string>

#include "engine/base/log.h"
#include "engine/physics/area2d.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "game/prototype/floor.h"
#include "game/prototype/level_controller.h"
#include "game/prototype/tile.h"
#include "game/prototype/world_button.h"
#include "game/ui/entrance_effects.h"

namespace brightvale::prototype {

namespace {

// A tile draws a little over its cell: the face art has a rim and a thickness below.
constexpr float kTileArt = 165;

bv::SpriteRenderer& AddSprite(bv::World& w, bv::Object& parent, const char* name, const std::string& sprite,
                              bv::Vec2 size) {
  bv::Object& o = parent.addChild(name);
  auto& r = o.addComponent<bv::SpriteRenderer>(w.system<bv::RenderSystem>().sprite(sprite));
  r.setSize(size);
  return r;
}

// Sliced art keeps its borders in world units, so it sits on a child that undoes the
// level's scale and takes its size in world units.
bv::SpriteRenderer& AddSliced(bv::World& w, bv::Object& parent, const char* name, const char* sprite,
                              bv::Vec2 levelSize, int order) {
  bv::Object& o = parent.addChild(name);
  o.transform().setLocalScale({kUnitsPerWorld, kUnitsPerWorld, 1});
  auto& r = o.addComponent<bv::SpriteRenderer>(w.system<bv::RenderSystem>().sprite(sprite));
  r.setDrawMode(bv::SpriteRenderer::DrawMode::Sliced);
  r.setSize(levelSize / kUnitsPerWorld);
  r.setSortingOrder(order);
  return r;
}

}  // namespace

std::shared_ptr<bv::Object> MakeTileTemplate(bv::World& w, int tileType) {
  auto root = std::make_shared<bv::Object>("Tile" + std::to_string(tileType));
  auto& tile = root->addComponent<Tile>();
  tile.tileType = tileType;
  root->addComponent<bv::Area2D>(bv::AreaShape::box({kCellSize, kCellSize}), bv::AreaKind::Tap);
  root->addComponent<ScaleTransision>().scaleOnEnable = false;
  AddSprite(w, *root, "bg", "Tile/face", {kTileArt, kTileArt});
  AddSprite(w, *root, "icon", "Sprite/fruits/" + std::to_string(tileType), {kTileArt, kTileArt});
  tile.shadow = &AddSprite(w, *root, "shadow", "Tile/shadow", {kTileArt, kTileArt}).object();
  return root;
}

std::shared_ptr<bv::Object> BuildPrototypeLevel(bv::World& w, const LevelLayout& layout) {
  auto root = std::make_shared<bv::Object>("Level");
  auto& board = root->addComponent<LevelController>();
  for (const LayoutBagEntry& e : layout.bag) {
    board.TypeOfLevel.push_back(MakeTileTemplate(w, e.type));
    board.TileAmount.push_back(e.amount);
  }
  for (size_t f = 0; f < layout.floors.size(); ++f) {
    bv::Object& floor = root->addChild("Floor" + std::to_string(f));
    floor.addComponent<Floor>();
    // Floors start out of view; the slide brings them in.
    floor.transform().setLocalPosition({f % 2 == 0 ? kSlideDistance : -kSlideDistance, 0, 0});
    for (bv::Vec2 p : layout.floors[f].tiles) {
      bv::Object& placeholder = floor.addChild("Placeholder");
      placeholder.transform().setLocalPosition({p.x, p.y, 0});
      placeholder.addComponent<Tile>();
    }
    board.floors.push_back(&floor);
  }

  bv::Object& bar = root->addChild("Bar");
  bar.transform().setLocalPosition({0, kBarY, 0});
  AddSliced(w, bar, "BarBG", "UI/slot_bar", {kSlotSpacing * kBarSlots + 40, 196}, 0);
  for (int i = 0; i < kBarSlots; ++i) {
    bv::Object& place = AddSliced(w, bar, "Place", "UI/slot", {140, 140}, 1).object();
    place.transform().setLocalPosition({kSlotStartX + kSlotSpacing * static_cast<float>(i), 6, 0});
  }
  board.bar = &bar;

  bv::Object& undo = root->addChild("UndoButton");
  undo.transform().setLocalPosition({0, kUndoY, 0});
  undo.addComponent<bv::Area2D>(bv::AreaShape::box({200, 180}), bv::AreaKind::Tap);
  board.undoBtn = &undo.addComponent<WorldButton>();
  AddSliced(w, undo, "Bg", "UI/button_orange", {200, 180}, 0);
  AddSprite(w, undo, "Icon", "Icon/undo", {110, 110}).setSortingOrder(1);
  undo.find("Icon")->transform().setLocalPosition({0, 10, 0});
  return root;
}

void RegisterPrototypeLevels(bv::World& world) {
  bv::World* w = &world;
  world.resources().registerLoader<bv::Object>([w](bv::Resources& res,
                                                   const std::string& path) -> std::shared_ptr<bv::Object> {
    constexpr std::string_view kPrefix = "Level/Level";
    if (path.rfind(kPrefix, 0) != 0) return nullptr;
    const std::string number = path.substr(kPrefix.size());
    if (number.empty() || number.size() > 4 || number.find_first_not_of("0123456789") != std::string::npos)
      return nullptr;
    auto file = res.locate("prototype/Level" + number, {".json"});
    if (!file) return nullptr;  // reported by the resources as not found
    LayoutParse p = ReadLayoutFile(*file);
    if (!p.layout) {
      bv::log::error("Prototype level refused: ", p.error);
      return nullptr;
    }
    return BuildPrototypeLevel(*w, *p.layout);
  });
}

}  // namespace brightvale::prototype
