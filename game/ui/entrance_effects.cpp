#include "game/ui/entrance_effects.h"

#include "engine/core/world.h"

namespace brightvale {

void ScaleTransision::SetScale(float v) { transform().setLocalScale({v, v, v}); }

void ScaleTransision::OnEnable() {
  if (scaleOnEnable) running_ = startCoroutine(Grow());
}

void ScaleTransision::Disable() {
  stopCoroutine(running_);
  if (!object().activeInHierarchy()) {
    SetScale(0);
    object().setActive(false);
    return;
  }
  running_ = startCoroutine(Shrink());
}

bv::Routine ScaleTransision::Grow() {
  float v = 0;
  while (v < 1) {
    v += 5.0f * static_cast<float>(world().clock().deltaTime());
    SetScale(v);
    co_await bv::NextFrame{};
  }
  SetScale(1);
}

bv::Routine ScaleTransision::Shrink() {
  float v = 1;
  while (v > 0) {
    v -= 5.0f * static_cast<float>(world().clock().deltaTime());
    SetScale(v);
    co_await bv::NextFrame{};
  }
  SetScale(0);
  object().setActive(false);
}

void AnimUIMove::Awake() {
  if (!rect) rect = getComponent<bv::ui::RectTransform>();
}

void AnimUIMove::StartAnimation() {
  stopCoroutine(running_);
  move_.kill();
  if (!object().world() || !object().activeInHierarchy()) return;
  running_ = startCoroutine(Play());
}

bv::Routine AnimUIMove::Play() {
  co_await bv::NextFrame{};
  bv::ui::RectTransform* rt = rect.get();
  if (!rt) co_return;
  rt->setAnchoredPosition(posFrom);
  co_await bv::WaitSeconds{0.1};
  rt = rect.get();
  if (!rt) co_return;
  move_ = world()
              .tweens()
              .to([rt] { return rt->anchoredPosition(); }, [rt](bv::Vec2 p) { rt->setAnchoredPosition(p); },
                  posTo, timeMove)
              .setEase(bv::Ease::Linear)
              .setTarget(this)
              .setLink(rt->lifeToken());
}

}  // namespace brightvale
