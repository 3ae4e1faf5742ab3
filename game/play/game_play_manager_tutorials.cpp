// The play controller's teaching: the one-time tutorials of levels 1 to 4 and the idle
// hint from level 5.
//
// Tutorial 1 (tapping) shows its overlay and lets the board point at its three extra
// tiles; the board ends it. Tutorials 2 to 4 (undo, suggest, shuffle) raise their
// Config::isShowTut flag (the board refuses tile taps while it is up), lift their button
// above the overlay and point the hand at it; a use of the button ends them and puts the
// button back in its place in the bar.
//
// Idle hint: from level 5, idle play time (PLAYING only, reset by every accepted tile tap,
// help tap and pause) adds up; at AUTO_TIME_TO_SUGGEST_SHUFFLE the hand points at suggest
// when a suggestion exists and suggest items remain, or when no shuffle items remain, and
// at shuffle otherwise. The hint then stays until the next reset.

#include "engine/base/log.h"
#include "engine/core/tweens.h"
#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/board/game_level_manager.h"
#include "game/play/game_play_manager.h"
#include "game/ui/bb_ui_button.h"
#include "game/ui/reduced_motion.h"

namespace brightvale {

namespace {

// The fingertip of the pointing hand (its picture's hot spot), as a fraction of its box.
constexpr bv::Vec2 kHandTip{0.37f, 0.86f};
constexpr bv::Vec2 kHandSize{190, 190};
constexpr const char* kGuideLayer = "Guides";
// Same tolerance as the engine's timers: a sum of frame steps may land a hair short.
constexpr double kTimeTolerance = 1e-6;

void SetActive(const ObjectLink& o, bool on) {
  if (o) o->setActive(on);
}

}  // namespace

// --- idle hint ----------------------------------------------------------------------

void GamePlayManager::UpdateAutoSuggest(double dt) {
  const bool counts =
      Config::gameState == Config::GAME_STATE::PLAYING && level >= 5 && !isShowAutoSuggest_Shuffle;
  if (counts && idleCounting_) timeAutoSuggest_Shuffle += dt;
  idleCounting_ = counts;
  if (counts && timeAutoSuggest_Shuffle + kTimeTolerance >= Config::AUTO_TIME_TO_SUGGEST_SHUFFLE)
    ShowAutoSuggest_Shuffle();
}

void GamePlayManager::ShowAutoSuggest_Shuffle() {
  isShowAutoSuggest_Shuffle = true;
  timeAutoSuggest_Shuffle = 0;
  if (Flows().IsShopOrSpinOpen()) return;
  GameLevelManager* board = Board();
  const bool suggestHelps =
      board && board->CheckSuggestAvaiable() && Config::GetCount_ItemHelp(Config::ITEMHELP_TYPE::SUGGEST) > 0;
  if (suggestHelps || Config::GetCount_ItemHelp(Config::ITEMHELP_TYPE::SHUFFLE) <= 0)
    ShowTut3_HandGuild();
  else
    ShowTut4_HandGuild();
  if (handGuild && !Config::isIdleHintTaught) {
    Config::isIdleHintTaught = true;
    lessonHand_ = true;
  }
}

bool GamePlayManager::TutorialStepOnScreen() const {
  if (Config::isShowTut2 || Config::isShowTut3 || Config::isShowTut4) return true;
  if (tut1Obj && tut1Obj->activeInHierarchy()) return true;
  return lessonHand_ && handGuild;
}

void GamePlayManager::ResetTimeAutoSuggest() {
  timeAutoSuggest_Shuffle = 0;
  isShowAutoSuggest_Shuffle = false;
  idleCounting_ = false;
}

void GamePlayManager::HideTut_HandGuide() {
  DestroyHand();
  ResetTimeAutoSuggest();
}

// --- hand guide ---------------------------------------------------------------------

void GamePlayManager::ShowTut2_HandGuild() { ShowHandAt(btnUndo.get()); }
void GamePlayManager::ShowTut3_HandGuild() { ShowHandAt(btnSuggest.get()); }
void GamePlayManager::ShowTut4_HandGuild() { ShowHandAt(btnShuffle.get()); }

void GamePlayManager::ShowHandAt(BBUIButton* button) {
  if (!button) return;
  if (!handGuild) {
    // Above the tutorial overlays, below the popups: the screen keeps a layer for guides.
    bv::Object* layer = object().find(kGuideLayer);
    bv::Object& hand = (layer ? *layer : object()).addChild("HandGuide2");
    hand.addComponent<bv::ui::RectTransform>().set({0.5f, 0.5f}, {0.5f, 0.5f}, kHandTip, {0, 0}, kHandSize);
    auto& img = hand.addComponent<bv::ui::Image>("HandGuide2");
    img.setPreserveAspect(true);
    img.setRaycastTarget(false);
    if (IsReducedMotion())
      FadeLoop(hand, 0.45f, 0.45);
    else
      bv::tw::scale(hand, 0.88f, 0.45)
          .setEase(bv::Ease::InOutSine)
          .setLoops(bv::kInfiniteLoops, bv::LoopType::Yoyo);
    handGuild = &hand;
  }
  const bv::Vec3 at = button->transform().position();
  handGuild->transform().setPosition({at.x, at.y, 0});
}

void GamePlayManager::DestroyHand() {
  lessonHand_ = false;
  if (!handGuild) return;
  world().destroy(*handGuild.get());
  handGuild.set(nullptr);
}

// --- tutorials ----------------------------------------------------------------------

void GamePlayManager::ShowTut1() {
  SetActive(tut1Obj, true);
  if (GameLevelManager* board = Board()) board->ShowTut1_HandGuild();
}

void GamePlayManager::HideTut1() {
  SetActive(tut1Obj, false);
  Config::SetTut_1_Finished();
}

void GamePlayManager::ShowTut2() {
  Config::isShowTut2 = true;
  if (btnUndo) btnUndo->object().setAsLastSibling();
  SetActive(tut2Obj, true);
  ShowTut2_HandGuild();
}

void GamePlayManager::HideTut2() {
  DestroyHand();
  SetActive(tut2Obj, false);
  if (btnUndo) btnUndo->object().setSiblingIndex(kSibling_Undo);
  Config::isShowTut2 = false;
  Config::SetTut_2_Finished();
}

void GamePlayManager::ShowTut3() {
  Config::isShowTut3 = true;
  if (btnSuggest) btnSuggest->object().setAsLastSibling();
  SetActive(tut3Obj, true);
  ShowTut3_HandGuild();
}

void GamePlayManager::HideTut3() {
  HideTut_HandGuide();
  SetActive(tut3Obj, false);
  if (btnSuggest) btnSuggest->object().setSiblingIndex(kSibling_Suggest);
  Config::isShowTut3 = false;
  Config::SetTut_3_Finished();
}

void GamePlayManager::ShowTut4() {
  Config::isShowTut4 = true;
  if (btnShuffle) btnShuffle->object().setAsLastSibling();
  SetActive(tut4Obj, true);
  ShowTut4_HandGuild();
}

void GamePlayManager::HideTut4() {
  HideTut_HandGuide();
  SetActive(tut4Obj, false);
  if (btnShuffle) btnShuffle->object().setSiblingIndex(kSibling_Shuffle);
  Config::isShowTut4 = false;
  Config::SetTut_4_Finished();
}

}  // namespace brightvale
