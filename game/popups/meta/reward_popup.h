#pragma once
// The reward popup (RewardPopup) and its entries (RewardItem): a list of coins and help
// items shown over a turning glow, all credited through Config::BuySucces_ItemShop when
// the player collects. The spin wheel opens it with its prize.
//
// Timeline from OpenRewardPopup: 0.1 s the panel; 0.2 s the glow grows in (0.3 s, OutBack);
// 0.6 s the glow turns and every entry pops in with a star pop each; 1.0 s the collect
// button. Collect: cash sound, credit every record, blocker up, help counts redrawn in a
// play scene, and 0.1 s later the panel hides; when it has hidden a play scene without a
// menu goes back to playing, then the popup deactivates.

#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/world.h"
#include "engine/ui/ui_ref.h"
#include "game/config/config.h"
#include "game/ui/object_link.h"
#include "game/ui/scene_instance.h"

namespace bv::ui {
class Text;
}

namespace brightvale {

class BBUIButton;
class BBUIView;

class RewardItem : public bv::Behaviour<RewardItem> {
 public:
  ConfigItemShopData configItemShopData;
  bv::ui::Ref<bv::ui::Text> txtCountItem;
  BBUIView* view = nullptr;

  void InitSpinItem(const ConfigItemShopData& data);
  void ShowView();
};

class RewardPopup : public bv::Behaviour<RewardPopup> {
 public:
  static inline RewardPopup* instance = nullptr;

  std::vector<ConfigItemShopData> listDatas;
  bool isShowCollectx2 = false;
  bv::ui::Ref<BBUIView> popup;
  bv::ui::Ref<BBUIButton> btnClose;
  ObjectLink objLight, contentReward, lockGroup;
  std::vector<RewardItem*> entries;
  // Set by the menu that builds it: a play scene under it is not resumed.
  bool inMenuScene = false;

  // credited: the rewards are stored already; collecting only closes the popup.
  void OpenRewardPopup(const std::vector<ConfigItemShopData>& list, bool isShowCollectx2,
                       bool credited = false);
  void TouchClose();
  void HidePopup_Finished();
  bool IsOpen() const { return object().activeSelf(); }

 protected:
  void Awake() override { sceneInstance_.claim(); }
  void OnDestroy() override { sceneInstance_.release(); }

 private:
  SceneInstance<RewardPopup> sceneInstance_{instance, *this};
  void Bind();
  bool bound_ = false;
  bool credited_ = false;
};

RewardPopup* BuildRewardPopup(bv::World& world);

}  // namespace brightvale
