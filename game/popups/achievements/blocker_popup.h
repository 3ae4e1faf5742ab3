#pragma once
// The star blocker message (BlockPopup): a level of the list is held back until the player's
// star total reaches the blocker's need; the popup says how many stars are still missing
// ("You need 5 stars to proceed further!"), and, when told the level, names it and shows the
// stars held against the stars needed as a bar.
//
// Appearing: each activation fades the popup in (0 to 1) while the panel grows from 1/15 of
// its size with OutBack, both over 0.35 s. The close button and the button below the
// message both close it. A missing count that is not positive (no caller sends one) is
// logged and shown as 1, so the message never reads "0 stars".

#include <string>

#include "engine/core/component.h"
#include "engine/core/world.h"
#include "engine/ui/ui_ref.h"
#include "game/ui/object_link.h"
#include "game/ui/scene_instance.h"

namespace bv::ui {
class CanvasGroup;
class Image;
class Text;
}  // namespace bv::ui

namespace brightvale {

class BBUIButton;

class BlockPopup : public bv::Behaviour<BlockPopup> {
 public:
  static inline BlockPopup* instance = nullptr;

  static constexpr double kAppearSeconds = 0.35;
  static constexpr float kAppearFromScale = 1.0f / 15;

  bv::ui::Ref<bv::ui::Text> infoText, txtTitle, txtProgress;
  bv::ui::Ref<bv::ui::Image> progressFill;
  bv::ui::Ref<bv::ui::CanvasGroup> canvasGroup;
  ObjectLink popup, progress;
  bv::ui::Ref<BBUIButton> btnClose, btnOk;

  // The message for `requiredStar` missing stars.
  void SetBlockerParam(int requiredStar);
  // Names the level and shows `haveStars` of `starNeed`; without it the title is generic and
  // the bar hidden.
  void SetBlockedLevel(int level, int haveStars, int starNeed);
  void Close();

  static std::string Message(int requiredStar);
  static constexpr const char* kGenericTitle = "Level Locked";

 protected:
  void Awake() override { sceneInstance_.claim(); }
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override { sceneInstance_.release(); }

 private:
  SceneInstance<BlockPopup> sceneInstance_{instance, *this};
};

// Builds the popup, inactive, on its own canvas root from screens/popup_blocker.json.
BlockPopup* BuildBlockerPopup(bv::World& world);
// Activates the world's popup (building it when the world has none) and sets its message.
BlockPopup* ShowBlockerPopup(bv::World& world, int requiredStar);

}  // namespace brightvale
