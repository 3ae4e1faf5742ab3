#include "game/config/player_state.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "game/config/config.h"
#include "tests/engine/store/temp_folder.h"

namespace brightvale {
namespace {

using namespace std::chrono;
using bv::PrefValue;
using HT = Config::ITEMHELP_TYPE;

// Every hand-off as one line, in call order.
class RecordingBackend final : public PlayerBackend {
 public:
  void AddCoins(int a) override { calls.push_back("AddCoins " + std::to_string(a)); }
  void SubstractCoins(int a) override { calls.push_back("SubstractCoins " + std::to_string(a)); }
  void AddStars(int s) override { calls.push_back("AddStars " + std::to_string(s)); }
  void AddAllTimeItemCount(HT t, int a) override {
    calls.push_back("AddAllTime " + std::string(Config::Name(t)) + " " + std::to_string(a));
  }
  void UpdatePlayerData() override { calls.push_back("UpdatePlayerData"); }
  std::vector<std::string> take() { return std::exchange(calls, {}); }
  std::vector<std::string> calls;
};

// 2024-06-10 12:00:00 UTC.
constexpr sys_seconds kNoon{sys_days{year{2024} / 6 / 10} + hours(12)};

class PlayerStateTest : public ::testing::Test {
 protected:
  PlayerStateTest() : clock(kNoon, seconds(0)) {}
  void SetUp() override { open(); }
  void TearDown() override {
    detachPlayerState();
    Config::OnChangeCoin.clear();
    Config::OnChangeStars.clear();
    Config::OnChangeSpin_LastTime.clear();
    Config::levelInPlay = 0;
  }

  void open() {
    bv::StoreOpenResult r = bv::PrefStore::open(dir.path());
    ASSERT_TRUE(r.ok()) << r.message;
    store = std::move(r.store);
    attachPlayerState({store.get(), &backend, &clock});
  }
  // A new run of the program on the same folder: mirrors come from disk again.
  void reopen() {
    detachPlayerState();
    store.reset();
    Config::currCoin = 0;
    Config::currLevel = 1;
    Config::isSound = Config::isMusic = true;
    Config::currDic_LevelStars.clear();
    open();
  }

  bv::test::TempFolder dir;
  std::unique_ptr<bv::PrefStore> store;
  RecordingBackend backend;
  ManualPlayerClock clock;
};

int flagOf(bool b) { return b ? 1 : 0; }

struct KeyCase {
  const char* key;
  int64_t fallback;               // what a fresh install reads
  std::function<int64_t()> read;  // through Config's operation
  std::function<void()> write;    // through Config's operation
  PrefValue stored;               // exactly what the store must then hold
  int64_t readBack;
};

TEST_F(PlayerStateTest, EveryKeyHasItsDefaultAndReadsBackWhatWasWrittenAfterReopen) {
  const int today = 2024 * 10000 + 162;  // 10 June 2024
  const int64_t stamp = Config::GetTimeStamp();
  const KeyCase cases[] = {
      {"coin", 100, [] { return Config::GetCoin(); }, [] { Config::SetCoin(250, true); }, int64_t{250}, 250},
      {"UNDO", 3, [] { return Config::GetCount_ItemHelp(HT::UNDO); },
       [] { Config::SetCount_ItemHelp(HT::UNDO, 7); }, int64_t{7}, 7},
      {"SUGGEST", 4, [] { return Config::GetCount_ItemHelp(HT::SUGGEST); },
       [] { Config::SetCount_ItemHelp(HT::SUGGEST, 0); }, int64_t{0}, 0},
      {"SHUFFLE", 4, [] { return Config::GetCount_ItemHelp(HT::SHUFFLE); },
       [] { Config::SetCount_ItemHelp(HT::SHUFFLE, 9); }, int64_t{9}, 9},
      {"SKIP", 3, [] { return Config::GetCount_ItemHelp(HT::SKIP); },
       [] { Config::SetCount_ItemHelp(HT::SKIP, 1); }, int64_t{1}, 1},
      {"sound", 1,
       [] {
         Config::GetSound();
         return flagOf(Config::isSound);
       },
       [] { Config::SetSound(false); }, int64_t{0}, 0},
      {"music", 1,
       [] {
         Config::GetMusic();
         return flagOf(Config::isMusic);
       },
       [] { Config::SetMusic(false); }, int64_t{0}, 0},
      {"spin_lastTime", 0, [] { return Config::GetSpinLastTime(); }, [] { Config::SetSpin_LastTime(); },
       std::to_string(stamp), stamp},
      {"chest_countStar", 0, [] { return Config::GetChestCountStar(); }, [] { Config::SetChestCountStar(9); },
       int64_t{9}, 9},
      {"levelStar", 0,
       [] {
         Config::GetLevelStar();
         return Config::LevelStar(5);
       },
       [] { Config::SetLevelStar(5, 2); }, std::string(R"(["5_2"])"), 2},
      {"CURR_LEVEL", 1,
       [] {
         Config::GetCurrLevel();
         return Config::currLevel;
       },
       [] { Config::SetCurrLevel(12, false); }, int64_t{12}, 12},
      {"tut_1", 0, [] { return flagOf(Config::GetTut_1_Finished()); }, [] { Config::SetTut_1_Finished(); },
       int64_t{1}, 1},
      {"tut_2", 1, [] { return flagOf(Config::GetTut_2_Finished()); }, [] { Config::SetTut_2_Finished(); },
       int64_t{1}, 1},
      {"tut_3", 0, [] { return flagOf(Config::GetTut_3_Finished()); }, [] { Config::SetTut_3_Finished(); },
       int64_t{1}, 1},
      {"tut_4", 0, [] { return flagOf(Config::GetTut_4_Finished()); }, [] { Config::SetTut_4_Finished(); },
       int64_t{1}, 1},
      {"TUT_NEXTLEVEL_LEVEL1", 0,
       [] { return flagOf(Config::GetTut_Finished(Config::TUT::TUT_NEXTLEVEL_LEVEL1)); },
       [] { Config::SetTut_Finished(Config::TUT::TUT_NEXTLEVEL_LEVEL1); }, int64_t{1}, 1},
      {"TUT_TOUCHSPIN_LEVEL5", 0,
       [] { return flagOf(Config::GetTut_Finished(Config::TUT::TUT_TOUCHSPIN_LEVEL5)); },
       [] { Config::SetTut_Finished(Config::TUT::TUT_TOUCHSPIN_LEVEL5); }, int64_t{1}, 1},
      {"rate", 0, [] { return flagOf(Config::GetRate()); }, [] { Config::SetRate(); }, int64_t{1}, 1},
      {"daily_freecoin", 0, [] { return Config::GetDaily_FreeCoin(); }, [] { Config::SetDaily_FreeCoin(); },
       int64_t{today}, today},
      {"daily_videocoin", 0, [] { return Config::GetDaily_VideoCoin(); },
       [] { Config::SetDaily_VideoCoin(); }, int64_t{today}, today},
      {"daily_videocoin_count", 10, [] { return Config::GetDaily_VideoCoin_Count(); },
       [] { Config::SetDaily_VideoCoin_Count(4); }, int64_t{4}, 4},
      {"daily_freerevive", 0, [] { return Config::GetDaily_FreeRevive(); },
       [] { Config::SetDaily_FreeRevive(); }, int64_t{today}, today},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(c.read(), c.fallback);
    EXPECT_FALSE(store->has(c.key));  // reading never writes
  }
  for (const KeyCase& c : cases) c.write();
  reopen();
  // No key but these, and the markers of changes the backend has not confirmed.
  size_t own = 0;
  for (const auto& [key, value] : store->entries()) own += key.rfind("backend_", 0) != 0;
  EXPECT_EQ(own, std::size(cases));
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.key);
    ASSERT_NE(store->find(c.key), nullptr);
    EXPECT_EQ(*store->find(c.key), c.stored);
    EXPECT_EQ(c.read(), c.readBack);
  }
  // The mirrors were loaded from disk by the reopen alone.
  EXPECT_EQ(Config::currCoin, 250);
  EXPECT_EQ(Config::currLevel, 12);
  EXPECT_FALSE(Config::isSound);
  EXPECT_EQ(Config::LevelStar(5), 2);

  const nlohmann::json printed = nlohmann::json::parse(printPlayerState(*store));
  ASSERT_TRUE(printed.is_object());
  EXPECT_EQ(printed.size(), std::size(cases) + 1);  // every key, and what is stored
  EXPECT_EQ(printed["stored"].size(), store->entries().size());
  EXPECT_EQ(printed["stored"]["coin"], 250);
  EXPECT_EQ(printed["coin"], 250);
  EXPECT_EQ(printed["levelStar"], R"(["5_2"])");
  EXPECT_EQ(printed["spin_lastTime"], std::to_string(stamp));
}

TEST_F(PlayerStateTest, LevelStarKeepsFirstResultOrderAndTheBestStars) {
  Config::SetLevelStar(1, 3);
  Config::SetLevelStar(5, 1);
  Config::SetLevelStar(2, 2);
  Config::SetLevelStar(5, 3);  // better: replaces
  Config::SetLevelStar(1, 2);  // worse: kept at 3, still reported
  EXPECT_EQ(store->getString("levelStar"), R"(["1_3","5_3","2_2"])");
  EXPECT_EQ(backend.take(),
            (std::vector<std::string>{"AddStars 3", "AddStars 1", "AddStars 2", "AddStars 3", "AddStars 2"}));
  reopen();
  EXPECT_EQ(Config::GetCountStars(), 8);
  EXPECT_EQ(Config::LevelStar(3), 0);
  Config::SetLevelStar(3, 1);  // after a reopen the order is still that of first results
  EXPECT_EQ(store->getString("levelStar"), R"(["1_3","5_3","2_2","3_1"])");
}

TEST_F(PlayerStateTest, ChangesAreHandedToTheBackendUnlessTheyCameFromIt) {
  const struct {
    const char* what;
    std::function<void()> act;
    std::vector<std::string> sent;
  } cases[] = {
      {"coins up", [] { Config::SetCoin(150, false); }, {"AddCoins 50"}},
      {"coins down", [] { Config::SetCoin(120, false); }, {"SubstractCoins 30"}},
      {"coins equal", [] { Config::SetCoin(120, false); }, {}},
      {"coins from the backend", [] { Config::SetCoin(900, true); }, {}},
      {"shop coins",
       [] {
         Config::BuySucces_ItemShop({Config::SHOPITEM::COIN, 25, 0});
       },
       {"AddCoins 25"}},
      {"items up",
       [] { Config::SetCount_ItemHelp(HT::SUGGEST, 6); },
       {"AddAllTime SUGGEST 2", "UpdatePlayerData"}},
      {"items down", [] { Config::SetCount_ItemHelp(HT::SUGGEST, 5); }, {"UpdatePlayerData"}},
      {"shop items",
       [] {
         Config::BuySucces_ItemShop({Config::SHOPITEM::UNDO, 2, 100});
       },
       {"AddAllTime UNDO 2", "UpdatePlayerData"}},
      {"level", [] { Config::SetCurrLevel(4, false); }, {}},
  };
  for (const auto& c : cases) {
    c.act();
    EXPECT_EQ(backend.take(), c.sent) << c.what;
  }
  EXPECT_EQ(Config::GetCoin(), 925);
  EXPECT_EQ(Config::currCoin, 925);
  EXPECT_EQ(Config::GetCount_ItemHelp(HT::SUGGEST), 5);
  EXPECT_EQ(Config::GetCount_ItemHelp(HT::UNDO), 5);
}

TEST_F(PlayerStateTest, TheOfflineBackendKeepsTheProfileCounters) {
  OfflinePlayerBackend offline;
  attachPlayerState({store.get(), &offline, &clock});
  Config::SetCount_ItemHelp(HT::SHUFFLE, 10);  // 4 -> 10
  Config::SetCount_ItemHelp(HT::SHUFFLE, 2);
  Config::BuySucces_ItemShop({Config::SHOPITEM::SHUFFLE, 3, 0});
  Config::SetCoin(5000, false);
  EXPECT_EQ(offline.playerDetails().allTimeShuffleCount, 9);
  EXPECT_EQ(offline.playerDetails().allTimeUndoCount, 0);
  EXPECT_EQ(Config::GetCoin(), 5000);
}

TEST_F(PlayerStateTest, CapsAndRules) {
  Config::SetChestCountStar(20);
  EXPECT_EQ(Config::GetChestCountStar(), 15);
  Config::SetChestCountStar(15);
  EXPECT_EQ(Config::GetChestCountStar(), 15);

  Config::SetDaily_VideoCoin_Count(2);
  Config::SetDaily_VideoCoin_AddCount();
  EXPECT_EQ(Config::GetDaily_VideoCoin_Count(), 1);
  Config::SetDaily_VideoCoin_AddCount();
  Config::SetDaily_VideoCoin_AddCount();  // no claims left: stays at zero
  EXPECT_EQ(Config::GetDaily_VideoCoin_Count(), 0);

  Config::currLevel = 7;
  Config::SetCurrLevel(5, false);
  EXPECT_EQ(Config::currLevel, 7);
  Config::SetCurrLevel(5, true);  // the backend may lower it
  EXPECT_EQ(Config::currLevel, 5);
  EXPECT_EQ(store->getInt("CURR_LEVEL"), 5);

  // Never a negative count on disk (it would read back as damaged), never an overflow.
  bv::log::Capture logged;
  Config::SetCount_ItemHelp(HT::UNDO, -3);
  EXPECT_EQ(store->getInt("UNDO"), 0);
  Config::SetCoin(-5, false);
  EXPECT_EQ(store->getInt("coin"), 0);
  EXPECT_EQ(Config::currCoin, 0);
  EXPECT_TRUE(logged.contains("'coin' cannot hold -5")) << logged.text();
  Config::SetCoin(INT_MAX - 1, true);
  Config::BuySucces_ItemShop({Config::SHOPITEM::COIN, 1000, 0});
  EXPECT_EQ(Config::GetCoin(), INT_MAX);

  Config::SetLevelStar(3, 4);  // no such star count
  Config::SetLevelStar(0, 2);
  EXPECT_FALSE(store->has("levelStar"));

  Config::levelInPlay = 2;
  EXPECT_FALSE(Config::CheckTutorial_2());  // the undo tutorial counts as finished
  Config::levelInPlay = 3;
  EXPECT_TRUE(Config::CheckTutorial_3());
  EXPECT_FALSE(Config::CheckTutorial_1());
  Config::SetTut_3_Finished();
  EXPECT_FALSE(Config::CheckTutorial_3());
  EXPECT_TRUE(Config::CheckDaily_FreeRevive());
}

TEST_F(PlayerStateTest, EventsFireOncePerChangeWithTheNewValue) {
  std::vector<int> coins, stars;
  int spins = 0;
  Config::OnChangeCoin.add([&](int c) { coins.push_back(c); });
  const auto starId = Config::OnChangeStars.add([&](int s) { stars.push_back(s); });
  Config::OnChangeSpin_LastTime.add([&] { ++spins; });

  Config::SetCoin(150, false);
  Config::SetCoin(90, true);
  Config::BuySucces_ItemShop({Config::SHOPITEM::COIN, 10, 0});
  Config::BuySucces_ItemShop({Config::SHOPITEM::UNDO, 1, 0});  // no coin change
  Config::SetCount_ItemHelp(HT::SKIP, 8);
  Config::SetLevelStar(1, 3);
  EXPECT_EQ(coins, (std::vector<int>{150, 90, 100}));

  Config::SetStars(42);
  EXPECT_EQ(stars, (std::vector<int>{42}));
  Config::OnChangeStars.remove(starId);
  Config::SetStars(43);  // no subscriber: nothing, and safe
  EXPECT_EQ(stars, (std::vector<int>{42}));
  EXPECT_EQ(spins, 0);
  Config::SetSpin_LastTime();
  EXPECT_EQ(spins, 1);
}

TEST_F(PlayerStateTest, TimeStampsCountWholeSecondsFrom2020Utc) {
  const sys_seconds epoch{sys_days{year{2020} / 1 / 1}};
  const struct {
    PlayerClock::TimePoint at;
    int64_t stamp;
  } cases[] = {
      {epoch, 0},
      {epoch + milliseconds(1999), 1},
      {epoch - milliseconds(500), 0},  // toward zero
      {epoch - milliseconds(1500), -1},
      {kNoon, 140184000},  // 1622 days and 12 hours
  };
  clock.SetUtcOffset(hours(9));  // stamps are UTC whatever the zone
  for (const auto& c : cases) {
    clock.Set(c.at);
    EXPECT_EQ(Config::GetTimeStamp(), c.stamp);
  }
}

TEST_F(PlayerStateTest, TheSpinWaitsStrictlyMoreThanADay) {
  clock.Set(kNoon);
  Config::SetSpin_LastTime();
  clock.Advance(seconds(86400));
  EXPECT_FALSE(Config::CheckSpinAvaiable());
  clock.Advance(seconds(1));
  EXPECT_TRUE(Config::CheckSpinAvaiable());
}

TEST(FormatTime, HoursAreNotWrappedAndEveryFieldHasTwoDigits) {
  const struct {
    int64_t seconds;
    const char* text;
  } cases[] = {
      {0, "00:00:00"},
      {59, "00:00:59"},
      {3725, "01:02:05"},
      {86399, "23:59:59"},
      {25 * 3600 + 61, "25:01:01"},
      {360000, "100:00:00"},
      {-5, "00:00:00"},
  };
  for (const auto& c : cases) EXPECT_EQ(Config::FormatTime(c.seconds), c.text) << c.seconds;
}

TEST_F(PlayerStateTest, DailyLimitsResetAtLocalMidnightNotUtc) {
  const struct {
    const char* what;
    std::function<void()> take;
    std::function<bool()> available;
  } features[] = {
      {"free coins", [] { Config::SetDaily_FreeCoin(); }, [] { return Config::CheckDaily_FreeCoin(); }},
      {"video coins", [] { Config::SetDaily_VideoCoin(); }, [] { return Config::CheckDaily_VideoCoin(); }},
  };
  // New Year's Eve in a leap year at UTC+05:30: local midnight is 18:30 UTC.
  const seconds offset = hours(5) + minutes(30);
  const sys_seconds localMidnight = sys_days{year{2025} / 1 / 1} - offset;
  for (const auto& f : features) {
    SCOPED_TRACE(f.what);
    clock.SetUtcOffset(offset);
    clock.Set(localMidnight - hours(20));  // 04:00 local, 31 December
    EXPECT_TRUE(f.available());            // never taken
    f.take();
    EXPECT_FALSE(f.available());
    clock.Set(sys_days{year{2024} / 12 / 31});  // a new UTC day (05:30 local), same local day
    EXPECT_FALSE(f.available());
    EXPECT_EQ(Config::GetCurrDayTime(), 20240366);
    clock.Set(localMidnight - seconds(1));
    EXPECT_FALSE(f.available());
    clock.Set(localMidnight);
    EXPECT_EQ(Config::GetCurrDayTime(), 20250001);
    EXPECT_TRUE(f.available());
    reopen();  // the stamp was saved, not just held
    EXPECT_TRUE(f.available());
    f.take();
    EXPECT_FALSE(f.available());
  }
}

TEST(DayNumber, IsYearTimesTenThousandPlusDayOfYear) {
  const struct {
    sys_days date;
    int day;
  } cases[] = {
      {sys_days{year{2024} / 2 / 1}, 20240032},
      {sys_days{year{2023} / 12 / 31}, 20230365},
      {sys_days{year{2024} / 12 / 31}, 20240366},
      {sys_days{year{2025} / 1 / 1}, 20250001},
  };
  for (const auto& c : cases) {
    ManualPlayerClock clock(c.date, seconds(0));
    EXPECT_EQ(LocalDayNumber(clock, clock.Now()), c.day);
  }
  // The system clock takes the zone's offset (POSIX TZ: "XYZ-3" is UTC+3).
  const char* oldTz = std::getenv("TZ");
  const std::string saved = oldTz ? oldTz : "";
  setenv("TZ", "XYZ-3", 1);
  tzset();
  SystemPlayerClock system;
  const sys_seconds lateUtc = sys_days{year{2024} / 3 / 1} - hours(2);  // 22:00 UTC, 01:00 local next day
  EXPECT_EQ(system.UtcOffset(lateUtc), hours(3));
  EXPECT_EQ(LocalDayNumber(system, lateUtc), 20240061);
  if (oldTz)
    setenv("TZ", saved.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

}  // namespace
}  // namespace brightvale
