// The real web view helper (WebKitGTK) with a local page served on the loopback: the
// protocol end to end. Runs only where the helper was built and a display exists.

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "game/offerwall/helper_web_view.h"

namespace brightvale::test {
namespace {

using webview::CommandKind;
using webview::Event;
using webview::EventKind;

TEST(WebViewHelper, LocalPageTalksToTheGame) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display for the helper's window";
  std::ifstream in(BV_TEST_PAGE);
  std::stringstream page;
  page << in.rdbuf();
  httplib::Server server;
  server.Get("/page.html", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(page.str(), "text/html");
  });
  const int port = server.bind_to_any_port("127.0.0.1");
  ASSERT_GT(port, 0);
  std::thread serving([&] { server.listen_after_bind(); });

  std::vector<Event> seen;
  {
    auto view = HelperWebView::Spawn(BV_WEBVIEW_HELPER_PATH);
    ASSERT_TRUE(view);
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/page.html";
    view->Send({CommandKind::Load, url});
    // Real time here: the page loads in another process. Bounded, and done at the first
    // page message after the script's answer.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool askedUa = false, gotUa = false;
    while (!gotUa && std::chrono::steady_clock::now() < deadline) {
      for (Event& e : view->Poll()) {
        if (e.kind == EventKind::Loaded && e.text == url && !askedUa) {
          askedUa = true;
          view->Send({CommandKind::Script, "Brightvale.call('ua=' + navigator.userAgent);"});
        }
        if (e.kind == EventKind::Message && e.text.rfind("ua=", 0) == 0) gotUa = true;
        seen.push_back(std::move(e));
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(gotUa);
    // The hooked store link comes shortly after the load; give it a moment.
    const auto hookDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    auto hooked = [&] {
      for (const Event& e : seen)
        if (e.kind == EventKind::Hooked) return true;
      return false;
    };
    while (!hooked() && std::chrono::steady_clock::now() < hookDeadline) {
      for (Event& e : view->Poll()) seen.push_back(std::move(e));
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }  // the view closes the helper and reaps it
  server.stop();
  serving.join();

  auto has = [&](EventKind k, const std::string& text) {
    for (const Event& e : seen)
      if (e.kind == k && e.text == text) return true;
    return false;
  };
  const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/page.html";
  EXPECT_EQ(seen.front().kind, EventKind::Ready);
  EXPECT_TRUE(has(EventKind::Started, url));
  EXPECT_TRUE(has(EventKind::Loaded, url));
  EXPECT_TRUE(has(EventKind::Message, "hello\nfrom the page \\ http:")) << "line breaks survive the pipe";
  EXPECT_TRUE(has(EventKind::Hooked, "market://details?id=com.example")) << "the store link is not followed";
  bool full = false;
  for (const Event& e : seen) full |= e.kind == EventKind::Progress && e.number == 100;
  EXPECT_TRUE(full);
}

TEST(WebViewHelper, AMissingProgramIsRefusedWithALine) {
  EXPECT_FALSE(HelperWebView::Spawn("/nonexistent/bv_webview"));
}

}  // namespace
}  // namespace brightvale::test
