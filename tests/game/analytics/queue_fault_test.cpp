// Kill test: a child queues events and sends them to a loopback server; it is killed with
// SIGKILL at a random moment (inside a commit, with a request in flight, between events).
// A new run on the same folder then drains the queue. Every event the child reported as
// queued reaches the server; none is lost, and at most the one event whose answer the kill
// cut off arrives twice (with the same event id). Repeated over a few rounds on one folder,
// so recovery of a queue left by a killed writer is exercised every round.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "engine/base/log.h"
#include "engine/net/curl_transport.h"
#include "game/analytics/event_queue.h"
#include "game/analytics/s2s_client.h"
#include "tests/engine/net/loopback_server.h"

extern char** environ;

namespace brightvale::test {
namespace {

using namespace std::chrono_literals;

class Child {
 public:
  Child(const std::string& folder, const std::string& url) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    std::vector<char*> argv = {const_cast<char*>(BV_QUEUE_FAULT_CHILD), const_cast<char*>(folder.c_str()),
                               const_cast<char*>(url.c_str()), nullptr};
    if (posix_spawn(&pid_, BV_QUEUE_FAULT_CHILD, &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    out_ = fds[0];
  }
  ~Child() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) ::close(out_);
  }
  bool started() const { return pid_ > 0; }
  bool readUntil(size_t n) {
    while (acks.size() < n)
      if (!readSome()) return false;
    return true;
  }
  void killAndDrain() {
    ::kill(pid_, SIGKILL);
    while (readSome()) {
    }
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  std::set<std::string> acks;

 private:
  bool readSome() {
    char buf[4096];
    const ssize_t n = ::read(out_, buf, sizeof buf);
    if (n <= 0) return false;
    pending_.append(buf, static_cast<size_t>(n));
    for (size_t nl; (nl = pending_.find('\n')) != std::string::npos; pending_.erase(0, nl + 1))
      if (pending_.rfind("ack ", 0) == 0) acks.insert("ev_" + pending_.substr(4, nl - 4));
    return true;
  }
  pid_t pid_ = -1;
  int out_ = -1;
  std::string pending_;
};

TEST(QueueFault, NothingQueuedIsLostOrSentTwiceBeyondTheOneInFlight) {
  bv::log::setMinLevel(bv::LogLevel::Error);
  const auto folder =
      std::filesystem::temp_directory_path() / ("bv_queue_fault_" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);

  std::mutex mutex;
  std::map<std::string, std::set<std::string>> idsByName;
  std::map<std::string, int> received;
  int opens = 0;
  bv::test::LoopbackServer server;
  server.server().Post("/v0/event", [&](const httplib::Request& req, httplib::Response& res) {
    {
      std::unique_lock lock(mutex);
      if (!req.has_param("event")) {
        ++opens;  // every run's open report, not an event
        res.set_content("{\"code\":200}", "application/json");
        return;
      }
      const std::string name = req.get_param_value("event");
      ++received[name];
      idsByName[name].insert(req.get_param_value("event_id"));
    }
    res.set_content("{\"code\":200}", "application/json");
  });
  const std::string url = server.start();
  ASSERT_FALSE(url.empty());

  std::mt19937 rng(12345);
  const int rounds = 4;
  int sentByChild = 0;  // the child really sends: a restart must not repeat what it delivered
  for (int round = 0; round < rounds; ++round) {
    Child child(folder.string(), url);
    ASSERT_TRUE(child.started());
    // Every round drains the queue before the next child starts, so names (ev_0, ...) are per round.
    ASSERT_TRUE(child.readUntil(20 + rng() % 40));
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % 3000));
    child.killAndDrain();
    {
      std::unique_lock lock(mutex);
      for (const auto& [name, count] : received) sentByChild += count;
    }

    // The next run: the same queue, drained to the server.
    auto queue = std::make_shared<EventQueue>(folder / "q.db");
    ASSERT_TRUE(queue->persistent());
    S2SConfig c;
    c.service = S2SService::Tenjin;
    c.baseUrl = url;
    c.key = "KEY";
    c.installationId = "parent";
    S2SClient client(queue, std::make_unique<bv::net::CurlTransport>(), c, [] { return 0.0; });
    for (int i = 0; i < 20000 && (queue->Size("tenjin") > 0 || !client.idle()); ++i) {
      client.Update();
      std::this_thread::sleep_for(200us);
    }
    ASSERT_EQ(queue->Size("tenjin"), 0u);

    std::unique_lock lock(mutex);
    int doubled = 0;
    for (const std::string& name : child.acks) {
      EXPECT_GE(received[name], 1) << "lost: " << name << " in round " << round;
    }
    for (const auto& [name, count] : received) {
      EXPECT_LE(count, 2) << name;
      if (count == 2) {
        ++doubled;
        EXPECT_EQ(idsByName[name].size(), 1u) << "a repeat carries the same event id";
      }
    }
    EXPECT_LE(doubled, 1) << "round " << round;
    received.clear();
    idsByName.clear();
  }
  EXPECT_GT(sentByChild, 0);
  EXPECT_GE(opens, rounds) << "each drain run reports its open";
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace brightvale::test
