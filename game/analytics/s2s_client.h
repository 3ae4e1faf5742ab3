#pragma once
// The server-to-server client of one attribution service: it sends the service's queued
// events, oldest first, one request at a time, through an HTTP transport.
//
// Requests (from the services' public protocol notes):
//   Singular  GET  <base>/api/v1/launch once per run before any event, then
//             GET  <base>/api/v1/evt?n=<name>&e=<values as JSON, with event_id>&utime=...
//             with a (SDK key), p, i (app id), os, ve, sdid (installation UUID), use_ip and
//             custom_user_id; anything but HTTP 200 with {"status":"ok"} is a failure.
//   Tenjin    POST <base>/v0/event, form body with bundle_id, platform, os_version,
//             sdk_version, analytics_installation_id, event, event_id; the key travels as the
//             Basic-auth user name, never in an address. Success: HTTP 200, {"code":200}.
// Failures are retried after a wait that doubles from retryBase up to retryCap, reset by
// the next success. The queue's delivery rule (event_queue.h) decides what a restart
// resends. One log line per failed attempt, naming the event and the reason, never the
// key or the address with its query.

#include <functional>
#include <memory>
#include <string>

#include "engine/net/http.h"
#include "game/analytics/event_queue.h"

namespace brightvale {

enum class S2SService { Singular, Tenjin };

struct S2SConfig {
  S2SService service = S2SService::Tenjin;
  std::string baseUrl;
  std::string key;  // never logged
  std::string appId;
  std::string platform = "pc";
  std::string installationId;  // a UUID kept with the queue from the first launch
  std::string osVersion;
  std::string customUserId;
  double timeoutSeconds = 10;
  double retryBase = 2, retryCap = 300;
};

class S2SClient {
 public:
  using TimeSource = std::function<double()>;
  S2SClient(std::shared_ptr<EventQueue> queue, std::unique_ptr<bv::net::HttpTransport> transport,
            S2SConfig config, TimeSource now);
  ~S2SClient();
  S2SClient(const S2SClient&) = delete;
  S2SClient& operator=(const S2SClient&) = delete;

  // Once per frame: delivers answers, then starts the next request when one is due.
  void Update();
  void SetCustomUserId(std::string id) { config_.customUserId = std::move(id); }

  const char* serviceName() const;  // "singular" / "tenjin": the queue's and the log's service
  bool idle() const { return !inFlight_; }
  double nextAttemptAt() const { return nextAt_; }
  int failuresInRow() const { return failures_; }

  // The request for one event (or the Singular launch when event is null); tests read them.
  bv::net::HttpRequest BuildRequest(const QueuedEvent* event, double unixNow) const;

 private:
  void onAnswer(const bv::net::HttpResponse& r, int64_t id, const std::string& name, bool launch);

  std::shared_ptr<EventQueue> queue_;
  S2SConfig config_;
  TimeSource now_;
  std::unique_ptr<bv::net::HttpTransport> transport_;
  bool inFlight_ = false, launched_ = false;
  double nextAt_ = 0;
  int failures_ = 0;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

std::string UrlEncode(const std::string& s);
std::string Base64(const std::string& s);

}  // namespace brightvale
