// The in-play popups in the play scene: coin accounting, every rewarded request ending
// with its blocker down, interstitial pacing, restart on the level being played, skipping
// only when the backend accepts, and the timed reveals on the fixed clock.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/text.h"
#include "game/board/game_level_manager.h"
#include "game/config/jump_skip_button_checker.h"
#include "game/popups/in_play/buy_item_popup.h"
#include "game/popups/in_play/lose_popup.h"
#include "game/popups/in_play/pause_popup.h"
#include "game/popups/in_play/skip_level_popup.h"
#include "game/popups/in_play/win_popup.h"
#include "tests/game/popups/popup_rig.h"

namespace brightvale::test {
namespace {

using State = Config::GAME_STATE;
using Help = Config::ITEMHELP_TYPE;
using Strings = std::vector<std::string>;

bool Shown(const bv::Object* o) { return o && o->activeInHierarchy(); }
template <class T>
bool Shown(const bv::ui::Ref<T>& r) {
  return r && Shown(&r->object());
}
std::string TextOf(const bv::ui::Ref<bv::ui::Text>& t) { return t ? t->text() : "<none>"; }

// The lose popup's offer, fully in (the coin button lifts the blocker at 0.3 s).
LosePopup2& LoseToOffer(PopupScene& s) {
  s.Play().SetGameLose();
  s.rig.Seconds(0.4);
  return *s.flows->losePopup.get();
}

// Waits for the swinging gauge to come into [lo, hi] (the next frame moves it by 0.01).
void GaugeInto(PopupScene& s, const WinPopup2& win, float lo, float hi) {
  for (int i = 0; i < 300 && !(win.sliderValue >= lo && win.sliderValue <= hi); ++i) s.rig.Frames(1);
  ASSERT_TRUE(win.sliderValue >= lo && win.sliderValue <= hi) << win.sliderValue;
}

// A fresh play scene on `level`, as if chosen from the level list.
void PlayChosen(PopupScene& s, int level) {
  s.rig.SetLevel(level, PopupScene::kRow6);
  Config::isSelectLevel = true;
  Config::currSelectLevel = level;
  ASSERT_TRUE(s.rig.world.scenes().load("Play"));
  s.rig.Frames(1);
  s.Attach();
  s.rig.UntilPlaying();
}

WinPopup2& WinWithStars(PopupScene& s, int stars) {
  s.Play().starGroup->currStar = stars;
  s.Play().SetGameWin();
  s.rig.Seconds(1.0);
  return *s.flows->winPopup.get();
}

// --- coins ----------------------------------------------------------------------------

TEST(PopupCoins, EveryCoinActionMovesTheBalanceOnceAndSaysSo) {
  enum class Act { Buy, BuyTwice, DoubleTapBuy, ReviveCoins, ClaimRewarded, ClaimNotRewarded };
  struct Case {
    const char* name;
    int balance;
    Act act;
    int expectBalance;
    Strings expectToasts;
    int expectShop;
    int expectUndo;  // purchase rows: undo items afterwards
    bool expectRevived;
  };
  const Case cases[] = {
      {"buy with exactly the price", 100, Act::Buy, 0, {"Buy Success!"}, 0, 1, false},
      {"buy one coin short", 99, Act::Buy, 99, {"Not enough Coin!"}, 1, 0, false},
      {"two purchases in a row", 200, Act::BuyTwice, 0, {"Buy Success!", "Buy Success!"}, 0, 2, false},
      {"the second of two purchases runs short",
       150,
       Act::BuyTwice,
       50,
       {"Buy Success!", "Not enough Coin!"},
       1,
       1,
       false},
      {"a double tap buys once", 500, Act::DoubleTapBuy, 400, {"Buy Success!"}, 0, 1, false},
      {"revive with exactly the price", 100, Act::ReviveCoins, 0, {}, 0, 0, true},
      {"revive with 99 coins opens the shop", 99, Act::ReviveCoins, 99, {}, 1, 0, false},
      {"3 stars claimed at x5", 7, Act::ClaimRewarded, 7 + 25, {}, 0, 0, false},
      {"a claim without the reward pays nothing", 7, Act::ClaimNotRewarded, 7, {}, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PopupScene s(5);
    Config::SetCount_ItemHelp(Help::UNDO, 0);
    Config::SetCoin(c.balance, true);
    switch (c.act) {
      case Act::Buy:
      case Act::BuyTwice:
      case Act::DoubleTapBuy: {
        s.Play().SetUpdate_CountItem();
        s.Click(s.Play().btnUndo);
        ASSERT_EQ(Config::gameState, State::SHOP);
        s.rig.Seconds(1.0);  // the buy button comes in at 0.4 s
        BuyItemPopup& buy = *s.flows->buyItemPopup.get();
        if (c.act == Act::DoubleTapBuy) {
          s.rig.TapUi(buy.btnWatchAds->object());
          s.rig.Frames(3);
          s.rig.TapUi(buy.btnWatchAds->object());
          s.rig.Seconds(0.5);
        } else {
          s.Click(buy.btnWatchAds);
          if (c.act == Act::BuyTwice) s.Click(buy.btnWatchAds);
        }
        EXPECT_EQ(TextOf(s.Play().txtUndoCount), c.expectUndo ? std::to_string(c.expectUndo) : "+")
            << "the help button shows the new count while the popup is open";
        EXPECT_EQ(Config::gameState, State::SHOP) << "the popup stays for another purchase";
        break;
      }
      case Act::ReviveCoins: {
        LosePopup2& lose = LoseToOffer(s);
        s.Click(lose.btnContinue_Coin);
        s.rig.Seconds(0.5);
        break;
      }
      case Act::ClaimRewarded:
      case Act::ClaimNotRewarded: {
        WinPopup2& win = WinWithStars(s, 3);
        GaugeInto(s, win, 0.45f, 0.55f);
        s.rig.TapUi(win.btnClaimxReward->object());
        s.rig.Frames(1);
        EXPECT_FALSE(win.GaugeRunning()) << "the tap freezes the multiplier";
        EXPECT_EQ(win.xReward, 5);
        s.rig.Seconds(0.5);
        s.fake.Answer(c.act == Act::ClaimRewarded);
        s.rig.Seconds(0.3);
        EXPECT_EQ(win.btnClaimxReward->Interactable(), c.act != Act::ClaimRewarded) << "one claim only";
        break;
      }
    }
    EXPECT_EQ(Config::GetCoin(), c.expectBalance);
    EXPECT_EQ(s.fake.toasts, c.expectToasts);
    EXPECT_EQ(s.flows->shopRequests, c.expectShop);
    EXPECT_EQ(Config::GetCount_ItemHelp(Help::UNDO), c.expectUndo);
    EXPECT_EQ(s.Play().isRevive, c.expectRevived);
    if (c.act == Act::ReviveCoins) {
      EXPECT_EQ(Config::gameState, c.expectRevived ? State::PLAYING : State::LOSE);
    }
  }
}

// --- rewarded requests ------------------------------------------------------------------

TEST(PopupRewarded, EveryCallerEndsUnblockedOnBothOutcomesAndIsPaidAtMostOnce) {
  enum class Caller { WinClaim, LoseRevive, SkipAds };
  enum class End { Rewarded, NotRewarded, RewardedTwiceThenNot };
  struct Case {
    const char* name;
    Caller caller;
    End end;
  };
  const Case cases[] = {
      {"win claim, rewarded", Caller::WinClaim, End::Rewarded},
      {"win claim, not rewarded", Caller::WinClaim, End::NotRewarded},
      {"win claim, a provider answering three times", Caller::WinClaim, End::RewardedTwiceThenNot},
      {"revive, rewarded", Caller::LoseRevive, End::Rewarded},
      {"revive, not rewarded", Caller::LoseRevive, End::NotRewarded},
      {"revive, a provider answering three times", Caller::LoseRevive, End::RewardedTwiceThenNot},
      {"skip, rewarded", Caller::SkipAds, End::Rewarded},
      {"skip, not rewarded", Caller::SkipAds, End::NotRewarded},
      {"skip, a provider answering three times", Caller::SkipAds, End::RewardedTwiceThenNot},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PopupScene s(5);
    Config::SetCoin(0, true);
    const bool rewarded = c.end != End::NotRewarded;
    ObjectLink lock;
    switch (c.caller) {
      case Caller::WinClaim: {
        WinPopup2& win = WinWithStars(s, 2);
        GaugeInto(s, win, 0.27f, 0.37f);  // x4
        s.Click(win.btnClaimxReward);
        lock = win.lockGroup;
        break;
      }
      case Caller::LoseRevive:
        s.Click(LoseToOffer(s).btnContinue_Video);
        lock = s.flows->losePopup->lockGroup;
        break;
      case Caller::SkipAds:
        s.Click(s.Play().btnSkip);
        s.rig.Seconds(0.4);
        s.Click(s.flows->skipPopup->skipAdsButton);
        lock = s.flows->skipPopup->lockGroup;
        break;
    }
    ASSERT_EQ(s.fake.requests, 1);
    EXPECT_TRUE(s.LockShown(lock)) << "touches are blocked while the request runs";
    s.fake.Answer(rewarded, c.end == End::RewardedTwiceThenNot);
    s.rig.Seconds(0.5);
    switch (c.caller) {
      case Caller::WinClaim:
        EXPECT_FALSE(s.LockShown(lock));
        EXPECT_EQ(Config::GetCoin(), rewarded ? 3 * 4 : 0);
        EXPECT_EQ(Config::LevelStar(5), rewarded ? 2 : 0);
        EXPECT_EQ(Config::GetChestCountStar(), rewarded ? 2 : 0);
        break;
      case Caller::LoseRevive:
        EXPECT_EQ(Config::gameState, rewarded ? State::PLAYING : State::LOSE);
        EXPECT_EQ(s.Play().isRevive, rewarded);
        EXPECT_EQ(s.fake.toasts, rewarded ? Strings{} : Strings{"Revive Fail!"});
        EXPECT_FALSE(s.LockShown(lock) && !rewarded) << "the offer stays usable";
        EXPECT_EQ(Shown(&s.flows->losePopup->object()), !rewarded);
        break;
      case Caller::SkipAds:
        EXPECT_EQ(s.Active(), rewarded ? "Menu" : "Play");
        EXPECT_EQ(s.menuLoads, rewarded ? 1 : 0);
        if (!rewarded) {
          EXPECT_FALSE(s.LockShown(lock));
        }
        EXPECT_EQ(Config::currLevel, rewarded ? 6 : 5);
        break;
    }
  }
}

TEST(PopupRewarded, AnAnswerAfterThePopupClosedFindsNothing) {
  PopupScene s(5);
  s.Click(s.Play().btnSkip);
  s.rig.Seconds(0.4);
  SkipLevelPopup& skip = *s.flows->skipPopup.get();
  s.Click(skip.skipAdsButton);
  skip.ClosePanel();
  s.fake.Answer(true);
  s.rig.Frames(2);
  EXPECT_EQ(s.Active(), "Play");
  EXPECT_EQ(Config::currLevel, 5);
}

// --- interstitial pacing ------------------------------------------------------------------

TEST(PopupPacing, LossesAskEverySecondSceneAndWinsEveryThirdWin) {
  PopupScene s(5);
  std::vector<int> afterLoss;
  for (int scene = 1; scene <= 4; ++scene) {
    const int before = s.rig.Interstitials();
    LosePopup2& lose = LoseToOffer(s);
    if (scene == 1) {
      // A revive and a second loss in the same scene count no further.
      s.Click(lose.btnContinue_Video);
      s.fake.Answer(true);
      s.rig.Seconds(0.5);
      s.Play().SetGameLose();
      s.rig.Seconds(0.5);
    }
    afterLoss.push_back(s.rig.Interstitials() - before);
    s.Play().SetReplayGame();
    s.rig.Frames(1);
    s.Attach();
    s.rig.UntilPlaying();
  }
  EXPECT_EQ(afterLoss, (std::vector<int>{0, 1, 0, 1}));

  std::vector<int> afterWin;
  for (int win = 1; win <= 6; ++win) {
    const int before = s.rig.Interstitials();
    s.rig.Board()->SetGameWin();
    afterWin.push_back(s.rig.Interstitials() - before);
    s.Play().SetReplayGame();
    s.rig.Frames(1);
    s.Attach();
    s.rig.UntilPlaying();
  }
  EXPECT_EQ(afterWin, (std::vector<int>{0, 0, 1, 0, 0, 1}));
}

// --- restart and skip ---------------------------------------------------------------------

TEST(PopupRestart, ReplaysTheLevelBeingPlayedNotTheFrontier) {
  for (bool fromPause : {false, true}) {
    SCOPED_TRACE(fromPause ? "pause popup" : "lose popup");
    PopupScene s(9);
    PlayChosen(s, 6);  // no tutorial below it
    ASSERT_EQ(s.Play().level, 6);
    const int before = s.rig.Interstitials();
    if (fromPause) {
      s.Click(s.Play().btnPause);
      s.rig.Seconds(0.6);
      s.Click(s.flows->pausePopup->btnRestart);
      EXPECT_EQ(s.rig.Interstitials() - before, 2) << "the pause and its restart";
    } else {
      LosePopup2& lose = LoseToOffer(s);
      s.rig.Seconds(2.6);
      s.Click(lose.btnNoThanks);
      s.rig.Seconds(0.6);
      ASSERT_TRUE(Shown(lose.btnRestart));
      s.Click(lose.btnRestart);
      EXPECT_EQ(s.rig.Interstitials() - before, 0);
    }
    s.rig.Frames(1);
    EXPECT_EQ(s.Play().level, 6);
    EXPECT_EQ(Config::currLevel, 9);
  }
}

TEST(PopupSkip, TheItemIsSpentOnlyWhenTheBackendAcceptsTheFrontierPlusOne) {
  struct Case {
    const char* name;
    bool accept;
    bool replaying;  // an older level is on screen
  };
  const Case cases[] = {
      {"accepted", true, false}, {"refused", false, false}, {"accepted on a replay", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PopupScene s(7);
    if (c.replaying) PlayChosen(s, 5);
    std::vector<int> targets;
    s.flows->targetLevel = [&](int level, std::function<void(bool)> done) {
      targets.push_back(level);
      if (c.accept) Config::SetCurrLevel(level, true);
      done(c.accept);
    };
    Config::SetCount_ItemHelp(Help::SKIP, 1);
    s.Click(s.Play().btnSkip);
    s.rig.Seconds(0.4);
    SkipLevelPopup& skip = *s.flows->skipPopup.get();
    ASSERT_TRUE(skip.skipButton->Interactable());
    s.Click(skip.skipButton);
    s.rig.Frames(1);
    EXPECT_EQ(targets, std::vector<int>{8});
    EXPECT_EQ(Config::GetCount_ItemHelp(Help::SKIP), c.accept ? 0 : 1);
    EXPECT_EQ(s.Active(), c.accept ? "Menu" : "Play");
    EXPECT_EQ(JumpSkipButtonChecker::Instance && JumpSkipButtonChecker::Instance->isUsed, c.accept);
    EXPECT_EQ(Config::currLevel, c.accept ? 8 : 7);
    if (!c.accept) {
      EXPECT_EQ(s.fake.toasts, Strings{"Skip Fail!"});
      EXPECT_TRUE(Shown(&skip.object())) << "the popup stays";
      EXPECT_FALSE(skip.Locked());
    }
  }
}

TEST(PopupSkip, TheItemButtonNeedsAnItem) {
  PopupScene s(7);
  Config::SetCount_ItemHelp(Help::SKIP, 0);
  s.Click(s.Play().btnSkip);
  s.rig.Seconds(0.4);
  SkipLevelPopup& skip = *s.flows->skipPopup.get();
  EXPECT_FALSE(skip.skipButton->Interactable());
  skip.SkipLevel();  // checked again on the call itself
  s.rig.Frames(1);
  EXPECT_EQ(s.Active(), "Play");
  EXPECT_EQ(Config::currLevel, 7);
}

// --- the win popup --------------------------------------------------------------------------

TEST(PopupWin, StarsCoinsAndLabelsPerStarCount) {
  struct Case {
    int stars;
    const char* coins;
    const char* claimCoin;
    const char* next;  // the base reward "next" pays
  };
  const Case cases[] = {{0, "+0 Coins", "+0", "Next"},
                        {1, "+4 Coins", "+2", "Next +2"},
                        {2, "+6 Coins", "+3", "Next +3"},
                        {3, "+10 Coins", "+5", "Next +5"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stars);
    PopupScene s(5);
    s.rig.sound->clearHistory();
    WinPopup2& win = WinWithStars(s, c.stars);
    EXPECT_EQ(TextOf(win.rewardCoinText), c.coins);
    EXPECT_EQ(TextOf(win.txtClaimCoin), c.claimCoin);
    EXPECT_EQ(TextOf(win.txtClaimStars), "+" + std::to_string(c.stars));
    EXPECT_EQ(TextOf(win.rewardStarText), "+" + std::to_string(c.stars) + " Stars");
    EXPECT_EQ(TextOf(win.txtNext), c.next);
    EXPECT_EQ(TextOf(win.txtMultiplier), "CLAIM +" + std::to_string(win.coinValue * win.xReward));
    int shownStars = 0, winSounds = 0;
    for (const ObjectLink& st : win.listStars) shownStars += Shown(st.get());
    for (const auto& p : s.rig.sound->history()) winSounds += p.name == "Win";
    EXPECT_EQ(shownStars, c.stars);
    EXPECT_EQ(winSounds, c.stars);
    EXPECT_TRUE(Shown(win.claimStarsButton));
    EXPECT_FALSE(Shown(win.btnClaim));
    EXPECT_TRUE(win.GaugeRunning());
    EXPECT_EQ(TextOf(win.ClaimedRewardText), "CLAIM YOUR\nREWARDS!") << "nothing is claimed while it swings";
    EXPECT_EQ(Config::currLevel, 6) << "progress does not wait for a claim";
    // The stars are recorded without any advertisement, once.
    Config::SetChestCountStar(14);
    s.Click(win.claimStarsButton);
    s.Click(win.claimStarsButton);
    EXPECT_EQ(Config::LevelStar(5), c.stars);
    EXPECT_EQ(Config::GetChestCountStar(), std::min(15, 14 + c.stars)) << "the chest holds 15 at most";
    EXPECT_TRUE(Shown(win.starsClaimed.get())) << "a check mark where the stars were";
    EXPECT_EQ(s.fake.requests, 0);
  }
}

TEST(PopupWin, TheGaugeBands) {
  const std::pair<float, int> table[] = {{0.0f, 2},   {0.113f, 2}, {0.114f, 3}, {0.239f, 3}, {0.24f, 4},
                                         {0.399f, 4}, {0.4f, 5},   {0.599f, 5}, {0.6f, 4},   {0.759f, 4},
                                         {0.76f, 3},  {0.885f, 3}, {0.886f, 2}, {1.0f, 2}};
  for (const auto& [v, x] : table) EXPECT_EQ(WinPopup2::MultiplierAt(v), x) << v;
}

TEST(PopupWin, TheRevealRunsOnItsTimelineAndLeavingLoadsTheMenu) {
  for (bool next : {true, false}) {
    SCOPED_TRACE(next ? "next" : "home");
    PopupScene s(5);
    s.Play().starGroup->currStar = 3;
    s.Play().SetGameWin();
    WinPopup2& win = *s.flows->winPopup.get();
    struct Step {
      double at;
      int stars;
      bool claim, next, home, locked;
    };
    // Checked just after each step (steps at 0.5 / 0.6 / 0.7 / 0.8 / 0.9 / 1.0 s).
    const Step steps[] = {{0.45, 0, false, false, false, true}, {0.55, 1, false, false, false, true},
                          {0.75, 3, false, false, false, true}, {0.85, 3, true, false, false, false},
                          {0.95, 3, true, true, false, false},  {1.05, 3, true, true, true, false}};
    double t = 0;
    for (const Step& st : steps) {
      s.rig.Seconds(st.at - t);
      t = st.at;
      int shown = 0;
      for (const ObjectLink& o : win.listStars) shown += o && o->activeSelf();
      EXPECT_EQ(shown, st.stars) << st.at;
      EXPECT_EQ(Shown(win.btnClaimxReward), st.claim) << st.at;
      EXPECT_EQ(Shown(win.btnNextLevel), st.next) << st.at;
      EXPECT_EQ(Shown(win.btnHome), st.home) << st.at;
      EXPECT_EQ(s.LockShown(win.lockGroup), st.locked) << st.at;
    }
    s.rig.Seconds(0.5);
    const int before = s.rig.Interstitials();
    const int coins = Config::currCoin;
    s.Click(next ? win.btnNextLevel : win.btnHome);
    s.rig.Frames(1);
    EXPECT_EQ(s.Active(), "Menu");
    EXPECT_EQ(Config::currCoin - coins, next ? 5 : 0) << "next pays the base reward it reads";
    EXPECT_EQ(s.rig.Interstitials() - before, 1);
    EXPECT_EQ(JumpSkipButtonChecker::Instance && JumpSkipButtonChecker::Instance->isUsed, next);
    EXPECT_EQ(Config::LevelStar(5), 0) << "leaving without a claim records no stars";
  }
}

TEST(PopupWin, WithoutAMenuSceneNextPlaysTheStoredLevel) {
  PopupScene s(5, false, false);
  s.rig.SetLevel(6, PopupScene::kRow6);
  WinPopup2& win = WinWithStars(s, 2);
  s.Click(win.btnNextLevel);
  s.rig.Frames(1);
  EXPECT_EQ(s.Active(), "Play");
  EXPECT_EQ(s.Play().level, 6);
}

// --- lose, pause, purchase: their timelines and the play state -----------------------------

TEST(PopupLose, TheOfferComesInOnItsTimelineAndASecondLossOffersNoRevive) {
  PopupScene s(5);
  s.Play().SetGameLose();
  LosePopup2& lose = *s.flows->losePopup.get();
  struct Step {
    double at;
    bool video, coin, noThanks, locked;
  };
  const Step steps[] = {{0.15, false, false, false, true},
                        {0.25, true, false, false, true},
                        {0.35, true, true, false, false},
                        {2.75, true, true, false, false},
                        {2.85, true, true, true, false}};
  double t = 0;
  for (const Step& st : steps) {
    s.rig.Seconds(st.at - t);
    t = st.at;
    EXPECT_EQ(Shown(lose.btnContinue_Video), st.video) << st.at;
    EXPECT_EQ(Shown(lose.btnContinue_Coin), st.coin) << st.at;
    EXPECT_EQ(Shown(lose.btnNoThanks), st.noThanks) << st.at;
    EXPECT_EQ(lose.Locked(), st.locked) << st.at;
  }
  Config::SetCoin(100, true);
  s.Click(lose.btnContinue_Coin);
  s.rig.Seconds(0.5);
  ASSERT_EQ(Config::gameState, State::PLAYING);
  EXPECT_FALSE(Shown(&lose.object()));
  s.Play().SetGameLose();
  s.rig.Seconds(0.05);
  EXPECT_FALSE(Shown(lose.popupReward)) << "no second revive";
  EXPECT_TRUE(Shown(lose.popupAction));
  s.rig.Seconds(0.3);
  EXPECT_TRUE(Shown(lose.btnRestart));
  EXPECT_TRUE(Shown(lose.btnHome));
  s.Click(lose.btnHome);
  s.rig.Frames(1);
  EXPECT_EQ(s.Active(), "Menu");
}

TEST(PopupPauseAndPurchase, PlayResumesOnlyOnceThePanelHasHidden) {
  for (bool pause : {true, false}) {
    SCOPED_TRACE(pause ? "pause" : "purchase");
    PopupScene s(5);
    Config::SetCount_ItemHelp(Help::UNDO, 0);
    s.Play().SetUpdate_CountItem();
    s.Click(pause ? s.Play().btnPause : s.Play().btnUndo);
    ASSERT_EQ(Config::gameState, pause ? State::PAUSE : State::SHOP);
    s.rig.Seconds(1.5);
    const BBUIButton* closeButton =
        pause ? s.flows->pausePopup->btnContinue.get() : s.flows->buyItemPopup->btnClose.get();
    ASSERT_TRUE(closeButton && closeButton->object().activeInHierarchy());
    s.rig.TapUi(closeButton->object());
    // The click animation, then the 0.25 s hide animation: out of play all along.
    int frames = 0;
    while (frames < 200 && Config::gameState != State::PLAYING) {
      s.rig.Frames(1);
      ++frames;
    }
    EXPECT_GE(frames, 25);
    EXPECT_FALSE(Shown(pause ? &s.flows->pausePopup->object() : &s.flows->buyItemPopup->object()))
        << "play resumes in the frame the panel has hidden";
    s.rig.Seconds(0.6);
    EXPECT_EQ(Config::gameState, State::PLAYING);
    EXPECT_FALSE(Shown(pause ? &s.flows->pausePopup->object() : &s.flows->buyItemPopup->object()));
    EXPECT_EQ(Config::GetCount_ItemHelp(Help::UNDO), 0);
  }
}

TEST(PopupPause, SwitchesFlipTheSettingsAndTheirIcons) {
  PopupScene s(5);
  s.Click(s.Play().btnPause);
  s.rig.Seconds(0.6);
  PausePopup2& p = *s.flows->pausePopup.get();
  ASSERT_TRUE(Config::isSound && Config::isMusic);
  s.Click(p.btnSound);
  s.Click(p.btnMusic);
  EXPECT_FALSE(Config::isSound);
  EXPECT_FALSE(Config::isMusic);
  s.Click(p.btnSound);
  EXPECT_TRUE(Config::isSound);
  EXPECT_EQ(Config::interstitialAd_countPause, 1);
}

TEST(PopupPurchase, TheOfferFollowsTheHelpKind) {
  struct Case {
    Help help;
    Config::SHOPITEM item;
    const char* text;
  };
  const Case cases[] = {
      {Help::UNDO, Config::SHOPITEM::UNDO, "Tap to recall the first tile in the Display Bar"},
      {Help::SUGGEST, Config::SHOPITEM::SUGGEST, "Can automatically clear a group of tile one tapped"},
      {Help::SHUFFLE, Config::SHOPITEM::SHUFFLE, "Tap to rearrange the order of tiles on the map"},
      {Help::SKIP, Config::SHOPITEM::SHUFFLE, "Tap to rearrange the order of tiles on the map"},
  };
  for (const Case& c : cases) {
    const ConfigItemShopData offer = BuyItemPopup::OfferFor(c.help);
    EXPECT_EQ(offer.shopItemType, c.item);
    EXPECT_EQ(offer.countItem, 1);
    EXPECT_EQ(offer.price, 100);
    EXPECT_STREQ(BuyItemPopup::Description(offer.shopItemType), c.text);
  }
}

}  // namespace
}  // namespace brightvale::test
