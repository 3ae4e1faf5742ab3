#include "game/ui/feedback_effects.h"

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/tweens.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/graphic.h"
#include "game/ui/reduced_motion.h"

namespace brightvale::fx {

namespace {

using bv::Color;
using bv::Ease;
using bv::Vec3;

constexpr double kShakeSeconds = 0.25;
constexpr float kShakeDegrees = 9.0f;
constexpr double kSparkSeconds = 0.45;
constexpr int kSparks = 8;
constexpr double kConfettiUp = 0.35, kConfettiFall = 0.75;
constexpr int kConfettiPieces = 36;
constexpr double kPulseHalf = 0.28;

// A fixed spread in [0, 1) for piece i: the same burst every time, no shared random draws.
float Spread(int i, int salt) {
  const double v =
      std::sin(static_cast<double>(i) * 12.9898 + static_cast<double>(salt) * 78.233) * 43758.5453;
  return static_cast<float>(v - std::floor(v));
}

// Remembers the colours an effect changes, so a second effect on the same object cannot
// take a half-faded colour for the real one; the effect that ends last puts them back.
class FxMemo : public bv::Behaviour<FxMemo> {
 public:
  std::vector<std::pair<bv::SpriteRenderer*, Color>> sprites;
  double busyUntil = -1;
  bool Busy() const { return world().clock().time() < busyUntil; }
  void Capture() {
    sprites.clear();
    std::vector<bv::SpriteRenderer*> found;
    object().getComponentsInChildren(found, true);
    for (auto* r : found) sprites.emplace_back(r, r->color());
  }
  // t = 0: the remembered colours; t = 1: fully towards `to` (alpha multiplied by `alpha`).
  void Blend(float t, Color to, float alpha) {
    for (auto& [r, c] : sprites) {
      Color m = c + (Color{to.r, to.g, to.b, c.a} - c) * t;
      m.a = c.a * (1 - t + t * alpha);
      r->setColor(m);
    }
  }
};

FxMemo& MemoOf(bv::Object& o) {
  auto* m = o.getComponent<FxMemo>();
  return m ? *m : o.addComponent<FxMemo>();
}

// Blends the sprites under `o` towards `to` (colour and alpha factor) and back over `seconds`.
void BlendAndBack(bv::Object& o, Color to, float alpha, double seconds) {
  FxMemo& memo = MemoOf(o);
  if (memo.Busy()) return;
  memo.Capture();
  memo.busyUntil = o.world()->clock().time() + seconds;
  FxMemo* m = &memo;
  bv::tw::sequence(o)
      .Append(bv::tw::value(o, 0, 1, seconds / 2, [m, to, alpha](float t) { m->Blend(t, to, alpha); })
                  .setEase(Ease::OutQuad))
      .Append(bv::tw::value(o, 1, 0, seconds / 2, [m, to, alpha](float t) {
                m->Blend(t, to, alpha);
              }).setEase(Ease::InQuad));
}

bv::SpriteRenderer& Piece(bv::Object& holder, const char* name, const char* sprite, bv::Vec2 size,
                          Color color) {
  bv::Object& o = holder.addChild(name);
  auto& r = o.addComponent<bv::SpriteRenderer>(holder.world()->system<bv::RenderSystem>().sprite(sprite));
  r.setSize(size);
  r.setColor(color);
  r.setSortingLayer(kBurstLayer);
  r.setSortingOrder(kBurstOrder);
  return r;
}

// A holder at the world point `at` under `parent`, destroyed after `seconds`.
bv::Object& Holder(bv::Object& parent, const char* name, Vec3 at, double seconds) {
  bv::Object& h = parent.addChild(name);
  h.transform().setPosition(at);
  bv::World* w = parent.world();
  bv::Object* self = &h;
  bv::tw::delayedCall(h, seconds, [w, self] { w->destroy(*self); });
  return h;
}

void FadeOut(bv::Object& o, bv::SpriteRenderer& r, double delay, double seconds) {
  const Color c = r.color();
  bv::SpriteRenderer* pr = &r;
  bv::tw::value(o, c.a, 0, seconds,
                [pr, c](float a) {
                  pr->setColor({c.r, c.g, c.b, a});
                })
      .setDelay(delay)
      .setEase(Ease::InQuad);
}

constexpr std::array<Color, 5> kConfettiColors{Color{1.0f, 0.42f, 0.42f}, Color{1.0f, 0.80f, 0.30f},
                                               Color{0.45f, 0.85f, 0.45f}, Color{0.35f, 0.70f, 1.0f},
                                               Color{0.80f, 0.55f, 1.0f}};

}  // namespace

void Shake(bv::Object& o) {
  if (!o.world()) return;
  if (IsReducedMotion()) {
    BlendAndBack(o, {0.8f, 0.8f, 0.8f}, 0.55f, kShakeSeconds);
    return;
  }
  FxMemo& memo = MemoOf(o);
  if (memo.Busy()) return;
  memo.busyUntil = o.world()->clock().time() + kShakeSeconds;
  bv::tw::punchRotation(o, kShakeDegrees, kShakeSeconds, 8, 0.5f);
}

void Flash(bv::Object& o, Color tint, double seconds) {
  if (!o.world()) return;
  BlendAndBack(o, tint, 1.0f, seconds);
}

void Sparkles(bv::Object& parent, Vec3 at, float radius) {
  if (!parent.world()) return;
  bv::Object& h = Holder(parent, "Sparkles", at, kSparkSeconds + 0.05);
  if (IsReducedMotion()) {
    auto& r = Piece(h, "spark", "UI/sparkle", {radius, radius}, {1, 0.95f, 0.6f, 0.9f});
    FadeOut(r.object(), r, 0, kSparkSeconds);
    return;
  }
  for (int i = 0; i < kSparks; ++i) {
    const float angle =
        2 * std::numbers::pi_v<float> * (static_cast<float>(i) + 0.3f * Spread(i, 1)) / kSparks;
    const float size = radius * (0.36f + 0.16f * Spread(i, 2));
    auto& r = Piece(h, "spark", "UI/sparkle", {size, size}, {1, 0.82f + 0.12f * Spread(i, 3), 0.3f, 1});
    bv::Object& o = r.object();
    const float reach = radius * (0.8f + 0.4f * Spread(i, 4));
    bv::tw::moveLocal(o, {std::cos(angle) * reach, std::sin(angle) * reach, 0}, kSparkSeconds)
        .setEase(Ease::OutQuad);
    bv::tw::scale(o, 0.3f, kSparkSeconds).setEase(Ease::InQuad);
    bv::tw::rotate(o, 90.0f * (Spread(i, 5) - 0.5f), kSparkSeconds);
    FadeOut(o, r, kSparkSeconds * 0.4, kSparkSeconds * 0.6);
  }
}

void Confetti(bv::Object& parent, Vec3 at, float spread) {
  if (!parent.world()) return;
  const double total = kConfettiUp + kConfettiFall;
  bv::Object& h = Holder(parent, "Confetti", at, total + 0.05);
  const bool still = IsReducedMotion();
  for (int i = 0; i < kConfettiPieces; ++i) {
    const Color c = kConfettiColors[static_cast<size_t>(i) % kConfettiColors.size()];
    const float w = spread * (0.035f + 0.02f * Spread(i, 6));
    auto& r = Piece(h, "confetti", "UI/dim", {w, w * 0.55f}, c);
    bv::Object& o = r.object();
    // Fanned upwards over about 150 degrees, near pieces slower than far ones.
    const float angle = std::numbers::pi_v<float> *
                        (0.08f + 0.84f * (static_cast<float>(i) + Spread(i, 7)) / kConfettiPieces);
    const float reach = spread * (0.25f + 0.25f * Spread(i, 8));
    const Vec3 top{std::cos(angle) * reach, std::sin(angle) * reach * 0.8f, 0};
    o.transform().setLocalRotation(360.0f * Spread(i, 9));
    if (still) {
      o.transform().setLocalPosition(top);
      FadeOut(o, r, 0, total);
      continue;
    }
    const Vec3 land{top.x * 1.3f, top.y - spread * (0.35f + 0.2f * Spread(i, 10)), 0};
    bv::tw::sequence(o)
        .Append(bv::tw::moveLocal(o, top, kConfettiUp).setEase(Ease::OutQuad))
        .Append(bv::tw::moveLocal(o, land, kConfettiFall).setEase(Ease::InQuad));
    bv::tw::rotate(o, o.transform().localRotation() + (i % 2 ? 540.0f : -540.0f), total);
    FadeOut(o, r, total * 0.6, total * 0.4);
  }
}

namespace {

// The pulse's own state on the element: what it put back when it stops.
class Pulsing : public bv::Behaviour<Pulsing> {
 public:
  bool on = false;
  Vec3 scale{1, 1, 1};
  Color color{};
};

}  // namespace

void Pulse(bv::Object& o, bool on) {
  if (!o.world()) return;
  auto* p = o.getComponent<Pulsing>();
  if (!p) {
    if (!on) return;
    p = &o.addComponent<Pulsing>();
  }
  if (p->on == on) return;
  p->on = on;
  auto* g = o.getComponent<bv::ui::Graphic>();
  if (on) {
    p->scale = o.transform().localScale();
    if (g) p->color = g->color();
    if (IsReducedMotion()) {
      if (g) {
        const Color c = p->color;
        bv::tw::value(o, c.a, c.a * 0.35f, kPulseHalf,
                      [g, c](float a) {
                        g->setColor({c.r, c.g, c.b, a});
                      })
            .setEase(Ease::InOutSine)
            .setLoops(bv::kInfiniteLoops, bv::LoopType::Yoyo);
      }
      return;
    }
    bv::tw::scale(o, p->scale * 1.25f, kPulseHalf)
        .setEase(Ease::InOutSine)
        .setLoops(bv::kInfiniteLoops, bv::LoopType::Yoyo);
    return;
  }
  bv::tw::kill(o);
  o.transform().setLocalScale(p->scale);
  if (g) g->setColor(p->color);
}

}  // namespace brightvale::fx
