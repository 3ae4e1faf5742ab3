#include "game/backend/rest_backend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <optional>
#include <thread>

#include "engine/base/log.h"
#include "engine/net/curl_transport.h"
#include "game/config/build_version.h"
#include "tests/game/backend/fake_hosted_server.h"

namespace brightvale {
namespace {

using Reply = test::FakeHostedServer::Reply;
using test::FakeHostedServer;

struct Client {
  double now = 0;
  RestBackend backend;
  explicit Client(const std::string& url, double timeout = 5.0)
      : backend(std::make_unique<bv::net::CurlTransport>(), options(url, timeout), [this] { return now; }) {}
  static RestBackendOptions options(const std::string& url, double timeout) {
    RestBackendOptions o;
    o.titleId = "TEST";
    o.baseUrl = url;
    o.timeoutSeconds = timeout;
    return o;
  }
  // Pumps until `done`; a waiting retry is reached by stepping the clock to its time
  // (the first wait is recorded). Real time passes only while the loopback answers.
  template <class Pred>
  bool drive(Pred done, double* firstWait = nullptr) {
    for (int i = 0; i < 5000; ++i) {
      backend.Pump();
      if (done()) return true;
      if (backend.WaitingRetries() > 0) {
        if (firstWait && *firstWait < 0) *firstWait = backend.NextRetryAt() - now;
        now = backend.NextRetryAt();
        continue;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
  bool login() {
    std::optional<BackendResult<LoginInfo>> r;
    backend.LoginWithCustomID("device-1", true, [&](const BackendResult<LoginInfo>& x) { r = x; });
    return drive([&] { return r.has_value(); }) && r->ok();
  }
};

enum class Op { Read, Add };

struct AnswerCase {
  const char* name;
  Op op;
  std::vector<Reply> script;
  bool ok;
  const char* error;  // expected error name when not ok
  std::vector<std::string> ops;
  double wait;  // the first retry's wait, -1 for none
};

std::vector<AnswerCase> answerCases() {
  const std::string inv = "GetUserInventory", add = "AddUserVirtualCurrency", login = "LoginWithCustomID";
  const std::string throttled =
      FakeHostedServer::error(429, "APIClientRequestRateLimitExceeded", 1199, "slow down");
  const std::string bodyWait =
      R"({"code":429,"status":"TooManyRequests","retryAfterSeconds":7,"error":"APIClientRequestRateLimitExceeded","errorCode":1199,"errorMessage":"slow down"})";
  const std::string expired = FakeHostedServer::error(401, "ExpiredAuthToken", 1153, "expired");
  const std::string server = FakeHostedServer::error(500, "InternalServerError", 1110, "boom");
  const std::string good = FakeHostedServer::ok({{"VirtualCurrency", {{"CN", 100}}}});
  return {
      {"success", Op::Read, {}, true, "", {inv}, -1},
      {"error envelope",
       Op::Read,
       {{400, FakeHostedServer::error(400, "InvalidParams", 1000, "bad")}},
       false,
       "InvalidParams",
       {inv},
       -1},
      {"expired ticket: log in again, then once more",
       Op::Read,
       {{401, expired}},
       true,
       "",
       {inv, login, inv},
       -1},
      {"refused again after logging in again",
       Op::Read,
       {{401, expired}, FakeHostedServer::passThrough(), {401, expired}},
       false,
       "ExpiredAuthToken",
       {inv, login, inv},
       -1},
      {"429 waits its Retry-After header",
       Op::Read,
       {{429, throttled, {{"Retry-After", "3"}}}},
       true,
       "",
       {inv, inv},
       3},
      {"429 waits retryAfterSeconds of the body", Op::Read, {{429, bodyWait}}, true, "", {inv, inv}, 7},
      {"429 on a transfer is sent again (nothing applied)",
       Op::Add,
       {{429, throttled, {{"Retry-After", "2"}}}},
       true,
       "",
       {add, add},
       2},
      {"500 on a read: backoff, again", Op::Read, {{500, server}}, true, "", {inv, inv}, 0.5},
      {"500 on a transfer: an error, never twice",
       Op::Add,
       {{500, server}},
       false,
       "InternalServerError",
       {add},
       -1},
      {"malformed JSON", Op::Read, {{200, "{\"code\":200,"}}, false, "MalformedAnswer", {inv}, -1},
      {"truncated body on a read: again", Op::Read, {{200, good, {}, Reply::Cut}}, true, "", {inv, inv}, 0.5},
      {"truncated body on a transfer: an error",
       Op::Add,
       {{200, good, {}, Reply::Cut}},
       false,
       "ConnectionError",
       {add},
       -1},
      {"timeout on a read: again", Op::Read, {{200, good, {}, Reply::Hang}}, true, "", {inv, inv}, 0.5},
      {"timeout on a transfer: an error",
       Op::Add,
       {{200, good, {}, Reply::Hang}},
       false,
       "Timeout",
       {add},
       -1},
  };
}

TEST(RestBackend, WhatTheClientDoesWithEachAnswer) {
  bv::log::Capture log;
  for (const AnswerCase& c : answerCases()) {
    SCOPED_TRACE(c.name);
    FakeHostedServer server;
    const std::string url = server.start();
    Client client(url, 0.3);
    ASSERT_TRUE(client.login());
    server.clearOps();
    server.script(c.script);
    bool ended = false;
    bool ok = false;
    std::string error;
    auto finish = [&](bool good, const BackendError& e) {
      ended = true;
      ok = good;
      error = e.error;
    };
    if (c.op == Op::Read)
      client.backend.GetUserInventory([&](const BackendResult<CurrencyMap>& r) {
        finish(r.ok(), r.error);
        if (r.ok()) {
          EXPECT_EQ(r.value->at("CN"), 100);
        }
      });
    else
      client.backend.AddUserVirtualCurrency("CN", 5, [&](const BackendResult<int>& r) {
        finish(r.ok(), r.error);
        if (r.ok()) {
          EXPECT_EQ(*r.value, 105);
        }
      });
    double wait = -1;
    ASSERT_TRUE(client.drive([&] { return ended; }, &wait));
    EXPECT_EQ(ok, c.ok);
    if (!c.ok) {
      EXPECT_EQ(error, c.error);
    }
    EXPECT_EQ(server.ops(), c.ops);
    EXPECT_DOUBLE_EQ(wait, c.wait);
    // The session ticket rides in its header only, never in the log.
    for (const std::string& auth : server.authHeaders())
      if (!auth.empty()) {
        EXPECT_FALSE(log.contains(auth));
      }
    server.stop();
  }
}

TEST(RestBackend, ARetryWaitsExactlyItsTimeOnTheInjectedClock) {
  FakeHostedServer server;
  Client client(server.start());
  ASSERT_TRUE(client.login());
  server.clearOps();
  server.script({{429,
                  FakeHostedServer::error(429, "APIClientRequestRateLimitExceeded", 1199, "slow"),
                  {{"Retry-After", "4"}}}});
  bool done = false;
  client.backend.GetUserInventory([&](const BackendResult<CurrencyMap>& r) { done = r.ok(); });
  // Pump until the throttled answer is in and the retry waits.
  for (int i = 0; i < 3000 && client.backend.WaitingRetries() == 0; ++i) {
    client.backend.Pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(client.backend.WaitingRetries(), 1u);
  client.now = 3.999;
  client.backend.Pump();
  EXPECT_EQ(client.backend.WaitingRetries(), 1u) << "not before its time";
  client.now = 4.0;
  EXPECT_TRUE(client.drive([&] { return done; }));
  EXPECT_EQ(server.ops().size(), 2u);
}

TEST(RestBackend, ConnectionRefusedIsTriedWithGrowingWaitsThenReported) {
  bv::test::PortReservation down;
  Client client(down.url());
  std::optional<BackendResult<LoginInfo>> r;
  std::vector<double> waits;
  client.backend.LoginWithCustomID("device-1", true, [&](const BackendResult<LoginInfo>& x) { r = x; });
  for (int i = 0; i < 5000 && !r; ++i) {
    client.backend.Pump();
    if (client.backend.WaitingRetries() > 0) {
      waits.push_back(client.backend.NextRetryAt() - client.now);
      client.now = client.backend.NextRetryAt();
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  ASSERT_TRUE(r);
  EXPECT_FALSE(r->ok());
  EXPECT_EQ(r->error.error, "ConnectionError");
  EXPECT_EQ(r->error.httpCode, 0);
  EXPECT_EQ(waits, (std::vector<double>{0.5, 1.0, 2.0}));
  EXPECT_FALSE(client.backend.IsClientLoggedIn());
}

TEST(RestBackend, SpeaksTheDocumentedShapes) {
  FakeHostedServer server;
  server.setCountry("DE");
  server.setTitleData("GameVersionChecker", "1.0.0");
  Client client(server.start());
  std::optional<BackendResult<LoginInfo>> login;
  client.backend.LoginWithCustomID("device-1", true, [&](const BackendResult<LoginInfo>& r) { login = r; });
  ASSERT_TRUE(client.drive([&] { return login.has_value(); }));
  ASSERT_TRUE(login->ok());
  EXPECT_EQ(login->value->playFabId, "P1");
  EXPECT_TRUE(login->value->hasProfile);
  EXPECT_EQ(login->value->countryCode, "DE");

  std::optional<BackendResult<StringMap>> title, data;
  std::optional<BackendResult<Done>> wrote;
  client.backend.GetTitleData({"GameVersionChecker"}, [&](const BackendResult<StringMap>& r) { title = r; });
  client.backend.UpdateUserData({{"playerDetails", "{\"a\":1}"}},
                                [&](const BackendResult<Done>& r) { wrote = r; });
  ASSERT_TRUE(client.drive([&] { return title && wrote; }));
  client.backend.GetUserData({"playerDetails"}, [&](const BackendResult<StringMap>& r) { data = r; });
  ASSERT_TRUE(client.drive([&] { return data.has_value(); }));
  EXPECT_EQ(title->value->at("GameVersionChecker"), "1.0.0");
  EXPECT_TRUE(wrote->ok());
  EXPECT_EQ(data->value->at("playerDetails"), "{\"a\":1}");
  std::optional<BackendResult<int>> sub;
  client.backend.SubtractUserVirtualCurrency("CN", 30, [&](const BackendResult<int>& r) { sub = r; });
  ASSERT_TRUE(client.drive([&] { return sub.has_value(); }));
  EXPECT_EQ(*sub->value, 70);
}

TEST(RestBackend, InventoryReadsShareTheOneInFlightUnlessAChangeMayBeNewer) {
  FakeHostedServer server;
  Client client(server.start());
  ASSERT_TRUE(client.login());
  server.clearOps();
  int answered = 0;
  auto count = [&](const BackendResult<CurrencyMap>& r) { answered += r.ok(); };
  for (int i = 0; i < 3; ++i) client.backend.GetUserInventory(count);
  ASSERT_TRUE(client.drive([&] { return answered == 3; }));
  EXPECT_EQ(server.ops(), std::vector<std::string>{"GetUserInventory"}) << "three asks, one read";

  // A read out, then a change, then an ask: the read may predate the change, so the ask
  // waits for a read of its own (one, for every ask made meanwhile).
  server.clearOps();
  answered = 0;
  std::map<int, int> seen;  // ask -> balance it got
  client.backend.GetUserInventory([&](const BackendResult<CurrencyMap>& r) { seen[0] = r.value->at("CN"); });
  bool added = false;
  client.backend.AddUserVirtualCurrency("CN", 5, [&](const BackendResult<int>& r) { added = r.ok(); });
  client.backend.GetUserInventory([&](const BackendResult<CurrencyMap>& r) { seen[1] = r.value->at("CN"); });
  client.backend.GetUserInventory([&](const BackendResult<CurrencyMap>& r) { seen[2] = r.value->at("CN"); });
  ASSERT_TRUE(client.drive([&] { return added && seen.size() == 3; }));
  int reads = 0;
  for (const std::string& op : server.ops()) reads += op == "GetUserInventory";
  EXPECT_EQ(reads, 2);
  EXPECT_EQ(seen[1], 105) << "asked after the change: sees it";
  EXPECT_EQ(seen[2], 105);
}

TEST(RestBackend, ARefusedRequestIsNeverSentAgainInTheRun) {
  FakeHostedServer server;
  Client client(server.start());
  ASSERT_TRUE(client.login());
  server.clearOps();
  server.answerAlways("UpdateUserData",
                      {400, FakeHostedServer::error(400, "InvalidParams", 1000, "bad key")});
  std::vector<BackendError> errors;
  for (int i = 0; i < 2; ++i) {
    std::optional<BackendResult<Done>> r;
    client.backend.UpdateUserData({{"!bad", "1"}}, [&](const BackendResult<Done>& x) { r = x; });
    ASSERT_TRUE(client.drive([&] { return r.has_value(); }));
    errors.push_back(r->error);
  }
  EXPECT_EQ(server.ops(), std::vector<std::string>{"UpdateUserData"});
  EXPECT_EQ(errors[0].error, "InvalidParams");
  EXPECT_FALSE(errors[0].repeated);
  EXPECT_EQ(errors[1].error, "InvalidParams");
  EXPECT_TRUE(errors[1].repeated) << "answered from the first refusal";
  EXPECT_TRUE(IsRefusal(errors[1]));
  // Another request is its own.
  std::optional<BackendResult<Done>> other;
  client.backend.UpdateUserData({{"good", "1"}}, [&](const BackendResult<Done>& x) { other = x; });
  ASSERT_TRUE(client.drive([&] { return other.has_value(); }));
  EXPECT_EQ(server.ops().size(), 2u);
}

TEST(RestBackend, ATitleThatRefusesTheProfileConstraintGetsLoginsWithoutIt) {
  bv::log::Capture log;
  FakeHostedServer server;
  server.refuseProfileConstraints();
  RestBackendOptions o = Client::options(server.start(), 5.0);
  o.defaultCountry = "DE";
  double now = 0;
  RestBackend backend(std::make_unique<bv::net::CurlTransport>(), o, [&] { return now; });
  for (int run = 0; run < 2; ++run) {
    std::optional<BackendResult<LoginInfo>> r;
    backend.LoginWithCustomID("device-1", true, [&](const BackendResult<LoginInfo>& x) { r = x; });
    for (int i = 0; i < 3000 && !r; ++i) {
      backend.Pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(r && r->ok());
    EXPECT_EQ(r->value->countryCode, "DE") << "the default country";
  }
  const auto bodies = server.bodies();
  ASSERT_EQ(bodies.size(), 3u) << "refused once, then without the constraint, remembered";
  EXPECT_NE(bodies[0].find("ShowLocations"), std::string::npos);
  EXPECT_EQ(bodies[1].find("InfoRequestParameters"), std::string::npos);
  EXPECT_EQ(bodies[2].find("InfoRequestParameters"), std::string::npos);
  EXPECT_TRUE(log.contains("RequestViewConstraintParamsNotAllowed"));
  for (const std::string& ua : server.userAgents()) EXPECT_EQ(ua, DefaultUserAgent(kGameVersion));
  EXPECT_EQ(DefaultUserAgent("2.3.4").rfind("brightvale/2.3.4 (", 0), 0u);
}

TEST(RestBackend, ErrorsAreSortedIntoRetryLaterAndRefusals) {
  struct Case {
    BackendError e;
    BackendErrorKind kind;
  } cases[] = {
      {{0, "Timeout", 0, ""}, BackendErrorKind::RetryLater},
      {{503, "ServiceUnavailable", 1123, ""}, BackendErrorKind::RetryLater},
      {{429, "APIClientRequestRateLimitExceeded", 1199, ""}, BackendErrorKind::RetryLater},
      {{400, "APIRequestLimitExceeded", 1130, ""}, BackendErrorKind::RetryLater},
      {{401, "NotAuthenticated", 1074, ""}, BackendErrorKind::RetryLater},
      {{200, "UnexpectedAnswer", 0, ""}, BackendErrorKind::RetryLater},
      {{403, "APINotEnabledForGameClientAccess", 1082, ""}, BackendErrorKind::Refused},
      {{400, "RequestViewConstraintParamsNotAllowed", 1303, ""}, BackendErrorKind::Refused},
      {{400, "InvalidParams", 1000, ""}, BackendErrorKind::Refused},
      {{404, "MalformedAnswer", 0, ""}, BackendErrorKind::Refused},
  };
  for (const Case& c : cases) EXPECT_EQ(ClassifyError(c.e), c.kind) << c.e.error;
}

}  // namespace
}  // namespace brightvale
