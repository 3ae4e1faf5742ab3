#pragma once
// The desktop web view: our helper program (bv_webview, built where WebKitGTK is found)
// in a window of its own, talking the line protocol over a socket pair that is its
// standard input and output. Spawned with posix_spawn and an argument array, never a
// shell. The socket (not a pipe) lets writes to a helper that died fail with an error
// instead of a SIGPIPE that would end the game.

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "game/offerwall/web_view.h"

namespace brightvale {

class HelperWebView final : public WebView {
 public:
  // None, with one log line, when the program cannot be started.
  static std::unique_ptr<HelperWebView> Spawn(const std::filesystem::path& program);
  ~HelperWebView() override;
  HelperWebView(const HelperWebView&) = delete;
  HelperWebView& operator=(const HelperWebView&) = delete;

  void Send(const webview::Command& command) override;
  std::vector<webview::Event> Poll() override;

 private:
  HelperWebView(int fd, pid_t pid) : fd_(fd), pid_(pid) {}
  void Finish();
  int fd_ = -1;
  pid_t pid_ = -1;
  bool closedReported_ = false;
  webview::LineReader reader_;
};

// The helper program: $BV_WEBVIEW_HELPER, else bv_webview beside the running program;
// none when it is not there (the build found no WebKitGTK).
std::optional<std::filesystem::path> FindWebViewHelper();

// Spawns the helper found by FindWebViewHelper; an empty factory result without one.
WebViewFactory HelperWebViewFactory();

}  // namespace brightvale
