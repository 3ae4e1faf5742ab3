#include "game/ui/reduced_motion.h"

#include "engine/core/tweens.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/graphic.h"
#include "game/config/config.h"

namespace brightvale {

bool IsReducedMotion() { return Config::isReducedMotion; }
void SetReducedMotion(bool on) { Config::isReducedMotion = on; }

bv::Tween FadeLoop(bv::Object& o, float low, double half, int loops) {
  auto* graphic = o.getComponent<bv::ui::Graphic>();
  auto* sprite = graphic ? nullptr : o.getComponent<bv::SpriteRenderer>();
  const auto token = o.lifeToken();
  return bv::tw::value(o, 1.0f, low, half,
                       [graphic, sprite, token](float a) {
                         if (token.expired()) return;
                         if (graphic) graphic->setAlpha(a);
                         if (sprite) sprite->setAlpha(a);
                       })
      .setEase(bv::Ease::InOutSine)
      .setLoops(loops, bv::LoopType::Yoyo);
}

}  // namespace brightvale
