#include "game/analytics/s2s_client.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/base/log.h"
#include "engine/net/url_encode.h"
#include "game/config/build_version.h"

namespace brightvale {

std::string Base64(const std::string& s) {
  static const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  size_t i = 0;
  for (; i + 2 < s.size(); i += 3) {
    const unsigned v = (static_cast<unsigned char>(s[i]) << 16) |
                       (static_cast<unsigned char>(s[i + 1]) << 8) | static_cast<unsigned char>(s[i + 2]);
    for (int k = 18; k >= 0; k -= 6) out += table[(v >> k) & 63];
  }
  if (i < s.size()) {
    unsigned v = static_cast<unsigned char>(s[i]) << 16;
    if (i + 1 < s.size()) v |= static_cast<unsigned char>(s[i + 1]) << 8;
    out += table[(v >> 18) & 63];
    out += table[(v >> 12) & 63];
    out += i + 1 < s.size() ? table[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

namespace {

std::string Query(const std::vector<std::pair<std::string, std::string>>& params) {
  std::string q;
  for (const auto& [k, v] : params) q += (q.empty() ? "" : "&") + k + "=" + bv::net::urlEncode(v);
  return q;
}

std::string Trimmed(std::string base) {
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base;
}

// A desktop has no advertising id; Tenjin documents empty or all zeros for none.
constexpr const char* kNoAdvertisingId = "00000000-0000-0000-0000-000000000000";

std::string Clipped(std::string text, size_t max = 300) {
  if (text.size() > max) text = text.substr(0, max) + "...";
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  return text;
}

}  // namespace

std::string DesktopOsVersion(const std::string& osRelease) {
  std::ifstream in(osRelease);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("VERSION_ID=", 0) != 0) continue;
    std::string v = line.substr(11);
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
      v = v.substr(1, v.size() - 2);
    const bool plain = !v.empty() && v.size() <= 32 && std::all_of(v.begin(), v.end(), [](unsigned char c) {
      return std::isalnum(c) || c == '.' || c == '-' || c == '_';
    });
    if (plain) return v;
  }
  return "unknown";
}

S2SAnswer ClassifyS2SAnswer(S2SService service, const bv::net::HttpResponse& r, std::string& why) {
  why.clear();
  if (!r.completed()) {
    why = std::string(bv::net::toString(r.error));
    return S2SAnswer::RetryLater;
  }
  const std::string body = Clipped(r.body);
  if (r.status != 200) {
    why = "HTTP " + std::to_string(r.status) + (body.empty() ? "" : ": " + body);
    const bool later = r.status == 408 || r.status == 429 || r.status >= 500;
    return later ? S2SAnswer::RetryLater : S2SAnswer::Refused;
  }
  const auto j = nlohmann::json::parse(r.body, nullptr, false);
  if (service == S2SService::Singular) {
    const std::string status = j.is_object() && j.contains("status") && j["status"].is_string()
                                   ? j["status"].get<std::string>()
                                   : std::string();
    if (status == "ok") return S2SAnswer::Accepted;
    if (status == "error") {
      why = "refused: " + body;
      return S2SAnswer::Refused;
    }
    why = "answer without status ok: " + body;
    return S2SAnswer::RetryLater;
  }
  if (!j.is_object() || !j.contains("code") || j["code"] == 200) return S2SAnswer::Accepted;
  why = "answer code " + j["code"].dump() + ": " + body;
  const bool later =
      j["code"].is_number_integer() && (j["code"].get<int>() == 429 || j["code"].get<int>() >= 500);
  return later ? S2SAnswer::RetryLater : S2SAnswer::Refused;
}

S2SClient::S2SClient(std::shared_ptr<EventQueue> queue, std::unique_ptr<bv::net::HttpTransport> transport,
                     S2SConfig config, TimeSource now)
    : queue_(std::move(queue)),
      config_(std::move(config)),
      now_(std::move(now)),
      transport_(std::move(transport)) {
  if (config_.osVersion.empty()) config_.osVersion = DesktopOsVersion();
  if (config_.appVersion.empty()) config_.appVersion = kGameVersion;
  if (config_.platform.empty()) config_.platform = config_.service == S2SService::Singular ? "pc" : "windows";
  config_.baseUrl = Trimmed(config_.baseUrl);
}

S2SClient::~S2SClient() {
  if (transport_) transport_->cancelAll();
}

const char* S2SClient::serviceName() const {
  return config_.service == S2SService::Singular ? "singular" : "tenjin";
}

bv::net::HttpRequest S2SClient::BuildRequest(const QueuedEvent* e, double unixNow) const {
  bv::net::HttpRequest req;
  req.timeoutSeconds = config_.timeoutSeconds;
  req.connectTimeoutSeconds = std::min(5.0, config_.timeoutSeconds);
  if (config_.service == S2SService::Singular) {
    std::vector<std::pair<std::string, std::string>> p = {{"a", config_.key},
                                                          {"p", config_.platform},
                                                          {"i", config_.appId},
                                                          {"os", config_.os},
                                                          {"ve", config_.osVersion},
                                                          {"av", config_.appVersion},
                                                          {"sdid", config_.installationId},
                                                          {"use_ip", "true"}};
    if (!config_.customUserId.empty()) p.emplace_back("custom_user_id", config_.customUserId);
    req.method = "GET";
    if (!e) {
      p.emplace_back("utime", std::to_string(static_cast<long long>(unixNow)));
      req.url = config_.baseUrl + "/api/v1/launch?" + Query(p);
      return req;
    }
    auto args = nlohmann::json::parse(e->valuesJson, nullptr, false);
    if (!args.is_object()) args = nlohmann::json::object();
    args["event_id"] = e->eventId;
    p.emplace_back("n", e->name);
    p.emplace_back("e", args.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    p.emplace_back("utime", std::to_string(static_cast<long long>(e->time)));
    req.url = config_.baseUrl + "/api/v1/evt?" + Query(p);
    return req;
  }
  req.method = "POST";
  req.url = config_.baseUrl + "/v0/event";
  req.headers = {{"Authorization", "Basic " + Base64(config_.key + ":")},
                 {"Content-Type", "application/x-www-form-urlencoded"}};
  std::vector<std::pair<std::string, std::string>> p = {{"bundle_id", config_.appId},
                                                        {"platform", config_.platform},
                                                        {"os_version", config_.osVersion},
                                                        {"app_version", config_.appVersion},
                                                        {"sdk_version", "server"},
                                                        {"analytics_installation_id", config_.installationId},
                                                        {"advertising_id", kNoAdvertisingId},
                                                        {"limit_ad_tracking", "1"}};
  if (e) {
    p.emplace_back("event", e->name);
    p.emplace_back("event_id", e->eventId);
  }
  req.body = Query(p);
  return req;
}

void S2SClient::Update() {
  transport_->pump();
  if (inFlight_ || now_() < nextAt_) return;
  const double unixNow =
      std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  // Every start is reported first: both services count an install from the first one.
  const bool launch = !launched_;
  std::optional<QueuedEvent> e;
  if (!launch) {
    e = queue_->Front(serviceName());
    if (!e) return;
    // The try is on disk before the request leaves: a restart then knows it may have arrived.
    if (!queue_->MarkTried(e->id)) return;
  }
  inFlight_ = true;
  std::weak_ptr<int> alive = alive_;
  const int64_t id = e ? e->id : 0;
  std::string name = e ? e->name : std::string(config_.service == S2SService::Singular ? "launch" : "open");
  transport_->send(BuildRequest(e ? &*e : nullptr, unixNow),
                   [this, alive, id, name, launch](const bv::net::HttpResponse& r) {
                     if (!alive.expired()) onAnswer(r, id, name, launch);
                   });
}

void S2SClient::onAnswer(const bv::net::HttpResponse& r, int64_t id, const std::string& name, bool launch) {
  inFlight_ = false;
  std::string why;
  const S2SAnswer kind = ClassifyS2SAnswer(config_.service, r, why);
  const char* who = config_.service == S2SService::Singular ? "Singular" : "Tenjin";
  if (kind != S2SAnswer::RetryLater) {
    if (kind == S2SAnswer::Refused) {
      // Sending it again would be refused again, and would hold up every later event.
      if (launch)
        bv::log::warn("Attribution: ", who, " refused the session report (", why, "); events follow anyway");
      else
        bv::log::warn("Attribution: ", who, " refused '", name, "' (", why,
                      "); kept in dead_events, not sent again");
    }
    if (launch)
      launched_ = true;
    else if (kind == S2SAnswer::Accepted || !queue_->DeadLetter(id, why))
      queue_->Remove(id);  // a refused event that cannot be set aside still never blocks the front
    failures_ = 0;
    nextAt_ = 0;
    return;
  }
  ++failures_;
  const double wait =
      std::min(config_.retryCap, config_.retryBase * std::pow(2.0, std::min(failures_ - 1, 30)));
  nextAt_ = now_() + wait;
  bv::log::warn("Attribution: ", who, " did not take '", name, "' (", why, "); next try in ", wait, " s");
}

}  // namespace brightvale
