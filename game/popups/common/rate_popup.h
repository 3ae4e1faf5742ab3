#pragma once
// The rating popup (RatePopup): asks the player to like the game and opens its store page
// in the system browser. Liking stores the shared "rate" flag (Config::SetRate), after which
// wins no longer offer it; closing stores nothing, so the next qualifying win offers it
// again. Reveal: 0.01 s panel, 0.4 s close, 0.5 s like; no popup sound.

#include <string>

#include "engine/core/component.h"
#include "engine/core/world.h"
#include "engine/ui/ui_ref.h"
#include "game/ui/object_link.h"
#include "game/ui/scene_instance.h"

namespace brightvale {

class BBUIButton;
class BBUIView;

// Opens an address through the world's opener (recorded in headless runs).
void OpenLink(bv::World& world, const std::string& url);

class RatePopup : public bv::Behaviour<RatePopup> {
 public:
  static inline RatePopup* instance = nullptr;

  std::string rateLinkAndorid = "https://play.google.com/store/apps/details?id=com.brightvale.tiles";
  std::string rateLinkIOS = "https://apps.apple.com/app/brightvale-tiles/id0000000000";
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
  SceneInstance<RatePopup> sceneInstance_{instance, *this};
  void Bind();
  bool bound_ = false;
};

RatePopup* BuildRatePopup(bv::World& world);
// Opens the scene's rating popup, building it first when the scene has none.
void OpenRatePopup(bv::World& world);

}  // namespace brightvale
