#pragma once
// CheckInternetConnection: probes a web page every 10 s for the life of the app and,
// while the last probe failed, keeps an overlay on screen ("Please check your internet
// connection" and a retry button). Long-lived, on its own canvas above the popups
// (screens/connection).
//
// A probe sets "Connecting..." and hides the retry button, then sends a GET with a 5 s
// limit through the engine's HTTP transport. A network error or an HTTP error status marks
// the connection lost and logs "Internet connection lost!"; anything else marks it
// available and hides the overlay. Each frame while lost the overlay, the button and the
// message are shown again. Probes may overlap; the last to complete decides. The first
// failure of a spell also shows the toast "Internet connection lost!" (once per spell, not
// every 10 s).
//
// With the embedded backend (the default) the game needs no network, so a probe reports
// connected at once without going out; with a hosted backend it fetches the probe address
// (connectivity_settings.h). The repeating probe runs on real time, so a paused game keeps
// probing.

#include <memory>
#include <string>

#include "engine/base/event.h"
#include "engine/core/component.h"
#include "engine/net/http.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_ref.h"

namespace brightvale {

class CheckInternetConnection : public bv::Component {
 public:
  static inline CheckInternetConnection* Instance = nullptr;
  // Raised with the toast text on the first failed probe of a lost spell; the toasts
  // listen, so the probe needs nothing of the popups.
  static inline bv::Event<const std::string&> ConnectionLost;
  static constexpr double kInterval = 10.0;
  static constexpr double kTimeout = 5.0;

  bool isInternetAvailable = true;
  bv::Object* Canvas = nullptr;
  bv::ui::Ref<bv::ui::Text> infoText;
  bv::Object* TryAaginButton = nullptr;

  ~CheckInternetConnection() override;

  // Wiring, before the first frame. A null transport (the embedded backend) means every
  // probe reports connected without going out.
  void SetUp(std::unique_ptr<bv::net::HttpTransport> transport, std::string probeUrl,
             double timeout = kTimeout);
  void SetProbeUrl(std::string url) { probeUrl_ = std::move(url); }

  // Starts one probe (the timer and the retry button).
  void CheckInternetCon();

  // Delivers probe answers now (the frame does it in Update); tests pump without a frame.
  void PumpNet();
  size_t probesInFlight() const { return transport_ ? transport_->pending() : 0; }
  int probesStarted() const { return probesStarted_; }

  std::unique_ptr<bv::Component> clone() const override;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void OnProbe(bool ok, const std::string& why);

  std::unique_ptr<bv::net::HttpTransport> transport_;
  std::string probeUrl_;
  double timeout_ = kTimeout;
  int probesStarted_ = 0;
  bool toastShown_ = false;
};

inline constexpr const char* kConnectingText = "Connecting...";
inline constexpr const char* kCheckConnectionText = "Please check your internet connection";
inline constexpr const char* kConnectionLostText = "Internet connection lost!";

}  // namespace brightvale
