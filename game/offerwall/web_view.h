#pragma once
// What the offer wall needs of a web view, and of the system outside the game.
//
// A WebView is one open page in a window of its own (the helper process on the desktop).
// The wall sends it commands and polls its events once a frame; a view whose window has
// gone answers Closed once and then nothing. Tests put a scripted view in its place.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/offerwall/webview_protocol.h"

namespace brightvale {

class WebView {
 public:
  virtual ~WebView() = default;
  virtual void Send(const webview::Command& command) = 0;
  virtual std::vector<webview::Event> Poll() = 0;
};

// Makes a web view, or none where the platform has none (then the system browser serves).
using WebViewFactory = std::function<std::unique_ptr<WebView>()>;

// Hands an address to the system (browser or store app); false when that failed. The wall
// only ever passes http and https addresses.
using OpenAddress = std::function<bool(const std::string& url)>;

// Until the platform's opener is wired: one line naming the address, and false.
OpenAddress LogOnlyOpener();

}  // namespace brightvale
