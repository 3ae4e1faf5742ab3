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
#include "tests/engine/store/temp_folder.h"

extern char** environ;

namespace bv {
namespace {

using test::faultOp;
using test::TempFolder;

class Child {
 public:
  Child(const std::filesystem::path& folder, uint64_t seed) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    const std::string folderArg = folder.string(), seedArg = std::to_string(seed), countArg = "100000000";
    std::vector<char*> argv = {const_cast<char*>(BV_STORE_FAULT_CHILD), const_cast<char*>(folderArg.c_str()),
                               const_cast<char*>(seedArg.c_str()), const_cast<char*>(countArg.c_str()),
                               nullptr};
    if (posix_spawn(&pid_, BV_STORE_FAULT_CHILD, &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    out_ = fds[0];
  }
  ~Child() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
    if (out_ >= 0) ::close(out_);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool started() const { return pid_ > 0 && out_ >= 0; }
  pid_t pid() const { return pid_; }

  // Reads reports until `n` are in or the pipe closes. False when it closed first.
  bool readUntil(size_t n) {
    while (acks_.size() < n)
      if (!readSome()) return false;
    return true;
  }

  // SIGKILL, then every report the child got out before dying. Returns its wait status.
  int killAndDrain() {
    ::kill(pid_, SIGKILL);
    while (readSome()) {
    }
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return status;
  }

  const std::vector<uint64_t>& acks() const { return acks_; }

 private:
  bool readSome() {
    char buf[4096];
    const ssize_t n = ::read(out_, buf, sizeof buf);
    if (n < 0 && errno == EINTR) return true;
    if (n <= 0) return false;
    partial_.append(buf, static_cast<size_t>(n));
    for (size_t nl; (nl = partial_.find('\n')) != std::string::npos; partial_.erase(0, nl + 1))
      acks_.push_back(std::stoull(partial_.substr(0, nl)));
    return true;
  }

  pid_t pid_ = -1;
  int out_ = -1;
  std::string partial_;
  std::vector<uint64_t> acks_;
};

PrefStore::Map apply(PrefStore::Map state, uint64_t seed, uint64_t count) {
  for (uint64_t i = 0; i < count; ++i) {
    test::FaultOp op = faultOp(seed, i);
    state.insert_or_assign(std::move(op.key), std::move(op.value));
  }
  return state;
}

int envInt(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::atoi(v) : fallback;
}

TEST(StoreFault, EveryAcknowledgedChangeSurvivesSigkill) {
  const int rounds = envInt("BV_STORE_FAULT_ROUNDS", 200);
  const uint64_t baseSeed = static_cast<uint64_t>(envInt("BV_STORE_FAULT_SEED", 20241222));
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
