#pragma once
// The embedded backend: the hosted backend's behaviour for one device, over its own
// SQLite file in the data folder (backend.db), the default when no title is configured.
//
// Accounts by custom id (created on login when asked), per-player currency balances
// starting at the bundled starting balances, per-player data values, and the bundled
// title data. Like the hosted one it answers later: each request is queued and both its
// work and its callback run in the next Pump(), in call order. Balances are 32-bit and
// saturate; a subtraction may take a balance below zero, as the hosted backend's does.
// A file that cannot be opened is logged and the run keeps its backend in memory.

#include <deque>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/store/sqlite_handle.h"
#include "game/backend/backend.h"
#include "game/backend/bundled_title.h"

namespace brightvale {

struct LocalBackendOptions {
  std::filesystem::path dataDir;  // empty: in memory only
  BundledTitle title;
  std::string country;  // the profile's location, when set
};

class LocalBackend final : public Backend {
 public:
  explicit LocalBackend(LocalBackendOptions options);
  ~LocalBackend() override;

  void LoginWithCustomID(const std::string& customId, bool createAccount, Callback<LoginInfo> done) override;
  bool IsClientLoggedIn() const override { return !playerId_.empty(); }
  void GetTitleData(const std::vector<std::string>& keys, Callback<StringMap> done) override;
  void GetUserData(const std::vector<std::string>& keys, Callback<StringMap> done) override;
  void UpdateUserData(const StringMap& data, Callback<Done> done) override;
  void GetUserInventory(Callback<CurrencyMap> done) override;
  void AddUserVirtualCurrency(const std::string& code, int amount, Callback<int> done) override;
  void SubtractUserVirtualCurrency(const std::string& code, int amount, Callback<int> done) override;
  void Pump() override;
  std::string_view Kind() const override { return "embedded"; }

  static constexpr const char* kFileName = "backend.db";

 private:
  bool openFile(const std::filesystem::path& path);
  bool exec(const std::string& sql);
  std::optional<int64_t> balance(const std::string& code);
  BackendResult<int> change(const std::string& code, int64_t delta);

  LocalBackendOptions options_;
  bv::sqlite::Connection db_;
  std::string playerId_;
  std::deque<std::function<void()>> queue_;
};

}  // namespace brightvale
