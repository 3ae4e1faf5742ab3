#include "game/services/connectivity.h"

#include "engine/base/log.h"
#include "engine/core/world.h"
#include "engine/time/routine.h"

namespace brightvale {

CheckInternetConnection::~CheckInternetConnection() = default;

std::unique_ptr<bv::Component> CheckInternetConnection::clone() const {
  bv::log::error("CheckInternetConnection owns its transport and cannot be copied");
  return nullptr;
}

void CheckInternetConnection::SetUp(std::unique_ptr<bv::net::HttpTransport> transport, std::string probeUrl,
                                    double timeout) {
  transport_ = std::move(transport);
  probeUrl_ = std::move(probeUrl);
  timeout_ = timeout;
}

void CheckInternetConnection::Awake() {
  Instance = this;
  isInternetAvailable = true;
}

void CheckInternetConnection::Start() {
  if (Canvas) Canvas->setActive(false);
  CheckInternetCon();
  // After 0 s and then every 10 s: with the probe above, two run at once at start.
  startCoroutine([](CheckInternetConnection& self) -> bv::Routine {
    for (;;) {
      self.CheckInternetCon();
      co_await bv::WaitSecondsRealtime{kInterval};
    }
  }(*this));
}

void CheckInternetConnection::CheckInternetCon() {
  ++probesStarted_;
  if (infoText) infoText->setText(kConnectingText);
  if (TryAaginButton) TryAaginButton->setActive(false);
  if (!transport_) {
    OnProbe(true, {});
    return;
  }
  bv::net::HttpRequest req;
  req.method = "GET";
  req.url = probeUrl_;
  req.timeoutSeconds = timeout_;
  req.connectTimeoutSeconds = timeout_;
  std::weak_ptr<const void> alive = lifeToken();
  transport_->send(std::move(req), [this, alive](const bv::net::HttpResponse& r) {
    if (alive.expired()) return;
    if (!r.completed())
      OnProbe(false, std::string(bv::net::toString(r.error)));
    else if (r.status >= 400)
      OnProbe(false, "HTTP " + std::to_string(r.status));
    else
      OnProbe(true, {});
  });
}

void CheckInternetConnection::OnProbe(bool ok, const std::string& why) {
  if (ok) {
    isInternetAvailable = true;
    toastShown_ = false;
    if (Canvas) Canvas->setActive(false);
    return;
  }
  isInternetAvailable = false;
  bv::log::error(kConnectionLostText);
  bv::log::debug("Connectivity: the probe failed: ", why);
  if (!toastShown_) ConnectionLost.raise(kConnectionLostText);
  toastShown_ = true;
}

void CheckInternetConnection::PumpNet() {
  if (transport_) transport_->pump();
}

void CheckInternetConnection::Update() {
  PumpNet();
  if (isInternetAvailable) return;
  if (Canvas) Canvas->setActive(true);
  if (TryAaginButton) TryAaginButton->setActive(true);
  if (infoText) infoText->setText(kCheckConnectionText);
}

void CheckInternetConnection::OnDestroy() {
  if (transport_) transport_->cancelAll();
  if (Instance == this) Instance = nullptr;
}

}  // namespace brightvale
