// Coin mirroring end to end: PlayfabManager over the REST client and libcurl against the
// loopback stand-in of the hosted backend, with faults and with the backend away.

#include <gtest/gtest.h>

#include <chrono>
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
  PlayfabManager& installRest(const std::string& url) {
    world = std::make_unique<bv::World>();
    BackendOptions o;
    o.dataDir = dir.path();
    o.assetsDir = BV_ASSETS_DIR;
    o.env = [](const char*) -> const char* { return nullptr; };
    o.makeBackend = [url](bv::World& w) -> std::unique_ptr<Backend> {
      RestBackendOptions r;
      r.titleId = "TEST";
      r.baseUrl = url;
      r.timeoutSeconds = 2.0;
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

}  // namespace
}  // namespace brightvale
