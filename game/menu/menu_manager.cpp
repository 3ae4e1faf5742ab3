#include "game/menu/menu_manager.h"

#include <cmath>
#include <string>
#include <utility>

#include "engine/base/log.h"
#include "engine/core/tweens.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout_loader.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/backend/playfab_manager.h"
#include "game/config/jump_skip_button_checker.h"
#include "game/config/player_action.h"
#include "game/menu/level_popup.h"
#include "game/offerwall/offerwall_popup.h"
#include "game/play/rate_open.h"
#include "game/popups/achievements/achievements_popup.h"
#include "game/popups/achievements/blocker_popup.h"
#include "game/popups/common/rate_popup.h"
#include "game/popups/meta/chest_popup.h"
#include "game/popups/meta/consent_popup.h"
#include "game/popups/meta/reward_popup.h"
#include "game/popups/meta/setting_popup.h"
#include "game/popups/meta/spin_wheel.h"
#include "game/popups/shop/shop_popup.h"
#include "game/popups/shop/shop_wiring.h"
#include "game/services/ad_manager.h"
#include "game/services/first_three_minutes.h"
#include "game/sound/sound_manager.h"
#include "game/ui/bb_ui_button.h"
#include "game/ui/bb_ui_view.h"
#include "game/ui/centred_row.h"
#include "game/ui/key_focus.h"
#include "game/ui/key_shortcuts.h"
#include "game/ui/options_look.h"
#include "game/ui/reduced_motion.h"
#include "game/ui/screen_fitting.h"

namespace brightvale {

namespace {

using bv::Object;
namespace ui = bv::ui;
using namespace wiring;

constexpr const char* kFile = "screens/menu";
constexpr int kHackTaps = 10;

template <class T>
Object* ObjectOf(const ui::Ref<T>& r) {
  return r ? &r->object() : nullptr;
}

void HideElement(Object* o) { Show(o, false); }

// Activates and plays the element's show animation (or just activates it).
void ShowElement(Object* o) {
  if (!o) return;
  if (auto* v = o->getComponent<BBUIView>())
    v->ShowView();
  else
    o->setActive(true);
}

void Bind(const ui::Ref<BBUIButton>& b, std::function<void()> action) {
  if (b) b->OnPointerClickCallBack_Completed.add(std::move(action));
}

}  // namespace

// --- coin counter ---------------------------------------------------------------------------

void Menu_CoinGroup::Start() {
  Bind(btnAddCoin, [this] { TouchAddCoin(); });
  handler_ = Config::OnChangeCoin.add([this](int) { ShowCoin(); });
  ShowCoin();
}

void Menu_CoinGroup::OnDestroy() {
  if (handler_) Config::OnChangeCoin.remove(handler_);
}

void Menu_CoinGroup::ShowCoin() {
  if (!txtCoin) return;
  Object& label = txtCoin->object();
  bv::tw::kill(label, false);
  txtCoin->setText(std::to_string(Config::currCoin));
  label.transform().setLocalScale({1, 1, 1});
  if (IsReducedMotion()) return;
  bv::tw::punchScale(label, {0.3f, 0.3f, 0.3f}, 0.2, 10, 2)
      .setEase(bv::Ease::InOutBack)
      .setLoops(3, bv::LoopType::Restart);
}

void Menu_CoinGroup::TouchAddCoin() {
  if (MenuManager::instance) MenuManager::instance->OpenShopCoin();
}

// --- the menu -------------------------------------------------------------------------------

void MenuManager::OnDestroy() {
  sceneInstance_.release();
  if (starsHandler_) Config::OnChangeStars.remove(starsHandler_);
  if (levelReadHandler_ && PlayfabManager::Instance)
    PlayfabManager::Instance->OnLevelRead.remove(levelReadHandler_);
}

void MenuManager::Start() {
  starsHandler_ = Config::OnChangeStars.add([this](int stars) { UpdateStars(stars); });
  Bind(btnSetting, [this] { TouchSetting(); });
  Bind(btnShop, [this] { TouchShop(); });
  Bind(btnParty, [this] { TouchParty(); });
  Bind(btnLevel, [this] { TouchLevel(); });
  Bind(btnSpin, [this] { TouchSpin(); });
  // The chest button's own component answers its taps (StarChestButton).
  Bind(btnPlay, [this] { TouchPlay(); });
  if (adsButton)
    if (auto* b = adsButton->getComponent<BBUIButton>())
      b->OnPointerClickCallBack_Completed.add([this] { OpenShopCoin(); });
  UpdateLevelText();
  InitViews();
  if (FirstThreeMinutes::Instance) FirstThreeMinutes::Instance->SetMenuButtons(shop.get(), adsButton.get());
  startCoroutine(AfterStart());
  if (JumpSkipButtonChecker::Instance && JumpSkipButtonChecker::Instance->isUsed) {
    JumpSkipButtonChecker::Instance->isUsed = false;
    startCoroutine(AutoContinue());
  }
  // The stored stars stand for the backend's total until it answers.
  UpdateStars(Config::GetCountStars());
  if (PlayfabManager* backend = PlayfabManager::Instance) {
    levelReadHandler_ = backend->OnLevelRead.add([this] { UpdateLevelText(); });
    backend->GetStars();
  }
}

bv::Routine MenuManager::AfterStart() {
  co_await bv::WaitSecondsRealtime{0.25};
  const bool finished = !firstMinutesFinished || firstMinutesFinished();
  Show(shop.get(), finished);
  Show(adsButton.get(), finished);
  if (AdManager::Instance) AdManager::Instance->ShowBanner();
}

bv::Routine MenuManager::AutoContinue() {
  co_await bv::WaitSecondsRealtime{1.0};
  TouchLevel();
}

void MenuManager::InitViews() {
  HideElement(lockGroup.get());
  for (Object* o :
       {ObjectOf(btnSetting), ObjectOf(btnShop), ObjectOf(coinGroup), ObjectOf(btnPlay), ObjectOf(btnParty),
        ObjectOf(btnLevel), ObjectOf(btnChest), ObjectOf(btnSpin), logo.get()})
    HideElement(o);
  bv::tw::sequence(object())
      .InsertCallback(0.1,
                      [this] {
                        PlaySound(&SoundManager::PlaySound_ShowView);
                        ShowElement(ObjectOf(btnSetting));
                        ShowElement(ObjectOf(coinGroup));
                      })
      .InsertCallback(0.3,
                      [this] {
                        ShowElement(ObjectOf(btnShop));
                        ShowElement(ObjectOf(btnChest));
                        ShowElement(ObjectOf(btnSpin));
                        if (starChest) starChest->SetAnimation();
                      })
      .InsertCallback(0.45,
                      [this] {
                        ShowElement(logo.get());
                        // The tester tap area sits on the logo, invisible.
                        Show(ObjectOf(btnParty), true);
                      })
      .InsertCallback(0.5,
                      [this] {
                        ShowElement(ObjectOf(btnPlay));
                        ShowElement(ObjectOf(btnLevel));
                      })
      .InsertCallback(1.0, [this] {
        Object* l = logo.get();
        auto* rt = l ? l->getComponent<ui::RectTransform>() : nullptr;
        if (!rt || IsReducedMotion()) return;
        const bv::Vec2 base = rt->anchoredPosition();
        // In whole screen pixels: at 30 units a second a finer step cannot be seen, and the
        // frames between steps show the same picture, so they are not drawn.
        const auto* canvas = l->getComponentInParent<ui::Canvas>();
        bv::tw::value(*l, 0, -30, 1.0,
                      [rt, base, canvas](float dy) {
                        const float px = canvas ? canvas->scale() : 0;
                        if (px > 0) dy = std::round(dy * px) / px;
                        rt->setAnchoredPosition({base.x, base.y + dy});
                      })
            .setEase(bv::Ease::Linear)
            .setLoops(-1, bv::LoopType::Yoyo)
            .setAmbient();
      });
}

void MenuManager::TouchSetting() { OpenSettingPopup(); }
void MenuManager::OpenSettingPopup() {
  if (settingPopup) settingPopup->OpenSettingPopup();
}
void MenuManager::TouchShop() { OpenShopCoin(); }

void MenuManager::OpenShopCoin() {
  if (shopPopup)
    shopPopup->OpenPopup();
  else
    OpenShopPopup(world());
}

void MenuManager::TouchSpin() {
  if (spinPopup) spinPopup->OpenSpinPopup();
}
void MenuManager::TouchChest() {
  if (starChest) starChest->TouchChest();
}
void MenuManager::TouchLevel() { OpenPopupLevel(); }

void MenuManager::OpenPopupLevel() {
  bv::log::debug("OpenPopupLevel");
  if (levelPopup) levelPopup->ShowLevelPopup();
}

void MenuManager::TouchPlay() {
  if (lockGroup && lockGroup->activeSelf()) return;  // already on the way
  // The current level obeys the star blockers as it does in the list.
  if (OpenBlockerIfBlocked(world(), Config::currLevel, TotalStars)) return;
  if (AdManager::Instance) AdManager::Instance->ShowInterstitial();
  HideView();
}

void MenuManager::HideView() {
  PlaySound(&SoundManager::PlaySound_HideView);
  Show(lockGroup.get(), true);
  world().scenes().load("Play");
}

void MenuManager::SelectLevel(int levelSelect) {
  Config::currSelectLevel = levelSelect;
  Config::isSelectLevel = true;
  HideView();
}

void MenuManager::TouchParty() {
  if (countHack >= kHackTaps) {
    // Testers only: one more tap opens the earlier prototype board, where the build has it.
    if (Config::isHackMode && world().scenes().has("Prototype")) world().scenes().load("Prototype");
    return;
  }
  ++countHack;
  if (countHack == kHackTaps) {
    Config::isHackMode = true;
    bv::log::info("Tester mode on: every level is open");
  }
}

void MenuManager::OpenRatePopup() {
  if (ratePopup) ratePopup->OpenRatePopup();
}

void MenuManager::OpenRewardPopup(const std::vector<ConfigItemShopData>& listDatas, bool isShowCollectx2,
                                  bool credited) {
  Config::gameState = Config::GAME_STATE::WIN;
  if (rewardPopup) {
    rewardPopup->OpenRewardPopup(listDatas, isShowCollectx2, credited);
    return;
  }
  if (credited) return;
  // Without its popup the prize is still the player's.
  bv::log::error("Menu: no reward popup; ", listDatas.size(), " rewards credited directly");
  RunPlayerAction("rewards", [&] {
    for (const ConfigItemShopData& d : listDatas) Config::BuySucces_ItemShop(d);
  });
}

void MenuManager::OpenChestPopup(bool isFullStar) {
  if (chestPopup) chestPopup->OpenChestPopup(isFullStar);
}
void MenuManager::OpenOfferwallPopup() { brightvale::OpenOfferwallPopup(world()); }
void MenuManager::OpenAchievementsPopup() {
  if (AchievementPopup::instance) AchievementPopup::instance->Open();
}

void MenuManager::CloseAchievementsPopup() {
  if (AchievementPopup::instance) AchievementPopup::instance->Close();
}

void MenuManager::OpenBlockerPopup(int requiredStar) { ShowBlockerPopup(world(), requiredStar); }

void MenuManager::CloseShopSucces() { Config::gameState = Config::GAME_STATE::PLAYING; }
void MenuManager::TouchResetScene() { world().scenes().load("Menu"); }

void MenuManager::UpdateLevelText() {
  if (txtLevel) txtLevel->setText("LEVEL : " + std::to_string(Config::currLevel));
}

void MenuManager::UpdateStars(int starsAmount) {
  TotalStars = starsAmount;
  if (txtTotalStars) txtTotalStars->setText(std::to_string(starsAmount));
  if (levelPopup) levelPopup->UpdateStars(starsAmount);
}

void MenuManager::UpdatePlayfab() {
  if (PlayfabManager::Instance) PlayfabManager::Instance->UpdateStars();
}

// --- building -------------------------------------------------------------------------------

MenuManager* BuildMenuScene(bv::World& w) {
  Object* screen = ui::instantiateLayout(w, kFile);
  if (!screen) {
    bv::log::error("Menu: ", kFile, " did not build; the menu shows only its level list");
    screen = &w.createObject("Menu");
  }
  screen->addComponent<CanvasScaler>();
  screen->addComponent<BBCanvasScaler>();
  InstallKeyShortcuts(w);
  InstallKeyFocus(w);
  EnsureOptionsLook(w);
  Object& s = *screen;
  LevelPopup* levels = BuildLevelPopup(w);
  // Under the coin shop (the wheel opens it for too few coins); the prize above the wheel.
  SpinPopup* spin = BuildSpinPopup(w);
  ChestPopup* chest = BuildChestPopup(w);
  SettingPopup* setting = BuildSettingPopup(w);
  RatePopup* rate = BuildRatePopup(w);
  GDPRPopup* consent = BuildConsentPopup(w);
  ShopPopup2* shopPopup = BuildShopPopup(w);
  RewardPopup* reward = BuildRewardPopup(w);
  if (!RateOpener::open) RateOpener::open = [](bv::World& world) { OpenRatePopup(world); };
  BuildAchievementPopup(w, s.find("TopBar"));
  BuildBlockerPopup(w);
  return AddConfigured<MenuManager>(&s, [&](MenuManager& m) {
    auto button = [&](const char* path, const char* preset) -> BBUIButton* {
      Object* o = s.find(path);
      if (!o) {
        bv::log::warn(kFile, ": '", path, "' is missing");
        return nullptr;
      }
      if (preset) AddView(w, o, preset);
      return AddButton(w, o);
    };
    m.btnSetting = button("TopBar/BtnSetting", "ZoomIn");
    m.btnShop = button("Side/ShopEntry/BtnShop", "ZoomIn");
    m.btnChest = button("Side/BtnChest", "ZoomIn");
    m.btnSpin = button("Side/BtnSpin", "ZoomIn");
    if (BBUIButton* offers = button("Side/BtnOffers", "ZoomIn")) {
      offers->OnPointerClickCallBack_Completed.add([world = &w] { OpenOfferwallPopup(*world); });
      if (!OfferWallsConfigured()) {
        static bool told = false;
        if (!std::exchange(told, true))
          bv::log::info(
              "Menu: no offer wall is configured (offerwall.json or the BV_ variables); Offers is hidden");
        offers->object().setActive(false);
      }
    }
    m.btnLevel = button("BtnLevel", "ZoomIn");
    m.btnPlay = button("BtnPlay", "ZoomIn");
    m.btnParty = button("Logo/BtnParty", nullptr);
    if (m.btnParty) {
      // Silent and still: nothing may give the tester area away.
      m.btnParty->OnPointerClick_BBUIButtonBehavior.uiAnimationData = nullptr;
      m.btnParty->BlockAllButtonClicks = false;
    }
    m.shop = FindObject(s, "Side/ShopEntry", kFile);
    if (Object* row = s.find("Side")) row->addComponent<CentredRow>().spacing = 32;
    m.adsButton = s.find("TopBar/BtnFreeCoins");
    AddButton(w, m.adsButton.get());
    m.logo = FindObject(s, "Logo", kFile);
    AddView(w, m.logo.get(), "DropIn");
    m.lockGroup = FindObject(s, "Lock", kFile);
    m.txtLevel = Find<ui::Text>(s, "LevelInfo/Level", kFile);
    m.txtTotalStars = Find<ui::Text>(s, "LevelInfo/Stars/Text", kFile);
    if (Object* coins = FindObject(s, "TopBar/Coins", kFile)) {
      AddView(w, coins, "ZoomIn");
      m.coinGroup = AddConfigured<Menu_CoinGroup>(coins, [&](Menu_CoinGroup& g) {
        g.txtCoin = Find<ui::Text>(s, "TopBar/Coins/Text", kFile);
        g.btnAddCoin = AddButton(w, FindObject(s, "TopBar/Coins/BtnAdd", kFile));
      });
    }
    m.levelPopup = levels;
    m.shopPopup = shopPopup;
    m.settingPopup = setting;
    m.ratePopup = rate;
    m.consentPopup = consent;
    m.spinPopup = spin;
    m.chestPopup = chest;
    m.rewardPopup = reward;
    if (reward) reward->inMenuScene = true;
    if (setting)
      setting->openRatePopup = [] {
        if (MenuManager::instance) MenuManager::instance->OpenRatePopup();
      };
    if (spin) {
      spin->openShopCoin = [] {
        if (MenuManager::instance) MenuManager::instance->OpenShopCoin();
      };
      // The spin stores its prize with its price; the popup only shows it.
      spin->openRewardPopup = [](const std::vector<ConfigItemShopData>& list, bool x2) {
        if (MenuManager::instance) MenuManager::instance->OpenRewardPopup(list, x2, true);
      };
      spin->closeShopSucces = [] {
        if (MenuManager::instance) MenuManager::instance->CloseShopSucces();
      };
    }
    if (Object* b = ObjectOf(m.btnChest)) {
      m.starChest = AddStarChestButton(w, *b, m.btnChest.get());
      m.starChest->openChest = [](bool full) {
        if (MenuManager::instance) MenuManager::instance->OpenChestPopup(full);
      };
    }
    if (Object* b = ObjectOf(m.btnSpin)) m.spinButton = AddSpinButton(w, *b);
  });
}

}  // namespace brightvale
