#include "engine/store/pref_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <system_error>
#include <utility>

#include "engine/base/log.h"
#include "engine/store/move_aside.h"
#include "engine/store/schema.h"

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
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(s.file_.c_str(), &raw,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    s.db_.reset(raw);  // sqlite hands out a handle even on failure; it must be closed
    if (rc != SQLITE_OK) return classify(raw, rc, s.file_, "cannot open");
    sqlite3* db = raw;
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, o.busyTimeoutMs);
    if (sqlite3_db_readonly(db, "main") == 1)
      return failed(StoreError::NotWritable, "the file " + s.file_.string() + " is read-only");

    // The first statement is the first read of the file: garbage shows up here.
    sqlite::Statement jm = sqlite::Statement::prepare(db, "PRAGMA journal_mode=WAL", rc);
    if (rc != SQLITE_OK) return classify(db, rc, s.file_, "cannot read the file");
    if (rc = jm.step(); rc != SQLITE_ROW) return classify(db, rc, s.file_, "cannot set the journal mode");
    if (const std::string mode(jm.columnText(0)); mode != "wal")
      log::warn("store: write-ahead log unavailable (journal mode ", mode,
                "); saves stay durable, only slower");
    jm = {};
    if (rc = sqlite::exec(db, "PRAGMA synchronous=FULL"); rc != SQLITE_OK)
      return classify(db, rc, s.file_, "cannot set durable commits");
    if (o.maxPageCount > 0)
      sqlite::exec(db, ("PRAGMA max_page_count=" + std::to_string(o.maxPageCount)).c_str());

    if (Attempt a = quickCheck(s); a.outcome != Outcome::Ok) return a;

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
    if (a.outcome != Outcome::Ok)
      return fail(a.error, "cannot open the save in the " + where + ": " + a.message);
    syncFolder(folder);
    r.store = std::move(store);
    return r;
  }
};

StoreOpenResult PrefStore::open(const std::filesystem::path& folder, const StoreOptions& options) {
  return StoreOpener::open(folder, options);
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
  const auto it = cache_.find(key);
  if (it != cache_.end() && it->second == value) return true;
  upsert_.bindText(1, key);
  if (const auto* i = std::get_if<int64_t>(&value))
    upsert_.bindInt(2, *i);
  else
    upsert_.bindText(2, std::get<std::string>(value));
  const int rc = upsert_.step();
  upsert_.reset();
  if (rc != SQLITE_DONE) {
    log::error("store: could not save '", key, "': ", sqlite::message(db_.get(), rc));
    return false;
  }
  if (it != cache_.end())
    it->second = std::move(value);
  else
    cache_.emplace(std::string(key), std::move(value));
  return true;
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
