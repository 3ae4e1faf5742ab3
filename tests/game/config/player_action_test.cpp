// Every multi-value player action against a store whose next commit fails: nothing the
// action did may be kept (disk, mirrors, events, backend hand-offs), the failure is
// reported once, and the same action succeeds once the fault clears.

#include "game/config/player_action.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "game/config/config.h"
#include "game/config/player_state.h"
#include "tests/engine/store/temp_folder.h"

namespace brightvale {
namespace {

using namespace std::chrono;
using HT = Config::ITEMHELP_TYPE;
using SI = Config::SHOPITEM;

class CountingBackend final : public PlayerBackend {
 public:
  void AddCoins(int) override { ++calls; }
  void SubstractCoins(int) override { ++calls; }
  void AddStars(int) override { ++calls; }
  void AddAllTimeItemCount(HT, int) override { ++calls; }
  void UpdatePlayerData() override { ++calls; }
  int calls = 0;
};

struct Mirrors {
  int coin, level;
  bool sound;
  std::map<int, int> stars;
  bool operator==(const Mirrors&) const = default;
};

Mirrors mirrors() {
  return {Config::currCoin, Config::currLevel, Config::isSound, Config::currDic_LevelStars};
}

struct ActionCase {
  const char* name;
  std::function<void()> body;  // the stores the game's action makes, in its order
};

void grant(SI kind, int count) { Config::BuySucces_ItemShop({kind, count, 0}); }

const ActionCase kActions[] = {
    {"shop coin-priced row",
     [] {
       Config::SetCoin(Config::currCoin - 100, false);
       grant(SI::UNDO, 1);
     }},
    {"shop coins row", [] { grant(SI::COIN, 500); }},
    {"daily free coins",
     [] {
       Config::SetDaily_FreeCoin();
       grant(SI::COIN, 50);
     }},
    {"video coins",
     [] {
       Config::SetDaily_FreeCoin();
       Config::SetDaily_VideoCoin_AddCount();
       grant(SI::COIN, 100);
     }},
    {"new day of video claims",
     [] {
       Config::SetDaily_VideoCoin();
       Config::SetDaily_VideoCoin_Count(Config::DAILY_VIDEOCOIN_MAX);
     }},
    {"help-item purchase",
     [] {
       Config::SetCoin(Config::GetCoin() - 100, false);
       grant(SI::SHUFFLE, 1);
     }},
    {"revive for coins", [] { Config::SetCoin(Config::GetCoin() - Config::PRICE_COIN_REVIVE, false); }},
    {"win claim",
     [] {
       Config::SetCoin(Config::GetCoin() + 15, false);
       Config::SetLevelStar(7, 3);
       Config::SetChestCountStar(Config::GetChestCountStar() + 3);
     }},
    {"chest and reward lists",
     [] {
       grant(SI::COIN, 20);
       grant(SI::SUGGEST, 2);
     }},
    {"paid spin",
     [] {
       Config::SetCoin(Config::currCoin - Config::SPIN_PRICE, false);
       grant(SI::UNDO, 2);
     }},
    {"free spin",
     [] {
       Config::SetSpin_LastTime();
       grant(SI::COIN, 30);
     }},
    {"skip item",
     [] {
       Config::SetCurrLevel(Config::currLevel + 1, false);
       Config::SetCount_ItemHelp(HT::SKIP, Config::GetCount_ItemHelp(HT::SKIP) - 1);
     }},
    {"level won", [] { Config::SetCurrLevel(Config::currLevel + 1, false); }},
    {"achievement flag",
     [] {
       const bv::PrefValue* v = ReadPlayerValue("Achievement2");
       WritePlayerValue("Achievement2", int64_t{v ? 1 - std::get<int64_t>(*v) : 1});
     }},
    {"settings", [] { Config::SetSound(!Config::isSound); }},
};

class PlayerActionFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    bv::StoreOpenResult r = bv::PrefStore::open(dir.path());
    ASSERT_TRUE(r.ok()) << r.message;
    store = std::move(r.store);
    store->setInt("coin", 1000);
    store->setInt("CURR_LEVEL", 6);
    store->setString("levelStar", R"(["7_1"])");
    attachPlayerState({store.get(), &backend, &clock});
    failures = OnPlayerSaveFailed().add([this](const PlayerSaveFailure& f) { failed.push_back(f); });
    coins = Config::OnChangeCoin.add([this](int) { ++coinEvents; });
  }
  void TearDown() override {
    OnPlayerSaveFailed().remove(failures);
    Config::OnChangeCoin.remove(coins);
    detachPlayerState();
  }

  bv::test::TempFolder dir;
  std::unique_ptr<bv::PrefStore> store;
  CountingBackend backend;
  ManualPlayerClock clock{sys_seconds{sys_days{year{2024} / 6 / 10}}, seconds(0)};
  std::vector<PlayerSaveFailure> failed;
  int failures = 0, coins = 0, coinEvents = 0;
};

TEST_F(PlayerActionFaults, AFailedCommitKeepsNothingAndARetrySucceeds) {
  for (const int code : {13 /* SQLITE_FULL */, 8 /* SQLITE_READONLY */}) {
    clock.Advance(days{1});  // the day-stamped actions have something to change again
    for (const ActionCase& a : kActions) {
      SCOPED_TRACE(std::string(a.name) + ", code " + std::to_string(code));
      const bv::PrefStore::Map before = store->entries();
      const Mirrors m = mirrors();
      const int calls = backend.calls, events = coinEvents;
      failed.clear();
      store->setCommitFault({store->commitCount() + 1, 1, code});
      bv::log::Capture logged;
      EXPECT_FALSE(RunPlayerAction(a.name, a.body));
      EXPECT_EQ(store->entries(), before);
      EXPECT_EQ(mirrors(), m);
      EXPECT_EQ(backend.calls, calls) << "nothing is sent for what was not kept";
      EXPECT_EQ(coinEvents, events);
      ASSERT_EQ(failed.size(), 1u);
      EXPECT_EQ(failed[0].action, a.name);
      EXPECT_EQ(failed[0].result.code, code);
      EXPECT_TRUE(logged.contains(a.name)) << logged.text();

      // The fault has cleared: the same action is kept whole, once.
      EXPECT_TRUE(RunPlayerAction(a.name, a.body));
      EXPECT_NE(store->entries(), before);
      EXPECT_EQ(failed.size(), 1u);
      // A new run reads exactly what this one holds.
      const bv::PrefStore::Map kept = store->entries();
      detachPlayerState();
      store.reset();
      bv::StoreOpenResult r = bv::PrefStore::open(dir.path());
      ASSERT_TRUE(r.ok());
      store = std::move(r.store);
      EXPECT_EQ(store->entries(), kept);
      attachPlayerState({store.get(), &backend, &clock});
    }
  }
}

TEST_F(PlayerActionFaults, SpendingIsMeasuredFromMemoryOnAFullDisk) {
  // Every save fails: the balance must stay what was last stored, not drift down.
  store->setCommitFault({store->commitCount() + 1, 0});
  for (int i = 0; i < 13; ++i) Config::SetCoin(Config::currCoin - 100, false);
  EXPECT_EQ(Config::currCoin, 1000);
  store->setCommitFault({});
  Config::SetCoin(Config::currCoin - 100, false);
  EXPECT_EQ(Config::currCoin, 900);
  EXPECT_EQ(store->getInt("coin"), 900);
}

TEST_F(PlayerActionFaults, ReadsInsideAnActionSeeItsOwnStagedValues) {
  bool saw = false;
  EXPECT_TRUE(RunPlayerAction("nested", [&] {
    Config::SetCount_ItemHelp(HT::UNDO, 9);
    RunPlayerAction("inner", [] { grant(SI::UNDO, 1); });
    saw = Config::GetCount_ItemHelp(HT::UNDO) == 10 && !store->getInt("UNDO");
  }));
  EXPECT_TRUE(saw) << "staged, not yet on disk";
  EXPECT_EQ(store->getInt("UNDO"), 10);
}

}  // namespace
}  // namespace brightvale
