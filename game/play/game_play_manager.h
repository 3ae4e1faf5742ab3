#pragma once
// The play scene's controller. One lives per play scene, and every attempt at a level is a
// fresh scene, so all of its fields start anew each time.
//
// Requirements: choose the level (design-time test level, the level list's one-off choice,
// else the stored current level; clamped to 1..MAX_LEVEL), build its layout
// "DM_Level/Level<N>" and hand the board the slot bar's place (twice: at once and 0.02 s
// later, when the screen has settled); open the screen on a timeline (0.2 / 0.5 / 0.7 s);
// own the play state Config::gameState; drive the help buttons (counts from the player
// state, unlock levels 2 / 3 / 4, a zero count opens the purchase popup in SHOP); lock the
// controls after a win or loss until a revive; answer the board's win and loss once each;
// teach levels 1 to 4 and nudge idle players from level 5 (game_play_manager_tutorials.cpp).
//
// State machine over Config::gameState:
//   (load) -> START -> PLAYING on the board's SetStartPlayingGame
//   PLAYING -> PAUSE (pause button) -> PLAYING (SetUnPause)
//   PLAYING -> SHOP (help tap at count 0) -> PLAYING (SetUnPause)
//   any but WIN -> WIN (SetGameWin); any but LOSE -> LOSE (SetGameLose)
//   LOSE -> PLAYING (SetRevive_Success); leaving loads a new scene, which starts in START.
//
// Screen elements are optional references: a bare controller (board tests, benchmarks)
// has none, hears the board and keeps the state, and never builds a level itself
// (isSceneController is false). The popups and services it calls out to sit behind
// PlayFlows (play_flows.h).

#include <functional>
#include <memory>

#include "engine/core/component.h"
#include "engine/ui/ui_ref.h"
#include "game/board/board_player.h"
#include "game/config/config.h"
#include "game/play/play_flows.h"
#include "game/ui/object_link.h"

namespace bv::ui {
class Text;
}

namespace brightvale {

class BBUIButton;
class BBUIView;
class ButtonItemLockManager;
class GameLevelManager;
class PlayBoardFit;
class StarGroup;

class GamePlayManager : public bv::Behaviour<GamePlayManager>, public BoardPlayer, public PlayControls {
 public:
  static inline GamePlayManager* instance = nullptr;

  static constexpr int kUnlockLevel_Undo = 2;
  static constexpr int kUnlockLevel_Suggest = 3;
  static constexpr int kUnlockLevel_Shuffle = 4;
  // Sibling places of the help buttons in their bar, where tutorials put them back.
  static constexpr size_t kSibling_Undo = 1, kSibling_Suggest = 2, kSibling_Shuffle = 3;

  // --- design time
  int level = 1;
  bool isTest = false;      // keep `level` instead of choosing one
  bool isPlayTest = false;  // read by the board's layout reader
  // Set by the play scene: on Start, choose the level, build the board, open the views.
  bool isSceneController = false;

  bv::ui::Ref<BBUIButton> btnPause, btnUndo, btnSuggest, btnShuffle, btnSkip;
  bv::ui::Ref<bv::ui::Text> txtUndoCount, txtSuggestCount, txtShuffleCount;
  bv::ui::Ref<bv::ui::Text> txtUndoAdd, txtSuggestAdd, txtShuffleAdd;
  ObjectLink objUndoBG, objSuggestBG, objShuffleBG;
  bv::ui::Ref<bv::ui::Text> txtLevel;
  ObjectLink bgFooter;
  bv::ui::Ref<bv::ui::Text> skipCount;
  ObjectLink lockGroup;
  ObjectLink slotBGTranform;
  ObjectLink tut1Obj, tut2Obj, tut3Obj, tut4Obj;
  StarGroup* starGroup = nullptr;
  bv::ui::Ref<PlayBoardFit> boardFit;
  std::shared_ptr<PlayFlows> flows;  // stand-ins when none is given

  // --- state
  bool isRevive = false;
  ObjectLink levelGame;
  double timeAutoSuggest_Shuffle = 0;
  bool isShowAutoSuggest_Shuffle = false;
  ObjectLink handGuild;

  // Diagnostics for tests and the bot.
  int winCount = 0;
  int loseCount = 0;
  int suggestsUsed = 0;

  // --- operations
  // What the popups reach (PlayControls).
  bv::World& PlayWorld() override { return world(); }
  std::weak_ptr<const void> PlayLifeToken() const override { return lifeToken(); }
  // What the board reports (BoardPlayer).
  int PlayedLevel() const override { return level; }
  bool IsPlayTest() const override { return isPlayTest; }
  void AddMatchScore() override;
  void SetStartPlayingGame() override;
  void TouchPause();
  void SetUnPause() override;
  void TouchUndo();
  void TouchSuggest();
  void TouchShuffle();
  void SetSuggestSuccess() override;
  void OpenBuyItemPopup(Config::ITEMHELP_TYPE type);
  void SetFreeItem_Success() override { SetUpdate_CountItem(); }
  void SetUpdate_CountItem() override;
  void OpenShopPopup() override;
  void SetAddScore();
  void SetGameWin() override;
  void SetGameLose() override;
  void SetFinishedGame();
  void SetRevive_Success() override;
  // A fresh play scene on the level being played (also one chosen from the level list).
  void SetReplayGame() override;
  // Skips the stored frontier level: the backend is asked for currLevel + 1, and only once
  // it accepts is the skip item spent (when one pays), the auto-continue flag set and
  // "Menu" loaded. A refusal changes nothing and runs onRefused.
  void SetSkipLevel(bool spendItem, std::function<void()> onRefused) override;
  // The skip control: the skip popup.
  void TouchSkip();
  void SetRewardPpopup_Finished() override;
  void OpenSkipLevelPopup() override;
  void OpenRatePopup() override;

  // --- tutorials, hand guide and idle hint (game_play_manager_tutorials.cpp)
  void ShowTut1();
  void HideTut1() override;
  void ShowTut2() override;
  void HideTut2();
  void ShowTut3();
  void HideTut3();
  void ShowTut4();
  void HideTut4();
  void ShowTut2_HandGuild();
  void ShowTut3_HandGuild();
  void ShowTut4_HandGuild();
  void HideTut_HandGuide() override;
  void ResetTimeAutoSuggest();
  void ShowAutoSuggest_Shuffle();
  // A lesson is on screen: a tutorial of levels 1 to 4, or the hand of the run's first idle
  // hint. Interstitials asked for then are skipped, so the ad never hides what is taught.
  bool TutorialStepOnScreen() const;

  // The board of this scene (the level layout's controller), if one is built.
  GameLevelManager* Board() const;
  // Where the slot bar goes: the world position of slotBGTranform's centre.
  bv::Vec3 SlotAnchorPosition() const;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void StartUp();
  // Uses up a level-list selection.
  int ChooseLevel();
  void LoadLevelGame();
  void InitViews();
  void BindButtons();
  void ApplyLocks();
  void UpdateCount(Config::ITEMHELP_TYPE type, bv::ui::Text* count, bv::ui::Text* add, BBUIButton* button,
                   int unlockLevel);
  void SetControlsInteractable(bool on);
  // `duringLesson`: TutorialStepOnScreen() when the player acted (a use may end the lesson).
  void RequestInterstitial(const char* moment, bool duringLesson);
  PlayFlows& Flows();
  const bv::Object* StarMeter() const;

  void UpdateAutoSuggest(double dt);
  void ShowHandAt(BBUIButton* button);
  void DestroyHand();

  // Idle time counts from the frame after play (re)starts or the timer resets, so the hint
  // comes exactly AUTO_TIME_TO_SUGGEST_SHUFFLE seconds of play after the last tap.
  bool idleCounting_ = false;
  bool lessonHand_ = false;  // the hand on screen is the first idle hint's
};

// The animated view an element shows and hides with: its own or its nearest ancestor's.
BBUIView* ViewOf(const bv::Object* element);

}  // namespace brightvale
