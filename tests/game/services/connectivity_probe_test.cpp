// The connection probe against a loopback server on the fixed clock: refused, up, HTTP 500
// and a timeout, the overlay shown the frame after a failed probe and hidden as soon as one
// succeeds, probes exactly every 10 s of real time, the retry button, the toast once per
// lost spell, and the embedded backend never going out.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <sstream>
#include <thread>

#include "engine/base/log.h"
#include "engine/core/world.h"
#include "engine/net/curl_transport.h"
#include "engine/platform/headless/headless_platform.h"
#include "engine/ui/button.h"
#include "engine/ui/layout_loader.h"
#include "game/popups/common/notification_popup.h"
#include "game/services/connectivity.h"
#include "game/services/connectivity_install.h"
#include "game/services/version_checker.h"
#include "game/sound/sound_manager.h"
#include "tests/engine/net/loopback_server.h"

namespace brightvale::test {
namespace {

using namespace std::chrono_literals;

constexpr double kDt = 0.1;

struct ProbeRig {
  explicit ProbeRig(bool hosted, std::string probeUrl = {}) : platform(kDt), url(std::move(probeUrl)) {
    bv::log::setMinLevel(bv::LogLevel::Error);
    world.resources().addSearchRoot(BV_ASSETS_DIR);
    bv::ui::registerLayoutLoader(world.resources());
    world.createObject("Sound").addComponent<SoundManager>();
    EnsureNotificationPopup(world);
    LiveChecksOptions o;
    o.hostedBackend = hosted;
    o.env = [this](const char* name) -> const char* {
      return std::string(name) == "BV_PROBE_URL" ? url.c_str() : nullptr;
    };
    o.probeTimeout = 0.3;
    InstallLiveChecks(world, o);
    check = CheckInternetConnection::Instance;
  }
  ~ProbeRig() {
    world.destroyAllNow(true);
    bv::log::setMinLevel(bv::LogLevel::Info);
  }
  void Frames(int n) { bv::runFrames(world, platform, n); }
  // Answers arrive on the network's time, not the game's: wait for them without a frame.
  void AwaitProbes() {
    for (int i = 0; i < 5000 && check->probesInFlight() > 0; ++i) {
      std::this_thread::sleep_for(1ms);
      check->PumpNet();
    }
    ASSERT_EQ(check->probesInFlight(), 0u);
  }
  bool OverlayShown() const { return check->Canvas && check->Canvas->activeInHierarchy(); }
  bool RetryShown() const { return check->TryAaginButton && check->TryAaginButton->activeInHierarchy(); }
  // Toasts fade within a second, so they are counted by their log lines.
  static int Lines(const bv::log::Capture& logs, const std::string& line) {
    int n = 0;
    std::istringstream in(logs.text());
    for (std::string l; std::getline(in, l);) n += l == line;
    return n;
  }

  bv::HeadlessPlatform platform;
  bv::World world;
  std::string url;
  CheckInternetConnection* check = nullptr;
};

TEST(ConnectionProbe, OverlayFollowsTheProbesOnTheFixedClock) {
  // SlowError answers within the time limit but never inside the frame that asked, however
  // quickly the network thread runs, so the first frame always sees the probes in flight.
  enum Mode { Up, Error500, SlowError, Hang };
  std::atomic<int> mode{SlowError};
  std::atomic<int> hits{0};
  bv::test::LoopbackServer server;
  server.server().Get("/probe", [&](const httplib::Request&, httplib::Response& res) {
    ++hits;
    if (mode == Hang) std::this_thread::sleep_for(1200ms);
    if (mode == SlowError) std::this_thread::sleep_for(150ms);
    res.status = mode == Error500 || mode == SlowError ? 500 : 204;
  });
  const std::string up = server.start() + "/probe";

  ProbeRig rig(true, up);
  ASSERT_NE(rig.check, nullptr);
  ASSERT_TRUE(rig.check->Canvas && rig.check->infoText && rig.check->TryAaginButton);
  bv::log::Capture logs;
  rig.Frames(1);  // t0: the start probe and the timer's first run
  EXPECT_EQ(rig.check->probesStarted(), 2);
  EXPECT_FALSE(rig.OverlayShown());
  EXPECT_EQ(rig.check->infoText->text(), kConnectingText);
  rig.AwaitProbes();
  EXPECT_FALSE(rig.check->isInternetAvailable);
  rig.Frames(1);
  EXPECT_TRUE(rig.OverlayShown());
  EXPECT_TRUE(rig.RetryShown());
  EXPECT_EQ(rig.check->infoText->text(), kCheckConnectionText);
  EXPECT_EQ(rig.Lines(logs, "Toast: Internet connection lost!"),
            1);  // once for the spell, not once per failed probe

  // The network comes back: the next timed probe, at t0 + 10 s, clears the overlay.
  mode = Up;
  rig.Frames(98);  // t0 + 9.9
  EXPECT_EQ(rig.check->probesStarted(), 2);
  EXPECT_TRUE(rig.OverlayShown());
  rig.Frames(1);  // t0 + 10
  EXPECT_EQ(rig.check->probesStarted(), 3);
  rig.AwaitProbes();
  EXPECT_TRUE(rig.check->isInternetAvailable);
  EXPECT_FALSE(rig.OverlayShown());
  rig.Frames(1);
  EXPECT_FALSE(rig.OverlayShown());

  // An HTTP error status counts as no connection.
  mode = Error500;
  rig.Frames(99);  // t0 + 20
  EXPECT_EQ(rig.check->probesStarted(), 4);
  rig.AwaitProbes();
  rig.Frames(1);
  EXPECT_TRUE(rig.OverlayShown());
  EXPECT_EQ(rig.Lines(logs, "Toast: Internet connection lost!"), 2);  // a new spell

  // The retry button probes at once, between timed probes.
  mode = Up;
  rig.check->TryAaginButton->getComponent<bv::ui::Button>()->press();
  EXPECT_EQ(rig.check->probesStarted(), 5);
  EXPECT_FALSE(rig.RetryShown());  // hidden while it runs
  rig.AwaitProbes();
  EXPECT_FALSE(rig.OverlayShown());

  // A page that does not answer within the time limit.
  mode = Hang;
  rig.Frames(99);  // t0 + 30
  EXPECT_EQ(rig.check->probesStarted(), 6);
  rig.AwaitProbes();
  rig.Frames(1);
  EXPECT_TRUE(rig.OverlayShown());

  // One exact error line per failed probe: the two at the start, the 500, the timeout.
  EXPECT_EQ(rig.Lines(logs, "Internet connection lost!"), 4) << logs.text();
}

TEST(ConnectionProbe, TheEmbeddedBackendNeverGoesOutAndNeverShowsTheOverlay) {
  ProbeRig rig(false, "http://127.0.0.1:1/never");
  rig.Frames(600);                               // a minute
  EXPECT_EQ(rig.check->probesStarted(), 2 + 5);  // t0 twice, then every 10 s (t0 + 10 ... + 50)
  EXPECT_EQ(rig.check->probesInFlight(), 0u);
  EXPECT_TRUE(rig.check->isInternetAvailable);
  EXPECT_FALSE(rig.OverlayShown());
}

}  // namespace
}  // namespace brightvale::test
