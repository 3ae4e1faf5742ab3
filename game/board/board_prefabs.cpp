#include "game/board/board_prefabs.h"

#include "engine/core/tweens.h"
#include "engine/physics/area2d.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "game/board/item_tile.h"
#include "game/board/item_tile_check_collision.h"
#include "game/board/item_tile_slot.h"
#include "game/ui/reduced_motion.h"

namespace brightvale {

namespace {

bv::SpriteRenderer& AddSprite(bv::World& w, bv::Object& parent, const char* name, const char* sprite) {
  bv::Object& o = parent.addChild(name);
  o.transform().setLocalScale({kTileVisualScale, kTileVisualScale, 1});
  return o.addComponent<bv::SpriteRenderer>(w.system<bv::RenderSystem>().sprite(sprite));
}

// Bobs the hand towards the tile and back, like a finger tapping.
class HandTap : public bv::Behaviour<HandTap> {
 protected:
  void OnEnable() override {
    if (IsReducedMotion()) {
      FadeLoop(object(), 0.45f, 0.45);
      return;
    }
    bv::tw::scale(object(), 0.88f, 0.45)
        .setEase(bv::Ease::InOutSine)
        .setLoops(bv::kInfiniteLoops, bv::LoopType::Yoyo);
  }
  void OnDisable() override { bv::tw::kill(object()); }
};

}  // namespace

std::shared_ptr<bv::Object> MakeItemTileTemplate(bv::World& w) {
  auto root = std::make_shared<bv::Object>("ItemTile");
  auto& tile = root->addComponent<ItemTile>();
  tile.touchCollider2D = &root->addComponent<bv::Area2D>(
      bv::AreaShape::box({ItemTile::TILE_SIZE, ItemTile::TILE_SIZE}), bv::AreaKind::Tap);
  bv::Object& group = root->addChild("objGroup");
  tile.objGroup = &group;
  tile.bg = &AddSprite(w, group, "bg", "Tile/face");
  tile.icon = &AddSprite(w, group, "icon", "Sprite/fruits/1");
  tile.shadow = &AddSprite(w, group, "shadow", "Tile/shadow");
  tile.shadow->object().setActive(false);
  tile.outline = &AddSprite(w, group, "outline", "Tile/outline");
  tile.outline->object().setActive(false);
  tile.focus = &AddSprite(w, group, "focus", "Tile/focus");
  // Above every floor and its neighbours, so the ring is never hidden by a tile, and a
  // little larger than the tile, so it stands clear of the picture.
  tile.focus->object().transform().setLocalScale({kTileVisualScale * 1.14f, kTileVisualScale * 1.14f, 1});
  tile.focus->setSortingLayer("Hover");
  tile.focus->setSortingOrder(2000);
  tile.focus->object().setActive(false);

  bv::Object& check = root->addChild("itemTileCheckCollision");
  check.transform().setLocalPosition({0, 0, 0.5f});
  // A hair under a cell, so neighbours one cell apart on the same floor never touch.
  const float s = ItemTile::TILE_SIZE - 0.02f;
  check.addComponent<bv::Area2D>(bv::AreaShape::box({s, s}), bv::AreaKind::Trigger,
                                 ItemTileCheckCollision::kTag);
  auto& cc = check.addComponent<ItemTileCheckCollision>();
  cc.itemTile = &tile;
  tile.itemTileCheckCollision = &cc;
  check.setActive(false);  // cover detection starts when the fly-in lands
  return root;
}

std::shared_ptr<bv::Object> MakeItemTileSlotTemplate() {
  auto root = std::make_shared<bv::Object>("ItemTileSlot");
  root->addComponent<ItemTileSlot>();
  return root;
}

std::shared_ptr<bv::Object> MakeHandGuideTemplate(bv::World& w, const char* sprite) {
  auto root = std::make_shared<bv::Object>(sprite);
  bv::Object& pic = root->addChild("hand");
  auto& r = pic.addComponent<bv::SpriteRenderer>(w.system<bv::RenderSystem>().sprite(sprite));
  r.setSortingLayer("TutUI");
  r.setSortingOrder(100);
  pic.addComponent<HandTap>();
  return root;
}

void RegisterBoardPrefabs(bv::World& world) {
  bv::World* w = &world;
  world.resources().registerLoader<bv::Object>(
      [w](bv::Resources&, const std::string& path) -> std::shared_ptr<bv::Object> {
        if (path == "Prefab/ItemTile") return MakeItemTileTemplate(*w);
        if (path == "Prefab/ItemTileSlot") return MakeItemTileSlotTemplate();
        if (path == "HandGuide" || path == "HandGuide2") return MakeHandGuideTemplate(*w, path.c_str());
        return nullptr;
      });
}

}  // namespace brightvale
