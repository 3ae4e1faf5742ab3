#include "game/ui/looping_effects.h"

#include "engine/core/tweens.h"
#include "engine/core/world.h"
#include "game/ui/reduced_motion.h"

namespace brightvale {

using bv::Ease;
using bv::LoopType;

void IconButtonEffect::remapReferences(const bv::CloneMap& map) {
  view.remap(map);
  iconEffect.remap(map);
}

void IconButtonEffect::Start() {
  if (BBUIView* v = view.get()) {
    auto alive = lifeToken();
    v->ShowBehavior.onCallback_Completed.add([this, alive] {
      if (!alive.expired()) PlayEffect();
    });
  }
}

void IconButtonEffect::OnDestroy() {
  if (BBUIView* v = view.get()) v->ShowBehavior.onCallback_Completed.clear();
  sequence_.kill();
}

void IconButtonEffect::PlayEffect() {
  bv::Object* icon = iconEffect.get();
  if (!icon || !icon->world()) return;
  sequence_.kill();
  if (IsReducedMotion()) {
    sequence_ = bv::tw::sequence(*icon)
                    .Insert(0, FadeLoop(*icon, 0.6f, 0.9, 2))
                    .setLoops(bv::kInfiniteLoops, LoopType::Restart);
    return;
  }
  sequence_ =
      bv::tw::sequence(*icon)
          .Insert(0, bv::tw::scale(*icon, 1.1f, 0.4).setEase(Ease::Linear).setLoops(5, LoopType::Yoyo))
          .Insert(2, bv::tw::punchRotation(*icon, 20, 1, 6, 2).setEase(Ease::OutQuart))
          .Insert(2, bv::tw::punchScale(*icon, {0.1f, 0.1f, 0.1f}, 1, 2, 1).setEase(Ease::OutQuart))
          .setLoops(bv::kInfiniteLoops, LoopType::Yoyo);
}

void BackLightRotateEffect::remapReferences(const bv::CloneMap& map) {
  view.remap(map);
  objBackLight.remap(map);
}

void BackLightRotateEffect::Start() {
  if (BBUIView* v = view.get()) {
    auto alive = lifeToken();
    v->ShowBehavior.onCallback_Completed.add([this, alive] {
      if (!alive.expired()) PlayEffect();
    });
  }
}

void BackLightRotateEffect::OnDestroy() {
  if (BBUIView* v = view.get()) v->ShowBehavior.onCallback_Completed.clear();
  turn_.kill();
}

void BackLightRotateEffect::PlayEffect() {
  bv::Object* light = objBackLight.get();
  if (!light || !light->world()) return;
  turn_.kill();
  if (IsReducedMotion()) {
    turn_ = FadeLoop(*light, 0.5f, 1.5);
    return;
  }
  turn_ = bv::tw::rotate(*light, 90, 1)
              .setRelative()
              .setEase(Ease::Linear)
              .setLoops(bv::kInfiniteLoops, LoopType::Incremental);
}

void IconNotification::Awake() {
  if (!iconNotify) iconNotify = getComponent<bv::ui::Image>();
}

void IconNotification::ShowAnimation() {
  sequence_.kill();
  bv::ui::Image* image = iconNotify.get();
  if (!image || !object().world()) return;
  bv::Object& o = image->object();
  bv::Random& random = world().random();
  const float t = random.range(0.2f, 2.0f);
  const float d = random.range(1.0f, 1.5f);
  const int loops = random.range(3, 6);
  if (IsReducedMotion()) {
    sequence_ = bv::tw::sequence(o)
                    .Insert(t, FadeLoop(o, 0.6f, d, 2))
                    .setLoops(bv::kInfiniteLoops, LoopType::Restart);
    return;
  }
  sequence_ = bv::tw::sequence(o)
                  .Insert(t, bv::tw::punchScale(o, {0.2f, 0.2f, 0.2f}, d, 10, 2))
                  .Insert(t + d, bv::tw::scale(o, bv::Vec3{0.2f, 0.2f, 0.2f}, 0.2)
                                     .setRelative()
                                     .setEase(Ease::Linear)
                                     .setLoops(loops, LoopType::Yoyo))
                  .setLoops(bv::kInfiniteLoops, LoopType::Restart);
}

}  // namespace brightvale
