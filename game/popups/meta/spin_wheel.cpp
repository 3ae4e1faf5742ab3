#include "game/popups/meta/spin_wheel.h"

#include <cmath>
#include <string>
#include <utility>

#include "engine/base/log.h"
#include "engine/base/trace.h"
#include "engine/core/tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_loader.h"
#include "engine/ui/text.h"
#include "game/analytics/singular_manager.h"
#include "game/analytics/tenjin_manager.h"
#include "game/config/player_action.h"
#include "game/popups/common/popup_parts.h"
#include "game/popups/meta/meta_popup_parts.h"
#include "game/sound/sound_manager.h"
#include "game/ui/bb_ui_button.h"
#include "game/ui/bb_ui_view.h"
#include "game/ui/count_down.h"
#include "game/ui/reduced_motion.h"

namespace brightvale {

namespace pp = popup_parts;
using SHOPITEM = Config::SHOPITEM;

namespace {

constexpr const char* kFile = "screens/popup_spin";

// Slot k of the shuffled wheel; weight k wins slot k + 1, the last weight slot 0. The
// big prizes are rare.
const ConfigItemShopData kSpinPrizes[spin_rules::kSlots] = {
    {SHOPITEM::COIN, 50, 0},  {SHOPITEM::UNDO, 1, 0},    {SHOPITEM::COIN, 100, 0}, {SHOPITEM::SUGGEST, 1, 0},
    {SHOPITEM::COIN, 200, 0}, {SHOPITEM::SHUFFLE, 1, 0}, {SHOPITEM::COIN, 500, 0}, {SHOPITEM::SUGGEST, 2, 0},
};
const float kSpinWeights[spin_rules::kSlots] = {20, 15, 15, 10, 15, 10, 5, 10};

const char* TemplateFor(SHOPITEM kind) {
  switch (kind) {
    case SHOPITEM::COIN:
      return "Coin";
    case SHOPITEM::UNDO:
      return "Undo";
    case SHOPITEM::SUGGEST:
      return "Suggest";
    case SHOPITEM::SHUFFLE:
      return "Shuffle";
  }
  return "Coin";
}

}  // namespace

// --- rules ----------------------------------------------------------------------------------

namespace spin_rules {

int RandomPercentage(const std::vector<float>& w, bv::Random& random) {
  if (w.size() == 1) return random.range(0.0f, 100.0f) <= w[0] ? 0 : 1;
  float sum = 0;
  for (float x : w) sum += x;
  const float r = random.range(0.0f, sum);
  float run = 0;
  for (size_t k = 0; k < w.size(); ++k) {
    if (run <= r && r <= run + w[k]) return static_cast<int>(k) + 1;
    run += w[k];
  }
  return 0;
}

int SlotForPick(int pick, int slots) { return pick == slots ? 0 : pick; }

float LandingAngle(int slot) { return kSectorDegrees * static_cast<float>(slot) - 1800; }

int SectorOf(float degrees) {
  float a = std::fmod(degrees, 360.0f);
  if (a < 0) a += 360;
  const int s = static_cast<int>(a / kSectorDegrees);
  return s >= kSlots ? 0 : s;
}

bool PopupFreeSpinReady(int64_t last, int64_t now) { return last < now - Config::TIME_SPIN; }
bool ButtonFreeSpinReady(int64_t last, int64_t now) { return now - Config::TIME_SPIN >= last; }

bool SettleClockJump() {
  const int64_t last = Config::GetSpinLastTime();
  const int64_t now = Config::GetTimeStamp();
  if (last <= now) return false;
  bv::log::warn("Spin: the last free spin (", last, ") is later than now (", now,
                "); the clock went back, the next free spin is one period from now");
  Config::SetSpin_LastTime();
  return true;
}

}  // namespace spin_rules

// --- prize view -----------------------------------------------------------------------------

void SpinItem::InitSpinItem(const ConfigItemShopData& data) {
  configItemShopData = data;
  if (txtCountItem) txtCountItem->setText("+" + std::to_string(data.countItem));
}

// --- the wheel ------------------------------------------------------------------------------

void SpinPopup::Bind() {
  if (bound_) return;
  bound_ = true;
  bv::Object& root = object();
  bv::World& w = world();
  const auto owner = lifeToken();
  popup = pp::AddPanel(*this, [this] { HidePopup_Finished(); });
  btnClose = pp::AddButton(w, root, "Panel/BtnClose", owner, [this] { TouchClose(); });
  btnWatchAds = pp::AddButton(w, root, "Panel/BtnWatchAds", owner, [this] { TouchWatchAds(); });
  btnCoin = pp::AddButton(w, root, "Panel/BtnCoin", owner, [this] { TouchSpinCoin(); });
  for (auto* b : {&btnClose, &btnWatchAds, &btnCoin}) pp::AddView(w, pp::ObjectOf(*b), "ZoomIn", nullptr);
  lockGroup = pp::FindObject(root, "Lock");
  spinObj = pp::FindObject(root, "Panel/Wheel/Disc");
  templates_ = pp::FindObject(root, "Templates");
  listItemsPos.clear();
  for (int i = 0; i < spin_rules::kSlots; ++i) {
    const std::string path = "Panel/Wheel/Disc/Slot" + std::to_string(i);
    bv::Object* slot = pp::FindObject(root, path.c_str());
    pp::AddView(w, slot, "ZoomIn", nullptr);
    listItemsPos.emplace_back(slot);
  }
  if (listDatas.empty()) listDatas.assign(std::begin(kSpinPrizes), std::end(kSpinPrizes));
  if (listPercents.empty()) listPercents.assign(std::begin(kSpinWeights), std::end(kSpinWeights));
}

void SpinPopup::OpenSpinPopup() {
  Bind();
  spin_rules::SettleClockJump();
  object().setActive(true);
  InitViews();
}

void SpinPopup::InitViews() {
  PlaySound(&SoundManager::PlaySound_Popup);
  pp::SetShown(lockGroup, false);
  for (bv::Object* o : {pp::ObjectOf(popup), pp::ObjectOf(btnWatchAds), pp::ObjectOf(btnCoin)})
    if (o) o->setActive(false);
  freeSpinOffered_ = Config::CheckSpinAvaiable();
  if (btnWatchAds) btnWatchAds->Interactable(freeSpinOffered_);
  if (bv::Object* c = pp::ObjectOf(btnClose)) c->setActive(false);
  for (auto& slot : listItemsPos) pp::SetShown(slot, false);
  InitListItems();
  auto seq = bv::tw::sequence(object());
  seq.InsertCallback(0.1, [this] { pp::Show(pp::ObjectOf(popup)); });
  for (int i = 0; i < static_cast<int>(listItemsPos.size()); ++i)
    seq.InsertCallback(0.5 + 0.1 * i, [this, i] {
      pp::Show(listItemsPos[i].get());
      PlaySound(&SoundManager::PlaySound_WinStarPop);
    });
  seq.InsertCallback(1.5, [this] { pp::Show(pp::ObjectOf(btnWatchAds)); })
      .InsertCallback(1.7, [this] { pp::Show(pp::ObjectOf(btnCoin)); })
      .InsertCallback(2.0, [this] { pp::Show(pp::ObjectOf(btnClose)); });
}

void SpinPopup::InitListItems() {
  bv::World& w = world();
  for (auto& slot : listItemsPos)
    if (slot)
      for (auto& child : slot->children()) w.destroy(*child);
  std::vector<ConfigItemShopData> copy = listDatas;
  listSpinDatas.clear();
  const size_t n = copy.size();
  for (size_t i = 0; i < n; ++i) {
    const int k = w.random().range(0, static_cast<int>(copy.size()));
    listSpinDatas.push_back(copy[k]);
    copy.erase(copy.begin() + k);
  }
  for (size_t i = 0; i < listItemsPos.size() && i < listSpinDatas.size(); ++i) {
    bv::Object* slot = listItemsPos[i].get();
    bv::Object* tpl = templates_ ? templates_->find(TemplateFor(listSpinDatas[i].shopItemType)) : nullptr;
    if (!slot || !tpl) continue;
    bv::Object* item = w.instantiate(*tpl, slot);
    if (!item) continue;
    item->setActive(true);
    auto& view = item->addComponent<SpinItem>();
    view.txtCountItem = pp::Find<bv::ui::Text>(*item, "Count");
    view.InitSpinItem(listSpinDatas[i]);
  }
  KeepPrizesUpright();
}

void SpinPopup::TouchSpinCoin() {
  if (isSpin) return;
  if (Config::currCoin < Config::SPIN_PRICE) {
    bv::log::info("Spin: ", Config::currCoin, " coins are too few for a paid spin (", Config::SPIN_PRICE,
                  ")");
    services.AddNotification("Not enough Coin!");
    if (openShopCoin) openShopCoin();
    return;
  }
  spinCost = SpinCost::Coins;
  WatchAds_Finished();
}

void SpinPopup::TouchWatchAds() {
  if (isSpin || request_.Pending()) return;
  pp::SetShown(lockGroup, true);
  auto owner = request_.Renew();
  const bool ready = services.RewardedAdReady();
  services.ShowRewardedAd(
      [this] {
        request_.Drop();
        pp::SetShown(lockGroup, false);
        spinCost = SpinCost::FreeSpin;
        WatchAds_Finished();
      },
      [this, ready] {
        request_.Drop();
        services.SayIfNoVideo(ready);
        bv::log::info("Spin: no free spin, the advertisement was not watched to the end");
        pp::SetShown(lockGroup, false);
      },
      owner);
}

void SpinPopup::WatchAds_Finished() {
  indexResult = spin_rules::SlotForPick(spin_rules::RandomPercentage(listPercents, world().random()),
                                        static_cast<int>(listPercents.size()));
  bv::log::debug("indexResult ", indexResult);
  // The price (coins or the day's free spin) and the drawn prize are one stored step, taken
  // as the wheel starts: a spin is never paid for without its prize.
  const SpinCost cost = std::exchange(spinCost, SpinCost::None);
  if (indexResult >= 0 && indexResult < static_cast<int>(listSpinDatas.size())) {
    const ConfigItemShopData prize = listSpinDatas[indexResult];
    const bool saved = RunPlayerAction("spin", [&] {
      if (cost == SpinCost::Coins) Config::SetCoin(Config::currCoin - Config::SPIN_PRICE, false);
      if (cost == SpinCost::FreeSpin) Config::SetSpin_LastTime();
      Config::BuySucces_ItemShop(prize);
    });
    if (!saved) {
      pp::SetShown(lockGroup, false);
      return;
    }
  }
  pp::SetShown(lockGroup, true);
  isSpin = true;
  bv::trace::emit("spin", {{"slot", std::to_string(indexResult)}});
  if (TenjinManager::Instance) TenjinManager::Instance->SpinWheel();
  if (SingularManager::Instance) SingularManager::Instance->SpinWheel();
  if (!spinObj) {
    SpinFinished();
    return;
  }
  // From a whole-turn equivalent in [0, 360): every spin makes at least four full turns.
  bv::Transform& t = spinObj->transform();
  float start = std::fmod(t.localRotation(), 360.0f);
  if (start < 0) start += 360;
  t.setLocalRotation(start);
  rotateSoundIndex = spin_rules::SectorOf(start);
  const auto owner = lifeToken();
  bv::tw::rotate(*spinObj.get(), spin_rules::LandingAngle(indexResult), spin_rules::kSpinSeconds)
      .setEase(bv::Ease::InOutExpo)
      .onComplete([this, owner] {
        if (!owner.expired()) SpinFinished();
      });
}

// Prizes read upright whatever the wheel's angle, so their pictures match the shop's and
// no count is upside down on the lower half.
void SpinPopup::KeepPrizesUpright() {
  const float wheel = spinObj ? spinObj->transform().localRotation() : 0.0f;
  for (const ObjectLink& slot : listItemsPos) {
    if (!slot) continue;
    const float angle = wheel + slot->transform().localRotation();
    for (const auto& item : slot->children())
      for (const auto& part : item->children()) part->transform().setLocalRotation(-angle);
  }
}

void SpinPopup::Update() {
  KeepPrizesUpright();
  if (!isSpin || !spinObj) return;
  const int sector = spin_rules::SectorOf(spinObj->transform().localRotation());
  if (sector != rotateSoundIndex) {
    rotateSoundIndex = sector;
    PlaySound(&SoundManager::PlaySound_Spin);
  }
}

void SpinPopup::SpinFinished() {
  isSpin = false;
  pp::SetShown(lockGroup, false);
  if (indexResult < 0 || indexResult >= static_cast<int>(listSpinDatas.size())) {
    bv::log::error("Spin: slot ", indexResult, " holds no prize; nothing is granted");
    return;
  }
  const ConfigItemShopData& prize = listSpinDatas[indexResult];
  bv::log::debug("Spin prize: kind ", static_cast<int>(prize.shopItemType), " count ", prize.countItem);
  if (openRewardPopup) openRewardPopup({prize}, true);  // shows what the spin stored
}

void SpinPopup::TouchClose() {
  if (isSpin) return;
  pp::SetShown(lockGroup, true);
  pp::Hide(pp::ObjectOf(popup));
  if (!popup) HidePopup_Finished();
}

void SpinPopup::HidePopup_Finished() {
  if (closeShopSucces) closeShopSucces();
  object().setActive(false);
}

SpinPopup* BuildSpinPopup(bv::World& w) {
  bv::Object* root = meta_parts::BuildPopupRoot(w, kFile);
  if (!root) return nullptr;
  if (bv::Object* t = root->find("Templates")) t->setActive(false);
  return &root->addComponent<SpinPopup>();
}

// --- the menu's spin button -----------------------------------------------------------------

void SpinButtonManager::Start() {
  if (countDownTimeGroup)
    countDownTimeGroup->InitCallBack([this](Config::COUNTDOWN_TIME_TYPE) { ShowSpinButton(); });
  handler_ = Config::OnChangeSpin_LastTime.add([this] { ShowSpinButton(); });
  spin_rules::SettleClockJump();
  ShowSpinButton();
}

void SpinButtonManager::OnDestroy() {
  if (handler_) Config::OnChangeSpin_LastTime.remove(handler_);
  StopWobble();
}

void SpinButtonManager::ShowSpinButton() {
  if (icon) icon->setColor({1, 1, 1, 1});
  if (countDownTimeGroup) countDownTimeGroup->object().setActive(false);
  if (buttonSpin) buttonSpin->Interactable(true);
  const int64_t last = Config::GetSpinLastTime();
  const int64_t now = Config::GetTimeStamp();
  if (spin_rules::ButtonFreeSpinReady(last, now)) {
    ShowSpinButtonAvaiable();
    return;
  }
  StopWobble();
  if (countDownTimeGroup) {
    countDownTimeGroup->object().setActive(true);
    // A clock set back is settled at the next opening; never count more than one period.
    const int64_t wait = std::min<int64_t>(last + Config::TIME_SPIN - now, Config::TIME_SPIN);
    countDownTimeGroup->InitCountDownTimeGroup(static_cast<double>(wait));
    countDownTimeGroup->StartCountDownTime();
  }
}

void SpinButtonManager::ShowSpinButtonAvaiable() {
  StopWobble();
  if (!icon) return;
  bv::Object& o = icon->object();
  iconBase_ = o.transform().localPosition();
  if (IsReducedMotion()) {
    sequence_SpinButton = bv::tw::sequence(o)
                              .Insert(0, FadeLoop(o, 0.65f, 0.9, 2))
                              .setLoops(-1, bv::LoopType::Restart)
                              .setAmbient();
    wobbling_ = true;
    return;
  }
  bv::Random& r = world().random();
  auto seq = bv::tw::sequence(o);
  seq.Insert(0, bv::tw::punchPosition(o, {5, 5, 0.1f}, r.range(1.0f, 2.0f), 5, 1).setEase(bv::Ease::InBounce))
      .Insert(0, bv::tw::punchRotation(o, 10, r.range(1.0f, 2.0f), 5, 1).setEase(bv::Ease::InOutBack))
      .Insert(
          0, bv::tw::punchScale(o, {0.1f, 0.1f, 0.1f}, r.range(1.0f, 2.0f), 5, 1).setEase(bv::Ease::InBounce))
      .Insert(2, bv::tw::scale(o, 1.1f, r.range(0.5f, 1.0f))
                     .setEase(bv::Ease::Linear)
                     .setLoops(r.range(2, 4), bv::LoopType::Yoyo))
      .setLoops(-1, bv::LoopType::Yoyo)
      .setAmbient();
  sequence_SpinButton = seq;
  wobbling_ = true;
}

void SpinButtonManager::StopWobble() {
  const bool wasWobbling = wobbling_;
  sequence_SpinButton.kill();
  wobbling_ = false;
  if (icon) {
    bv::Object& o = icon->object();
    o.transform().setLocalScale({1, 1, 1});
    o.transform().setLocalRotation(0);
    if (wasWobbling) o.transform().setLocalPosition(iconBase_);
  }
}

SpinButtonManager* AddSpinButton(bv::World& w, bv::Object& button) {
  auto& m = button.addComponent<SpinButtonManager>();
  m.buttonSpin = button.getComponent<BBUIButton>();
  m.icon = pp::Find<bv::ui::Image>(button, "Icon");
  if (bv::Object* badge = bv::ui::instantiateLayout(w, "screens/popup_spin_countdown", &button)) {
    auto& cd = badge->addComponent<CountDownTimeGroup>();
    cd.UseText = true;
    cd.timeTxt = pp::Find<bv::ui::Text>(*badge, "Time");
    m.countDownTimeGroup = &cd;
  } else {
    bv::log::error("Menu: screens/popup_spin_countdown did not build; the spin button shows no countdown");
  }
  return &m;
}

}  // namespace brightvale
