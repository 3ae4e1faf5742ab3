// Kill test of whole player actions: a child runs claims and purchases and is killed with
// SIGKILL at random moments, often inside a commit. After every kill the save must hold
// a whole number of actions (each one entirely or not at all): the acknowledged ones, and
// at most the one in flight. Coins never go below zero and the level never goes back.

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>

#include "game/config/player_state.h"
#include "tests/engine/store/kill_child.h"
#include "tests/engine/store/temp_folder.h"
#include "tests/game/config/action_kill_script.h"

namespace brightvale {
namespace {

TEST(PlayerActionKill, EveryKillLeavesWholeActions) {
  const int rounds = bv::test::envInt("BV_ACTION_KILL_ROUNDS", 200);
  const uint64_t baseSeed = static_cast<uint64_t>(bv::test::envInt("BV_ACTION_KILL_SEED", 20261226));
  std::mt19937_64 rng(baseSeed);
  bv::test::TempFolder dir;
  uint64_t done = 0;
  int64_t lastLevel = 1;
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round) + ", BV_ACTION_KILL_SEED=" + std::to_string(baseSeed));
    bv::test::Child child(BV_ACTION_KILL_CHILD, {dir.path().string()});
    ASSERT_TRUE(child.started());
    const size_t target = rng() % 8 == 0 ? 0 : rng() % 12;
    ASSERT_TRUE(child.readUntil(target)) << "the child stopped before it was killed";
    volatile uint64_t sink = 0;  // a busy wait of random length moves the kill inside a commit
    for (uint64_t spin = rng() % 200000; spin > 0; --spin) sink = spin;
    (void)sink;
    child.killAndDrain();
    const size_t acks = child.acks().size();

    PlayerStateOpenResult opened = openPlayerState(dir.path());
    ASSERT_TRUE(opened.ok()) << opened.error;
    const test::KillState now = test::ReadKillState();
    const uint64_t n = test::DoneSoFar(now);
    EXPECT_EQ(now, test::ExpectedAfter(n)) << "a half-stored action after " << n;
    EXPECT_TRUE(n == done + acks || n == done + acks + 1) << n << " stored, " << done << " + " << acks;
    EXPECT_GE(now.coin, 0);
    EXPECT_GE(now.level, lastLevel);
    done = n;
    lastLevel = now.level;
  }
  RecordProperty("actions", static_cast<int>(done));
}

}  // namespace
}  // namespace brightvale
