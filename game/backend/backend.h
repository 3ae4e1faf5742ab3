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

  // Runs the callbacks of the answers that have arrived. Main thread, once per frame.
  virtual void Pump() = 0;
  // "hosted" or "embedded", for the log.
  virtual std::string_view Kind() const = 0;
};

}  // namespace brightvale
