#pragma once
// The star chest: the menu's chest button (StarChestButton) filling with the stars claimed
// on wins, and the opened chest (ChestPopup) whose rolled contents are credited only for a
// watched rewarded advertisement.
//
// Contents (world random, upper bounds excluded), in this order: coins 50..99 always; undo
// 0..1; suggest 1..2 for a full chest, else 0..1; shuffle 0..1; an entry with count 0 is
// left out. The button spends the 15 stars the moment it is tapped, claimed or not.
//
// Timeline from OpenChestPopup: 0 s the closed chest drops in from (390, -173) to (0, -338);
// 0.5 s it shakes for 2 s; 2.6 s the panel; 2.7 s it bursts open (confetti, glow and open
// chest grow in); 3.1 s the glow turns, sparkles, entries pop in; 3.5 s the claim button;
// 6.5 s the close button. The blocker is up while an advertisement is asked for and comes
// down on either outcome; not rewarded leaves the popup open for another try. The close
// button asks first while the contents are unclaimed ("Leave without your rewards?", Stay
// or Leave); leaving forfeits them as before.

#include <memory>
#include <vector>

#include "engine/base/random.h"
#include "engine/core/component.h"
#include "engine/core/world.h"
#include "engine/ui/ui_ref.h"
#include "game/config/config.h"
#include "game/popups/common/popup_services.h"
#include "game/ui/object_link.h"
#include "game/ui/scene_instance.h"

namespace bv::ui {
class Text;
class Image;
}  // namespace bv::ui

namespace brightvale {

class BBUIButton;
class BBUIView;
class RewardItem;

// The chest's contents for one opening.
std::vector<ConfigItemShopData> RollChest(bool isFullStar, bv::Random& random);

class ChestPopup : public bv::Behaviour<ChestPopup> {
 public:
  static inline ChestPopup* instance = nullptr;

  std::vector<ConfigItemShopData> listDatas;
  bv::ui::Ref<BBUIView> popup;
  bv::ui::Ref<BBUIButton> btnWatchAds, btnClose, btnStay, btnLeave;
  ObjectLink confirm;
  ObjectLink objLight, objChest, objChest2, contentReward, lockGroup, fx1, fx2, fx3;
  std::vector<RewardItem*> entries;
  PopupServices services;

  void OpenChestPopup(bool isFullStar);
  void TouchWatchAds();
  void TouchClose();
  // The close button: asks before unclaimed contents are given up, else closes.
  void AskClose();
  void TouchStay();
  void TouchLeave();
  bool Asking() const { return confirm && confirm->activeSelf(); }
  void HidePopup_Finished();
  bool Claimed() const { return claimed_; }

 protected:
  void Awake() override { sceneInstance_.claim(); }
  void OnDisable() override { request_.Drop(); }
  void OnDestroy() override { sceneInstance_.release(); }

 private:
  SceneInstance<ChestPopup> sceneInstance_{instance, *this};
  void Bind();
  void Reward();
  RequestOwner request_;
  bool bound_ = false;
  bool claimed_ = false;
};

class StarChestButton : public bv::Behaviour<StarChestButton> {
 public:
  bv::ui::Ref<BBUIButton> btnChest;
  bv::ui::Ref<bv::ui::Text> txtChest;
  bv::ui::Ref<bv::ui::Image> imgChest;
  // Opens the chest popup (the menu's OpenChestPopup).
  std::function<void(bool isFullStar)> openChest;

  void SetAnimation();
  void TouchChest();
  bool Pulsing() const { return pulsing_; }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void StopPulse();
  int clickHandler_ = 0, refusedHandler_ = 0;
  bool pulsing_ = false;
};

ChestPopup* BuildChestPopup(bv::World& world);
// The fill meter and count inside the menu's chest button.
StarChestButton* AddStarChestButton(bv::World& world, bv::Object& button, BBUIButton* btnChest);

}  // namespace brightvale
