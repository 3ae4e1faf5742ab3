#pragma once
// The server-to-server client of one attribution service: the run's session report first,
// then the service's queued events, oldest first, one request at a time, through an HTTP
// transport.
//
// Requests (from the services' public documentation):
//   Singular  GET  <base>/api/v1/launch on every start, before any event of the run, then
//             GET  <base>/api/v1/evt?n=<name>&e=<values as JSON, with event_id>&utime=...
//             with a (SDK key), p=pc, i (app id), os=linux, ve (OS version), av (app
//             version), sdid (installation UUID), use_ip and custom_user_id. Success: HTTP
//             200 with {"status":"ok"}; {"status":"error"} is a refusal. Singular takes no
//             event id of its own: ours rides in the event's values (e), the same on a repeat.
//   Tenjin    POST <base>/v0/event, form body with bundle_id, platform, os_version,
//             app_version, sdk_version=server, analytics_installation_id, advertising_id
//             (all zeros: a desktop has none, the documented value for no id); the open
//             report has no event name, an event adds event and event_id. The key travels as
//             the Basic-auth user name, never in an address. Success: HTTP 200, {"code":200}.
// Every answer is one of three kinds:
//   accepted     the event leaves the queue (the session report: events may follow)
//   retry later  no answer, 408, 429, 5xx, or a 200 we cannot read: the same request
//                again after a wait that doubles from retryBase up to retryCap, reset by the
//                next accepted or refused answer
//   refused      any other 4xx, or a 200 whose body says no: the event moves to the
//                queue's dead_events with the answer (one log line) and the next event goes
//                at once; a refused session report is logged and events follow it anyway
// The queue's delivery rule (event_queue.h) decides what a restart resends: at most one
// repeat, with the same event id. One log line per failed attempt, naming the event and
// the reason, never the key or the address with its query.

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
  std::string platform;        // empty: the documented desktop value (pc / windows)
  std::string os = "linux";    // Singular's os for the pc platform
  std::string installationId;  // a UUID kept with the queue from the first launch
  std::string osVersion;       // empty: the distribution's VERSION_ID from os-release
  std::string appVersion;      // empty: kGameVersion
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

  bool sessionReported() const { return launched_; }

  // The request for one event (or the session report when event is null); tests read them.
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

enum class S2SAnswer { Accepted, RetryLater, Refused };
// What the service's answer means; `why` gets the reason for the log (empty if accepted).
S2SAnswer ClassifyS2SAnswer(S2SService service, const bv::net::HttpResponse& r, std::string& why);

// The OS version for the services: VERSION_ID of /etc/os-release ("12", "22.04"), else
// "unknown". Not the kernel release, which no store or service calls the OS version.
std::string DesktopOsVersion(const std::string& osRelease = "/etc/os-release");

std::string Base64(const std::string& s);

}  // namespace brightvale
