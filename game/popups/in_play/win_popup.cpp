#include "game/popups/in_play/win_popup.h"

#include <string>

#include "engine/base/log.h"
#include "engine/core/tweens.h"
#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/analytics/singular_manager.h"
#include "game/analytics/tenjin_manager.h"
#include "game/config/config.h"
#include "game/config/jump_skip_button_checker.h"
#include "game/config/player_action.h"
#include "game/play/play_flows.h"
#include "game/popups/common/popup_parts.h"
#include "game/sound/sound_manager.h"
#include "game/ui/bb_ui_button.h"
#include "game/ui/bb_ui_view.h"

namespace brightvale {

namespace pp = popup_parts;

namespace {

void SetText(const bv::ui::Ref<bv::ui::Text>& t, const std::string& s) {
  if (t) t->setText(s);
}

}  // namespace

int WinPopup2::MultiplierAt(float v) {
  if (v < 0.114f) return 2;
  if (v < 0.24f) return 3;
  if (v < 0.4f) return 4;
  if (v < 0.6f) return 5;
  if (v < 0.76f) return 4;
  if (v < 0.886f) return 3;
  return 2;
}

void WinPopup2::OnDestroy() {
  sceneInstance_.release();
  StopGauge();
}

void WinPopup2::Bind() {
  if (bound_) return;
  bound_ = true;
  bv::Object& root = object();
  bv::World& w = world();
  const auto owner = lifeToken();
  popupReward = pp::AddView(w, root, "PopupReward", "PopupShow", "PopupHide");
  const char* stars[] = {"PopupReward/Stars/Star1", "PopupReward/Stars/Star2", "PopupReward/Stars/Star3"};
  const char* slots[] = {"PopupReward/Stars/Slot1", "PopupReward/Stars/Slot2", "PopupReward/Stars/Slot3"};
  for (int i = 0; i < 3; ++i) {
    listStars[i] = pp::FindObject(root, stars[i]);
    pp::AddView(w, listStars[i].get(), "ZoomIn", nullptr);
    starSlots[i] = root.find(slots[i]);
  }
  starsClaimed = root.find("PopupReward/Stars/Claimed");
  pp::AddView(w, starsClaimed.get(), "ZoomIn", nullptr);
  txtNext = pp::Find<bv::ui::Text>(root, "PopupReward/BtnNextLevel/Text");
  sliderReward = pp::FindObject(root, "PopupReward/Gauge");
  sliderHandle = pp::FindObject(root, "PopupReward/Gauge/Handle");
  popupAction = root.find("PopupAction");  // optional: "next" and "home" sit on the panel

  btnClaimxReward =
      pp::AddButton(w, root, "PopupReward/BtnClaimxReward", owner, [this] { TouchClaimxReward(); });
  if (btnClaimxReward)
    btnClaimxReward->OnPointerClickCallBack_Start.add([this, owner] {
      if (!owner.expired()) TouchClaimxReward_Start();
    });
  btnNextLevel = pp::AddButton(w, root, "PopupReward/BtnNextLevel", owner, [this] { TouchNextLevel(); });
  btnHome = pp::AddButton(w, root, "PopupReward/BtnHome", owner, [this] { TouchHome(); });
  // The stars claim runs GetStars; the plain coin claim stays unbound and hidden.
  claimStarsButton = pp::AddButton(w, root, "PopupReward/ClaimStars", owner, [this] { GetStars(); });
  btnClaim = pp::AddButton(w, root, "PopupReward/BtnClaim", owner, {});
  for (const auto* b : {&btnClaimxReward, &btnNextLevel, &btnHome, &claimStarsButton, &btnClaim})
    pp::AddView(w, pp::ObjectOf(*b), "ZoomIn", nullptr);

  txtClaimStars = pp::Find<bv::ui::Text>(root, "PopupReward/ClaimStars/Text");
  txtClaimCoin = pp::Find<bv::ui::Text>(root, "PopupReward/BtnClaim/Text");
  rewardCoinText = pp::Find<bv::ui::Text>(root, "PopupReward/Rewards/Coins/Text");
  rewardStarText = pp::Find<bv::ui::Text>(root, "PopupReward/Rewards/Stars/Text");
  ClaimedRewardText = pp::Find<bv::ui::Text>(root, "PopupReward/Claimed");
  txtMultiplier = pp::Find<bv::ui::Text>(root, "PopupReward/BtnClaimxReward/Text");
  lockGroup = pp::FindObject(root, "Lock");
}

void WinPopup2::SetLock(bool on) { pp::SetShown(lockGroup, on); }

void WinPopup2::ShowWinPopup(int wonLevel, int stars) {
  Bind();
  level = wonLevel;
  countStar = stars < 0 ? 0 : stars > 3 ? 3 : stars;
  if (countStar != stars) bv::log::warn("Win popup: ", stars, " stars is out of range; showing ", countStar);
  if (TenjinManager::Instance) TenjinManager::Instance->LevelCompleted(level);
  if (SingularManager::Instance) SingularManager::Instance->LevelCompleted(level);
  if (countStar >= 1) coinValue = kCoinsForStars[countStar];
  xReward = 2;
  SetText(txtClaimStars, "+" + std::to_string(countStar));
  SetText(txtClaimCoin, "+" + std::to_string(coinValue));
  SetText(rewardCoinText, "+" + std::to_string(coinValue * xReward) + " Coins");
  SetText(rewardStarText, "+" + std::to_string(countStar) + " Stars");
  SetText(ClaimedRewardText, "CLAIM YOUR\nREWARDS!");
  coinsClaimed_ = false;
  ShowRewardLabels();
  ShowViews();
}

void WinPopup2::ShowViews() {
  object().setActive(true);
  SetLock(true);
  for (bv::Object* o :
       {pp::ObjectOf(popupReward), pp::ObjectOf(btnClaim), pp::ObjectOf(btnClaimxReward), popupAction.get(),
        pp::ObjectOf(btnNextLevel), pp::ObjectOf(btnHome), pp::ObjectOf(claimStarsButton)})
    if (o) o->setActive(false);
  for (const ObjectLink& s : listStars) pp::SetShown(s, false);
  for (const ObjectLink& s : starSlots) pp::SetShown(s, true);
  pp::SetShown(starsClaimed, false);

  auto seq = bv::tw::sequence(object());
  double t = 0.1;
  seq.InsertCallback(t, [this] { pp::Show(pp::ObjectOf(popupReward)); });
  for (int i = 0; i < countStar; ++i) {
    t += i == 0 ? 0.4 : 0.1;
    seq.InsertCallback(t, [this, i] {
      PlaySound(&SoundManager::PlaySound_Win);
      pp::Show(listStars[i].get());
    });
  }
  if (countStar == 0) t += 0.4;  // the first star's slot passes empty
  t += 0.1;
  seq.InsertCallback(t, [this] {
    pp::Show(pp::ObjectOf(btnClaimxReward));
    pp::Show(pp::ObjectOf(claimStarsButton));
    InitSlider_Reward();
    SetLock(false);
  });
  t += 0.1;
  seq.InsertCallback(t, [this] {
    pp::Show(pp::ObjectOf(btnNextLevel));
    SetLock(false);
  });
  t += 0.1;
  seq.InsertCallback(t, [this] { pp::Show(pp::ObjectOf(btnHome)); });
}

void WinPopup2::InitSlider_Reward() {
  StopGauge();
  gauge_ = bv::tw::value(object(), 0, 1, 1.0, [this](float v) { Slider_UpdateValue(v); })
               .setEase(bv::Ease::Linear)
               .setLoops(bv::kInfiniteLoops, bv::LoopType::Yoyo);
}

void WinPopup2::Slider_UpdateValue(float v) {
  sliderValue = v;
  xReward = MultiplierAt(v);
  if (sliderHandle)
    if (auto* r = sliderHandle->getComponent<bv::ui::RectTransform>()) {
      r->setAnchors({v, 0.5f}, {v, 0.5f});
      r->setAnchoredPosition({0, r->anchoredPosition().y});
    }
  ShowRewardLabels();
  // The invitation stays up while the gauge swings: nothing has been claimed yet.
}

// What each button gives: the claim the multiplied coins, "next" the base ones until a
// claim has paid.
void WinPopup2::ShowRewardLabels() {
  SetText(txtMultiplier, "CLAIM +" + std::to_string(coinValue * xReward));
  SetText(txtNext, coinsClaimed_ || coinValue == 0 ? "Next" : "Next +" + std::to_string(coinValue));
}

void WinPopup2::StopGauge() {
  if (gauge_.isActive()) gauge_.kill();
}

void WinPopup2::TouchClaimxReward_Start() {
  SetLock(true);
  StopGauge();
}

void WinPopup2::TouchClaimxReward() {
  SetLock(true);
  StopGauge();
  const bool ready = services.RewardedAdReady();
  services.ShowRewardedAd(
      [this] {
        // Coins, stars and chest stars land together or not at all.
        int added = 0;
        const bool saved = RunPlayerAction("multiplied win claim", [this, &added] {
          Config::SetCoin(Config::GetCoin() + coinValue * xReward, false);
          if (!starsRecorded_) added = RecordStars();
        });
        if (!saved) {
          SetLock(false);  // the claim may be tried again
          return;
        }
        if (!starsRecorded_) StarsStored(added);
        FinishClaim();
        SetText(ClaimedRewardText, "You have received the rewards!");
      },
      [this, ready] {
        // Next and home stay usable; the claim may be tried again.
        services.SayIfNoVideo(ready);
        bv::log::info("Win popup: the multiplied reward was not earned");
        SetLock(false);
      },
      request_.Renew());
}

void WinPopup2::TouchClaim() {
  SetLock(true);
  if (!RunPlayerAction("win claim", [this] { Config::SetCoin(Config::GetCoin() + coinValue, false); })) {
    SetLock(false);
    return;
  }
  StopGauge();
  FinishClaim();
}

void WinPopup2::FinishClaim() {
  coinsClaimed_ = true;
  ShowRewardLabels();
  bv::tw::delayedCall(object(), 0.2, [this] {
    SetLock(false);
    if (btnClaimxReward) btnClaimxReward->Interactable(false);
  });
}

void WinPopup2::GetStars() {
  if (claimStarsButton) claimStarsButton->Interactable(false);
  if (starsRecorded_) return;
  int added = 0;
  if (!RunPlayerAction("win stars", [this, &added] { added = RecordStars(); })) {
    if (claimStarsButton) claimStarsButton->Interactable(true);
    return;
  }
  StarsStored(added);
}

int WinPopup2::RecordStars() {
  const int added = countStar - Config::LevelStar(Config::currSelectLevel);
  Config::SetLevelStar(level, countStar);
  Config::SetChestCountStar(Config::GetChestCountStar() + added);
  return added;
}

void WinPopup2::StarsStored(int added) {
  starsRecorded_ = true;
  addStar = added;
  for (const ObjectLink& s : listStars) pp::SetShown(s, false);
  // A check mark in their place: recorded, not lost.
  for (const ObjectLink& s : starSlots) pp::SetShown(s, false);
  pp::Show(starsClaimed.get());
}

void WinPopup2::TouchNextLevel() {
  if (!coinsClaimed_ && coinValue > 0) TouchClaim();
  SetLock(true);
  JumpSkipButtonChecker::Ensure(world()).isUsed = true;
  LoadMenuScene(world());
  services.ShowInterstitial("win popup, next level");
}

void WinPopup2::TouchHome() {
  SetLock(true);
  LoadMenuScene(world());
  services.ShowInterstitial("win popup, home");
}

}  // namespace brightvale
