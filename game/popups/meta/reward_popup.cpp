#include "game/popups/meta/reward_popup.h"

#include <string>

#include "engine/core/tweens.h"
#include "engine/ui/text.h"
#include "game/config/player_action.h"
#include "game/play/play_flows.h"
#include "game/popups/common/popup_parts.h"
#include "game/popups/meta/meta_popup_parts.h"
#include "game/sound/sound_manager.h"
#include "game/ui/bb_ui_button.h"
#include "game/ui/bb_ui_view.h"

namespace brightvale {

namespace pp = popup_parts;

void RewardItem::InitSpinItem(const ConfigItemShopData& data) {
  configItemShopData = data;
  if (txtCountItem) txtCountItem->setText("+" + std::to_string(data.countItem));
  if (view) view->object().setActive(false);
}

void RewardItem::ShowView() { pp::Show(view ? &view->object() : nullptr); }

void RewardPopup::Bind() {
  if (bound_) return;
  bound_ = true;
  bv::Object& root = object();
  bv::World& w = world();
  const auto owner = lifeToken();
  popup = pp::AddPanel(*this, [this] { HidePopup_Finished(); });
  btnClose = pp::AddButton(w, root, "Panel/BtnCollect", owner, [this] { TouchClose(); });
  pp::AddView(w, pp::ObjectOf(btnClose), "ZoomIn", nullptr);
  objLight = pp::FindObject(root, "Panel/Light");
  contentReward = pp::FindObject(root, "Panel/Content");
  lockGroup = pp::FindObject(root, "Lock");
}

void RewardPopup::OpenRewardPopup(const std::vector<ConfigItemShopData>& list, bool collectx2,
                                  bool credited) {
  Bind();
  listDatas = list;
  credited_ = credited;
  isShowCollectx2 = collectx2;
  object().setActive(true);
  PlaySound(&SoundManager::PlaySound_Reward);
  pp::SetShown(lockGroup, false);
  for (bv::Object* o : {pp::ObjectOf(popup), pp::ObjectOf(btnClose)})
    if (o) o->setActive(false);
  if (objLight) {
    bv::tw::kill(*objLight.get());
    objLight->transform().setLocalScale({0, 0, 1});
  }
  entries.clear();
  if (contentReward) entries = meta_parts::MakeEntries(world(), *contentReward.get(), listDatas);
  bv::tw::sequence(object())
      .InsertCallback(0.1, [this] { pp::Show(pp::ObjectOf(popup)); })
      .InsertCallback(0.2,
                      [this] {
                        if (objLight) bv::tw::scale(*objLight.get(), 1.0f, 0.3).setEase(bv::Ease::OutBack);
                      })
      .InsertCallback(0.6,
                      [this] {
                        meta_parts::StartGlow(objLight.get());
                        for (RewardItem* e : entries) {
                          e->ShowView();
                          PlaySound(&SoundManager::PlaySound_WinStarPop);
                        }
                      })
      .InsertCallback(1.0, [this] { pp::Show(pp::ObjectOf(btnClose)); });
}

void RewardPopup::TouchClose() {
  if (!credited_ && !listDatas.empty()) {
    const bool saved = RunPlayerAction("rewards", [this] {
      for (const ConfigItemShopData& d : listDatas) Config::BuySucces_ItemShop(d);
    });
    if (!saved) return;  // still open: collecting may be tried again
  }
  PlaySound(&SoundManager::PlaySound_Cash);
  // Credited once: a second tap while the panel hides finds nothing left.
  listDatas.clear();
  credited_ = true;
  pp::SetShown(lockGroup, true);
  if (PlayControls::instance) PlayControls::instance->SetUpdate_CountItem();
  bv::tw::delayedCall(object(), 0.1, [this] {
    if (popup)
      pp::Hide(pp::ObjectOf(popup));
    else
      HidePopup_Finished();
  });
}

void RewardPopup::HidePopup_Finished() {
  if (!inMenuScene && PlayControls::instance) PlayControls::instance->SetRewardPpopup_Finished();
  object().setActive(false);
}

RewardPopup* BuildRewardPopup(bv::World& w) {
  bv::Object* root = meta_parts::BuildPopupRoot(w, "screens/popup_reward");
  return root ? &root->addComponent<RewardPopup>() : nullptr;
}

}  // namespace brightvale
