// The server-to-server clients against a loopback server: request shapes per service,
// failures (HTTP errors, refused connections, timeouts, refusals in the answer body) kept
// in the queue and retried on a doubling wait of the injected clock, the same event id on
// every retry, and keys that never reach the log.

#include "game/analytics/s2s_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/base/log.h"
#include "engine/net/curl_transport.h"
#include "tests/engine/net/loopback_server.h"

namespace brightvale::test {
namespace {

using namespace std::chrono_literals;

constexpr const char* kKey = "SECRETKEY0123456789ABCDEFGHIJKLM";

struct Hit {
  std::string path, auth, body, eventId, name;
  std::multimap<std::string, std::string> params;
};

class S2SFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("bv_s2s_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    queue = std::make_shared<EventQueue>(dir / "q.db");
    auto handler = [this](const httplib::Request& req, httplib::Response& res) {
      std::unique_lock lock(mutex);
      Hit h{req.path, req.get_header_value("Authorization"), req.body, "", "", {}};
      for (const auto& [k, v] : req.params) h.params.emplace(k, v);
      if (req.has_param("event_id")) h.eventId = req.get_param_value("event_id");
      if (req.has_param("event")) h.name = req.get_param_value("event");
      if (req.has_param("n")) h.name = req.get_param_value("n");
      if (req.has_param("e")) {
        const std::string e = req.get_param_value("e");
        const auto at = e.find("\"event_id\":\"");
        if (at != std::string::npos) h.eventId = e.substr(at + 12, 32);
      }
      hits.push_back(h);
      if (req.path == "/hang") {
        lock.unlock();
        std::this_thread::sleep_for(800ms);
        lock.lock();
      }
      const int status = statuses.empty() ? 200 : statuses.front();
      if (!statuses.empty()) statuses.erase(statuses.begin());
      res.status = status;
      res.set_content(req.path == "/v0/event" ? "{\"code\":200}" : "{\"status\":\"ok\"}", "application/json");
    };
    server.server().Get(".*", handler);
    server.server().Post(".*", handler);
    base = server.start();
  }
  void TearDown() override {
    server.stop();
    std::filesystem::remove_all(dir);
  }

  std::unique_ptr<S2SClient> Client(S2SService service, std::string url = {}, double timeout = 5) {
    S2SConfig c;
    c.service = service;
    c.baseUrl = url.empty() ? base : url;
    c.key = kKey;
    c.appId = "com.brightvale.tiles";
    c.installationId = "6f1c2d9e-0000-4000-8000-000000000001";
    c.timeoutSeconds = timeout;
    return std::make_unique<S2SClient>(queue, std::make_unique<bv::net::CurlTransport>(), c,
                                       [this] { return now; });
  }
  void Push(const std::string& service, const std::string& name) {
    QueuedEvent e;
    e.service = service;
    e.name = name;
    e.valuesJson = "{\"level\":\"12\"}";
    e.time = 1'700'000'000;
    ASSERT_TRUE(queue->Push(e));
  }
  // Runs the client until nothing is in flight (loopback answers in milliseconds).
  void Settle(S2SClient& c) {
    c.Update();
    for (int i = 0; i < 5000 && !c.idle(); ++i) {
      std::this_thread::sleep_for(1ms);
      c.Update();
    }
    ASSERT_TRUE(c.idle());
  }
  std::vector<Hit> Hits() {
    std::unique_lock lock(mutex);
    return hits;
  }

  std::filesystem::path dir;
  std::shared_ptr<EventQueue> queue;
  bv::test::LoopbackServer server;
  std::string base;
  std::mutex mutex;
  std::vector<Hit> hits;
  std::vector<int> statuses;
  double now = 100;
};

TEST_F(S2SFixture, TenjinRetriesOnADoublingWaitWithTheSameEventIdAndSendsInOrder) {
  bv::log::Capture logs;
  statuses = {500, 503};
  Push("tenjin", "level_12_completed");
  Push("tenjin", "SpinWheel");
  auto client = Client(S2SService::Tenjin);
  Settle(*client);  // 1st try: 500
  EXPECT_EQ(client->failuresInRow(), 1);
  EXPECT_DOUBLE_EQ(client->nextAttemptAt(), 102);
  now = 101.99;
  Settle(*client);
  EXPECT_EQ(Hits().size(), 1u);  // not due yet
  now = 102;
  Settle(*client);  // 2nd try: 503, wait doubles
  EXPECT_DOUBLE_EQ(client->nextAttemptAt(), 106);
  now = 106;
  Settle(*client);  // 3rd try: taken
  Settle(*client);  // the next event goes at once
  const auto h = Hits();
  ASSERT_EQ(h.size(), 4u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(h[i].name, "level_12_completed");
    EXPECT_EQ(h[i].eventId, h[0].eventId);
  }
  EXPECT_EQ(h[3].name, "SpinWheel");
  EXPECT_NE(h[3].eventId, h[0].eventId);
  EXPECT_EQ(queue->Size("tenjin"), 0u);
  // The key travels as the Basic-auth user name, never in the address or the body.
  EXPECT_EQ(h[0].path, "/v0/event");
  EXPECT_EQ(h[0].auth, "Basic " + Base64(std::string(kKey) + ":"));
  EXPECT_EQ(h[0].body.find(kKey), std::string::npos);
  for (const char* field :
       {"bundle_id", "platform", "os_version", "sdk_version", "analytics_installation_id"})
    EXPECT_EQ(h[0].params.count(field), 1u) << field;
  EXPECT_TRUE(logs.contains("Tenjin did not take 'level_12_completed' (HTTP 500)"));
  EXPECT_FALSE(logs.contains(kKey));
}

TEST_F(S2SFixture, SingularOpensASessionFirstThenSendsEventsWithTheirValues) {
  bv::log::Capture logs;
  statuses = {500};  // the session fails once
  Push("singular", "level_12_completed_brightvale");
  auto client = Client(S2SService::Singular);
  client->SetCustomUserId("device 42/x");
  Settle(*client);
  EXPECT_EQ(queue->Size("singular"), 1u);
  now = 102;
  Settle(*client);  // session
  Settle(*client);  // event
  const auto h = Hits();
  ASSERT_EQ(h.size(), 3u);
  EXPECT_EQ(h[0].path, "/api/v1/launch");
  EXPECT_EQ(h[1].path, "/api/v1/launch");
  EXPECT_EQ(h[2].path, "/api/v1/evt");
  EXPECT_EQ(h[2].name, "level_12_completed_brightvale");
  EXPECT_EQ(h[2].eventId.size(), 32u);
  auto param = [&](const char* k) { return h[2].params.count(k) ? h[2].params.find(k)->second : "<none>"; };
  EXPECT_EQ(param("a"), kKey);
  EXPECT_EQ(param("custom_user_id"), "device 42/x");  // encoded on the way, decoded by the server
  EXPECT_EQ(param("utime"), "1700000000");
  EXPECT_NE(param("e").find("\"level\":\"12\""), std::string::npos);
  EXPECT_EQ(queue->Size("singular"), 0u);
  EXPECT_FALSE(logs.contains(kKey));
}

TEST_F(S2SFixture, UndeliveredAttemptsKeepTheEventAndBackOff) {
  bv::test::PortReservation refused;
  struct Case {
    const char* what;
    std::string url;
    double timeout;
    const char* logged;
  } cases[] = {
      {"refused", refused.url(), 5, "(connection failed)"},
      {"timeout", base + "/hang?x=", 0.3, "(timeout)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bv::log::Capture logs;
    Push("tenjin", std::string("ev_") + c.what);
    // A base address with a query swallows the path: the timeout case lands on /hang.
    auto client = Client(S2SService::Tenjin, c.url, c.timeout);
    Settle(*client);
    EXPECT_EQ(client->failuresInRow(), 1);
    EXPECT_EQ(queue->Size("tenjin"), 1u);
    EXPECT_GT(client->nextAttemptAt(), now);
    EXPECT_TRUE(logs.contains(c.logged)) << logs.text();
    auto front = queue->Front("tenjin");
    ASSERT_TRUE(front);
    EXPECT_EQ(front->attempts, 1);  // the try is on disk: a restart knows it may have arrived
    queue->Remove(front->id);
  }
}

TEST_F(S2SFixture, AnAnswerBodyThatRefusesIsAFailure) {
  server.stop();
  bv::test::LoopbackServer refusing;
  refusing.server().Post("/v0/event", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("{\"code\":401,\"message\":\"bad key\"}", "application/json");
  });
  const std::string url = refusing.start();
  Push("tenjin", "SpinWheel");
  auto client = Client(S2SService::Tenjin, url);
  Settle(*client);
  EXPECT_EQ(client->failuresInRow(), 1);
  EXPECT_EQ(queue->Size("tenjin"), 1u);
}

}  // namespace
}  // namespace brightvale::test
