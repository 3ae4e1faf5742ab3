#include "game/offerwall/web_view_offer_wall.h"

#include <cmath>

#include "engine/base/log.h"
#include "engine/ui/image.h"
#include "game/backend/playfab_manager.h"
#include "game/offerwall/offerwall_address.h"
#include "game/ui/screen_fitting.h"

namespace brightvale {

namespace {

using webview::Command;
using webview::CommandKind;
using webview::EventKind;

constexpr int kExtraTop = 50;
constexpr int kBottom = 150;
constexpr size_t kLogChars = 300;

// Page text in one log line: escaped (no line breaks from the page) and cut short.
std::string ForLog(const std::string& text) {
  std::string s = webview::Escape(text);
  if (s.size() > kLogChars) s = s.substr(0, kLogChars) + "...";
  return s;
}

bool Unavailable(const char* provider, const std::optional<std::string>& address) {
  if (address) return false;
  bv::log::warn("Offer walls: ", provider, " is not configured (", kOfferwallSettingsFile,
                " or environment); the wall is unavailable");
  return true;
}

}  // namespace

int WebViewTopMargin(float H, float S) { return static_cast<int>(std::ceil(std::ceil(H * 0.008) + (H - S))); }

std::unique_ptr<bv::Component> WebViewOfferWall::clone() const {
  bv::log::error("WebViewOfferWall on '", object().name(), "' holds a live web view and is not copied");
  return nullptr;
}

bool WebViewOfferWall::ShowBitlabsOfferWall() {
  const auto address = BitlabsAddress(settings, deviceId);
  if (Unavailable("BitLabs", address)) return false;
  bitlabsOfferURL = *address;
  StartWebView(bitlabsOfferURL);
  return true;
}

bool WebViewOfferWall::ShowToroxOfferWall() {
  const auto address = ToroxAddress(settings, deviceId);
  if (Unavailable("Torox", address)) return false;
  toroxOfferURL = *address;
  StartWebView(toroxOfferURL);
  return true;
}

bool WebViewOfferWall::ShowAyetOfferWall() {
  const auto address = AyetAddress(settings, deviceId);
  if (Unavailable("ayeT", address)) return false;
  ayetOfferURL = *address;
  StartWebView(ayetOfferURL);
  return true;
}

void WebViewOfferWall::StartWebView(const std::string& url) {
  bv::log::info("Start webview");
  // A second opening replaces the first view, as each opening makes a new one.
  DestroyView();
  std::unique_ptr<WebView> view = makeWebView ? makeWebView() : nullptr;
  if (!view) {
    OpenExternal(url, "offer wall");
    return;
  }
  view_ = std::move(view);
  opening_ = url;
  ready_ = false;
  progress_ = 0;
  canGoBack_ = false;
  ShowBackdrop(true);
  const float h = ScreenFit::ScreenSize(world()).y;
  // The desktop window has no notch or status bar: the safe area is the whole height.
  const int m = WebViewTopMargin(h, h);
  bv::log::info("Webview top margin is ", m);
  Command margins{CommandKind::Margins};
  margins.margins = {0, m + kExtraTop, 0, kBottom};
  view_->Send(margins);
  view_->Send({CommandKind::Load, EncodeSpaces(url)});
}

void WebViewOfferWall::Update() {
  if (!view_) return;
  // Poll hands over a list, so a handler that closes the view cannot pull it from under us.
  for (const webview::Event& e : view_->Poll()) {
    Handle(e);
    if (!view_ && e.kind != EventKind::Closed) break;
  }
  if (view_ && webViewProgressBar) webViewProgressBar->setFillAmount(static_cast<float>(progress_) / 100.0f);
}

void WebViewOfferWall::Handle(const webview::Event& e) {
  switch (e.kind) {
    case EventKind::Ready:
      ready_ = true;
      break;
    case EventKind::Message:
      bv::log::info("WebView CallFromJS[", ForLog(e.text), "]");
      break;
    case EventKind::Started:
      bv::log::info("WebView CallOnStarted[", ForLog(e.text), "]");
      if (!e.text.empty() && e.text != "about:blank") lastUrlRedirection = e.text;
      break;
    case EventKind::Loaded:
      bv::log::info("WebView CallOnLoaded[", ForLog(e.text), "]");
      bv::log::info("WebView call on loaded ", ForLog(e.text));
      if (view_) view_->Send({CommandKind::Script, kUserAgentScript});
      break;
    case EventKind::Error:
      bv::log::info("WebView CallOnError[", ForLog(e.text), "]");
      if (!lastUrlRedirection.empty() && OpenExternal(lastUrlRedirection, "failed page")) {
        DestroyView();
        bv::log::info("Back exiting webview");
      }
      break;
    case EventKind::Hooked:
      bv::log::info("WebView CallOnHooked[", ForLog(e.text), "]");
      OpenExternal(e.text, "hooked link");
      break;
    case EventKind::Progress:
      progress_ = e.number;
      break;
    case EventKind::History:
      canGoBack_ = e.number != 0;
      break;
    case EventKind::KeyBack:
      OnBack();
      break;
    case EventKind::Closed:
      if (!view_) break;
      if (!ready_) {
        bv::log::warn("WebView: the helper ended before it was ready; the wall opens in the system browser");
        DestroyView();
        ShowBackdrop(false);
        OpenExternal(opening_, "offer wall");
        break;
      }
      // The desktop window's own close is how a player leaves it: the same as exit.
      OnClickExitButton();
      break;
  }
}

void WebViewOfferWall::OnBack() {
  bv::log::info("Back Android btn was clicked");
  if (view_ && canGoBack_) {
    bv::log::info("Back in webview");
    view_->Send({CommandKind::Back});
    return;
  }
  DestroyView();
  bv::log::info("Back exiting webview");
  ShowBackdrop(false);
}

void WebViewOfferWall::OnClickExitButton() {
  DestroyView();
  ShowBackdrop(false);
  RefreshStars();
}

void WebViewOfferWall::CloseWebViewScreen() { bv::log::info("closing webview!!"); }

bool WebViewOfferWall::OpenExternal(const std::string& url, const char* what) {
  const std::string address = EncodeSpaces(url);
  if (!IsWebAddress(address)) {
    bv::log::warn("Offer walls: the ", what, " address '", ForLog(url),
                  "' is not http or https; it is not handed to the system");
    return false;
  }
  if (!openExternally) {
    LogOnlyOpener()(address);
  } else if (!openExternally(address)) {
    bv::log::warn("Offer walls: the system did not open ", ForLog(address));
  }
  return true;
}

void WebViewOfferWall::DestroyView() {
  view_.reset();
  canGoBack_ = false;
}

void WebViewOfferWall::ShowBackdrop(bool on) {
  for (ObjectLink* o : {&whitePanel, &slider, &exitButton})
    if (o->get()) o->get()->setActive(on);
  if (!on && webViewProgressBar) webViewProgressBar->setFillAmount(0);
}

void WebViewOfferWall::RefreshStars() {
  if (refreshStars) {
    refreshStars();
    return;
  }
  if (PlayfabManager::Instance) PlayfabManager::Instance->GetStars();
}

}  // namespace brightvale
