#include "game/backend/rest_backend.h"

#include <sys/utsname.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "game/backend/backend_errors.h"
#include "game/config/build_version.h"

namespace brightvale {
namespace {

using nlohmann::json;

using backend_codes::IsRelogin;
using backend_codes::IsThrottle;
using backend_codes::IsTransient;

bool isCurrencyChange(const std::string& op) {
  return op == "AddUserVirtualCurrency" || op == "SubtractUserVirtualCurrency";
}

int toInt(const json& v) {
  if (v.is_number_unsigned()) return v.get<uint64_t>() > uint64_t{INT_MAX} ? INT_MAX : int(v.get<uint64_t>());
  const int64_t i = v.get<int64_t>();
  return static_cast<int>(std::clamp<int64_t>(i, INT_MIN, INT_MAX));
}

std::string text(const json& obj, const char* key) {
  auto it = obj.find(key);
  return it != obj.end() && it->is_string() ? it->get<std::string>() : std::string();
}

BackendError clientError(const std::string& name, const std::string& message, int http = 0) {
  return {http, name, 0, message};
}

// Seconds the server asked us to wait, from the header or the envelope; -1 if neither.
double retryAfter(const bv::net::HttpResponse& r, const json& doc) {
  if (const std::string* h = r.header("Retry-After")) {
    char* end = nullptr;
    const double v = std::strtod(h->c_str(), &end);
    if (end != h->c_str() && std::isfinite(v) && v >= 0) return v;
  }
  if (doc.is_object())
    for (const char* key : {"retryAfterSeconds", "retryAfter"})
      if (auto it = doc.find(key); it != doc.end() && it->is_number() && it->get<double>() >= 0)
        return it->get<double>();
  return -1;
}

}  // namespace

std::string DefaultUserAgent(const std::string& version) {
  utsname u{};
  const std::string os = ::uname(&u) == 0 && u.sysname[0] ? std::string(u.sysname) : std::string("unknown");
  return "brightvale/" + version + " (" + os + ")";
}

struct RestBackend::Call {
  std::string op;
  json body;
  bool auth = true;
  bool repeatable = true;
  int attempts = 0;
  bool relogged = false;
  std::function<void(const json*, const BackendError&)> finish;
};

RestBackend::RestBackend(std::unique_ptr<bv::net::HttpTransport> transport, RestBackendOptions options,
                         TimeSource now)
    : options_(std::move(options)), now_(std::move(now)), transport_(std::move(transport)) {
  if (options_.userAgent.empty()) options_.userAgent = DefaultUserAgent(kGameVersion);
  url_ = options_.baseUrl.empty() ? "https://" + options_.titleId + ".playfabapi.com" : options_.baseUrl;
  while (!url_.empty() && url_.back() == '/') url_.pop_back();
  if (!now_) now_ = [] { return 0.0; };
}

RestBackend::~RestBackend() {
  if (transport_) transport_->cancelAll();
}

RestBackend::CallPtr RestBackend::makeCall(std::string op, json body, bool auth, bool repeatable,
                                           std::function<void(const json*, const BackendError&)> finish) {
  auto c = std::make_shared<Call>();
  c->op = std::move(op);
  c->body = std::move(body);
  c->auth = auth;
  c->repeatable = repeatable;
  c->finish = std::move(finish);
  return c;
}

std::string RestBackend::requestKey(const Call& call) {
  return call.op + " " + call.body.dump(-1, ' ', false, json::error_handler_t::replace);
}

void RestBackend::send(const CallPtr& call) {
  // Answers never run inside the call that asked: a request that ends here ends in Pump().
  if (call->auth && ticket_.empty()) {
    failLater_.emplace_back(call, clientError("NotAuthenticated", "not logged in"));
    return;
  }
  if (auto it = refused_.find(requestKey(*call)); it != refused_.end()) {
    BackendError again = it->second;
    again.repeated = true;
    failLater_.emplace_back(call, again);
    return;
  }
  ++call->attempts;
  if (call == inventory_) inventoryJoinable_ = changesInFlight_ == 0;
  if (isCurrencyChange(call->op)) {
    ++changesInFlight_;
    inventoryJoinable_ = false;  // a read already out may predate this change
  }
  bv::net::HttpRequest r;
  r.url = url_ + "/Client/" + call->op;
  r.headers = {{"Content-Type", "application/json"}, {"User-Agent", options_.userAgent}};
  if (call->auth) r.headers.emplace_back("X-Authorization", ticket_);
  // Text from outside (ids, data values) may hold bad UTF-8; dump() would throw on it.
  r.body = call->body.dump(-1, ' ', false, json::error_handler_t::replace);
  r.timeoutSeconds = options_.timeoutSeconds;
  r.connectTimeoutSeconds = options_.connectTimeoutSeconds;
  transport_->send(std::move(r), [this, call](const bv::net::HttpResponse& resp) { onAnswer(call, resp); });
}

double RestBackend::backoff(int attempt) const {
  const double d = options_.backoffBaseSeconds * std::pow(2.0, std::max(0, attempt - 1));
  return std::min(d, options_.backoffMaxSeconds);
}

void RestBackend::again(const CallPtr& call, double delay, const BackendError& why) {
  if (call->attempts >= options_.maxAttempts) {
    fail(call, why);
    return;
  }
  bv::log::debug("Backend: ", call->op, " ", why.error, "; again in ", delay, " s");
  waiting_.emplace_back(now_() + delay, call);
}

void RestBackend::fail(const CallPtr& call, const BackendError& error) {
  if (call->finish) call->finish(nullptr, error);
}

void RestBackend::onAnswer(const CallPtr& call, const bv::net::HttpResponse& r) {
  using bv::net::HttpError;
  if (isCurrencyChange(call->op) && --changesInFlight_ == 0) startNextInventory();
  if (r.error != HttpError::None) {
    const BackendError why =
        clientError(r.error == HttpError::Timeout ? "Timeout" : "ConnectionError",
                    std::string("no answer: ") + std::string(bv::net::toString(r.error)));
    // Nothing reached the server when the connection never opened.
    if (r.error == HttpError::ConnectFailed || call->repeatable)
      again(call, backoff(call->attempts), why);
    else
      fail(call, why);
    return;
  }
  const json doc = json::parse(r.body, nullptr, false);
  const bool envelope = doc.is_object();
  if (r.status == 200 && envelope) {
    auto data = doc.find("data");
    if (data != doc.end() && data->is_object()) {
      if (call->finish) call->finish(&*data, {});
      return;
    }
  }
  BackendError e;
  e.httpCode = r.status;
  if (envelope) {
    e.error = text(doc, "error");
    if (auto it = doc.find("errorCode"); it != doc.end() && it->is_number_integer()) e.errorCode = toInt(*it);
    e.errorMessage = text(doc, "errorMessage");
  }
  if (e.error.empty()) e.error = envelope ? "UnexpectedAnswer" : "MalformedAnswer";
  if (e.errorMessage.empty())
    e.errorMessage = std::string(envelope ? "answer without data" : "answer is not JSON") + " (HTTP " +
                     std::to_string(r.status) + ")";

  if (call->auth && IsRelogin(e.httpCode, e.errorCode)) {
    relogin(call, e);
    return;
  }
  if (IsThrottle(e.httpCode, e.errorCode)) {
    const double asked = retryAfter(r, doc);
    again(call, asked >= 0 ? std::min(asked, options_.retryAfterMaxSeconds) : backoff(call->attempts), e);
    return;
  }
  if (call->repeatable && IsTransient(e.httpCode, e.errorCode)) {
    again(call, backoff(call->attempts), e);
    return;
  }
  if (IsRefusal(e)) refused_.emplace(requestKey(*call), e);
  fail(call, e);
}

void RestBackend::relogin(const CallPtr& call, const BackendError& why) {
  if (call->relogged || customId_.empty()) {
    ticket_.clear();  // the ticket is dead; the next login must be a fresh one
    fail(call, why);
    return;
  }
  call->relogged = true;
  afterRelogin_.push_back(call);
  if (reloginRunning_) return;
  reloginRunning_ = true;
  bv::log::info("Backend: session ended (", why.error, "); logging in again");
  login(
      customId_, true,
      [this, why](const BackendResult<LoginInfo>& r) {
        reloginRunning_ = false;
        std::vector<CallPtr> calls = std::exchange(afterRelogin_, {});
        for (const CallPtr& c : calls) {
          if (r.ok())
            send(c);
          else
            fail(c, why);
        }
      },
      true);
}

void RestBackend::login(const std::string& customId, bool createAccount, Callback<LoginInfo> done,
                        bool isRelogin) {
  json body = {{"TitleId", options_.titleId}, {"CustomId", customId}, {"CreateAccount", createAccount}};
  const bool withProfile = !withoutProfile_;
  if (withProfile)
    body["InfoRequestParameters"] = {{"GetPlayerProfile", true},
                                     {"ProfileConstraints", {{"ShowLocations", true}}}};
  customId_ = customId;
  auto call = makeCall(
      "LoginWithCustomID", std::move(body), false, true,
      [this, done = std::move(done), isRelogin, withProfile, customId, createAccount](
          const json* data, const BackendError& err) mutable {
        BackendResult<LoginInfo> r;
        if (!data && withProfile && err.errorCode == backend_codes::kRequestViewConstraintParamsNotAllowed) {
          // The title keeps locations from clients: the login without the profile,
          // for the rest of the run.
          withoutProfile_ = true;
          bv::log::warn("(Playfab) the title refuses the profile's locations at login (", err.error,
                        "): logging in without them; the country comes from the default");
          login(customId, createAccount, std::move(done), isRelogin);
          return;
        }
        if (!data) {
          if (!isRelogin) ticket_.clear();
          r.error = err;
          if (done) done(r);
          return;
        }
        const std::string ticket = text(*data, "SessionTicket");
        if (ticket.empty()) {
          r.error = clientError("UnexpectedAnswer", "login answer without a session ticket", 200);
          if (done) done(r);
          return;
        }
        ticket_ = ticket;
        LoginInfo info;
        info.playFabId = text(*data, "PlayFabId");
        if (auto it = data->find("NewlyCreated"); it != data->end() && it->is_boolean())
          info.newlyCreated = it->get<bool>();
        auto payload = data->find("InfoResultPayload");
        if (!withProfile) {
          info.hasProfile = !options_.defaultCountry.empty();
          info.countryCode = options_.defaultCountry;
        } else if (payload != data->end() && payload->is_object()) {
          auto profile = payload->find("PlayerProfile");
          if (profile != payload->end() && profile->is_object()) {
            info.hasProfile = true;
            auto locations = profile->find("Locations");
            if (locations != profile->end() && locations->is_array() && !locations->empty() &&
                (*locations)[0].is_object())
              info.countryCode = text((*locations)[0], "CountryCode");
          }
        }
        r.value = std::move(info);
        if (done) done(r);
      });
  send(call);
}

void RestBackend::LoginWithCustomID(const std::string& customId, bool createAccount,
                                    Callback<LoginInfo> done) {
  login(customId, createAccount, std::move(done), false);
}

void RestBackend::GetTitleData(const std::vector<std::string>& keys, Callback<StringMap> done) {
  json body = json::object();
  if (!keys.empty()) body["Keys"] = keys;
  send(makeCall("GetTitleData", std::move(body), true, true,
                [done = std::move(done)](const json* data, const BackendError& err) {
                  BackendResult<StringMap> r;
                  r.error = err;
                  if (data) {
                    StringMap m;
                    auto d = data->find("Data");
                    if (d != data->end() && d->is_object())
                      for (auto it = d->begin(); it != d->end(); ++it) {
                        if (it.value().is_string())
                          m[it.key()] = it.value().get<std::string>();
                        else
                          bv::log::warn("Backend: title data '", it.key(), "' is not text; ignored");
                      }
                    r.value = std::move(m);
                  }
                  if (done) done(r);
                }));
}

void RestBackend::GetUserData(const std::vector<std::string>& keys, Callback<StringMap> done) {
  json body = json::object();
  if (!keys.empty()) body["Keys"] = keys;
  send(makeCall("GetUserData", std::move(body), true, true,
                [done = std::move(done)](const json* data, const BackendError& err) {
                  BackendResult<StringMap> r;
                  r.error = err;
                  if (data) {
                    StringMap m;
                    auto d = data->find("Data");
                    if (d != data->end() && d->is_object())
                      for (auto it = d->begin(); it != d->end(); ++it)
                        if (it.value().is_object()) {
                          auto v = it.value().find("Value");
                          if (v != it.value().end() && v->is_string()) m[it.key()] = v->get<std::string>();
                        }
                    r.value = std::move(m);
                  }
                  if (done) done(r);
                }));
}

void RestBackend::UpdateUserData(const StringMap& data, Callback<Done> done) {
  json body = {{"Data", data}};
  send(makeCall("UpdateUserData", std::move(body), true, true,
                [done = std::move(done)](const json* d, const BackendError& err) {
                  BackendResult<Done> r;
                  r.error = err;
                  if (d) r.value = Done{};
                  if (done) done(r);
                }));
}

void RestBackend::GetUserInventory(Callback<CurrencyMap> done) {
  if (inventory_) {
    (inventoryJoinable_ ? inventoryAskers_ : nextInventoryAskers_).push_back(std::move(done));
    return;
  }
  readInventory({std::move(done)});
}

// The asks that could not join go out together once no change is in flight, so the
// answer is newer than every change sent before them.
void RestBackend::startNextInventory() {
  if (!inventory_ && changesInFlight_ == 0 && !nextInventoryAskers_.empty())
    readInventory(std::exchange(nextInventoryAskers_, {}));
}

void RestBackend::readInventory(std::vector<Callback<CurrencyMap>> askers) {
  inventoryAskers_ = std::move(askers);
  inventory_ = makeCall(
      "GetUserInventory", json::object(), true, true, [this](const json* data, const BackendError& err) {
        BackendResult<CurrencyMap> r;
        r.error = err;
        if (data) {
          CurrencyMap m;
          auto vc = data->find("VirtualCurrency");
          if (vc != data->end() && vc->is_object())
            for (auto it = vc->begin(); it != vc->end(); ++it) {
              if (it.value().is_number_integer())
                m[it.key()] = toInt(it.value());
              else
                bv::log::warn("Backend: currency '", it.key(), "' balance is not an integer; ignored");
            }
          r.value = std::move(m);
        }
        std::vector<Callback<CurrencyMap>> answered = std::exchange(inventoryAskers_, {});
        inventory_.reset();
        startNextInventory();
        for (auto& done : answered)
          if (done) done(r);
      });
  send(inventory_);
}

namespace {
// Both currency calls answer {Balance}.
std::function<void(const json*, const BackendError&)> balanceAnswer(Backend::Callback<int> done) {
  return [done = std::move(done)](const json* data, const BackendError& err) {
    BackendResult<int> r;
    r.error = err;
    if (data) {
      auto b = data->find("Balance");
      if (b != data->end() && b->is_number_integer())
        r.value = toInt(*b);
      else
        r.error = clientError("UnexpectedAnswer", "currency answer without a balance", 200);
    }
    if (done) done(r);
  };
}
}  // namespace

void RestBackend::currencyChange(const char* op, const std::string& code, int amount, Callback<int> done) {
  auto answer = balanceAnswer(std::move(done));
  auto call = makeCall(op, {{"VirtualCurrency", code}, {"Amount", amount}}, true, false,
                       [this, code, answer](const json* data, const BackendError& err) {
                         if (!data && IsRefusal(err)) currencies_.Refuse(code, err);
                         answer(data, err);
                       });
  if (!currencies_.Pushes(code)) {
    BackendError off =
        clientError("CurrencyChangesRefused", "the backend refused changes of " + code + " in this run", 400);
    off.repeated = true;
    failLater_.emplace_back(call, off);
    return;
  }
  send(call);
}

void RestBackend::AddUserVirtualCurrency(const std::string& code, int amount, Callback<int> done) {
  currencyChange("AddUserVirtualCurrency", code, amount, std::move(done));
}

void RestBackend::SubtractUserVirtualCurrency(const std::string& code, int amount, Callback<int> done) {
  currencyChange("SubtractUserVirtualCurrency", code, amount, std::move(done));
}

double RestBackend::NextRetryAt() const {
  double t = 0;
  for (const auto& [due, call] : waiting_)
    if (t == 0 || due < t) t = due;
  return t;
}

void RestBackend::Pump() {
  transport_->pump();
  for (auto& [call, error] : std::exchange(failLater_, {})) fail(call, error);
  if (waiting_.empty()) return;
  const double now = now_();
  std::vector<CallPtr> due;
  std::erase_if(waiting_, [&](const std::pair<double, CallPtr>& w) {
    if (w.first > now) return false;
    due.push_back(w.second);
    return true;
  });
  for (const CallPtr& c : due) send(c);
}

}  // namespace brightvale
