#include "app/demo/demo_scene.h"

#include <string>

#include "engine/core/tweens.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/ease.h"

namespace brightvale::demo {
namespace {

using bv::Ease;
using bv::Object;
using bv::SpriteRenderer;
using bv::Vec3;

constexpr Ease kEases[] = {
    Ease::Linear,    Ease::InSine,     Ease::OutSine,     Ease::InOutSine,  Ease::InQuad,    Ease::OutQuad,
    Ease::InOutQuad, Ease::InCubic,    Ease::OutCubic,    Ease::InOutCubic, Ease::InQuart,   Ease::OutQuart,
    Ease::InOutQuart, Ease::InQuint,   Ease::OutQuint,    Ease::InOutQuint, Ease::InExpo,    Ease::OutExpo,
    Ease::InOutExpo, Ease::InCirc,     Ease::OutCirc,     Ease::InOutCirc,  Ease::InBack,    Ease::OutBack,
    Ease::InOutBack, Ease::InElastic,  Ease::OutElastic,  Ease::InOutElastic, Ease::InBounce, Ease::OutBounce,
    Ease::InOutBounce,
};

SpriteRenderer& sprite(bv::World& w, Object& o, const std::string& name, const char* layer, int order) {
  auto& r = o.addComponent<SpriteRenderer>(w.system<bv::RenderSystem>().sprite(name));
  r.setSortingLayer(layer);
  r.setSortingOrder(order);
  return r;
}

void buildTiles(bv::World& w, Object& root) {
  constexpr float kTile = 1.2f;
  for (int k = 1; k <= 20; ++k) {
    const int col = (k - 1) % 5, row = (k - 1) / 5;
    Object& tile = root.addChild("Tile" + std::to_string(k));
    tile.transform().setLocalPosition({(col - 2) * kTile * 1.1f, 7.6f - row * kTile * 1.1f, 0});
    Object& group = tile.addChild("objGroup");
    const int order = col - 20 * row + 400;
    sprite(w, group.addChild("bg"), "Tile/face", "Floor1", order);
    sprite(w, group.addChild("icon"), "Sprite/fruits/" + std::to_string(k), "Floor1", order);
    // A gentle wave through the set so the tiles read as alive.
    bv::tw::scale(group, 1.06f, 0.6).setEase(Ease::InOutSine).setDelay(0.05 * k).setLoops(bv::kInfiniteLoops,
                                                                                           bv::LoopType::Yoyo);
  }
}

void buildEases(bv::World& w, Object& root) {
  constexpr float kTop = 2.1f, kStep = 0.36f, kLeft = -4.4f, kRight = 4.4f;
  int i = 0;
  for (Ease e : kEases) {
    Object& dot = root.addChild(std::string("Ease") + std::string(bv::easeName(e)));
    const float y = kTop - i * kStep;
    dot.transform().setLocalPosition({kLeft, y, 0});
    dot.transform().setLocalScale({0.22f, 0.22f, 1});
    auto& r = sprite(w, dot, "UI/circle", "Move", i);
    r.setColor({0.98f, 0.78f - 0.015f * i, 0.3f + 0.02f * i, 1});
    bv::tw::moveLocal(dot, {kRight, y, 0}, 1.6).setEase(e).setLoops(bv::kInfiniteLoops, bv::LoopType::Yoyo);
    ++i;
  }
}

}  // namespace

void buildDemoScene(bv::World& w) {
  Object& root = w.createObject("Demo");
  auto& bg = sprite(w, root.addChild("Background"), "UI/bg_play", "Default", -100);
  bg.setSize({2 * w.camera().halfHeight * 9.0f / 16.0f, 2 * w.camera().halfHeight});
  buildTiles(w, root.addChild("Tiles"));
  buildEases(w, root.addChild("Eases"));
}

}  // namespace brightvale::demo
