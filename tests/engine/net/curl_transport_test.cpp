#include "engine/net/curl_transport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "tests/engine/net/loopback_server.h"

namespace bv::net {
namespace {

using namespace std::chrono_literals;

// Pumps until the request ended; the loopback answers within milliseconds, so the
// generous cap only bounds a broken build.
std::optional<HttpResponse> await(CurlTransport& t, std::optional<HttpResponse>& slot) {
  for (int i = 0; i < 4000 && !slot; ++i) {
    t.pump();
    if (!slot) std::this_thread::sleep_for(1ms);
  }
  return slot;
}

class CurlTransportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& s = server.server();
    s.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.set_header("X-Seen-Auth", req.get_header_value("X-Authorization"));
      res.set_content(req.body, "application/json");
    });
    s.Post("/fail", [](const httplib::Request&, httplib::Response& res) {
      res.status = 503;
      res.set_content("{\"code\":503}", "application/json");
    });
    s.Post("/cut", [](const httplib::Request&, httplib::Response& res) {
      // Announces 100 bytes, sends 5, then drops the connection.
      res.set_content_provider(100, "application/json", [](size_t offset, size_t, httplib::DataSink& sink) {
        if (offset == 0) sink.write("{\"a\":", 5);
        return false;
      });
    });
    s.Post("/big", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(4096, 'x'), "text/plain");
    });
    s.Post("/hang", [this](const httplib::Request&, httplib::Response& res) {
      std::unique_lock lock(mutex);
      released.wait_for(lock, 5s, [this] { return release; });
      res.set_content("late", "text/plain");
    });
    base = server.start();
  }
  void TearDown() override {
    {
      std::lock_guard lock(mutex);
      release = true;
    }
    released.notify_all();
    server.stop();
  }

  HttpRequest post(const std::string& path, double timeout = 5.0) {
    HttpRequest r;
    r.url = base + path;
    r.body = "{\"x\":1}";
    r.headers = {{"Content-Type", "application/json"}, {"X-Authorization", "ticket-1"}};
    r.timeoutSeconds = timeout;
    return r;
  }

  test::LoopbackServer server;
  std::string base;
  std::mutex mutex;
  std::condition_variable released;
  bool release = false;
};

TEST_F(CurlTransportTest, EachKindOfEndingIsReportedOnceInPump) {
  struct Case {
    const char* name;
    std::string url;
    double timeout;
    HttpError error;
    int status;
    const char* body;
  };
  const test::PortReservation down;
  const Case cases[] = {
      {"answer", "/echo", 5.0, HttpError::None, 200, "{\"x\":1}"},
      {"server error keeps status and body", "/fail", 5.0, HttpError::None, 503, "{\"code\":503}"},
      {"cut-off body", "/cut", 5.0, HttpError::Truncated, 200, nullptr},
      {"no answer in time", "/hang", 0.2, HttpError::Timeout, 0, nullptr},
      {"nobody listening", down.url() + "/echo", 5.0, HttpError::ConnectFailed, 0, nullptr},
  };
  CurlTransport transport;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool absolute = c.url.rfind("http", 0) == 0;
    HttpRequest r = post(absolute ? "" : c.url, c.timeout);
    if (absolute) r.url = c.url;
    std::optional<HttpResponse> got;
    int calls = 0;
    transport.send(r, [&](const HttpResponse& resp) {
      got = resp;
      ++calls;
    });
    EXPECT_FALSE(got) << "never answered inside send()";
    ASSERT_TRUE(await(transport, got));
    EXPECT_EQ(got->error, c.error) << got->errorText;
    if (c.error == HttpError::None) {
      EXPECT_EQ(got->status, c.status);
    }
    if (c.body) {
      EXPECT_EQ(got->body, c.body);
    }
    transport.pump();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(transport.pending(), 0u);
  }
}

TEST_F(CurlTransportTest, SendsHeadersAndReadsThemBackWithoutRegardToCase) {
  CurlTransport transport;
  std::optional<HttpResponse> got;
  transport.send(post("/echo"), [&](const HttpResponse& r) { got = r; });
  ASSERT_TRUE(await(transport, got));
  ASSERT_NE(got->header("x-seen-auth"), nullptr);
  EXPECT_EQ(*got->header("X-SEEN-AUTH"), "ticket-1");
  EXPECT_EQ(got->header("X-Missing"), nullptr);
}

TEST_F(CurlTransportTest, AnswerOverTheSizeLimitEndsAsTooLarge) {
  CurlTransport transport({.maxBodyBytes = 1024});
  std::optional<HttpResponse> got;
  transport.send(post("/big"), [&](const HttpResponse& r) { got = r; });
  ASSERT_TRUE(await(transport, got));
  EXPECT_EQ(got->error, HttpError::TooLarge);
  EXPECT_TRUE(got->body.size() <= 1024);
}

TEST_F(CurlTransportTest, CancelledAndShutDownRequestsNeverCallBack) {
  bool called = false;
  {
    CurlTransport transport;
    transport.send(post("/hang", 30.0), [&](const HttpResponse&) { called = true; });
    transport.cancelAll();
    EXPECT_EQ(transport.pending(), 0u);
    // An answer after cancelAll still works on the same transport.
    std::optional<HttpResponse> got;
    transport.send(post("/echo"), [&](const HttpResponse& r) { got = r; });
    ASSERT_TRUE(await(transport, got));
    EXPECT_EQ(got->status, 200);
    // A hanging request at shutdown: the destructor must not wait for its 30 s limit.
    transport.send(post("/hang", 30.0), [&](const HttpResponse&) { called = true; });
  }
  EXPECT_FALSE(called);
}

}  // namespace
}  // namespace bv::net
