#pragma once
// The hosted backend's Client API over HTTP.
//
// Requests: POST <base>/Client/<Operation>, JSON body, "X-Authorization: <session ticket>"
// on every call but the login. Answers: the envelope {code, status, data} on success,
// {code, status, error, errorCode, errorMessage, retryAfterSeconds?} on failure.
//
// What the client does with an answer:
//   success envelope                 -> the value
//   429, or rate/concurrency codes   -> wait Retry-After (header) / retryAfterSeconds (body),
//     (1130, 1199, 1342, 1133, 1287)    else backoff, then again: the server did nothing
//   expired or invalid ticket        -> log in again with the last custom id, then the call
//     (401, 1074, 1100, 1153)           once more; a second refusal is an error
//   408, 409, 5xx, 1123, 1127        -> backoff and again, for calls that are safe to repeat
//   timeout, cut-off body, transport -> the same: again only if safe to repeat
//   connection refused / no host     -> backoff and again: nothing reached the server
//   any other error, malformed JSON  -> the error, at once
// A refusal (ClassifyError: Refused) is final: the same request (operation and body) is
// never sent again in this run; asking for it again ends with the remembered refusal,
// marked `repeated`, without a request. Two refusals have their own way round:
//   the login's profile constraint refused (1303) -> the login once more without
//     InfoRequestParameters, and every later login of the run without them; the country
//     then comes from `defaultCountry`
//   a currency change refused                     -> the currency (all of them for 1082,
//     not enabled for game clients) enters Currencies(): the mirror stops pushing it
// Inventory reads: one in flight at a time. A later ask joins it when no currency change
// was in flight when it went out nor sent since (its answer then is as new as the ask);
// otherwise the ask waits for the next read, which every such ask shares and which goes
// out once no change is in flight.
// Adding or subtracting currency is not safe to repeat once the server may have seen it:
// a lost answer then ends as an error, and the caller (PlayfabManager) re-reads the
// balance instead of sending the amount twice. Reads, the login and the player data
// write (it sets values) are safe to repeat.
// Backoff: backoffBase * 2^(attempt-1), capped, over at most maxAttempts sends; waits are
// measured on the injected time source, so tests step them exactly.
// The session ticket and any secret never enter the log.

#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/net/http.h"
#include "game/backend/backend.h"

namespace brightvale {

struct RestBackendOptions {
  std::string titleId;
  std::string baseUrl;  // empty: https://<titleId>.playfabapi.com
  double timeoutSeconds = 10.0;
  double connectTimeoutSeconds = 5.0;
  int maxAttempts = 4;
  double backoffBaseSeconds = 0.5;
  double backoffMaxSeconds = 8.0;
  double retryAfterMaxSeconds = 60.0;
  std::string userAgent;       // empty: DefaultUserAgent(kGameVersion)
  std::string defaultCountry;  // the profile's country when the title refuses to tell it
};

// "brightvale/<version> (<os>)".
std::string DefaultUserAgent(const std::string& version);

class RestBackend final : public Backend {
 public:
  using TimeSource = std::function<double()>;  // seconds, never decreasing

  RestBackend(std::unique_ptr<bv::net::HttpTransport> transport, RestBackendOptions options, TimeSource now);
  ~RestBackend() override;

  void LoginWithCustomID(const std::string& customId, bool createAccount, Callback<LoginInfo> done) override;
  bool IsClientLoggedIn() const override { return !ticket_.empty(); }
  void GetTitleData(const std::vector<std::string>& keys, Callback<StringMap> done) override;
  void GetUserData(const std::vector<std::string>& keys, Callback<StringMap> done) override;
  void UpdateUserData(const StringMap& data, Callback<Done> done) override;
  void GetUserInventory(Callback<CurrencyMap> done) override;
  void AddUserVirtualCurrency(const std::string& code, int amount, Callback<int> done) override;
  void SubtractUserVirtualCurrency(const std::string& code, int amount, Callback<int> done) override;
  void Pump() override;
  std::string_view Kind() const override { return "hosted"; }
  const CurrencyFallback& Currencies() const override { return currencies_; }

  // Sends waiting for their time (retries).
  size_t WaitingRetries() const { return waiting_.size(); }
  // Earliest time a waiting retry goes out; 0 with none.
  double NextRetryAt() const;

 private:
  struct Call;
  using CallPtr = std::shared_ptr<Call>;

  CallPtr makeCall(std::string op, nlohmann::json body, bool auth, bool repeatable,
                   std::function<void(const nlohmann::json*, const BackendError&)> finish);
  void send(const CallPtr& call);
  void onAnswer(const CallPtr& call, const bv::net::HttpResponse& r);
  void again(const CallPtr& call, double delay, const BackendError& why);
  void fail(const CallPtr& call, const BackendError& error);
  void relogin(const CallPtr& call, const BackendError& why);
  double backoff(int attempt) const;
  void login(const std::string& customId, bool createAccount, Callback<LoginInfo> done, bool isRelogin);
  void currencyChange(const char* op, const std::string& code, int amount, Callback<int> done);
  void readInventory(std::vector<Callback<CurrencyMap>> askers);
  void startNextInventory();
  static std::string requestKey(const Call& call);

  RestBackendOptions options_;
  TimeSource now_;
  std::string url_;
  std::string ticket_;
  std::string customId_;
  bool reloginRunning_ = false;
  std::vector<CallPtr> afterRelogin_;
  std::vector<std::pair<double, CallPtr>> waiting_;
  std::vector<std::pair<CallPtr, BackendError>> failLater_;  // ended without a request
  std::map<std::string, BackendError> refused_;              // request key -> its refusal
  bool withoutProfile_ = false;
  CurrencyFallback currencies_;
  // The inventory read in flight (with its retries), who shares it, and who waits for the next.
  CallPtr inventory_;
  bool inventoryJoinable_ = false;
  std::vector<Callback<CurrencyMap>> inventoryAskers_, nextInventoryAskers_;
  int changesInFlight_ = 0;
  std::unique_ptr<bv::net::HttpTransport> transport_;
};

}  // namespace brightvale
