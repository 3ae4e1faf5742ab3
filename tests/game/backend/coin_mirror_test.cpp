// Coin mirroring end to end: PlayfabManager over the REST client and libcurl against the
// loopback stand-in of the hosted backend, with faults and with the backend away.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <random>
#include <thread>

#include "engine/net/curl_transport.h"
#include "game/backend/rest_backend.h"
#include "tests/game/backend/fake_hosted_server.h"
#include "tests/game/backend/manager_fixture.h"

namespace brightvale {
namespace {

using test::FakeHostedServer;

class CoinMirrorTest : public test::ManagerFixture {
 protected:
  PlayfabManager& installRest(const std::string& url, double timeout = 2.0, std::string country = {}) {
    world = std::make_unique<bv::World>();
    BackendOptions o;
    o.dataDir = dir.path();
    o.assetsDir = BV_ASSETS_DIR;
    o.env = [](const char*) -> const char* { return nullptr; };
    o.makeBackend = [url, timeout, country](bv::World& w) -> std::unique_ptr<Backend> {
      RestBackendOptions r;
      r.titleId = "TEST";
      r.baseUrl = url;
      r.timeoutSeconds = timeout;
      r.defaultCountry = country;
      return std::make_unique<RestBackend>(std::make_unique<bv::net::CurlTransport>(), r,
                                           [&w] { return w.clock().unscaledTime(); });
    };
    return InstallBackend(*world, o);
  }

  // One frame of game time, and a moment of real time for the loopback to answer.
  void step(double dt) {
    world->frame(dt);
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }

  template <class Pred>
  bool runUntil(Pred done, int maxFrames, double dt) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      step(dt);
    }
    return done();
  }
};

TEST_F(CoinMirrorTest, RandomChangesAgainstAFailingServerEndWithTheLocalBalance) {
  for (unsigned seed : {1u, 2u, 3u, 4u}) {
    SCOPED_TRACE(seed);
    restart();
    FakeHostedServer server(seed);
    server.setBalance("CN", Config::GetCoin());  // the previous seed's coins stay in the store
    const std::string url = server.start();
    server.setFaults({.refuse = 0.15, .failAfter = 0.1, .cutAfter = 0.1, .maxDelayMs = 3});
    PlayfabManager& m = installRest(url);
    std::mt19937 rng(seed);
    int changes = 0;
    int expected = Config::GetCoin();
    for (int frame = 0; changes < 60; ++frame) {
      if (frame % 3 == 0) {
        const int delta = std::max(std::uniform_int_distribution<int>(-25, 30)(rng), -Config::GetCoin());
        Config::SetCoin(Config::GetCoin() + delta, false);
        expected += delta;
        ++changes;
      }
      step(0.25);
      ASSERT_GE(Config::GetCoin(), 0);
    }
    server.setFaults({});
    ASSERT_TRUE(
        runUntil([&] { return m.CoinsSettled() && server.balance("CN") == Config::GetCoin(); }, 4000, 0.5))
        << "backend " << server.balance("CN") << ", local " << Config::GetCoin();
    EXPECT_EQ(Config::GetCoin(), expected) << "no local change lost";
    EXPECT_EQ(server.balance("CN"), expected) << "nothing counted twice";
    world.reset();
  }
}

TEST_F(CoinMirrorTest, PlayOfflineThenSyncWhenTheServerComesBack) {
  bv::test::PortReservation down;
  const int port = down.port();
  PlayfabManager& m = installRest("http://127.0.0.1:" + std::to_string(port));
  runUntil([] { return false; }, 40, 0.25);  // the login and its retries fail
  EXPECT_FALSE(m.IsClientLoggedIn());
  Config::SetCoin(140, false);
  Config::SetCoin(125, false);
  Config::SetCurrLevel(3, false);
  m.TargetLevel(3);
  Config::SetLevelStar(1, 2);
  EXPECT_EQ(Config::GetCoin(), 125);

  FakeHostedServer server;
  down.release();
  ASSERT_FALSE(server.start(port).empty());
  ASSERT_TRUE(runUntil(
      [&] {
        return m.IsClientLoggedIn() && m.CoinsSettled() && server.balance("LV") == 3 &&
               server.balance("SR") == 2 && !server.userData("playerDetails").empty();
      },
      4000, 0.5));
  EXPECT_EQ(server.balance("CN"), 125);
  EXPECT_EQ(Config::GetCoin(), 125);
  EXPECT_EQ(Config::currLevel, 3) << "the first read does not undo a level won offline";

  // The session ends on the server's side: the next transfer logs in again and goes through.
  server.expireTicket();
  Config::SetCoin(131, false);
  ASSERT_TRUE(runUntil([&] { return m.CoinsSettled() && server.balance("CN") == 131; }, 4000, 0.5));
  EXPECT_EQ(Config::GetCoin(), 131);
}

size_t occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The loopback stand-in answering one way for ten minutes of game time, for the answers
// that used to loop: requests per minute stay bounded, a refusal is logged once and never
// sent again, and the coins on the device stay what the player has.
TEST_F(CoinMirrorTest, AnswersThatUsedToLoopStayBoundedAndKeepTheLocalCoins) {
  using Reply = FakeHostedServer::Reply;
  const std::string disabled = FakeHostedServer::error(403, "APINotEnabledForGameClientAccess", 1082,
                                                       "The API is not enabled for game client access");
  struct Case {
    const char* what;
    std::function<void(FakeHostedServer&)> prepare;
    int perMinute;       // requests in any one minute after the first
    int maxChanges;      // currency changes sent over the ten minutes
    const char* logged;  // what reaches the log
    size_t times;        // how often (0: at least once)
    bool loggedIn;
  };
  const Case cases[] = {
      {"currency API disabled",
       [&](FakeHostedServer& s) {
         s.answerAlways("AddUserVirtualCurrency", {403, disabled});
         s.answerAlways("SubtractUserVirtualCurrency", {403, disabled});
       },
       2, 3, "\"Allow client to add virtual currency\"", 1, true},
      {"profile constraint refused", [](FakeHostedServer& s) { s.refuseProfileConstraints(); }, 2, 40,
       "refuses the profile's locations", 1, true},
      {"1130 on every inventory read",
       [](FakeHostedServer& s) {
         s.answerAlways("GetUserInventory", {400, FakeHostedServer::error(400, "APIRequestLimitExceeded",
                                                                          1130, "too many of that kind")});
       },
       10, 1, "too many of that kind", 0, true},
      {"400 on coin changes",
       [](FakeHostedServer& s) {
         s.answerAlways("AddUserVirtualCurrency",
                        {400, FakeHostedServer::error(400, "InvalidParams", 1000, "Amount is not valid")});
       },
       2, 3, "(InvalidParams 1000: refused; not sent again)", 2, true},  // coins and stars
      {"500 on coin changes",
       [](FakeHostedServer& s) {
         s.answerAlways("AddUserVirtualCurrency",
                        {500, FakeHostedServer::error(500, "InternalServerError", 1110, "boom")});
       },
       8, 25, "boom", 0, true},
      {"timeout on coin changes",
       [](FakeHostedServer& s) {
         s.answerAlways("AddUserVirtualCurrency", {200, "{}", {}, Reply::Hang});
       },
       8, 25, "no answer: timeout", 0, true},
      {"login refused",
       [](FakeHostedServer& s) {
         s.answerAlways("LoginWithCustomID",
                        {400, FakeHostedServer::error(400, "InvalidTitleId", 1004, "title not found")});
       },
       0, 0, "(InvalidTitleId 1004: refused; not sent again)", 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    restart();
    bv::log::Capture log;
    Config::SetCoin(250, true);
    FakeHostedServer server;
    const std::string url = server.start();
    c.prepare(server);
    PlayfabManager& m = installRest(url, 0.3, "DE");
    std::map<int, size_t> perMinute;
    size_t seen = 0;
    for (int frame = 0; frame < 1200; ++frame) {  // ten minutes in half seconds
      if (frame == 60) Config::SetCoin(Config::GetCoin() + 30, false);
      if (frame == 61) Config::SetLevelStar(1, 3);
      step(0.5);
      const size_t n = server.ops().size();
      perMinute[frame / 120] += n - seen;
      seen = n;
    }
    EXPECT_EQ(Config::GetCoin(), 280) << "the player's coins, whatever the backend said";
    EXPECT_EQ(m.IsClientLoggedIn(), c.loggedIn);
    for (const auto& [minute, n] : perMinute)
      if (minute > 0) {
        EXPECT_LE(n, size_t(c.perMinute)) << "minute " << minute;
      }
    int changes = 0;
    for (const std::string& op : server.ops())
      changes += op == "AddUserVirtualCurrency" || op == "SubtractUserVirtualCurrency";
    EXPECT_LE(changes, c.maxChanges);
    if (c.times) {
      EXPECT_EQ(occurrences(log.text(), c.logged), c.times) << log.text();
    } else {
      EXPECT_TRUE(log.contains(c.logged)) << log.text();
    }
    for (const std::string& ua : server.userAgents()) EXPECT_EQ(ua.rfind("brightvale/1.0.0 (", 0), 0u) << ua;
    world.reset();
  }
}

}  // namespace
}  // namespace brightvale
