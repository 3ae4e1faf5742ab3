#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/base/log.h"
#include "game/config/config.h"
#include "game/config/player_state.h"
#include "tests/engine/store/temp_folder.h"

namespace brightvale {
namespace {

using bv::PrefValue;
using HT = Config::ITEMHELP_TYPE;

struct BadValue {
  const char* key;
  PrefValue stored;
  std::function<int64_t()> read;
  int64_t fallback;
};

int flagOf(bool b) { return b ? 1 : 0; }

TEST(PlayerStateCorruption, ABadValueIsLoggedOnceWithItsKeyAndReadsAsThatKeysDefault) {
  const BadValue cases[] = {
      {"coin", std::string("lots"), [] { return Config::GetCoin(); }, 100},
      {"coin", int64_t{1} << 40, [] { return Config::GetCoin(); }, 100},
      {"coin", int64_t{-20}, [] { return Config::GetCoin(); }, 100},
      {"UNDO", int64_t{-2}, [] { return Config::GetCount_ItemHelp(HT::UNDO); }, 3},
      {"SHUFFLE", std::string("4"), [] { return Config::GetCount_ItemHelp(HT::SHUFFLE); }, 4},
      {"CURR_LEVEL", int64_t{0},
       [] {
         Config::GetCurrLevel();
         return Config::currLevel;
       },
       1},
      {"chest_countStar", int64_t{-1}, [] { return Config::GetChestCountStar(); }, 0},
      {"daily_videocoin_count", std::string("x"), [] { return Config::GetDaily_VideoCoin_Count(); }, 10},
      {"sound", std::string("on"),
       [] {
         Config::GetSound();
         return flagOf(Config::isSound);
       },
       1},
      {"tut_2", std::string(""), [] { return flagOf(Config::GetTut_2_Finished()); }, 1},
      {"spin_lastTime", std::string("12x"), [] { return Config::GetSpinLastTime(); }, 0},
      {"spin_lastTime", std::string(""), [] { return Config::GetSpinLastTime(); }, 0},
      {"spin_lastTime", int64_t{5}, [] { return Config::GetSpinLastTime(); }, 0},
      {"levelStar", std::string("{not json"),
       [] {
         Config::GetLevelStar();
         return Config::GetCountStars();
       },
       0},
      {"levelStar", int64_t{3},
       [] {
         Config::GetLevelStar();
         return Config::GetCountStars();
       },
       0},
  };
  for (const BadValue& c : cases) {
    SCOPED_TRACE(
        std::string(c.key) + " = " +
        (c.stored.index() == 0 ? std::to_string(std::get<0>(c.stored)) : '"' + std::get<1>(c.stored) + '"'));
    bv::test::TempFolder dir;
    bv::StoreOpenResult r = bv::PrefStore::open(dir.path());
    ASSERT_TRUE(r.ok()) << r.message;
    bv::PrefStore& store = *r.store;
    const bool spinCase = std::string(c.key) == "spin_lastTime";
    auto put = [&store](const char* key, const PrefValue& v) {
      if (v.index() == 0)
        store.setInt(key, std::get<0>(v));
      else
        store.setString(key, std::get<1>(v));
    };
    put("SKIP", int64_t{9});  // good neighbours
    if (!spinCase) put("spin_lastTime", std::string("777"));
    put(c.key, c.stored);

    bv::log::Capture logged;
    attachPlayerState({&store, nullptr, nullptr});  // attaching reads the mirrors already
    EXPECT_EQ(c.read(), c.fallback);
    EXPECT_EQ(c.read(), c.fallback);
    EXPECT_EQ(logged.lines(), 1) << logged.text();
    EXPECT_TRUE(logged.contains(std::string("'") + c.key + "'")) << logged.text();
    EXPECT_EQ(Config::GetCount_ItemHelp(HT::SKIP), 9);
    if (!spinCase) {
      EXPECT_EQ(Config::GetSpinLastTime(), 777);
    }
    EXPECT_EQ(*store.find(c.key), c.stored);  // a read never repairs behind the player's back
    detachPlayerState();
  }
}

TEST(PlayerStateCorruption, DamagedStarResultsKeepEveryReadableEntry) {
  const struct {
    const char* stored;
    std::map<int, int> kept;
    bool logged;
  } cases[] = {
      {R"(["1_3","2_2","5_1"])", {{1, 3}, {2, 2}, {5, 1}}, false},
      {R"([])", {}, false},
      {R"(["1_3","oops",7,"2_x","0_2","4_9","-3_1","3_1","1_2"])", {{1, 3}, {3, 1}, {4, 3}}, true},
      {R"(["3_4","2_1"])", {{3, 3}, {2, 1}}, true},     // above 3 stars: read as 3, the rest kept
      {R"(["1_3","2_2","5_)", {{1, 3}, {2, 2}}, true},  // cut off mid-write by another tool
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    bv::test::TempFolder dir;
    bv::StoreOpenResult r = bv::PrefStore::open(dir.path());
    ASSERT_TRUE(r.ok());
    r.store->setString("levelStar", c.stored);
    bv::log::Capture logged;
    attachPlayerState({r.store.get(), nullptr, nullptr});
    EXPECT_EQ(Config::currDic_LevelStars, c.kept);
    EXPECT_EQ(logged.contains("'levelStar'"), c.logged) << logged.text();
    detachPlayerState();
  }
}

TEST(PlayerStateOpen, OpensAttachesAndRefusesASecondCopy) {
  bv::test::TempFolder dir;
  {
    PlayerStateOpenResult first = openPlayerState(dir.path());
    ASSERT_TRUE(first.ok()) << first.error;
    EXPECT_EQ(attachedPlayerState().store, &first.state->store());
    Config::SetCoin(340, false);  // offline: nothing sent, saved at once

    PlayerStateOpenResult second = openPlayerState(dir.path());
    EXPECT_FALSE(second.ok());
    EXPECT_NE(second.error.find("in use by another running copy"), std::string::npos) << second.error;
    EXPECT_EQ(attachedPlayerState().store, &first.state->store());  // the refusal detached nothing
  }
  EXPECT_EQ(attachedPlayerState().store, nullptr);
  Config::currCoin = 0;
  PlayerStateOpenResult again = openPlayerState(dir.path());
  ASSERT_TRUE(again.ok()) << again.error;
  EXPECT_EQ(Config::currCoin, 340);  // the mirror is loaded on open
  const nlohmann::json printed = nlohmann::json::parse(printPlayerState(again.state->store()));
  EXPECT_EQ(printed["coin"], 340);
  EXPECT_EQ(printed["UNDO"], 3) << "an absent key shows the default the game uses";
  EXPECT_EQ(printed["stored"], nlohmann::json({{"backend_coinsAhead", 1}, {"coin", 340}}));
}

TEST(PlayerStateOpen, AnUnwritableFolderIsAnErrorLine) {
  bv::test::TempFolder dir;
  bv::test::writeFile(dir / "file", "x");
  PlayerStateOpenResult r = openPlayerState(dir / "file" / "data");
  EXPECT_FALSE(r.ok());
  EXPECT_NE(r.error.find((dir / "file" / "data").string()), std::string::npos) << r.error;
  EXPECT_EQ(r.error.find('\n'), std::string::npos);
  EXPECT_EQ(attachedPlayerState().store, nullptr);
}

TEST(PlayerStateOpen, PrintStateCopesWithBytesThatAreNotUtf8) {
  bv::test::TempFolder dir;
  bv::StoreOpenResult r = bv::PrefStore::open(dir.path());
  ASSERT_TRUE(r.ok());
  r.store->setString("odd", std::string("\xff\xfe", 2));
  r.store->setInt("coin", 5);
  const nlohmann::json printed = nlohmann::json::parse(printPlayerState(*r.store));
  EXPECT_EQ(printed["coin"], 5);
  EXPECT_TRUE(printed["stored"]["odd"].is_string());
}

TEST(PlayerStateDetached, ReadsDefaultsAndWritesAreDroppedWithALogLine) {
  detachPlayerState();
  EXPECT_EQ(Config::GetCoin(), 100);
  EXPECT_EQ(Config::GetCount_ItemHelp(HT::SUGGEST), 4);
  Config::SetCoin(7, false);
  EXPECT_EQ(Config::currCoin, 7);
  EXPECT_EQ(Config::GetCoin(), 100);
  Config::currCoin = 0;
  Config::OnChangeCoin.clear();
}

}  // namespace
}  // namespace brightvale
