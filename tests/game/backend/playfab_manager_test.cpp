#include "game/backend/playfab_manager.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <climits>
#include <filesystem>
#include <string>

#include "game/backend/local_backend.h"
#include "tests/game/backend/manager_fixture.h"
#include "tests/game/backend/scripted_backend.h"

namespace brightvale {
namespace {

using test::ScriptedBackend;

class PlayfabManagerTest : public test::ManagerFixture {
 protected:
  // Installs over a scripted backend kept reachable through `fake`.
  PlayfabManager& installScripted(std::function<void(ScriptedBackend&)> prepare = {}) {
    auto b = std::make_unique<ScriptedBackend>();
    if (prepare) prepare(*b);
    fake = b.get();
    return install(std::move(b));
  }
  ScriptedBackend* fake = nullptr;
};

TEST_F(PlayfabManagerTest, EmbeddedBackendIsTheDefaultWithNoConfiguration) {
  bv::log::Capture log;
  PlayfabManager& m = install();
  ASSERT_EQ(PlayfabManager::Instance, &m);
  EXPECT_EQ(m.GetBackend()->Kind(), "embedded");
  frames(6);
  EXPECT_TRUE(log.contains("<color=Green>(Playfab) Succesfull Login!</color>"));
  EXPECT_TRUE(log.contains("Country information is not available."));
  EXPECT_TRUE(log.contains("(Playfab) Title Data Received!"));
  EXPECT_TRUE(std::filesystem::exists(dir / LocalBackend::kFileName));
  EXPECT_TRUE(m.isInit);
  EXPECT_EQ(m.playerCoins, 100);
  EXPECT_EQ(m.playerLevel, 1);
  EXPECT_EQ(Config::GetCoin(), 100);
  // No country: the tier-3 lists of the bundled title data; this build's version is accepted.
  EXPECT_EQ(m.playerTier, PlayerCountryTier::None);
  ASSERT_FALSE(m.currentBlockers.empty());
  EXPECT_EQ(m.currentBlockers, m.playfabBlocker.tier3Blocker);
  EXPECT_EQ(m.currentAchievements, m.playfabAchievements.tier3Achievements);
  EXPECT_EQ(m.isUpdateShow, 1);
  // A new account's record starts its all-time counts at the current counts.
  EXPECT_EQ(
      m.playerDetails.ToJson(),
      "{\"currentUndoCount\":3,\"currentHintCount\":4,\"currentShuffleCount\":4,\"currentSkipLevelCount\":3,"
      "\"allTimeUndoCount\":3,\"allTimeHintCount\":4,\"allTimeShuffleCount\":4,\"allTimeSkipLevelCount\":3}");

  Config::SetCoin(130, false);
  m.TargetLevel(4);
  frames(6);
  EXPECT_TRUE(m.CoinsSettled());
  EXPECT_EQ(m.playerCoins, 130);
  EXPECT_EQ(m.playerLevel, 4);
  EXPECT_EQ(Config::currLevel, 4);

  // The next run finds the same account in the embedded backend's file.
  const std::string device = m.DeviceId();
  restart();
  PlayfabManager& again = install();
  frames(6);
  EXPECT_EQ(again.DeviceId(), device);
  EXPECT_EQ(again.playerCoins, 130);
  EXPECT_EQ(again.playerLevel, 4);
}

TEST_F(PlayfabManagerTest, BadEmbeddedBalancesNeverOverrideAGoodSave) {
  const char* damages[] = {"UPDATE currency SET balance = 'abc' WHERE code = 'CN'",
                           "UPDATE currency SET balance = -5000 WHERE code = 'CN'", "DELETE FROM currency"};
  for (const char* damage : damages) {
    SCOPED_TRACE(damage);
    install();
    frames(6);
    Config::SetCoin(900, false);
    Config::SetCurrLevel(8, false);
    frames(8);
    restart();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir / LocalBackend::kFileName).c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, damage, nullptr, nullptr, nullptr);
    sqlite3_close(db);
    bv::log::Capture log;
    install();
    frames(8);
    EXPECT_EQ(Config::GetCoin(), 900) << log.text();
    EXPECT_EQ(Config::currLevel, 8);
    restart();
  }
}

TEST_F(PlayfabManagerTest, ANewAccountStartsFromTheProgressAlreadyOnTheDevice) {
  // A save that predates its account (an update, or the hosted backend configured later).
  Config::SetCurrLevel(42, true);
  Config::SetCoin(500, true);
  PlayfabManager& m = install();
  frames(8);
  EXPECT_TRUE(m.isInit);
  EXPECT_EQ(Config::currLevel, 42) << "not sent back to the starting level";
  EXPECT_EQ(Config::GetCoin(), 500);
  EXPECT_TRUE(m.CoinsSettled());
  EXPECT_EQ(m.playerCoins, 500) << "the account took the device's coins";
  EXPECT_EQ(m.playerLevel, 42);

  // From then on the account is the authority again.
  restart();
  PlayfabManager& again = install();
  frames(8);
  EXPECT_EQ(again.playerCoins, 500);
  EXPECT_EQ(Config::currLevel, 42);
}

TEST_F(PlayfabManagerTest, AnswersArriveInLaterFramesNeverInsideTheCall) {
  PlayfabManager& m = installScripted();
  frames(4);
  ASSERT_TRUE(m.CoinsSettled());
  bool answered = false;
  m.TargetLevel(2, [&](bool ok) { answered = ok; });
  EXPECT_FALSE(answered);
  frames(3);
  EXPECT_TRUE(answered);
  EXPECT_EQ(fake->balances["LV"], 2);
  EXPECT_EQ(Config::currLevel, 2) << "a skip reaches the local level through the answer";
  // Not above the last read level: nothing is sent, and it is still accepted.
  const int adds = fake->count("Add LV");
  bool again = false;
  m.TargetLevel(2, [&](bool ok) { again = ok; });
  frames(2);
  EXPECT_TRUE(again);
  EXPECT_EQ(fake->count("Add LV"), adds);
}

TEST_F(PlayfabManagerTest, ASkipWhileLoggedOutIsRefusedInALaterFrame) {
  PlayfabManager& m = installScripted([](ScriptedBackend& b) { b.failLogin = true; });
  frames(3);
  std::optional<bool> answer;
  m.TargetLevel(5, [&](bool ok) { answer = ok; });
  EXPECT_FALSE(answer);
  frames(1);
  ASSERT_TRUE(answer);
  EXPECT_FALSE(*answer);
  EXPECT_EQ(fake->count("Add LV"), 0);
}

TEST_F(PlayfabManagerTest, BackendLevelsAreClampedAndOnlyTheFirstReadLowersTheLevel) {
  struct Case {
    int backend;
    int local;
  };
  const Case cases[] = {{-5, 1},      {0, 1},       {1, 1},          {7, 7},
                        {1001, 1001}, {1002, 1001}, {INT_MAX, 1001}, {INT_MIN, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.backend);
    restart();
    Config::SetCurrLevel(50, true);
    PlayfabManager& m = installScripted([&](ScriptedBackend& b) { b.balances["LV"] = c.backend; });
    frames(4);
    EXPECT_EQ(Config::currLevel, c.local);
    EXPECT_EQ(m.playerLevel, c.local);
    // Later reads only raise it.
    fake->balances["LV"] = 1;
    m.GetLevel();
    frames(2);
    EXPECT_EQ(Config::currLevel, c.local);
  }
}

TEST_F(PlayfabManagerTest, ACoinChangeDuringATransferIsSentOnceItsTurnComes) {
  PlayfabManager& m = installScripted();
  frames(4);
  Config::SetCoin(110, false);  // +10 goes out at once
  EXPECT_TRUE(m.inUse);
  Config::SetCoin(115, false);  // +5 waits for the transfer
  Config::SetCoin(112, false);  // -3 joins it
  EXPECT_EQ(m.UnsentCoins(), 2);
  frames(6);
  EXPECT_TRUE(m.CoinsSettled());
  EXPECT_EQ(fake->balances["CN"], 112);
  EXPECT_EQ(Config::GetCoin(), 112);
  EXPECT_EQ(fake->count("Add CN"), 2) << "+10, then the coalesced +2";
  EXPECT_EQ(fake->count("Subtract CN"), 0);
}

TEST_F(PlayfabManagerTest, ATransferWhoseAnswerIsLostIsNeverCountedTwice) {
  PlayfabManager& m = installScripted();
  frames(4);
  fake->loseNextCurrencyAnswers = 1;
  Config::SetCoin(150, false);
  frames(2);
  EXPECT_TRUE(m.CoinsUncertain() || m.CoinsSettled());
  frames(40);  // the re-read after the failure
  EXPECT_TRUE(m.CoinsSettled());
  EXPECT_EQ(fake->balances["CN"], 150) << "applied once by the lost transfer, not sent again";
  EXPECT_EQ(Config::GetCoin(), 150);
  EXPECT_EQ(fake->count("Add CN"), 1);
}

TEST_F(PlayfabManagerTest, NoBalanceAnswerMakesTheLocalCoinsNegative) {
  PlayfabManager& m = installScripted([](ScriptedBackend& b) { b.balances["CN"] = -50; });
  frames(8);
  EXPECT_EQ(Config::GetCoin(), 0);
  EXPECT_EQ(fake->balances["CN"], 0) << "lifted back to the local truth";
  EXPECT_TRUE(m.CoinsSettled());
}

TEST_F(PlayfabManagerTest, CoinsAheadOfTheBackendAtExitAreSentInTheNextRun) {
  installScripted([](ScriptedBackend& b) { b.failLogin = true; });
  frames(2);
  Config::SetCoin(170, false);  // offline: the backend never hears of it in this run
  restart();
  PlayfabManager& m = installScripted();
  frames(6);
  EXPECT_EQ(Config::GetCoin(), 170);
  EXPECT_EQ(fake->balances["CN"], 170);
  EXPECT_TRUE(m.CoinsSettled());
}

TEST_F(PlayfabManagerTest, ALevelWonJustBeforeExitIsNotTakenBackByTheNextRun) {
  // The embedded backend too: the game may quit in the frame the level was won.
  PlayfabManager& first = install();
  frames(6);
  ASSERT_TRUE(first.isInit);
  Config::SetCurrLevel(2, false);
  first.TargetLevel(2);
  restart();  // before the transfer could run
  PlayfabManager& m = install();
  frames(8);
  EXPECT_EQ(Config::currLevel, 2);
  EXPECT_EQ(m.playerLevel, 2) << "the next run sends it";
  restart();
  install();
  frames(8);
  EXPECT_EQ(Config::currLevel, 2);
}

TEST_F(PlayfabManagerTest, TierSelectsBlockersAndAchievements) {
  const std::string tiers = R"({"tier1":{"US":""},"Tier2":{"US":"","BR":""},"Tier3":{"VN":""}})";
  const std::string blockers =
      R"({"tier1Blocker":[{"levelToBlock":10,"starNeed":30}],"tier2Blocker":[{"levelToBlock":20,"starNeed":40}],)"
      R"("tier3Blocker":[{"LEVELTOBLOCK":30,"starneed":50}]})";
  struct Case {
    const char* country;
    bool withTiers;
    PlayerCountryTier tier;
    int blockedLevel;
  };
  const Case cases[] = {
      {"US", true, PlayerCountryTier::Tier1, 10}, {"BR", true, PlayerCountryTier::Tier2, 20},
      {"VN", true, PlayerCountryTier::Tier3, 30}, {"ZZ", true, PlayerCountryTier::None, 30},
      {"", true, PlayerCountryTier::None, 30},    {"US", false, PlayerCountryTier::Tier1, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.country) + (c.withTiers ? "" : " without Tiers"));
    restart();
    PlayfabManager& m = installScripted([&](ScriptedBackend& b) {
      b.country = c.country;
      if (c.withTiers) b.titleData["Tiers"] = tiers;
      b.titleData["TierBlockers"] = blockers;
    });
    frames(4);
    // Without "Tiers" in the answer the bundled tiers place the player (US is tier 1 there).
    EXPECT_EQ(m.playerTier, c.tier);
    ASSERT_EQ(m.currentBlockers.size(), 1u);
    EXPECT_EQ(m.currentBlockers[0].levelToBlock, c.blockedLevel);
  }
}

TEST_F(PlayfabManagerTest, VersionCheckCountsMatchesOfThisBuild) {
  struct Case {
    const char* current;
    const char* old;
    int isUpdateShow;
    bool prompt;
  };
  const Case cases[] = {{"1.0.0", "0.9", 1, false}, {"2.0", "1.0.0", 1, false},  {"1.0.0", "1.0.0", 2, false},
                        {"2.0", "0.9", 0, true},    {nullptr, nullptr, 0, true}, {"1.0.0 ", "1.0", 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.current ? c.current : "none");
    restart();
    std::optional<bool> prompt;
    PlayfabManager& m = installScripted([&](ScriptedBackend& b) {
      if (c.current) b.titleData["GameVersionChecker"] = c.current;
      if (c.old) b.titleData["GameVersionCheckerOld"] = c.old;
      b.titleData["Tiers"] = "{}";  // an answer with data even without the version keys
    });
    m.versionCheckHandler = [&](bool open) { prompt = open; };
    frames(4);
    EXPECT_EQ(m.isUpdateShow, c.isUpdateShow);
    ASSERT_TRUE(prompt);
    EXPECT_EQ(*prompt, c.prompt);
  }
}

TEST_F(PlayfabManagerTest, GarbageTitleDataIsRefusedAndTheValuesInForceStay) {
  std::string deep(20000, '[');
  deep += std::string(20000, ']');
  std::string many = R"({"tier3Blocker":[)";
  for (int i = 0; i < 5000; ++i) many += std::string(i ? "," : "") + R"({"levelToBlock":5,"starNeed":1})";
  many += "]}";
  struct Case {
    const char* key;
    std::string value;
  };
  const Case cases[] = {
      {"Tiers", "not json {"},
      {"Tiers", R"({"Tier1":["US"]})"},
      {"Tiers", "[1,2,3]"},
      {"TierBlockers", R"({"tier1Blocker":[{"levelToBlock":"5","starNeed":3}]})"},
      {"TierBlockers", R"({"tier3Blocker":[{"levelToBlock":-3,"starNeed":3}]})"},
      {"TierBlockers", R"({"tier3Blocker":[{"starNeed":3}]})"},
      {"TierBlockers", many},
      {"TierBlockers", deep},
      {"TierAchievements", R"({"tier3Achievements":{}})"},
      {"TierAchievements", R"({"tier3Achievements":[{"Achievement":1,"starNeed":1e40,"levelNeed":2}]})"},
      {"TierAchievements", R"({"tier3Achievements":[7]})"},
      {"GameVersionCheckerOld", std::string(1000, '9')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + ": " + c.value.substr(0, 40));
    restart();
    bv::log::Capture log;
    PlayfabManager& m = installScripted([&](ScriptedBackend& b) {
      b.titleData[c.key] = c.value;
      b.titleData["GameVersionChecker"] = "7.7";  // the rest of the answer still counts
    });
    const PlayfabTiers tiers = m.playfabTiers;
    const PlayfabTierBlockers blockers = m.playfabBlocker;
    const PlayfabTierAchievements achievements = m.playfabAchievements;
    frames(4);
    EXPECT_TRUE(log.contains(std::string("title data '") + c.key + "' refused"));
    EXPECT_EQ(m.playfabTiers, tiers);
    EXPECT_EQ(m.playfabBlocker, blockers);
    EXPECT_EQ(m.playfabAchievements, achievements);
    EXPECT_EQ(m.currentBlockers, m.playfabBlocker.tier3Blocker);
    EXPECT_EQ(m.titleGameVersion, "7.7");
    EXPECT_EQ(m.titleOldGameVersion, "");
  }
}

TEST_F(PlayfabManagerTest, AchievementsOutOfRangeStayLocked) {
  PlayfabManager& m = installScripted([](ScriptedBackend& b) {
    b.titleData["TierAchievements"] =
        R"({"tier3Achievements":[{"Achievement":0,"starNeed":3,"levelNeed":2},{"achievement":1,"starNeed":9}]})";
  });
  frames(4);
  ASSERT_NE(m.AchievementAt(1), nullptr);
  EXPECT_EQ(m.AchievementAt(1)->starNeed, 9);
  EXPECT_EQ(m.AchievementAt(1)->levelNeed, 0) << "a missing member stays 0";
  EXPECT_EQ(m.AchievementAt(2), nullptr);
  EXPECT_EQ(m.AchievementAt(SIZE_MAX), nullptr);
}

TEST_F(PlayfabManagerTest, PlayerDetailsMirrorTheHelpItems) {
  PlayfabManager& m = installScripted([](ScriptedBackend& b) {
    b.userData["playerDetails"] =
        R"({"currentUndoCount":7,"currentHintCount":1,"currentShuffleCount":2,"currentSkipLevelCount":0,)"
        R"("allTimeUndoCount":20,"allTimeHintCount":5,"allTimeShuffleCount":6,"allTimeSkipLevelCount":1})";
  });
  frames(4);
  // The backend's current counts reach the store without a push back.
  EXPECT_EQ(Config::GetCount_ItemHelp(Config::ITEMHELP_TYPE::UNDO), 7);
  EXPECT_EQ(Config::GetCount_ItemHelp(Config::ITEMHELP_TYPE::SUGGEST), 1);
  EXPECT_EQ(fake->count("UpdateUserData"), 0);
  // Raising a count adds to its all-time counter and pushes the record.
  Config::SetCount_ItemHelp(Config::ITEMHELP_TYPE::UNDO, 9);
  frames(3);
  EXPECT_EQ(m.playerDetails.allTimeUndoCount, 22);
  EXPECT_EQ(
      fake->userData["playerDetails"],
      "{\"currentUndoCount\":9,\"currentHintCount\":1,\"currentShuffleCount\":2,\"currentSkipLevelCount\":0,"
      "\"allTimeUndoCount\":22,\"allTimeHintCount\":5,\"allTimeShuffleCount\":6,\"allTimeSkipLevelCount\":"
      "1}");
}

TEST_F(PlayfabManagerTest, StarsAreAddedPerResultAndUpdateStarsKeepsTheFloor) {
  PlayfabManager& m = installScripted();
  frames(4);
  Config::SetLevelStar(1, 3);
  Config::SetLevelStar(1, 3);  // a replay adds its stars again
  Config::SetLevelStar(2, 2);
  frames(8);
  EXPECT_EQ(fake->balances["SR"], 8);
  EXPECT_EQ(m.playerStars, 8);
  fake->balances["SR"] = 1;  // fell below the best results elsewhere
  m.GetStars();
  frames(2);
  m.UpdateStars();
  frames(4);
  EXPECT_EQ(fake->balances["SR"], 5);
}

TEST_F(PlayfabManagerTest, RefusedCurrencyChangesLeaveTheLocalValuesTheTruth) {
  PlayfabManager& m = installScripted();
  frames(4);
  ASSERT_TRUE(m.CoinsSettled());
  fake->currencies.Refuse("CN", {403, "APINotEnabledForGameClientAccess", 1082, "not enabled"});
  fake->ops.clear();
  Config::SetCoin(140, false);
  Config::SetLevelStar(1, 3);
  std::optional<bool> skipped;
  m.TargetLevel(6, [&](bool ok) { skipped = ok; });
  frames(3);
  ASSERT_TRUE(skipped);
  EXPECT_TRUE(*skipped) << "a skip is taken locally";
  EXPECT_EQ(Config::currLevel, 6);
  // Balances are still read, but overwrite nothing on the device.
  fake->balances["CN"] = 999;
  fake->balances["LV"] = 2;
  m.GetVirtualCurrencies();
  m.GetLevel();
  frames(3);
  EXPECT_EQ(m.playerCoins, 999);
  EXPECT_EQ(Config::GetCoin(), 140);
  EXPECT_EQ(Config::currLevel, 6);
  EXPECT_EQ(fake->count("Add"), 0);
  EXPECT_EQ(fake->count("Subtract"), 0);
}

}  // namespace
}  // namespace brightvale
