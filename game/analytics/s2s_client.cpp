#include "game/analytics/s2s_client.h"

#include <sys/utsname.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/base/log.h"

namespace brightvale {

std::string UrlEncode(const std::string& s) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : s) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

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
  for (const auto& [k, v] : params) q += (q.empty() ? "" : "&") + k + "=" + UrlEncode(v);
  return q;
}

std::string Trimmed(std::string base) {
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base;
}

std::string OsVersion() {
  utsname u{};
  return ::uname(&u) == 0 ? std::string(u.release) : std::string("unknown");
}

// What the service said about an answer that arrived; empty when it is a success.
std::string Refusal(S2SService service, const bv::net::HttpResponse& r) {
  if (!r.completed()) return std::string(bv::net::toString(r.error));
  if (r.status != 200) return "HTTP " + std::to_string(r.status);
  const auto j = nlohmann::json::parse(r.body, nullptr, false);
  if (service == S2SService::Singular) {
    if (j.is_object() && j.value("status", std::string()) == "ok") return {};
    return "answer without status ok";
  }
  if (j.is_object() && j.contains("code") && j["code"] != 200) return "answer code " + j["code"].dump();
  return {};
}

}  // namespace

S2SClient::S2SClient(std::shared_ptr<EventQueue> queue, std::unique_ptr<bv::net::HttpTransport> transport,
                     S2SConfig config, TimeSource now)
    : queue_(std::move(queue)),
      config_(std::move(config)),
      now_(std::move(now)),
      transport_(std::move(transport)) {
  if (config_.osVersion.empty()) config_.osVersion = OsVersion();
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
    std::vector<std::pair<std::string, std::string>> p = {
        {"a", config_.key},        {"p", config_.platform},          {"i", config_.appId}, {"os", "Linux"},
        {"ve", config_.osVersion}, {"sdid", config_.installationId}, {"use_ip", "true"}};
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
  req.body = Query({{"bundle_id", config_.appId},
                    {"platform", config_.platform},
                    {"os_version", config_.osVersion},
                    {"sdk_version", "brightvale-s2s-1"},
                    {"analytics_installation_id", config_.installationId},
                    {"event", e ? e->name : std::string()},
                    {"event_id", e ? e->eventId : std::string()}});
  return req;
}

void S2SClient::Update() {
  transport_->pump();
  if (inFlight_ || now_() < nextAt_) return;
  const double unixNow =
      std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  const bool launch = config_.service == S2SService::Singular && !launched_;
  std::optional<QueuedEvent> e;
  if (!launch) {
    e = queue_->Front(serviceName());
    if (!e) return;
    // The try is on disk before the request leaves: a restart then knows it may have arrived.
    if (!queue_->MarkTried(e->id)) return;
  } else if (queue_->Size(serviceName()) == 0) {
    return;  // a session is opened only when there is something to send after it
  }
  inFlight_ = true;
  std::weak_ptr<int> alive = alive_;
  const int64_t id = e ? e->id : 0;
  std::string name = e ? e->name : std::string("launch");
  transport_->send(BuildRequest(e ? &*e : nullptr, unixNow),
                   [this, alive, id, name, launch](const bv::net::HttpResponse& r) {
                     if (!alive.expired()) onAnswer(r, id, name, launch);
                   });
}

void S2SClient::onAnswer(const bv::net::HttpResponse& r, int64_t id, const std::string& name, bool launch) {
  inFlight_ = false;
  const std::string why = Refusal(config_.service, r);
  if (why.empty()) {
    if (launch)
      launched_ = true;
    else
      queue_->Remove(id);
    failures_ = 0;
    nextAt_ = 0;
    return;
  }
  ++failures_;
  const double wait =
      std::min(config_.retryCap, config_.retryBase * std::pow(2.0, std::min(failures_ - 1, 30)));
  nextAt_ = now_() + wait;
  bv::log::warn("Attribution: ", config_.service == S2SService::Singular ? "Singular" : "Tenjin",
                " did not take '", name, "' (", why, "); next try in ", wait, " s");
}

}  // namespace brightvale
