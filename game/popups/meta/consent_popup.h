#pragma once
// The consent popup (GDPRPopup): an accept and a close button. Accepting stores the same
// "rate" flag as liking the game (so wins stop offering the rating popup) and closes at
// once; closing stores nothing. Reveal as the rating popup.

#include "engine/core/component.h"
#include "engine/core/world.h"
#include "engine/ui/ui_ref.h"
#include "game/ui/object_link.h"
#include "game/ui/scene_instance.h"

namespace brightvale {

class BBUIButton;
class BBUIView;

class GDPRPopup : public bv::Behaviour<GDPRPopup> {
 public:
  static inline GDPRPopup* instance = nullptr;

  bv::ui::Ref<BBUIView> popup;
  bv::ui::Ref<BBUIButton> btnClose, btnLike;
  ObjectLink lockGroup;

  void OpenRatePopup();
  void TouchLike();
  void TouchClose();
  void PopupHideView_Finished();

 protected:
  void Awake() override { sceneInstance_.claim(); }
  void OnDestroy() override { sceneInstance_.release(); }

 private:
  SceneInstance<GDPRPopup> sceneInstance_{instance, *this};
  void Bind();
  bool bound_ = false;
};

GDPRPopup* BuildConsentPopup(bv::World& world);

}  // namespace brightvale
