#include "game/backend/title_records.h"

#include <gtest/gtest.h>
#include <rapidcheck/gtest.h>

#include <climits>
#include <nlohmann/json.hpp>
#include <string>

#include "game/config/config.h"

namespace brightvale {
namespace {

using nlohmann::json;

// A member value of any JSON kind, biased towards the edges of the ranges.
json anyValue() {
  switch (*rc::gen::inRange(0, 7)) {
    case 0:
      return *rc::gen::inRange(-5, 5);
    case 1:
      return *rc::gen::inRange(0, 3 * Config::MAX_LEVEL + 2);
    case 2:
      return *rc::gen::arbitrary<int64_t>();
    case 3:
      return *rc::gen::arbitrary<double>();
    case 4:
      return *rc::gen::arbitrary<std::string>();
    case 5:
      return nullptr;
    default:
      return json::array({1});
  }
}

json anyBlockers() {
  json doc = json::object();
  for (const char* tier : {"tier1Blocker", "Tier2blocker", "tier3Blocker"}) {
    if (*rc::gen::inRange(0, 4) == 0) continue;  // a missing tier
    json arr = json::array();
    const int n = *rc::gen::inRange(0, 6);
    for (int i = 0; i < n; ++i) {
      json e = json::object();
      if (*rc::gen::inRange(0, 5)) e["levelToBlock"] = anyValue();
      if (*rc::gen::inRange(0, 5)) e["STARNEED"] = anyValue();
      arr.push_back(e);
    }
    doc[tier] = arr;
  }
  return doc;
}

// Accepted records hold only values in their ranges; refused text leaves the output alone.
RC_GTEST_PROP(TitleRecords, BlockersAreAcceptedOnlyInRangeAndRefusedWhole, ()) {
  const json doc = anyBlockers();
  PlayfabTierBlockers out;
  out.tier1Blocker = {{77, 7}};
  const PlayfabTierBlockers before = out;
  const std::string why = ReadTierBlockers(doc.dump(-1, ' ', false, json::error_handler_t::replace), out);
  if (!why.empty()) {
    RC_ASSERT(out == before);
    return;
  }
  for (const auto* list : {&out.tier1Blocker, &out.tier2Blocker, &out.tier3Blocker})
    for (const PlayfabBlocker& b : *list) {
      RC_ASSERT(b.levelToBlock >= 1 && b.levelToBlock <= Config::MAX_LEVEL);
      RC_ASSERT(b.starNeed >= 0 && b.starNeed <= 3 * Config::MAX_LEVEL);
    }
  RC_ASSERT(out.tier2Blocker.size() == (doc.contains("Tier2blocker") ? doc["Tier2blocker"].size() : 0u));
}

RC_GTEST_PROP(TitleRecords, AnyTextIsReadOrRefusedWithoutHarm, (const std::string& text)) {
  PlayfabTiers t;
  PlayfabTierBlockers b;
  PlayfabTierAchievements a;
  PlayfabPlayerDetails d;
  std::string v;
  ReadTiers(text, t);
  ReadTierBlockers(text, b);
  ReadTierAchievements(text, a);
  ReadPlayerDetails(text, d);
  ReadVersion(text, v);
  RC_SUCCEED();
}

RC_GTEST_PROP(TitleRecords, PlayerDetailsReadBackAsWritten, ()) {
  PlayfabPlayerDetails d;
  for (int* f : {&d.currentUndoCount, &d.currentHintCount, &d.currentShuffleCount, &d.currentSkipLevelCount,
                 &d.allTimeUndoCount, &d.allTimeHintCount, &d.allTimeShuffleCount, &d.allTimeSkipLevelCount})
    *f = *rc::gen::inRange(0, INT_MAX);
  PlayfabPlayerDetails back;
  RC_ASSERT(ReadPlayerDetails(d.ToJson(), back).empty());
  RC_ASSERT(back == d);
}

TEST(TitleRecords, PlayerDetailsRefuseNegativeAndMistypedCounts) {
  const char* bad[] = {R"({"currentUndoCount":-1})",
                       R"({"allTimeHintCount":"4"})",
                       R"({"currentSkipLevelCount":1.5})",
                       R"({"currentUndoCount":99999999999})",
                       "[]",
                       ""};
  for (const char* text : bad) {
    PlayfabPlayerDetails d;
    d.currentUndoCount = 5;
    EXPECT_FALSE(ReadPlayerDetails(text, d).empty()) << text;
    EXPECT_EQ(d.currentUndoCount, 5) << text;
  }
}

}  // namespace
}  // namespace brightvale
