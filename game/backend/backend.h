#pragma once
// The hosted game backend's operations the game needs, behind one interface with two
// implementations: RestBackend (the hosted Client API over HTTP) and LocalBackend (the
// embedded stand-in over its own SQLite file, the default).
//
// Every operation is a request: it returns at once and its callback runs later, inside
// Pump() on the main thread, never inside the call. Every request ends exactly once,
// with a value or with an error in the hosted API's error shape.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brightvale {

struct BackendError {
  int httpCode = 0;   // 0: no answer reached us (offline, timeout)
  std::string error;  // the error's name, e.g. "InvalidSessionTicket"
  int errorCode = 0;  // the backend's numeric code, e.g. 1100
  std::string errorMessage;
  // The client answered from a refusal it already had, without sending: already logged.
  bool repeated = false;
};

// What an error means for the caller. RetryLater: nothing or nothing final happened
// (offline, timeout, 5xx, throttling, an unreadable answer); asking again later may
// work. Refused: the service looked at the request and said no (4xx, service error
// codes other than an ended session); the same request will be refused again.
enum class BackendErrorKind { RetryLater, Refused };
BackendErrorKind ClassifyError(const BackendError& error);
inline bool IsRefusal(const BackendError& error) { return ClassifyError(error) == BackendErrorKind::Refused; }

// Error codes of the hosted backend that the game treats by name.
namespace backend_codes {
inline constexpr int kAPINotEnabledForGameClientAccess = 1082;
inline constexpr int kRequestViewConstraintParamsNotAllowed = 1303;
}  // namespace backend_codes

// Which currency changes the backend refused for good in this run. With a currency
// here, its local value is the truth: its balance is still read, but nothing is pushed
// and a read does not overwrite the local value. Kept by the backend client, read by
// the mirror (PlayfabManager).
class CurrencyFallback {
 public:
  bool Pushes(const std::string& code) const { return !all_ && !codes_.count(code); }
  bool Active() const { return all_ || !codes_.empty(); }
  // A refused change of `code`; "not enabled for game clients" stops every currency.
  // Logs once per currency, naming the title setting when that is the cause.
  void Refuse(const std::string& code, const BackendError& why);

 private:
  bool all_ = false;
  std::map<std::string, bool> codes_;
};

template <class T>
struct BackendResult {
  std::optional<T> value;
  BackendError error;
  bool ok() const { return value.has_value(); }
};

struct LoginInfo {
  std::string playFabId;
  bool newlyCreated = false;
  bool hasProfile = false;  // the answer carried a player profile
  std::string countryCode;  // first location's country; empty when unknown
};

struct Done {};  // the value of a request that answers nothing but success

using StringMap = std::map<std::string, std::string>;
using CurrencyMap = std::map<std::string, int>;

class Backend {
 public:
  template <class T>
  using Callback = std::function<void(const BackendResult<T>&)>;

  virtual ~Backend() = default;

  // Logs in with a custom id, creating the account if asked, and asks for the profile
  // with its locations.
  virtual void LoginWithCustomID(const std::string& customId, bool createAccount,
                                 Callback<LoginInfo> done) = 0;
  virtual bool IsClientLoggedIn() const = 0;
  // Empty keys: all title data.
  virtual void GetTitleData(const std::vector<std::string>& keys, Callback<StringMap> done) = 0;
  // The player's data values by key (empty keys: all).
  virtual void GetUserData(const std::vector<std::string>& keys, Callback<StringMap> done) = 0;
  virtual void UpdateUserData(const StringMap& data, Callback<Done> done) = 0;
  // The inventory's virtual currency balances by code.
  virtual void GetUserInventory(Callback<CurrencyMap> done) = 0;
  // Both answer the new balance.
  virtual void AddUserVirtualCurrency(const std::string& code, int amount, Callback<int> done) = 0;
  virtual void SubtractUserVirtualCurrency(const std::string& code, int amount, Callback<int> done) = 0;

  // Currency changes refused for good in this run (none for a backend that never refuses).
  virtual const CurrencyFallback& Currencies() const {
    static const CurrencyFallback none;
    return none;
  }

  // Runs the callbacks of the answers that have arrived. Main thread, once per frame.
  virtual void Pump() = 0;
  // "hosted" or "embedded", for the log.
  virtual std::string_view Kind() const = 0;
};

}  // namespace brightvale
