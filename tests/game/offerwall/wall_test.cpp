// The web offer wall on the fixed clock with a scripted web view: opening, the page's
// events, Back, exit, and the rule that only http and https addresses leave the game.

#include <gtest/gtest.h>

#include <deque>

#include "engine/base/log.h"
#include "engine/core/world.h"
#include "engine/platform/headless/headless_platform.h"
#include "game/offerwall/web_view_offer_wall.h"

namespace brightvale::test {
namespace {

using webview::Command;
using webview::CommandKind;
using webview::Event;
using webview::EventKind;

// The page side: events queued by the test arrive at the next poll; commands are kept.
struct Script {
  std::deque<Event> pending;
  std::vector<Command> commands;
  int made = 0, destroyed = 0;
};

class ScriptedView final : public WebView {
 public:
  explicit ScriptedView(Script& s) : s_(s) { ++s_.made; }
  ~ScriptedView() override { ++s_.destroyed; }
  void Send(const Command& c) override { s_.commands.push_back(c); }
  std::vector<Event> Poll() override {
    std::vector<Event> out(s_.pending.begin(), s_.pending.end());
    s_.pending.clear();
    return out;
  }

 private:
  Script& s_;
};

struct WallRig {
  explicit WallRig(bool withView = true) : platform(1.0 / 60, {540, 960}) {
    bv::log::setMinLevel(bv::LogLevel::Error);
    Object = &world.createObject("Wall");
    for (const char* name : {"WhitePanel", "Slider", "ExitButton"}) {
      bv::Object& o = world.createObject(name, Object);
      o.setActive(false);
    }
    wall = &Object->addComponent<WebViewOfferWall>();
    wall->whitePanel = Object->find("WhitePanel");
    wall->slider = Object->find("Slider");
    wall->exitButton = Object->find("ExitButton");
    wall->settings.bitlabs = {"https://bl.example", "tok"};
    wall->settings.ayet = {"https://ay.example", "54321"};
    wall->deviceId = "dev 1&2";
    if (withView) wall->makeWebView = [this] { return std::make_unique<ScriptedView>(script); };
    wall->openExternally = [this](const std::string& url) {
      opened.push_back(url);
      return true;
    };
    wall->refreshStars = [this] { ++starRefreshes; };
    Frames(1);
  }
  ~WallRig() {
    world.destroyAllNow(true);
    bv::log::setMinLevel(bv::LogLevel::Info);
  }
  void Frames(int n) { bv::runFrames(world, platform, n); }
  void Page(std::initializer_list<Event> events) {
    for (const Event& e : events) script.pending.push_back(e);
    Frames(1);
  }
  bool Backdrop() const { return Object->find("WhitePanel")->activeSelf(); }

  bv::HeadlessPlatform platform;
  bv::World world;
  bv::Object* Object = nullptr;
  WebViewOfferWall* wall = nullptr;
  Script script;
  std::vector<std::string> opened;
  int starRefreshes = 0;
};

TEST(WebViewOfferWall, OpensInTheViewWithMarginsAndTheEncodedAddress) {
  WallRig rig;
  bv::log::Capture log;
  ASSERT_TRUE(rig.wall->ShowBitlabsOfferWall());
  EXPECT_EQ(rig.wall->bitlabsOfferURL, "https://bl.example?uid=dev%201%262&token=tok");
  ASSERT_EQ(rig.script.commands.size(), 2u);
  EXPECT_EQ(rig.script.commands[0].kind, CommandKind::Margins);
  // 960 px high, no safe-area inset: ceil(960 * 0.008) = 8, plus 50 above the page.
  EXPECT_EQ(rig.script.commands[0].margins, (std::array<int, 4>{0, 58, 0, 150}));
  EXPECT_EQ(rig.script.commands[1], (Command{CommandKind::Load, rig.wall->bitlabsOfferURL}));
  EXPECT_TRUE(log.contains("Start webview"));
  EXPECT_TRUE(log.contains("Webview top margin is 8"));
  EXPECT_TRUE(rig.Backdrop());
  EXPECT_TRUE(rig.wall->isOpen());
  EXPECT_FALSE(rig.wall->ShowToroxOfferWall()) << "Torox is not configured";
  EXPECT_EQ(rig.script.made, 1);
}

TEST(WebViewOfferWall, TopMarginFromTheSafeArea) {
  EXPECT_EQ(WebViewTopMargin(2400, 2320), 100);
  EXPECT_EQ(WebViewTopMargin(1920, 1920), 16);
  EXPECT_EQ(WebViewTopMargin(1000, 1000), 8);
}

TEST(WebViewOfferWall, PageEventsDriveTheWallAndAreLogged) {
  WallRig rig;
  rig.wall->ShowAyetOfferWall();
  bv::log::Capture log;
  rig.Page({{EventKind::Started, "https://ay.example/start"},
            {EventKind::Progress, {}, 40},
            {EventKind::Started, "about:blank"},
            {EventKind::Started, ""},
            {EventKind::Message, "multi\nline"},
            {EventKind::Loaded, "https://ay.example/start"}});
  EXPECT_EQ(rig.wall->lastUrlRedirection, "https://ay.example/start") << "about:blank and empty are not kept";
  EXPECT_EQ(rig.wall->progress(), 40);
  EXPECT_TRUE(log.contains("WebView CallOnStarted[https://ay.example/start]"));
  EXPECT_TRUE(log.contains("WebView CallFromJS[multi\\nline]")) << "page text cannot break the log's lines";
  EXPECT_TRUE(log.contains("WebView CallOnLoaded[https://ay.example/start]"));
  EXPECT_TRUE(log.contains("WebView call on loaded https://ay.example/start"));
  EXPECT_EQ(rig.script.commands.back(), (Command{CommandKind::Script, kUserAgentScript}));
}

// On a load error the last address the page started to load goes to the system, but only
// an http or https one; hooked links follow the same rule.
TEST(WebViewOfferWall, LoadErrorAndHookedLinksHandOnlyWebAddresses) {
  struct Case {
    const char* last;  // the last load started; null: none
    bool handed;
  };
  const Case cases[] = {
      {"https://ay.example/redirected?to=store", true},
      {"http://plain.example/", true},
      {"intent://details#Intent;scheme=market;end", false},
      {"javascript:alert(document.cookie)", false},
      {"file:///home/player/.ssh/id_rsa", false},
      {"market://details?id=com.x", false},
      {nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.last ? c.last : "(none)");
    WallRig rig;
    rig.wall->ShowAyetOfferWall();
    if (c.last) rig.Page({{EventKind::Started, c.last}});
    bv::log::Capture log;
    rig.Page({{EventKind::Error, "Unsupported URI"}});
    EXPECT_TRUE(log.contains("WebView CallOnError[Unsupported URI]"));
    if (c.handed) {
      EXPECT_EQ(rig.opened, std::vector<std::string>{c.last});
      EXPECT_FALSE(rig.wall->isOpen()) << "the view goes once the address left";
      EXPECT_TRUE(log.contains("Back exiting webview"));
      EXPECT_TRUE(rig.Backdrop()) << "half-closed: backdrop stays until exit or Back";
    } else {
      EXPECT_TRUE(rig.opened.empty());
      EXPECT_TRUE(rig.wall->isOpen());
    }
    if (!c.last) continue;
    WallRig hooked;
    hooked.wall->ShowAyetOfferWall();
    hooked.Page({{EventKind::Hooked, c.last}});
    EXPECT_EQ(hooked.opened.size(), c.handed ? 1u : 0u);
    EXPECT_TRUE(hooked.wall->isOpen()) << "a hooked link leaves the wall open";
  }
}

TEST(WebViewOfferWall, BackWalksHistoryThenClosesWithoutRefresh) {
  WallRig rig;
  rig.wall->ShowBitlabsOfferWall();
  rig.Page({{EventKind::History, {}, 1}});
  bv::log::Capture log;
  rig.Page({{EventKind::KeyBack}});
  EXPECT_TRUE(log.contains("Back Android btn was clicked"));
  EXPECT_TRUE(log.contains("Back in webview"));
  EXPECT_EQ(rig.script.commands.back().kind, CommandKind::Back);
  EXPECT_TRUE(rig.wall->isOpen());
  rig.Page({{EventKind::History, {}, 0}, {EventKind::KeyBack}});
  EXPECT_FALSE(rig.wall->isOpen());
  EXPECT_FALSE(rig.Backdrop());
  EXPECT_EQ(rig.starRefreshes, 0);
  EXPECT_EQ(rig.script.destroyed, 1);
  rig.wall->OnBack();  // with nothing open: the closing branch, nothing to destroy
  EXPECT_EQ(rig.script.destroyed, 1);
}

TEST(WebViewOfferWall, ExitAndWindowCloseRefreshStars) {
  WallRig rig;
  rig.wall->ShowBitlabsOfferWall();
  rig.Page({{EventKind::Ready}});
  rig.wall->OnClickExitButton();
  EXPECT_FALSE(rig.wall->isOpen());
  EXPECT_FALSE(rig.Backdrop());
  EXPECT_EQ(rig.starRefreshes, 1);
  rig.wall->ShowBitlabsOfferWall();
  rig.Page({{EventKind::Ready}, {EventKind::Closed}, {EventKind::Message, "after close"}});
  EXPECT_FALSE(rig.wall->isOpen());
  EXPECT_EQ(rig.starRefreshes, 2);
  rig.wall->OnClickExitButton();  // the exit button always closes and refreshes
  EXPECT_EQ(rig.starRefreshes, 3);
}

TEST(WebViewOfferWall, WithoutAWebViewTheSystemBrowserOpensTheWall) {
  WallRig rig(false);
  ASSERT_TRUE(rig.wall->ShowAyetOfferWall());
  EXPECT_EQ(rig.opened, std::vector<std::string>{
                            "https://ay.example/offers/web_offerwall/54321?external_identifier=dev%201%262"});
  EXPECT_FALSE(rig.Backdrop());
  rig.opened.clear();
  rig.wall->StartWebView("javascript:alert(1)");
  EXPECT_TRUE(rig.opened.empty());
}

TEST(WebViewOfferWall, AHelperThatDiesBeforeReadyFallsBackToTheBrowser) {
  WallRig rig;
  rig.wall->ShowAyetOfferWall();
  rig.Page({{EventKind::Closed}});
  EXPECT_FALSE(rig.wall->isOpen());
  EXPECT_FALSE(rig.Backdrop());
  EXPECT_EQ(rig.opened, std::vector<std::string>{rig.wall->ayetOfferURL});
  EXPECT_EQ(rig.starRefreshes, 0);
}

}  // namespace
}  // namespace brightvale::test
