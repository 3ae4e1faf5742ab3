#pragma once
// The prize wheel (SpinPopup), its prize views (SpinItem) and the menu's spin button
// (SpinButtonManager).
//
// Requirements: eight prizes in 45 degree sectors, shuffled at every opening; a paid spin
// for SPIN_PRICE coins at any time (too few: toast and the coin shop), a free spin for a
// watched rewarded advertisement once TIME_SPIN seconds have passed since the last one;
// the slot drawn by weight, the wheel turning 5 s (InOutExpo, several turns, clockwise)
// to 45 x slot degrees with a tick for every sector passing the pointer; then the reward
// popup hands out the prize.
//
// Free-spin time rule. The popup offers the free spin when last + TIME_SPIN < now, the
// button shows it ready when now >= last + TIME_SPIN (so at exactly one period the button
// wobbles a second before the popup agrees). A stored time later than now means the clock
// was set back: it is pulled back to now and stored, so the player waits exactly one
// period from the moment the jump is seen: never an early free spin, never a lock longer
// than one period.
//
// Data: the prizes and weights are scene data (kSpinPrizes, kSpinWeights); slot i sits at
// 45 x i degrees clockwise from the pointer, so turning the wheel by 45 x i brings it up.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/base/random.h"
#include "engine/core/component.h"
#include "engine/core/world.h"
#include "engine/tween/tween.h"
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
class CountDownTimeGroup;

namespace spin_rules {
constexpr int kSlots = 8;
constexpr float kSectorDegrees = 45;
constexpr double kSpinSeconds = 5;

// The weighted pick: 1-based index of the weight a draw in [0, sum] falls in (a boundary
// goes to the earlier weight), 0 when none matches. A single weight draws in [0, 100].
int RandomPercentage(const std::vector<float>& weights, bv::Random& random);
// The slot a pick wins: the last weight wins slot 0.
int SlotForPick(int pick, int slots = kSlots);
// Where the turn ends: several turns clockwise, stopping at 45 x slot.
float LandingAngle(int slot);
// The sector (0..7) under the pointer at a wheel angle in degrees, any sign.
int SectorOf(float degrees);
bool PopupFreeSpinReady(int64_t lastTime, int64_t now);
bool ButtonFreeSpinReady(int64_t lastTime, int64_t now);
// Applies the clock rule above to the stored time; true when it had to pull it back.
bool SettleClockJump();
}  // namespace spin_rules

class SpinItem : public bv::Behaviour<SpinItem> {
 public:
  bv::ui::Ref<bv::ui::Text> txtCountItem;
  ConfigItemShopData configItemShopData;
  void InitSpinItem(const ConfigItemShopData& data);
};

class SpinPopup : public bv::Behaviour<SpinPopup> {
 public:
  static inline SpinPopup* instance = nullptr;

  bv::ui::Ref<BBUIButton> btnClose, btnWatchAds, btnCoin;
  bv::ui::Ref<BBUIView> popup;
  ObjectLink lockGroup, spinObj;
  std::vector<ConfigItemShopData> listDatas;
  std::vector<float> listPercents;
  std::vector<ConfigItemShopData> listSpinDatas;
  std::vector<ObjectLink> listItemsPos;
  int rotateSoundIndex = -1;
  int indexResult = 0;
  bool isSpin = false;
  // What the next spin costs, paid together with its prize as the wheel starts.
  enum class SpinCost { None, Coins, FreeSpin };
  SpinCost spinCost = SpinCost::None;
  PopupServices services;
  // The menu's answers (MenuManager::OpenShopCoin, OpenRewardPopup, CloseShopSucces).
  std::function<void()> openShopCoin;
  std::function<void(const std::vector<ConfigItemShopData>&, bool)> openRewardPopup;
  std::function<void()> closeShopSucces;

  void OpenSpinPopup();
  void TouchClose();
  void TouchWatchAds();
  void TouchSpinCoin();
  void WatchAds_Finished();
  void HidePopup_Finished();
  bool FreeSpinOffered() const { return freeSpinOffered_; }
  bool IsOpen() const { return object().activeSelf(); }

 protected:
  void Awake() override { sceneInstance_.claim(); }
  void Update() override;
  void KeepPrizesUpright();
  void OnDisable() override { request_.Drop(); }
  void OnDestroy() override { sceneInstance_.release(); }

 private:
  SceneInstance<SpinPopup> sceneInstance_{instance, *this};
  void Bind();
  void InitViews();
  void InitListItems();
  void SpinFinished();
  bv::Object* templates_ = nullptr;
  RequestOwner request_;
  bool bound_ = false;
  bool freeSpinOffered_ = false;
};

class SpinButtonManager : public bv::Behaviour<SpinButtonManager> {
 public:
  BBUIButton* buttonSpin = nullptr;
  bv::ui::Ref<bv::ui::Image> icon;
  CountDownTimeGroup* countDownTimeGroup = nullptr;

  void ShowSpinButton();
  void ShowSpinButtonAvaiable();
  bool Wobbling() const { return wobbling_; }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void StopWobble();
  bv::Sequence sequence_SpinButton;
  bv::Vec3 iconBase_{};
  int handler_ = 0;
  bool wobbling_ = false;
};

SpinPopup* BuildSpinPopup(bv::World& world);
// The countdown and wobble on the menu's spin button.
SpinButtonManager* AddSpinButton(bv::World& world, bv::Object& button);

}  // namespace brightvale
