#include "game/play/game_play_manager.h"

#include <string>

#include "engine/base/log.h"
#include "engine/core/tweens.h"
#include "engine/core/world.h"
#include "engine/ui/text.h"
#include "game/board/game_level_manager.h"
#include "game/config/jump_skip_button_checker.h"
#include "game/play/button_item_lock_manager.h"
#include "game/play/play_board_fit.h"
#include "game/play/play_trace.h"
#include "game/play/star_group.h"
#include "game/services/ad_manager.h"
#include "game/sound/sound_manager.h"
#include "game/ui/bb_ui_button.h"
#include "game/ui/bb_ui_view.h"

namespace brightvale {

using HelpType = Config::ITEMHELP_TYPE;
using State = Config::GAME_STATE;

namespace {

// A level whose layout is missing (a damaged install) is played on one of the first ten,
// under its own number, rather than not at all.
constexpr int kFallbackCycle = 10;

void HideNow(const bv::Object* element) {
  if (BBUIView* v = ViewOf(element)) v->object().setActive(false);
}

void ShowAnimated(const bv::Object* element) {
  if (BBUIView* v = ViewOf(element)) v->ShowView();
}

template <class T>
const bv::Object* ObjectOf(const bv::ui::Ref<T>& ref) {
  return ref ? &ref->object() : nullptr;
}

ButtonItemLockManager* LockOf(BBUIButton* button) {
  return button ? button->getComponent<ButtonItemLockManager>() : nullptr;
}

void SetInteractable(BBUIButton* button, bool on) {
  if (button) button->Interactable(on);
}

}  // namespace

BBUIView* ViewOf(const bv::Object* element) {
  for (const bv::Object* o = element; o; o = o->parent())
    if (auto* v = o->getComponent<BBUIView>()) return v;
  return nullptr;
}

// --- lifecycle ----------------------------------------------------------------------

void GamePlayManager::Awake() {
  instance = this;
  BoardPlayer::instance = this;
  PlayControls::instance = this;
  Config::levelInPlay = level;
  Config::gameState = State::START;
  if (!flows) flows = std::make_shared<StandInPlayFlows>();
}

void GamePlayManager::OnDestroy() {
  if (instance != this) return;
  instance = nullptr;
  if (BoardPlayer::instance == this) BoardPlayer::instance = nullptr;
  if (PlayControls::instance == this) PlayControls::instance = nullptr;
  Config::levelInPlay = 0;
}

void GamePlayManager::Start() {
  if (isSceneController) StartUp();
}

void GamePlayManager::Update() { UpdateAutoSuggest(world().clock().deltaTime()); }

PlayFlows& GamePlayManager::Flows() {
  if (!flows) flows = std::make_shared<StandInPlayFlows>();
  return *flows;
}

const bv::Object* GamePlayManager::StarMeter() const { return starGroup ? &starGroup->object() : nullptr; }

GameLevelManager* GamePlayManager::Board() const { return GameLevelManager::instance; }

bv::Vec3 GamePlayManager::SlotAnchorPosition() const {
  if (slotBGTranform)
    if (auto p = UiPointInWorld(*slotBGTranform.get())) return *p;
  return Board() ? Board()->posSlotBG : bv::Vec3{};
}

// --- start-up -----------------------------------------------------------------------

void GamePlayManager::StartUp() {
  Flows().HideBanner();
  if (lockGroup) lockGroup->setActive(true);
  isRevive = false;
  BindButtons();
  if (skipCount) skipCount->setText(std::to_string(Config::GetCount_ItemHelp(HelpType::SKIP)));
  level = ChooseLevel();
  Config::levelInPlay = level;
  if (txtLevel) txtLevel->setText("Level: " + std::to_string(level));
  Config::gameState = State::START;
  TraceGameState();
  LoadLevelGame();
  InitViews();
}

int GamePlayManager::ChooseLevel() {
  int chosen = level;
  if (!isTest) {
    if (Config::isSelectLevel) {
      chosen = Config::currSelectLevel;
      Config::isSelectLevel = false;
    } else {
      Config::GetCurrLevel();
      chosen = Config::currLevel;
    }
  }
  if (chosen > Config::MAX_LEVEL) chosen = Config::MAX_LEVEL;
  if (chosen == 0) chosen = 1;
  if (chosen < 0) {
    bv::log::warn("Level ", chosen, " does not exist; playing level 1");
    chosen = 1;
  }
  return chosen;
}

void GamePlayManager::LoadLevelGame() {
  if (level == 0) level = 1;
  const std::string path = "DM_Level/Level" + std::to_string(level);
  auto layout = world().resources().load<bv::Object>(path);
  if (!layout) {
    const int stand = (level - 1) % kFallbackCycle + 1;
    bv::log::warn("Level ", level, " has no layout (", path, "); playing the layout of level ", stand);
    layout = world().resources().load<bv::Object>("DM_Level/Level" + std::to_string(stand));
  }
  if (!layout) {
    bv::log::error("Level ", level, " cannot be played: no layout loads");
    return;
  }
  bv::Object* inst = world().instantiate(*layout);
  levelGame = inst;
  GameLevelManager* board = Board();
  if (!inst || !board) {
    bv::log::error("Level ", level, ": the layout has no board");
    return;
  }
  if (boardFit) boardFit->Fit();
  board->InitSlotPosition(SlotAnchorPosition());
  if (starGroup) starGroup->InitStarGroup(board->configLevelGame);
  // The screen settles in its first frames (fitting, layout); place the bar once more then.
  bv::tw::delayedCall(object(), 0.02, [this] {
    if (GameLevelManager* b = Board()) b->InitSlotPosition(SlotAnchorPosition());
  });
}

void GamePlayManager::BindButtons() {
  auto bind = [this](const bv::ui::Ref<BBUIButton>& b, void (GamePlayManager::*fn)()) {
    if (!b) return;
    b->UseOnPointerClick = true;
    b->OnPointerClickCallBack_Completed.add([this, fn, token = lifeToken()] {
      if (!token.expired()) (this->*fn)();
    });
  };
  bind(btnPause, &GamePlayManager::TouchPause);
  bind(btnUndo, &GamePlayManager::TouchUndo);
  bind(btnSuggest, &GamePlayManager::TouchSuggest);
  bind(btnShuffle, &GamePlayManager::TouchShuffle);
  bind(btnSkip, &GamePlayManager::TouchSkip);
}

void GamePlayManager::InitViews() {
  const bv::Object* hidden[] = {ObjectOf(btnPause),   ObjectOf(btnUndo), ObjectOf(btnSuggest),
                                ObjectOf(btnShuffle), ObjectOf(btnSkip), StarMeter(),
                                ObjectOf(txtLevel),   bgFooter.get()};
  for (const bv::Object* o : hidden) HideNow(o);
  for (const ObjectLink* bg : {&objUndoBG, &objSuggestBG, &objShuffleBG})
    if (*bg) bg->get()->setActive(true);
  ApplyLocks();
  SetUpdate_CountItem();

  bv::tw::sequence(object())
      .InsertCallback(0.2,
                      [this] {
                        PlaySound(&SoundManager::PlaySound_ShowView);
                        ShowAnimated(bgFooter.get());
                        ShowAnimated(ObjectOf(btnUndo));
                      })
      .InsertCallback(0.5,
                      [this] {
                        ShowAnimated(ObjectOf(txtLevel));
                        ShowAnimated(StarMeter());
                        ShowAnimated(ObjectOf(btnSuggest));
                      })
      .InsertCallback(0.7, [this] {
        ShowAnimated(ObjectOf(btnPause));
        ShowAnimated(ObjectOf(btnShuffle));
        ShowAnimated(ObjectOf(btnSkip));
      });
}

void GamePlayManager::ApplyLocks() {
  const std::pair<BBUIButton*, int> table[] = {{btnUndo.get(), kUnlockLevel_Undo},
                                               {btnSuggest.get(), kUnlockLevel_Suggest},
                                               {btnShuffle.get(), kUnlockLevel_Shuffle}};
  for (const auto& [button, unlock] : table) {
    SetInteractable(button, level >= unlock);
    if (auto* lock = LockOf(button)) lock->ShowButtonItem_Lock(level < unlock);
  }
}

// --- help counts --------------------------------------------------------------------

void GamePlayManager::SetUpdate_CountItem() {
  UpdateCount(HelpType::UNDO, txtUndoCount.get(), txtUndoAdd.get(), btnUndo.get(), kUnlockLevel_Undo);
  UpdateCount(HelpType::SUGGEST, txtSuggestCount.get(), txtSuggestAdd.get(), btnSuggest.get(),
              kUnlockLevel_Suggest);
  UpdateCount(HelpType::SHUFFLE, txtShuffleCount.get(), txtShuffleAdd.get(), btnShuffle.get(),
              kUnlockLevel_Shuffle);
}

void GamePlayManager::UpdateCount(HelpType type, bv::ui::Text* count, bv::ui::Text* add, BBUIButton* button,
                                  int unlockLevel) {
  const int n = Config::GetCount_ItemHelp(type);
  if (count) {
    count->setText(std::to_string(n));
    count->object().setActive(true);
  }
  if (add) add->object().setActive(false);
  if (n != 0) {
    if (auto* lock = LockOf(button)) lock->ShowButtonItem_Lock(level < unlockLevel);
    return;
  }
  if (add) add->object().setActive(true);
  if (count) {
    count->setText("+");
    count->object().setActive(false);
  }
}

// --- help buttons -------------------------------------------------------------------

void GamePlayManager::TouchUndo() {
  const bool lesson = TutorialStepOnScreen();
  GameLevelManager* board = Board();
  const int count = Config::GetCount_ItemHelp(HelpType::UNDO);
  if (board && board->CheckUndoAvaiable() && count > 0) {
    board->SetUndo();
    bv::trace::emit("assist", {{"kind", "undo"}});
    Config::SetCount_ItemHelp(HelpType::UNDO, count - 1);
    SetUpdate_CountItem();
    if (objUndoBG) objUndoBG->setActive(true);
    if (Config::CheckTutorial_2() && Config::isShowTut2) HideTut2();
    RequestInterstitial("undo used", lesson);
  } else if (count == 0) {
    OpenBuyItemPopup(HelpType::UNDO);
  }
  HideTut_HandGuide();
}

void GamePlayManager::TouchSuggest() {
  const bool lesson = TutorialStepOnScreen();
  const int count = Config::GetCount_ItemHelp(HelpType::SUGGEST);
  if (count <= 0) {
    OpenBuyItemPopup(HelpType::SUGGEST);
  } else {
    if (GameLevelManager* board = Board()) board->SetSuggest();
    if (Config::CheckTutorial_3() && Config::isShowTut3) HideTut3();
    RequestInterstitial("suggest pressed", lesson);
  }
  HideTut_HandGuide();
}

void GamePlayManager::SetSuggestSuccess() {
  ++suggestsUsed;
  bv::trace::emit("assist", {{"kind", "suggest"}});
  Config::SetCount_ItemHelp(HelpType::SUGGEST, Config::GetCount_ItemHelp(HelpType::SUGGEST) - 1);
  SetUpdate_CountItem();
  if (objSuggestBG) objSuggestBG->setActive(true);
}

void GamePlayManager::TouchShuffle() {
  const bool lesson = TutorialStepOnScreen();
  const int count = Config::GetCount_ItemHelp(HelpType::SHUFFLE);
  if (count <= 0) {
    OpenBuyItemPopup(HelpType::SHUFFLE);
  } else {
    if (GameLevelManager* board = Board()) board->SetShuffle();
    bv::trace::emit("assist", {{"kind", "shuffle"}});
    Config::SetCount_ItemHelp(HelpType::SHUFFLE, count - 1);
    SetUpdate_CountItem();
    if (objShuffleBG) objShuffleBG->setActive(true);
    if (Config::CheckTutorial_4() && Config::isShowTut4) HideTut4();
    RequestInterstitial("shuffle used", lesson);
  }
  HideTut_HandGuide();
}

void GamePlayManager::OpenBuyItemPopup(HelpType type) {
  Config::gameState = State::SHOP;
  TraceGameState();
  bv::trace::emit("popup", {{"name", "buy_item"}, {"item", Config::Name(type)}});
  Flows().OpenBuyItemPopup(*this, type);
}

void GamePlayManager::OpenShopPopup() {
  bv::trace::emit("popup", {{"name", "shop"}});
  Flows().OpenShopPopup(*this);
}

void GamePlayManager::SetAddScore() {
  if (starGroup) starGroup->AddScore();
}

void GamePlayManager::RequestInterstitial(const char* moment, bool duringLesson) {
  if (duringLesson) {
    bv::log::debug("Interstitial skipped, a lesson is on screen: ", moment);
    bv::trace::emit("ad", {{"format", "interstitial"}, {"result", "skipped"}, {"by", "tutorial"}});
    return;
  }
  // The facade decides whether one is shown.
  bv::log::debug("Interstitial asked for: ", moment);
  if (AdManager::Instance) AdManager::Instance->ShowInterstitial();
}

// --- pause, results, revive, leaving ------------------------------------------------

void GamePlayManager::TouchPause() {
  if (Config::gameState != State::PLAYING) return;
  const bool lesson = TutorialStepOnScreen();
  Config::gameState = State::PAUSE;
  TraceGameState();
  bv::trace::emit("popup", {{"name", "pause"}});
  Flows().OpenPausePopup(*this, level);
  HideTut_HandGuide();
  RequestInterstitial("pause", lesson);
}

void GamePlayManager::SetUnPause() {
  Config::gameState = State::PLAYING;
  TraceGameState();
}

void GamePlayManager::SetRewardPpopup_Finished() {
  Config::gameState = State::PLAYING;
  TraceGameState();
}

void GamePlayManager::AddMatchScore() {
  if (starGroup) starGroup->AddScore();
}

void GamePlayManager::SetStartPlayingGame() {
  Config::gameState = State::PLAYING;
  TraceGameState();
  if (Config::CheckTutorial_1()) ShowTut1();
  if (Config::CheckTutorial_2()) ShowTut2();
  if (Config::CheckTutorial_3()) ShowTut3();
  if (Config::CheckTutorial_4()) ShowTut4();
  if (lockGroup) lockGroup->setActive(false);
}

void GamePlayManager::SetControlsInteractable(bool on) {
  for (BBUIButton* b : {btnPause.get(), btnUndo.get(), btnSuggest.get(), btnShuffle.get(), btnSkip.get()})
    SetInteractable(b, on);
}

void GamePlayManager::SetFinishedGame() { SetControlsInteractable(false); }

void GamePlayManager::SetGameWin() {
  if (Config::gameState == State::WIN) return;
  ++winCount;
  SetFinishedGame();
  Config::gameState = State::WIN;
  TraceGameState();
  bv::log::info("Level ", level, " won with ", starGroup ? starGroup->currStar : 0, " stars");
  bv::trace::emit("win", {{"level", level}, {"stars", starGroup ? starGroup->currStar : 0}});
  bv::trace::emit("popup", {{"name", "win"}});
  Flows().ShowWinPopup(*this, level, starGroup ? starGroup->currStar : 0);
  Config::SetCurrLevel(level + 1, false);
  Config::currSelectLevel = Config::currLevel;
  Flows().TargetLevel(level + 1, {});
  if (level >= 15 && level % 5 == 0 && !Config::GetRate()) OpenRatePopup();
}

void GamePlayManager::SetGameLose() {
  if (Config::gameState == State::LOSE) return;
  ++loseCount;
  SetFinishedGame();
  Config::gameState = State::LOSE;
  TraceGameState();
  bv::log::info("Level ", level, " lost");
  bv::trace::emit("lose", {{"level", level}});
  bv::trace::emit("popup", {{"name", "lose"}});
  Flows().ShowLosePopup(*this, level, isRevive);
}

void GamePlayManager::SetRevive_Success() {
  isRevive = true;
  bv::trace::emit("assist", {{"kind", "revive"}});
  if (starGroup) starGroup->Revive_InitStarGroup();
  Config::gameState = State::PLAYING;
  TraceGameState();
  // Every control comes back, a help button still locked on this level included.
  SetControlsInteractable(true);
}

void GamePlayManager::SetReplayGame() {
  // The next scene reads the choice once, so the replay is this level, not the frontier.
  Config::isSelectLevel = true;
  Config::currSelectLevel = level;
  world().scenes().load("Play");
}

void GamePlayManager::OpenRatePopup() {
  bv::tw::delayedCall(object(), 0.5, [this] {
    bv::trace::emit("popup", {{"name", "rate"}});
    Flows().OpenRatePopup();
  });
}

void GamePlayManager::TouchSkip() { Flows().OpenSkipPopup(*this); }

void GamePlayManager::OpenSkipLevelPopup() {
  Flows().ShowRewardedAd([this] { SetSkipLevel(false, {}); },
                         [] { bv::log::info("Skip: the advertisement was not watched; nothing changes"); },
                         lifeToken());
}

void GamePlayManager::SetSkipLevel(bool spendItem, std::function<void()> onRefused) {
  Config::GetCurrLevel();
  const int target = Config::currLevel + 1;
  // The answer may come after this scene is gone: then it changes nothing.
  bv::World* w = &world();
  Flows().TargetLevel(
      target, [w, alive = lifeToken(), spendItem, target, onRefused = std::move(onRefused)](bool accepted) {
        if (alive.expired()) return;
        if (!accepted) {
          bv::log::info("Skip to level ", target, " refused by the backend; the skip item is kept");
          if (onRefused) onRefused();
          return;
        }
        bv::trace::emit("assist", {{"kind", "skip"}});
        if (spendItem) {
          const int n = Config::GetCount_ItemHelp(HelpType::SKIP);
          if (n > 0) Config::SetCount_ItemHelp(HelpType::SKIP, n - 1);
        }
        JumpSkipButtonChecker::Ensure(*w).isUsed = true;
        LoadMenuScene(*w);
      });
}

}  // namespace brightvale
