// The server-to-server clients against a loopback server: request shapes per service,
// failures (HTTP errors, refused connections, timeouts, refusals in the answer body) kept
// in the queue and retried on a doubling wait of the injected clock, the same event id on
// every retry, and keys that never reach the log.

#include "game/analytics/s2s_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/base/log.h"
#include "engine/net/curl_transport.h"
#include "game/config/build_version.h"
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
  statuses = {200, 500, 503};
  Push("tenjin", "level_12_completed");
  Push("tenjin", "SpinWheel");
  auto client = Client(S2SService::Tenjin);
  Settle(*client);  // the open report
  ASSERT_TRUE(client->sessionReported());
  Settle(*client);  // 1st try: 500
  EXPECT_EQ(client->failuresInRow(), 1);
  ASSERT_TRUE(queue->Front("tenjin"));
  EXPECT_EQ(queue->Front("tenjin")->attempts, 1) << "the try is on disk: a restart knows it may have arrived";
  EXPECT_DOUBLE_EQ(client->nextAttemptAt(), 102);
  now = 101.99;
  Settle(*client);
  EXPECT_EQ(Hits().size(), 2u);  // not due yet
  now = 102;
  Settle(*client);  // 2nd try: 503, wait doubles
  EXPECT_DOUBLE_EQ(client->nextAttemptAt(), 106);
  now = 106;
  Settle(*client);  // 3rd try: taken
  Settle(*client);  // the next event goes at once
  auto h = Hits();
  ASSERT_EQ(h.size(), 5u);
  EXPECT_EQ(h[0].params.count("event"), 0u) << "the open report names no event";
  h.erase(h.begin());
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
  for (const char* field : {"bundle_id", "platform", "os_version", "sdk_version", "analytics_installation_id",
                            "advertising_id", "app_version"})
    EXPECT_EQ(h[0].params.count(field), 1u) << field;
  EXPECT_TRUE(logs.contains("Tenjin did not take 'level_12_completed' (HTTP 500"));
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
    EXPECT_FALSE(client->sessionReported());
    EXPECT_EQ(queue->Size("tenjin"), 1u);
    EXPECT_GT(client->nextAttemptAt(), now);
    EXPECT_TRUE(logs.contains(std::string("did not take 'open' ") + c.logged)) << logs.text();
    auto front = queue->Front("tenjin");
    ASSERT_TRUE(front);
    EXPECT_EQ(front->attempts, 0) << "no event before the open report";
    queue->Remove(front->id);
  }
}

TEST_F(S2SFixture, AnAnswerBodyThatRefusesMovesTheEventToTheRefusedTable) {
  server.stop();
  bv::test::LoopbackServer refusing;
  refusing.server().Post("/v0/event", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("{\"code\":401,\"message\":\"bad key\"}", "application/json");
  });
  const std::string url = refusing.start();
  Push("tenjin", "SpinWheel");
  auto client = Client(S2SService::Tenjin, url);
  Settle(*client);  // the open report, refused: events follow anyway
  Settle(*client);
  EXPECT_EQ(client->failuresInRow(), 0);
  EXPECT_EQ(queue->Size("tenjin"), 0u);
  EXPECT_EQ(queue->DeadSize("tenjin"), 1u);
}

TEST(S2SAnswers, EachAnswerIsAcceptedRetriedLaterOrRefused) {
  using bv::net::HttpError;
  using bv::net::HttpResponse;
  struct Case {
    const char* what;
    S2SService service;
    HttpResponse answer;
    S2SAnswer kind;
  };
  auto with = [](int status, std::string body) {
    HttpResponse r;
    r.status = status;
    r.body = std::move(body);
    return r;
  };
  HttpResponse timeout;
  timeout.error = HttpError::Timeout;
  const Case cases[] = {
      {"singular ok", S2SService::Singular, with(200, R"({"status":"ok"})"), S2SAnswer::Accepted},
      {"singular 200 with status error", S2SService::Singular,
       with(200, R"({"status":"error","reason":"bad event"})"), S2SAnswer::Refused},
      {"singular 200 unreadable", S2SService::Singular, with(200, "<html>"), S2SAnswer::RetryLater},
      {"singular 400", S2SService::Singular, with(400, "{}"), S2SAnswer::Refused},
      {"singular 503", S2SService::Singular, with(503, ""), S2SAnswer::RetryLater},
      {"tenjin ok", S2SService::Tenjin, with(200, R"({"code":200})"), S2SAnswer::Accepted},
      {"tenjin 400", S2SService::Tenjin, with(400, R"({"code":400,"message":"bad"})"), S2SAnswer::Refused},
      {"tenjin 200 with code 401", S2SService::Tenjin, with(200, R"({"code":401})"), S2SAnswer::Refused},
      {"tenjin 429", S2SService::Tenjin, with(429, ""), S2SAnswer::RetryLater},
      {"tenjin 500", S2SService::Tenjin, with(500, ""), S2SAnswer::RetryLater},
      {"tenjin timeout", S2SService::Tenjin, timeout, S2SAnswer::RetryLater},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_EQ(ClassifyS2SAnswer(c.service, c.answer, why), c.kind) << c.what;
    EXPECT_EQ(why.empty(), c.kind == S2SAnswer::Accepted) << c.what;
  }
}

TEST_F(S2SFixture, EveryRunReportsItsStartFirstWithTheDocumentedDesktopValues) {
  for (bool eventsWaiting : {false, true}) {
    SCOPED_TRACE(eventsWaiting ? "events of an earlier run waiting" : "nothing queued");
    {
      std::unique_lock lock(mutex);
      hits.clear();
    }
    if (eventsWaiting) {
      Push("singular", "SpinWheel_brightvale");
      Push("tenjin", "SpinWheel");
    }
    auto singular = Client(S2SService::Singular);
    auto tenjin = Client(S2SService::Tenjin);
    for (int i = 0; i < 3; ++i) {
      Settle(*singular);
      Settle(*tenjin);
    }
    const auto h = Hits();
    ASSERT_EQ(h.size(), eventsWaiting ? 4u : 2u);
    const Hit* launch = nullptr;
    const Hit* open = nullptr;
    for (const Hit& x : h) {
      if (!launch && x.path.rfind("/api/", 0) == 0) launch = &x;
      if (!open && x.path == "/v0/event") open = &x;
    }
    ASSERT_TRUE(launch && open);
    EXPECT_EQ(launch->path, "/api/v1/launch");
    EXPECT_EQ(open->params.count("event"), 0u);
    auto param = [](const Hit& x, const char* k) {
      return x.params.count(k) ? x.params.find(k)->second : std::string("<none>");
    };
    EXPECT_EQ(param(*launch, "p"), "pc");
    EXPECT_EQ(param(*launch, "os"), "linux");
    EXPECT_EQ(param(*launch, "av"), kGameVersion);
    EXPECT_EQ(param(*launch, "ve"), DesktopOsVersion());
    EXPECT_EQ(param(*launch, "sdid"), "6f1c2d9e-0000-4000-8000-000000000001");
    EXPECT_EQ(param(*open, "platform"), "windows");
    EXPECT_EQ(param(*open, "sdk_version"), "server");
    EXPECT_EQ(param(*open, "advertising_id"), "00000000-0000-0000-0000-000000000000");
    EXPECT_EQ(param(*open, "app_version"), kGameVersion);
    EXPECT_EQ(param(*open, "os_version"), DesktopOsVersion());
    EXPECT_EQ(queue->Size("singular") + queue->Size("tenjin"), 0u);
  }
}

TEST(S2SOsVersion, TheDistributionVersionNotTheKernel) {
  const auto file = std::filesystem::temp_directory_path() / ("bv_os_release_" + std::to_string(::getpid()));
  struct Case {
    const char* text;
    const char* version;
  } cases[] = {{"NAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\n", "12"},
               {"VERSION_ID=22.04\n", "22.04"},
               {"NAME=Arch\nBUILD_ID=rolling\n", "unknown"},
               {"VERSION_ID=\"1; rm -rf\"\n", "unknown"}};
  for (const Case& c : cases) {
    std::ofstream(file) << c.text;
    EXPECT_EQ(DesktopOsVersion(file.string()), c.version) << c.text;
  }
  std::filesystem::remove(file);
  EXPECT_EQ(DesktopOsVersion(file.string()), "unknown");
}

// The loopback service answering every event the same way for ten minutes of the injected
// clock: requests per minute stay bounded, a refused event leaves the queue for
// dead_events and the next event goes at once, and the log says what happened.
TEST(S2SStandIn, AnswersThatWouldLoopStayBoundedAndRefusalsNeverBlock) {
  struct Case {
    const char* what;
    S2SService service;
    int status;
    const char* body;
    bool hang;
    bool refused;
    const char* logged;
  } cases[] = {
      {"singular 200 with status error", S2SService::Singular, 200, R"({"status":"error","reason":"x"})",
       false, true, "Singular refused 'first'"},
      {"tenjin 400", S2SService::Tenjin, 400, R"({"code":400})", false, true,
       "Tenjin refused 'first' (HTTP 400"},
      {"tenjin 500", S2SService::Tenjin, 500, "", false, false, "Tenjin did not take 'first' (HTTP 500)"},
      {"singular timeout", S2SService::Singular, 200, R"({"status":"ok"})", true, false, "(timeout)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bv::log::Capture logs;
    const auto dir =
        std::filesystem::temp_directory_path() / ("bv_s2s_standin_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    auto queue = std::make_shared<EventQueue>(dir / "q.db");
    std::mutex mutex;
    double now = 0;
    std::vector<std::pair<double, std::string>> requests;  // (clock, event name or "report")
    bv::test::LoopbackServer server;
    auto handler = [&](const httplib::Request& req, httplib::Response& res) {
      std::string name = req.has_param("n") ? req.get_param_value("n") : req.get_param_value("event");
      const bool report = name.empty();
      {
        std::unique_lock lock(mutex);
        requests.emplace_back(now, report ? "report" : name);
      }
      if (report || name == "second") {
        res.set_content(c.service == S2SService::Singular ? R"({"status":"ok"})" : R"({"code":200})",
                        "application/json");
        return;
      }
      if (c.hang) std::this_thread::sleep_for(400ms);
      res.status = c.status;
      res.set_content(c.body, "application/json");
    };
    server.server().Get(".*", handler);
    server.server().Post(".*", handler);
    const std::string url = server.start();
    const std::string service = c.service == S2SService::Singular ? "singular" : "tenjin";
    for (const char* name : {"first", "second"}) {
      QueuedEvent e;
      e.service = service;
      e.name = name;
      ASSERT_TRUE(queue->Push(e));
    }
    S2SConfig config;
    config.service = c.service;
    config.baseUrl = url;
    config.key = kKey;
    config.installationId = "6f1c2d9e-0000-4000-8000-000000000002";
    config.timeoutSeconds = 0.2;
    S2SClient client(queue, std::make_unique<bv::net::CurlTransport>(), config, [&] { return now; });
    for (; now <= 600; now += 1) {
      client.Update();
      for (int i = 0; i < 3000 && !client.idle(); ++i) {
        std::this_thread::sleep_for(1ms);
        client.Update();
      }
    }
    std::map<int, int> perMinute;
    int firstTries = 0;
    {
      std::unique_lock lock(mutex);
      ASSERT_FALSE(requests.empty());
      EXPECT_EQ(requests.front().second, "report") << "the first request of the run";
      for (const auto& [at, name] : requests) {
        ++perMinute[static_cast<int>(at / 60)];
        firstTries += name == "first";
      }
    }
    for (const auto& [minute, n] : perMinute) EXPECT_LE(n, 7) << "minute " << minute;
    if (c.refused) {
      EXPECT_EQ(firstTries, 1) << "a refusal is never sent again";
      EXPECT_EQ(queue->Size(service), 0u) << "and never blocks the next event";
      EXPECT_EQ(queue->DeadSize(service), 1u);
    } else {
      EXPECT_LE(firstTries, 12);
      EXPECT_EQ(queue->Size(service), 2u) << "kept for later, in order";
      EXPECT_EQ(queue->DeadSize(service), 0u);
    }
    EXPECT_TRUE(logs.contains(c.logged)) << logs.text();
    EXPECT_FALSE(logs.contains(kKey));
    server.stop();
    std::filesystem::remove_all(dir);
  }
}

}  // namespace
}  // namespace brightvale::test
