// Kill test: a child process makes scripted changes and reports each acknowledged one;
// it is killed with SIGKILL at a random moment (during open, between writes, inside a
// commit), then the store must open cleanly, pass sqlite's integrity check and hold
// every acknowledged change. At most one change, the one in flight, may or may not be
// there. Rounds share one folder, so recovery of a log left by a killed writer is
// exercised every round.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/store/pref_store.h"
#include "tests/engine/store/fault_script.h"
#include "tests/engine/store/kill_child.h"
#include "tests/engine/store/temp_folder.h"

extern char** environ;

namespace bv {
namespace {

using test::faultOp;
using test::TempFolder;

class Child : public test::Child {
 public:
  Child(const std::filesystem::path& folder, uint64_t seed)
      : test::Child(BV_STORE_FAULT_CHILD, {folder.string(), std::to_string(seed), "100000000"}) {}
};

PrefStore::Map apply(PrefStore::Map state, uint64_t seed, uint64_t count) {
  for (uint64_t i = 0; i < count; ++i) {
    test::FaultOp op = faultOp(seed, i);
    state.insert_or_assign(std::move(op.key), std::move(op.value));
  }
  return state;
}

TEST(StoreFault, EveryAcknowledgedChangeSurvivesSigkill) {
  const int rounds = test::envInt("BV_STORE_FAULT_ROUNDS", 200);
  const uint64_t baseSeed = static_cast<uint64_t>(test::envInt("BV_STORE_FAULT_SEED", 20241222));
  std::mt19937_64 rng(baseSeed);
  TempFolder dir;
  PrefStore::Map model;
  size_t totalAcks = 0, inFlightLanded = 0;

  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round) + ", BV_STORE_FAULT_SEED=" + std::to_string(baseSeed));
    const uint64_t seed = baseSeed * 7919 + static_cast<uint64_t>(round);
    Child child(dir.path(), seed);
    ASSERT_TRUE(child.started());
    // Mostly mid-run; now and then at once, while the child is still opening the file.
    const size_t target = rng() % 8 == 0 ? 0 : rng() % 24;
    ASSERT_TRUE(child.readUntil(target)) << "the child stopped before it was killed";
    volatile uint64_t sink = 0;  // a busy wait of random length moves the kill inside a write
    for (uint64_t spin = rng() % 200000; spin > 0; --spin) sink = spin;
    (void)sink;
    const int status = child.killAndDrain();
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "child ended by itself, status " << status;
    const std::vector<uint64_t>& acks = child.acks();
    for (size_t i = 0; i < acks.size(); ++i) ASSERT_EQ(acks[i], i);
    totalAcks += acks.size();

    log::Capture logged;
    StoreOpenResult r = PrefStore::open(dir.path());
    ASSERT_TRUE(r.ok()) << r.message;
    ASSERT_TRUE(r.movedAside.empty()) << logged.text();
    ASSERT_EQ(r.store->integrityCheck(), "ok");
    const PrefStore::Map acknowledged = apply(model, seed, acks.size());
    const PrefStore::Map withInFlight = apply(model, seed, acks.size() + 1);
    const PrefStore::Map& actual = r.store->entries();
    if (actual == withInFlight && actual != acknowledged) ++inFlightLanded;
    ASSERT_TRUE(actual == acknowledged || actual == withInFlight)
        << acks.size() << " changes acknowledged; the store holds " << actual.size() << " keys";
    model = actual;
  }
  // The kills must really have landed between and during writes, not only at start-up.
  EXPECT_GT(totalAcks, static_cast<size_t>(rounds) * 4);
  RecordProperty("acknowledged", static_cast<int>(totalAcks));
  RecordProperty("in_flight_landed", static_cast<int>(inFlightLanded));
}

TEST(StoreFault, ASecondProcessIsRefusedWhileTheFirstRuns) {
  TempFolder dir;
  Child child(dir.path(), 1);
  ASSERT_TRUE(child.started());
  ASSERT_TRUE(child.readUntil(1));
  StoreOpenResult r = PrefStore::open(dir.path());
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.error, StoreError::Locked);
  EXPECT_NE(r.message.find("pid " + std::to_string(child.pid())), std::string::npos) << r.message;
  child.killAndDrain();
  // The kernel dropped the dead child's lock: no stale lock file blocks the next start.
  StoreOpenResult after = PrefStore::open(dir.path());
  EXPECT_TRUE(after.ok()) << after.message;
}

}  // namespace
}  // namespace bv
