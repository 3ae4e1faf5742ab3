#pragma once
// Looping attention effects on icons. Each plays one endless tween sequence on game time
// and replaces its previous one when it starts again, so effects never pile up.
//
// IconButtonEffect: when its view has shown (its show-completed event, subscribed at
//   start), iconEffect loops for ever as a yoyo: at 0 s a scale to 1.1 over 0.4 s, linear,
//   5 yoyo loops; at 2 s a rotation punch of 20 degrees over 1 s (vibrato 6, elasticity 2,
//   OutQuart) and a scale punch of 0.1 per axis over 1 s (vibrato 2, elasticity 1,
//   OutQuart). When the component is destroyed every handler of that event is removed.
// BackLightRotateEffect: when its view has shown, objBackLight turns by +90 degrees per
//   second for ever (relative, linear, incremental loops); same subscription rule.
// IconNotification: on its first frame (and ShowAnimation()), with t in [0.2, 2] s and
//   d in [1, 1.5] s drawn from the shared generator, loops for ever (restart): at t a scale
//   punch of 0.2 per axis over d (vibrato 10, elasticity 2); at t + d a relative scale of
//   +0.2 over 0.2 s, linear, 3 to 5 yoyo loops.

#include "engine/core/component.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_ref.h"
#include "game/ui/bb_ui_view.h"
#include "game/ui/object_link.h"

namespace brightvale {

class IconButtonEffect : public bv::Behaviour<IconButtonEffect> {
 public:
  IconButtonEffect() = default;
  IconButtonEffect(const IconButtonEffect& o) : Behaviour(o), view(o.view), iconEffect(o.iconEffect) {}

  bv::ui::Ref<BBUIView> view;
  ObjectLink iconEffect;

  void remapReferences(const bv::CloneMap& map) override;
  void PlayEffect();

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  bv::Sequence sequence_;
};

class BackLightRotateEffect : public bv::Behaviour<BackLightRotateEffect> {
 public:
  BackLightRotateEffect() = default;
  BackLightRotateEffect(const BackLightRotateEffect& o)
      : Behaviour(o), view(o.view), objBackLight(o.objBackLight) {}

  bv::ui::Ref<BBUIView> view;
  ObjectLink objBackLight;

  void remapReferences(const bv::CloneMap& map) override;
  void PlayEffect();

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  bv::Tween turn_;
};

class IconNotification : public bv::Behaviour<IconNotification> {
 public:
  IconNotification() = default;
  IconNotification(const IconNotification& o) : Behaviour(o), iconNotify(o.iconNotify) {}

  bv::ui::Ref<bv::ui::Image> iconNotify;

  void remapReferences(const bv::CloneMap& map) override { iconNotify.remap(map); }
  void ShowAnimation();

 protected:
  void Awake() override;
  void Start() override { ShowAnimation(); }

 private:
  bv::Sequence sequence_;
};

}  // namespace brightvale
