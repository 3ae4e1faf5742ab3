#include "app/demo/demo_scene.h"

#include <cstdio>
#include <string>

#include "engine/base/log.h"
#include "engine/core/tweens.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/ease.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout_loader.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace brightvale::demo {
namespace {

using bv::Ease;
using bv::Object;
using bv::SpriteRenderer;
using bv::Vec3;

constexpr Ease kEases[] = {
    Ease::Linear,      Ease::InSine,    Ease::OutSine,    Ease::InOutSine,    Ease::InQuad,   Ease::OutQuad,
    Ease::InOutQuad,   Ease::InCubic,   Ease::OutCubic,   Ease::InOutCubic,   Ease::InQuart,  Ease::OutQuart,
    Ease::InOutQuart,  Ease::InQuint,   Ease::OutQuint,   Ease::InOutQuint,   Ease::InExpo,   Ease::OutExpo,
    Ease::InOutExpo,   Ease::InCirc,    Ease::OutCirc,    Ease::InOutCirc,    Ease::InBack,   Ease::OutBack,
    Ease::InOutBack,   Ease::InElastic, Ease::OutElastic, Ease::InOutElastic, Ease::InBounce, Ease::OutBounce,
    Ease::InOutBounce,
};

SpriteRenderer& sprite(bv::World& w, Object& o, const std::string& name, const char* layer, int order) {
  auto& r = o.addComponent<SpriteRenderer>(w.system<bv::RenderSystem>().sprite(name));
  r.setSortingLayer(layer);
  r.setSortingOrder(order);
  return r;
}

void buildTiles(bv::World& w, Object& root) {
  constexpr float kScale = 0.82f, kStep = 1.04f;
  for (int k = 1; k <= 20; ++k) {
    const int col = (k - 1) % 10, row = (k - 1) / 10;
    Object& tile = root.addChild("Tile" + std::to_string(k));
    tile.transform().setLocal({(col - 4.5f) * kStep, 8.0f - row * kStep * 1.05f, 0}, 0, {kScale, kScale, 1});
    Object& group = tile.addChild("objGroup");
    const int order = col - 20 * row + 400;
    sprite(w, group.addChild("bg"), "Tile/face", "Floor1", order);
    sprite(w, group.addChild("icon"), "Sprite/fruits/" + std::to_string(k), "Floor1", order);
    // A gentle wave through the set so the tiles read as alive.
    bv::tw::scale(group, 1.06f, 0.6)
        .setEase(Ease::InOutSine)
        .setDelay(0.05 * k)
        .setLoops(bv::kInfiniteLoops, bv::LoopType::Yoyo);
  }
}

void buildIcons(bv::World& w, Object& root) {
  const char* icons[] = {"Icon/coin", "Icon/star",    "Icon/chest",   "Icon/gift", "Icon/lock",
                         "Icon/undo", "Icon/suggest", "Icon/shuffle", "Icon/skip", "Icon/settings"};
  int i = 0;
  for (const char* name : icons) {
    Object& o = root.addChild(name);
    o.transform().setLocalPosition({(i - 4.5f) * 1.02f, -1.75f, 0});
    auto& r = sprite(w, o, name, "Default", 5);
    r.setSize({0.8f, 0.8f});
    bv::tw::punchScale(o, {0.12f, 0.12f, 0}, 0.8, 6, 0.8f).setDelay(0.15 * i).setLoops(bv::kInfiniteLoops);
    ++i;
  }
}

// Reference pixels of the UI canvas per world unit: the camera shows 19.2 units of 1920 px.
constexpr float kCanvasPerUnit = 100.0f;

bv::ui::Text& addLabel(Object& canvas, const std::string& text, bv::Vec2 worldCentre, bv::Vec2 size, int px,
                       bv::HAlign align, bv::Color color) {
  Object& o = canvas.addChild("Label");
  auto& rt = o.addComponent<bv::ui::RectTransform>();
  rt.set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, worldCentre * kCanvasPerUnit, size);
  auto& t = o.addComponent<bv::ui::Text>();
  t.setText(text);
  t.editStyle().size = px;
  t.editStyle().hAlign = align;
  t.editStyle().vAlign = bv::VAlign::Middle;
  t.editStyle().wrap = false;
  t.editStyle().shadow = {{0, 0, 0, 0.35f}, {0, 3}};
  t.setColor(color);
  t.setRaycastTarget(false);
  return t;
}

// Two columns of tracks: the ease's name, then a dot running along the track in that ease.
void buildEases(bv::World& w, Object& root, Object& canvas) {
  constexpr int kPerColumn = 16;
  constexpr float kTop = 5.85f, kStep = 0.42f, kLabelW = 2.1f, kTrack = 2.6f;
  int i = 0;
  for (Ease e : kEases) {
    const int col = i / kPerColumn, row = i % kPerColumn;
    const float x0 = -5.25f + col * 5.3f, y = kTop - row * kStep;
    addLabel(canvas, std::string(bv::easeName(e)), {x0 + kLabelW / 2, y}, {kLabelW * kCanvasPerUnit, 40}, 32,
             bv::HAlign::Right, {1, 1, 1, 1});
    Object& track = root.addChild("Track");
    track.transform().setLocalPosition({x0 + kLabelW + 0.15f + kTrack / 2, y, 0});
    auto& line = sprite(w, track, "UI/dim", "Default", 1);
    line.setSize({kTrack + 0.2f, 0.05f});
    line.setColor({1, 1, 1, 0.35f});

    Object& dot = root.addChild(std::string("Ease") + std::string(bv::easeName(e)));
    const float left = x0 + kLabelW + 0.25f, right = left + kTrack - 0.2f;
    dot.transform().setLocalPosition({left, y, 0});
    auto& r = sprite(w, dot, "UI/circle", "Move", i);
    r.setSize({0.26f, 0.26f});
    r.setColor({1.0f, 0.82f - 0.012f * i, 0.28f + 0.018f * i, 1});
    bv::tw::moveLocal(dot, {right, y, 0}, 1.6).setEase(e).setLoops(bv::kInfiniteLoops, bv::LoopType::Yoyo);
    ++i;
  }
}

// Frames per second and frame time, averaged over half a second of real time.
class FrameRateOverlay : public bv::Behaviour<FrameRateOverlay> {
 protected:
  void Update() override {
    acc_ += world().clock().unscaledDeltaTime();
    ++frames_;
    if (acc_ < 0.5) return;
    auto* t = getComponent<bv::ui::Text>();
    if (t) {
      char buf[64];
      std::snprintf(buf, sizeof buf, "%.0f fps  %.1f ms", frames_ / acc_, 1000.0 * acc_ / frames_);
      t->setText(buf);
    }
    acc_ = 0;
    frames_ = 0;
  }

 private:
  double acc_ = 0;
  int frames_ = 0;
};

}  // namespace

void buildDemoScene(bv::World& w) {
  Object& root = w.createObject("Demo");
  auto& bg = sprite(w, root.addChild("Background"), "UI/bg_play", "Default", -100);
  bg.setSize({2 * w.camera().halfHeight * 9.0f / 16.0f, 2 * w.camera().halfHeight});
  buildTiles(w, root.addChild("Tiles"));
  buildIcons(w, root.addChild("Icons"));

  Object& labels = w.createObject("DemoLabels");
  labels.addComponent<bv::ui::RectTransform>();
  labels.addComponent<bv::ui::Canvas>(5);
  buildEases(w, root.addChild("Eases"), labels);

  Object& fps = labels.addChild("FrameRate");
  fps.addComponent<bv::ui::RectTransform>().set({0, 1}, {0, 1}, {0, 1}, {24, -20}, {420, 56});
  auto& text = fps.addComponent<bv::ui::Text>();
  text.setText("-- fps");
  text.editStyle().size = 36;
  text.editStyle().wrap = false;
  text.editStyle().outline = {{0.1f, 0.15f, 0.25f, 1}, 3};
  text.setRaycastTarget(false);
  fps.addComponent<FrameRateOverlay>();

  if (!bv::ui::instantiateLayout(w, "screens/demo_ui")) bv::log::warn("Demo: the widget panel is missing");
}

}  // namespace brightvale::demo
