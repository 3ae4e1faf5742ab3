#pragma once
// WebViewOfferWall: the web offer walls (BitLabs, Torox, ayeT) in a web view over the game.
//
// Opening builds the provider's address (offerwall_address.h) from the settings and the
// device id, shows the white backdrop, the progress bar and the exit button, and loads it
// in a new web view; where the platform has none, the address goes to the system browser
// instead. Each frame the wall drains the view's events: progress feeds the bar, load
// starts remember the last real address (not about:blank), a finished load asks the page
// for its user agent, and a load error hands that last address to the system. The page
// sets that address, so it leaves the game only when it is http or https; the same rule
// covers hooked links. The window's Back key walks back through the page history and
// closes the wall on the first page; the exit button (and the player closing the helper
// window, the desktop's exit) closes it and asks the backend for a fresh star balance.
// A helper that ends before it is ready (no display, a broken install) counts as no web
// view: the address goes to the system browser instead.
//
// States: closed (no view, backdrop hidden), open (view and backdrop), half-closed after
// an address left for the system (view gone, backdrop kept until exit or Back).

#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/ui/ui_ref.h"
#include "game/offerwall/base_screen.h"
#include "game/offerwall/offerwall_settings.h"
#include "game/offerwall/web_view.h"
#include "game/ui/object_link.h"

namespace bv::ui {
class Image;
}

namespace brightvale {

// m = ceil(ceil(H * 0.008) + (H - S)) for screen height H and safe-area height S, pixels.
int WebViewTopMargin(float screenHeight, float safeAreaHeight);

// The script a loaded page runs to send its user agent back as a page message.
inline constexpr const char* kUserAgentScript = "Brightvale.call('ua=' + navigator.userAgent);";

class WebViewOfferWall : public BaseScreen {
 public:
  bv::ui::Ref<bv::ui::Image> webViewProgressBar;  // a filled image, 0..1 for 0..100
  ObjectLink slider, whitePanel, exitButton;
  std::string bitlabsOfferURL, toroxOfferURL, ayetOfferURL;
  std::string lastUrlRedirection;

  OfferwallSettings settings;
  std::string deviceId;
  WebViewFactory makeWebView;          // empty or answering none: the system browser
  OpenAddress openExternally;          // empty: LogOnlyOpener
  std::function<void()> refreshStars;  // empty: the backend client's GetStars

  // False (one line) when the provider is not configured: nothing opens.
  bool ShowBitlabsOfferWall();
  bool ShowToroxOfferWall();
  bool ShowAyetOfferWall();
  void StartWebView(const std::string& url);
  void OnClickExitButton();
  void CloseWebViewScreen();
  void OnHideScreen() override {}
  // The window's Back key (the helper reports it; tests call it).
  void OnBack();

  bool isOpen() const { return view_ != nullptr; }
  bool canGoBack() const { return canGoBack_; }
  int progress() const { return progress_; }

  std::unique_ptr<bv::Component> clone() const override;

 protected:
  void Update() override;
  void OnDestroy() override { DestroyView(); }

 private:
  void Handle(const webview::Event& e);
  // Hands `url` to the system when it is http or https; one line either way.
  bool OpenExternal(const std::string& url, const char* what);
  void DestroyView();
  void ShowBackdrop(bool on);
  void RefreshStars();

  std::unique_ptr<WebView> view_;
  std::string opening_;  // the address asked for, until the view says it is ready
  bool ready_ = false;
  int progress_ = 0;
  bool canGoBack_ = false;
};

}  // namespace brightvale
