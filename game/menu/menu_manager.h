#pragma once
// The menu scene's controller (MenuManager) and its coin counter (Menu_CoinGroup).
//
// At start: the first-launch entries (shop, adsButton) follow the ad-free first minutes
// 0.25 s later; the star total follows Config::OnChangeStars; the controls are revealed one
// after another (InitViews); the banner shows 0.25 s later; and when the player left a
// level to go straight on (the auto-continue flag) the flag is cleared and the level
// popup opens 1 s after start. Waits that must run while the game is paused are on real
// time. Ten taps on the hidden party button switch tester mode on for the run.
//
// The settings, spin wheel, star chest, reward, rating, achievements, star-blocker and offer-wall popups
// are built with the scene (BuildMenuScene).

#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/world.h"
#include "engine/time/routine.h"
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
class ChestPopup;
class GDPRPopup;
class LevelPopup;
class RatePopup;
class RewardPopup;
class SettingPopup;
class ShopPopup2;
class SpinButtonManager;
class SpinPopup;
class StarChestButton;

class Menu_CoinGroup : public bv::Behaviour<Menu_CoinGroup> {
 public:
  bv::ui::Ref<BBUIButton> btnAddCoin;
  bv::ui::Ref<bv::ui::Text> txtCoin;

  void ShowCoin();
  void TouchAddCoin();

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  int handler_ = 0;
};

class MenuManager : public bv::Behaviour<MenuManager> {
 public:
  static inline MenuManager* instance = nullptr;
  // Whether the ad-free first minutes are over (the ads service sets it); unset: over.
  static inline std::function<bool()> firstMinutesFinished;

  bv::ui::Ref<BBUIButton> btnSetting, btnShop, btnSpin, btnPlay, btnParty, btnLevel, btnChest;
  bv::ui::Ref<bv::ui::Text> txtLevel, txtTotalStars;
  bv::ui::Ref<Menu_CoinGroup> coinGroup;
  ObjectLink logo, lockGroup, shop, adsButton;
  bv::ui::Ref<ShopPopup2> shopPopup;
  bv::ui::Ref<LevelPopup> levelPopup;
  bv::ui::Ref<SettingPopup> settingPopup;
  bv::ui::Ref<RatePopup> ratePopup;
  bv::ui::Ref<GDPRPopup> consentPopup;
  bv::ui::Ref<SpinPopup> spinPopup;
  bv::ui::Ref<RewardPopup> rewardPopup;
  bv::ui::Ref<ChestPopup> chestPopup;
  bv::ui::Ref<StarChestButton> starChest;
  bv::ui::Ref<SpinButtonManager> spinButton;
  int TotalStars = 0;
  int countHack = 0;

  void TouchSetting();
  void OpenSettingPopup();
  void TouchShop();
  void OpenShopCoin();
  void TouchSpin();
  void TouchLevel();
  void OpenPopupLevel();
  void TouchPlay();
  void HideView();
  void SelectLevel(int levelSelect);
  void TouchParty();
  void TouchChest();
  void OpenRatePopup();
  // credited: the caller stored the rewards already; the popup only shows them.
  void OpenRewardPopup(const std::vector<ConfigItemShopData>& listDatas, bool isShowCollectx2,
                       bool credited = false);
  void OpenChestPopup(bool isFullStar);
  void OpenOfferwallPopup();
  void OpenAchievementsPopup();
  void CloseAchievementsPopup();
  void OpenBlockerPopup(int requiredStar);
  void CloseShopSucces();
  void TouchResetScene();
  void UpdateLevelText();
  void UpdateStars(int starsAmount);
  void UpdatePlayfab();
  void InitViews();

 protected:
  void Awake() override { sceneInstance_.claim(); }
  void Start() override;
  void OnDestroy() override;

 private:
  SceneInstance<MenuManager> sceneInstance_{instance, *this};
  bv::Routine AfterStart();
  bv::Routine AutoContinue();
  int starsHandler_ = 0;
  int levelReadHandler_ = 0;
};

// The scene "Menu" built into the world now, from screens/menu.json with the level popup
// and the coin shop.
MenuManager* BuildMenuScene(bv::World& world);

}  // namespace brightvale
