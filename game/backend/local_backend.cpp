#include "game/backend/local_backend.h"

#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <random>

#include "engine/base/log.h"
#include "engine/store/sqlite_db.h"

namespace brightvale {
namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS account(custom_id TEXT PRIMARY KEY, player_id TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS currency(player_id TEXT NOT NULL, code TEXT NOT NULL, balance INTEGER NOT "
    "NULL,"
    " PRIMARY KEY(player_id, code));"
    "CREATE TABLE IF NOT EXISTS user_data(player_id TEXT NOT NULL, key TEXT NOT NULL, value TEXT NOT NULL,"
    " PRIMARY KEY(player_id, key));";

std::string newPlayerId() {
  std::random_device rd;
  std::uniform_int_distribution<int> hex(0, 15);
  std::string id;
  for (int i = 0; i < 16; ++i) id += "0123456789ABCDEF"[hex(rd)];
  return id;
}

BackendError serverError(const std::string& what) { return {500, "InternalServerError", 1110, what}; }
BackendError notLoggedIn() { return {401, "NotAuthenticated", 1074, "not logged in"}; }

}  // namespace

LocalBackend::LocalBackend(LocalBackendOptions options) : options_(std::move(options)) {
  if (!options_.dataDir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(options_.dataDir, ec);
    if (!openFile(options_.dataDir / kFileName)) {
      bv::log::warn("Backend: cannot open the embedded backend's file in ", options_.dataDir.string(),
                    "; this run keeps it in memory");
      db_.reset();
    }
  }
  if (!db_ && !openFile(":memory:"))
    bv::log::error("Backend: the embedded backend cannot start; every request fails");
}

LocalBackend::~LocalBackend() = default;

bool LocalBackend::openFile(const std::filesystem::path& path) {
  // Coins must not roll back after a power cut: every commit syncs the log.
  bv::sqlite::Opened opened = bv::sqlite::openDurable(path.string(), {.noMutex = false});
  db_ = std::move(opened.db);
  if (!opened.ok()) {
    if (opened.stage != bv::sqlite::OpenStage::Open)
      bv::log::warn("Backend: embedded backend: ", opened.message);
    return false;
  }
  return exec(kSchema) && exec("SELECT count(*) FROM account;");
}

bool LocalBackend::exec(const std::string& sql) {
  if (!db_) return false;
  const int rc = bv::sqlite::exec(db_.get(), sql);
  if (rc != SQLITE_OK) {
    bv::log::warn("Backend: embedded backend: ", bv::sqlite::message(db_.get(), rc));
    return false;
  }
  return true;
}

void LocalBackend::Pump() {
  // Requests queued by a callback wait for the next pump, as an answer would.
  std::deque<std::function<void()>> now;
  now.swap(queue_);
  for (auto& job : now) job();
}

void LocalBackend::LoginWithCustomID(const std::string& customId, bool createAccount,
                                     Callback<LoginInfo> done) {
  queue_.push_back([this, customId, createAccount, done = std::move(done)] {
    BackendResult<LoginInfo> r;
    int rc = 0;
    auto find =
        bv::sqlite::Statement::prepare(db_.get(), "SELECT player_id FROM account WHERE custom_id=?1", rc);
    if (!find) {
      r.error = serverError("account lookup failed");
      if (done) done(r);
      return;
    }
    find.bindText(1, customId);
    LoginInfo info;
    if (find.step() == SQLITE_ROW) {
      info.playFabId = std::string(find.columnText(0));
    } else if (!createAccount) {
      r.error = {400, "AccountNotFound", 1001, "User not found"};
      if (done) done(r);
      return;
    } else {
      info.playFabId = newPlayerId();
      info.newlyCreated = true;
      auto add = bv::sqlite::Statement::prepare(db_.get(), "INSERT INTO account VALUES(?1, ?2)", rc);
      bool ok = static_cast<bool>(add);
      if (ok) {
        add.bindText(1, customId);
        add.bindText(2, info.playFabId);
        ok = add.step() == SQLITE_DONE;
      }
      for (const auto& [code, start] : options_.title.startingBalances) {
        auto cur = bv::sqlite::Statement::prepare(db_.get(),
                                                  "INSERT OR IGNORE INTO currency VALUES(?1, ?2, ?3)", rc);
        if (!ok || !cur) break;
        cur.bindText(1, info.playFabId);
        cur.bindText(2, code);
        cur.bindInt(3, start);
        ok = cur.step() == SQLITE_DONE;
      }
      if (!ok) {
        r.error = serverError("account could not be created");
        if (done) done(r);
        return;
      }
    }
    playerId_ = info.playFabId;
    info.hasProfile = true;
    info.countryCode = options_.country;
    r.value = std::move(info);
    if (done) done(r);
  });
}

void LocalBackend::GetTitleData(const std::vector<std::string>& keys, Callback<StringMap> done) {
  queue_.push_back([this, keys, done = std::move(done)] {
    BackendResult<StringMap> r;
    if (!IsClientLoggedIn()) {
      r.error = notLoggedIn();
    } else {
      StringMap m;
      for (const auto& [k, v] : options_.title.titleData)
        if (keys.empty() || std::find(keys.begin(), keys.end(), k) != keys.end()) m[k] = v;
      r.value = std::move(m);
    }
    if (done) done(r);
  });
}

void LocalBackend::GetUserData(const std::vector<std::string>& keys, Callback<StringMap> done) {
  queue_.push_back([this, keys, done = std::move(done)] {
    BackendResult<StringMap> r;
    int rc = 0;
    auto q =
        bv::sqlite::Statement::prepare(db_.get(), "SELECT key, value FROM user_data WHERE player_id=?1", rc);
    if (!IsClientLoggedIn()) {
      r.error = notLoggedIn();
    } else if (!q) {
      r.error = serverError("player data unreadable");
    } else {
      q.bindText(1, playerId_);
      StringMap m;
      while (q.step() == SQLITE_ROW) {
        std::string k(q.columnText(0));
        if (keys.empty() || std::find(keys.begin(), keys.end(), k) != keys.end())
          m[k] = std::string(q.columnText(1));
      }
      r.value = std::move(m);
    }
    if (done) done(r);
  });
}

void LocalBackend::UpdateUserData(const StringMap& data, Callback<Done> done) {
  queue_.push_back([this, data, done = std::move(done)] {
    BackendResult<Done> r;
    if (!IsClientLoggedIn()) {
      r.error = notLoggedIn();
      if (done) done(r);
      return;
    }
    bool ok = exec("BEGIN;");
    for (const auto& [k, v] : data) {
      int rc = 0;
      auto up = bv::sqlite::Statement::prepare(db_.get(),
                                               "INSERT OR REPLACE INTO user_data VALUES(?1, ?2, ?3)", rc);
      if (!ok || !up) {
        ok = false;
        break;
      }
      up.bindText(1, playerId_);
      up.bindText(2, k);
      up.bindText(3, v);
      ok = up.step() == SQLITE_DONE;
    }
    ok = ok && exec("COMMIT;");
    if (!ok) exec("ROLLBACK;");
    if (ok)
      r.value = Done{};
    else
      r.error = serverError("player data not written");
    if (done) done(r);
  });
}

std::optional<int64_t> LocalBackend::balance(const std::string& code) {
  int rc = 0;
  auto q = bv::sqlite::Statement::prepare(db_.get(),
                                          "SELECT balance FROM currency WHERE player_id=?1 AND code=?2", rc);
  if (!q) return std::nullopt;
  q.bindText(1, playerId_);
  q.bindText(2, code);
  return q.step() == SQLITE_ROW ? q.columnInt(0) : 0;
}

void LocalBackend::GetUserInventory(Callback<CurrencyMap> done) {
  queue_.push_back([this, done = std::move(done)] {
    BackendResult<CurrencyMap> r;
    int rc = 0;
    auto q = bv::sqlite::Statement::prepare(db_.get(),
                                            "SELECT code, balance FROM currency WHERE player_id=?1", rc);
    if (!IsClientLoggedIn()) {
      r.error = notLoggedIn();
    } else if (!q) {
      r.error = serverError("inventory unreadable");
    } else {
      q.bindText(1, playerId_);
      // Only whole numbers in range are balances: a row holding text ('abc'), a negative or
      // huge number was not written by this backend and must not reach the save. A missing
      // row (a table emptied by another tool) is no balance either, not a zero.
      CurrencyMap m;
      while (q.step() == SQLITE_ROW) {
        const std::string code(q.columnText(0));
        const int64_t v = q.columnInt(1);
        if (q.columnType(1) != SQLITE_INTEGER || v < 0 || v > INT_MAX) {
          bv::log::warn("(Playfab) local backend: balance \"", code, "\" holds ",
                        q.columnType(1) == SQLITE_INTEGER ? std::to_string(v)
                                                          : "'" + std::string(q.columnText(1)) + "'",
                        ", not a balance; ignored");
          continue;
        }
        m[code] = static_cast<int>(v);
      }
      r.value = std::move(m);
    }
    if (done) done(r);
  });
}

BackendResult<int> LocalBackend::change(const std::string& code, int64_t delta) {
  BackendResult<int> r;
  if (!IsClientLoggedIn()) {
    r.error = notLoggedIn();
    return r;
  }
  if (!options_.title.startingBalances.count(code)) {
    r.error = {400, "InvalidVirtualCurrency", 1051, "unknown currency " + code};
    return r;
  }
  const std::optional<int64_t> old = balance(code);
  int rc = 0;
  auto up =
      bv::sqlite::Statement::prepare(db_.get(), "INSERT OR REPLACE INTO currency VALUES(?1, ?2, ?3)", rc);
  if (!old || !up) {
    r.error = serverError("balance unreadable");
    return r;
  }
  const int64_t next = std::clamp<int64_t>(*old + delta, INT_MIN, INT_MAX);
  up.bindText(1, playerId_);
  up.bindText(2, code);
  up.bindInt(3, next);
  if (up.step() != SQLITE_DONE) {
    r.error = serverError("balance not written");
    return r;
  }
  r.value = static_cast<int>(next);
  return r;
}

void LocalBackend::AddUserVirtualCurrency(const std::string& code, int amount, Callback<int> done) {
  queue_.push_back([this, code, amount, done = std::move(done)] {
    BackendResult<int> r;
    if (amount < 0)
      r.error = {400, "InvalidParams", 1000, "Amount must be positive"};
    else
      r = change(code, amount);
    if (done) done(r);
  });
}

void LocalBackend::SubtractUserVirtualCurrency(const std::string& code, int amount, Callback<int> done) {
  queue_.push_back([this, code, amount, done = std::move(done)] {
    BackendResult<int> r;
    if (amount < 0)
      r.error = {400, "InvalidParams", 1000, "Amount must be positive"};
    else
      r = change(code, -int64_t{amount});
    if (done) done(r);
  });
}

}  // namespace brightvale
