#include "engine/store/pref_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <utility>

#include "engine/base/log.h"
#include "engine/store/move_aside.h"
#include "engine/store/schema.h"
#include "engine/store/sqlite_db.h"

namespace bv {

// Opening is a sequence of steps that each may find the file damaged; the opener keeps
// that sequence out of the store's public surface.
struct StoreOpener {
  enum class Outcome { Ok, Damaged, Error };
  struct Attempt {
    Outcome outcome = Outcome::Ok;
    StoreError error = StoreError::None;
    std::string message;
  };

  static Attempt damaged(std::string why) { return {Outcome::Damaged, StoreError::None, std::move(why)}; }
  static Attempt failed(StoreError e, std::string why) { return {Outcome::Error, e, std::move(why)}; }

  // What a sqlite failure means for the file: damaged files are set aside, everything
  // else is reported, because the file itself may be perfectly good.
  static Attempt classify(sqlite3* db, int rc, const std::filesystem::path& file, const std::string& step) {
    const std::string why = step + ": " + sqlite::message(db, rc);
    switch (sqlite::primary(rc)) {
      case SQLITE_CORRUPT:
      case SQLITE_NOTADB:
        return damaged(why);
      case SQLITE_CANTOPEN: {
        std::error_code ec;
        // A file this user may not open is not damaged: it must stay where it is.
        if (std::filesystem::exists(file, ec) && ::access(file.c_str(), R_OK | W_OK) != 0 &&
            (errno == EACCES || errno == EPERM))
          return failed(StoreError::NotWritable, "no permission to open " + file.string());
        if (std::filesystem::exists(file, ec)) return damaged(why);
        return failed(StoreError::Failed, why);
      }
      case SQLITE_IOERR:
        if (rc == SQLITE_IOERR_READ || rc == SQLITE_IOERR_SHORT_READ) return damaged(why);
        return failed(StoreError::Failed, why);
      case SQLITE_READONLY:
      case SQLITE_PERM:
        return failed(StoreError::NotWritable, why);
      default:
        return failed(StoreError::Failed, why);
    }
  }

  static Attempt openFile(PrefStore& s, const StoreOptions& o) {
    sqlite::Opened opened = sqlite::openDurable(
        s.file_.string(), {.busyTimeoutMs = o.busyTimeoutMs, .noMutex = true, .refuseReadOnly = true});
    s.db_ = std::move(opened.db);
    sqlite3* db = s.db_.get();
    switch (opened.stage) {
      case sqlite::OpenStage::Open:
        return classify(db, opened.rc, s.file_, "cannot open");
      case sqlite::OpenStage::ReadOnly:
        return failed(StoreError::NotWritable, opened.message);
      case sqlite::OpenStage::FirstRead:
        return classify(db, opened.rc, s.file_, "cannot read the file");
      case sqlite::OpenStage::JournalMode:
        return classify(db, opened.rc, s.file_, "cannot set the journal mode");
      case sqlite::OpenStage::Synchronous:
        return classify(db, opened.rc, s.file_, "cannot set durable commits");
      case sqlite::OpenStage::Done:
        break;
    }
    if (opened.journalMode != "wal")
      log::warn("store: write-ahead log unavailable (journal mode ", opened.journalMode,
                "); saves stay durable, only slower");
    int rc = SQLITE_OK;
    if (o.maxPageCount > 0)
      sqlite::exec(db, ("PRAGMA max_page_count=" + std::to_string(o.maxPageCount)).c_str());

    if (Attempt a = quickCheck(s); a.outcome != Outcome::Ok) return a;
    if (Attempt a = tableCheck(s); a.outcome != Outcome::Ok) return a;

    const schema::MigrateResult m = schema::migrate(db, schema::storeMigrations());
    if (!m.error.empty()) {
      if (m.rc == SQLITE_OK) return failed(StoreError::NewerSchema, m.error);
      return classify(db, m.rc, s.file_, m.error);
    }
    s.schemaVersion_ = m.version;

    if (Attempt a = load(s); a.outcome != Outcome::Ok) return a;

    s.upsert_ = sqlite::Statement::prepare(
        db,
        "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value",
        rc);
    if (rc != SQLITE_OK) return classify(db, rc, s.file_, "cannot prepare writes");
    return {};
  }

  static Attempt quickCheck(PrefStore& s) {
    int rc = SQLITE_OK;
    sqlite::Statement q = sqlite::Statement::prepare(s.db_.get(), "PRAGMA quick_check", rc);
    if (rc != SQLITE_OK) return classify(s.db_.get(), rc, s.file_, "cannot check the file");
    rc = q.step();
    if (rc != SQLITE_ROW) return classify(s.db_.get(), rc, s.file_, "cannot check the file");
    if (const std::string first(q.columnText(0)); first != "ok") return damaged("check failed: " + first);
    return {};
  }

  // A file at a schema version whose table is gone (dropped by another tool) can never be
  // read again: it is damaged, not a reason to refuse every later start.
  static Attempt tableCheck(PrefStore& s) {
    int rc = SQLITE_OK;
    sqlite::Statement q = sqlite::Statement::prepare(
        s.db_.get(),
        "SELECT (SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'schema_version'), "
        "(SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'prefs')",
        rc);
    if (rc != SQLITE_OK || (rc = q.step()) != SQLITE_ROW)
      return classify(s.db_.get(), rc, s.file_, "cannot check the file");
    if (q.columnInt(0) == 1 && q.columnInt(1) == 0) return damaged("the prefs table is missing");
    return {};
  }

  static Attempt load(PrefStore& s) {
    int rc = SQLITE_OK;
    sqlite::Statement q = sqlite::Statement::prepare(s.db_.get(), "SELECT key, value FROM prefs", rc);
    if (rc != SQLITE_OK) return classify(s.db_.get(), rc, s.file_, "cannot read values");
    while ((rc = q.step()) == SQLITE_ROW) {
      std::string key(q.columnText(0));
      switch (q.columnType(1)) {
        case SQLITE_INTEGER:
          s.cache_.insert_or_assign(std::move(key), PrefValue(q.columnInt(1)));
          break;
        case SQLITE_TEXT:
          s.cache_.insert_or_assign(std::move(key), PrefValue(std::string(q.columnText(1))));
          break;
        default:
          // Only another program writes other types; such a key reads as absent until rewritten.
          log::warn("store: key '", key, "' holds neither an integer nor a text; ignored");
      }
    }
    if (rc != SQLITE_DONE) return classify(s.db_.get(), rc, s.file_, "cannot read values");
    return {};
  }

  static void syncFolder(const std::filesystem::path& folder) {
    // The file's directory entry must be durable too, or a power cut can lose the file.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
  }

  // Opening writes (the log, a checkpoint): with the folder's file system full, sqlite only
  // says "disk I/O error". Names the real cause and what would be enough.
  static std::string spaceShortage(const std::filesystem::path& folder, const std::filesystem::path& file) {
    std::error_code ec;
    const std::filesystem::space_info sp = std::filesystem::space(folder, ec);
    if (ec) return {};
    const uintmax_t size = std::filesystem::exists(file, ec) ? std::filesystem::file_size(file, ec) : 0;
    const uintmax_t need = (ec ? 0 : size) + (256u << 10);
    if (sp.available >= need) return {};
    return "no space left in the data folder '" + folder.string() + "' (" +
           std::to_string(sp.available >> 10) + " KiB free, at least " + std::to_string((need + 1023) >> 10) +
           " KiB needed)";
  }

  // Reading only: nothing is created, locked, migrated or written, so it works on a full
  // disk and beside a running copy. A missing file is an empty save.
  static StoreOpenResult openReadOnly(const std::filesystem::path& folder, const StoreOptions& o) {
    StoreOpenResult r;
    auto store = std::make_unique<PrefStore>(PrefStore::Key{});
    store->file_ = folder / o.fileName;
    std::error_code ec;
    if (!std::filesystem::exists(store->file_, ec)) {
      r.store = std::move(store);
      return r;
    }
    std::string why;
    // Without a log to read, "immutable" opens create nothing beside the file. With one, a
    // plain read-only open reads it too; if even that fails (its index cannot be made on a
    // full disk), immutable is the fallback, skipping what only the log holds.
    const std::filesystem::path wal = store->file_.string() + "-wal";
    const bool hasLog = std::filesystem::exists(wal, ec) && std::filesystem::file_size(wal, ec) > 0 && !ec;
    for (const bool immutable : {!hasLog, true}) {
      std::string name = store->file_.string();
      int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX;
      if (immutable) {
        std::string uri = "file:";
        for (char c : name) {
          if (c == '%' || c == '?' || c == '#') {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(c));
            uri += buf;
          } else {
            uri += c;
          }
        }
        name = uri + "?immutable=1";
        flags |= SQLITE_OPEN_URI;
      }
      sqlite3* raw = nullptr;
      const int rc = sqlite3_open_v2(name.c_str(), &raw, flags, nullptr);
      store->db_.reset(raw);
      store->cache_.clear();
      if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(raw, 1);
        const Attempt a = load(*store);
        if (a.outcome == Outcome::Ok) {
          if (immutable && hasLog)
            log::warn("store: read ", store->file_.string(), " without its log (", why, ")");
          r.store = std::move(store);
          return r;
        }
        why = a.message;
      } else {
        why = sqlite::message(raw, rc);
      }
    }
    r.error = StoreError::Failed;
    r.message = "cannot read the save " + store->file_.string() + ": " + why;
    return r;
  }

  static StoreOpenResult open(const std::filesystem::path& folder, const StoreOptions& o) {
    StoreOpenResult r;
    auto fail = [&r](StoreError e, std::string msg) {
      r.error = e;
      r.message = std::move(msg);
      r.store.reset();
      return std::move(r);
    };
    const std::string where = "data folder '" + folder.string() + "'";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return fail(StoreError::NotWritable, "cannot create the " + where + ": " + ec.message());
    if (!std::filesystem::is_directory(folder, ec))
      return fail(StoreError::NotWritable, "the " + where + " is not a folder");
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
      return fail(StoreError::NotWritable, "the " + where + " is not writable: " + std::strerror(errno));

    FolderLock::Result lock = FolderLock::acquire(folder / o.lockName);
    switch (lock.status) {
      case FolderLock::Status::Acquired:
        break;
      case FolderLock::Status::HeldElsewhere:
        return fail(StoreError::Locked,
                    "the " + where + " is in use by another running copy (" + lock.detail + ")");
      case FolderLock::Status::Unwritable:
        return fail(StoreError::NotWritable, "the " + where + " is not writable: " + lock.detail);
    }

    auto store = std::make_unique<PrefStore>(PrefStore::Key{});
    store->lock_ = std::move(lock.lock);
    store->file_ = folder / o.fileName;

    Attempt a = openFile(*store, o);
    if (a.outcome == Outcome::Damaged) {
      log::error("store: ", store->file_.string(), " is damaged (", a.message,
                 "); setting it aside, starting fresh");
      store->upsert_ = {};
      store->db_.reset();
      store->cache_.clear();
      const MoveAsideResult moved = moveAside(store->file_, std::chrono::system_clock::now());
      if (!moved.ok) return fail(StoreError::Failed, "cannot set the damaged save aside: " + moved.error);
      log::warn("store: the damaged file is kept as ", moved.movedTo.string());
      r.movedAside = moved.movedTo;
      a = openFile(*store, o);
      if (a.outcome == Outcome::Damaged) a.outcome = Outcome::Error, a.error = StoreError::Failed;
    }
    if (a.outcome != Outcome::Ok) {
      if (std::string space = spaceShortage(folder, store->file_); !space.empty())
        return fail(a.error, "cannot open the save: " + space);
      return fail(a.error, "cannot open the save in the " + where + ": " + a.message);
    }
    syncFolder(folder);
    r.store = std::move(store);
    return r;
  }
};

StoreOpenResult PrefStore::open(const std::filesystem::path& folder, const StoreOptions& options) {
  return StoreOpener::open(folder, options);
}

StoreOpenResult PrefStore::openReadOnly(const std::filesystem::path& folder, const StoreOptions& options) {
  return StoreOpener::openReadOnly(folder, options);
}

PrefStore::~PrefStore() = default;

const PrefValue* PrefStore::find(std::string_view key) const {
  const auto it = cache_.find(key);
  return it == cache_.end() ? nullptr : &it->second;
}

std::optional<int64_t> PrefStore::getInt(std::string_view key) const {
  const PrefValue* v = find(key);
  if (const auto* i = v ? std::get_if<int64_t>(v) : nullptr) return *i;
  return std::nullopt;
}

std::optional<std::string_view> PrefStore::getString(std::string_view key) const {
  const PrefValue* v = find(key);
  if (const auto* s = v ? std::get_if<std::string>(v) : nullptr) return std::string_view(*s);
  return std::nullopt;
}

bool PrefStore::setInt(std::string_view key, int64_t value) { return write(key, PrefValue(value)); }

bool PrefStore::setString(std::string_view key, std::string_view value) {
  return write(key, PrefValue(std::string(value)));
}

bool PrefStore::write(std::string_view key, PrefValue value) {
  std::vector<PrefChange> one;
  one.push_back({std::string(key), std::move(value)});
  return commit(one).ok();
}

bool CommitResult::diskFull() const { return sqlite::primary(code) == SQLITE_FULL; }

bool CommitResult::readOnly() const {
  const int p = sqlite::primary(code);
  return p == SQLITE_READONLY || p == SQLITE_PERM || p == SQLITE_CANTOPEN;
}

int PrefStore::injectedFault() {
  ++commits_;
  if (fault_.firstFailing == 0 || commits_ < fault_.firstFailing) return SQLITE_OK;
  if (fault_.count != 0 && commits_ - fault_.firstFailing >= fault_.count) return SQLITE_OK;
  return fault_.code;
}

CommitResult PrefStore::commit(const std::vector<PrefChange>& changes) {
  // Later changes of a key win; keys that already hold their value need no write.
  std::map<std::string_view, const PrefValue*> last;
  for (const PrefChange& c : changes) last[c.key] = &c.value;
  std::vector<std::pair<std::string_view, const PrefValue*>> pending;
  for (const auto& [key, value] : last)
    if (const PrefValue* now = find(key); !now || *now != *value) pending.emplace_back(key, value);
  if (pending.empty()) return {};

  sqlite3* db = db_.get();
  auto fail = [&](int rc) {
    CommitResult r{rc, sqlite::message(db, rc)};
    if (db && !sqlite3_get_autocommit(db)) sqlite::exec(db, "ROLLBACK");
    std::string keys;
    for (const auto& p : pending) keys += (keys.empty() ? "'" : ", '") + std::string(p.first) + "'";
    log::error("store: could not save ", keys, ": ", r.message, " (code ", rc, ")");
    return r;
  };
  if (!db || !upsert_) return fail(SQLITE_MISUSE);
  if (int rc = sqlite::exec(db, "BEGIN IMMEDIATE"); rc != SQLITE_OK) return fail(rc);
  for (const auto& [key, value] : pending) {
    upsert_.bindText(1, key);
    if (const auto* i = std::get_if<int64_t>(value))
      upsert_.bindInt(2, *i);
    else
      upsert_.bindText(2, std::get<std::string>(*value));
    const int rc = upsert_.step();
    upsert_.reset();
    if (rc != SQLITE_DONE) return fail(rc);
  }
  if (int rc = injectedFault(); rc != SQLITE_OK) return fail(rc);
  if (int rc = sqlite::exec(db, "COMMIT"); rc != SQLITE_OK) return fail(rc);
  for (const auto& [key, value] : pending) {
    if (auto it = cache_.find(key); it != cache_.end())
      it->second = *value;
    else
      cache_.emplace(std::string(key), *value);
  }
  return {};
}

std::string PrefStore::integrityCheck() const {
  int rc = SQLITE_OK;
  sqlite::Statement q = sqlite::Statement::prepare(db_.get(), "PRAGMA integrity_check", rc);
  if (rc != SQLITE_OK) return "cannot check: " + sqlite::message(db_.get(), rc);
  std::string out;
  while ((rc = q.step()) == SQLITE_ROW) {
    if (!out.empty()) out += "; ";
    out += q.columnText(0);
  }
  if (rc != SQLITE_DONE) out += (out.empty() ? "" : "; ") + sqlite::message(db_.get(), rc);
  return out;
}

PrefStore::Diagnostics PrefStore::diagnostics() const {
  Diagnostics d;
  d.schemaVersion = schemaVersion_;
  int rc = SQLITE_OK;
  if (sqlite::Statement q = sqlite::Statement::prepare(db_.get(), "PRAGMA journal_mode", rc);
      q && q.step() == SQLITE_ROW)
    d.journalMode = q.columnText(0);
  if (sqlite::Statement q = sqlite::Statement::prepare(db_.get(), "PRAGMA synchronous", rc);
      q && q.step() == SQLITE_ROW)
    d.synchronous = static_cast<int>(q.columnInt(0));
  return d;
}

}  // namespace bv
