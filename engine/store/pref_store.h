#pragma once
// The key-value preference store: integer and string values under string keys, in one
// SQLite file inside a data folder.
//
// Requirements: a write that returned true is on disk (survives a killed process and a
// power cut); reads are cheap enough to call every frame; one process per folder; a
// damaged file never stops the program.
//
// Design: WAL journal with synchronous=FULL, so every commit syncs the log; one
// transaction per commit, whether it carries one key or several, so a player action that
// changes several values lands whole or not at all. Every row is loaded
// into an in-memory map at open, and the map changes only after a commit succeeded, so
// the map is always what the file holds. A lock file in the folder refuses a second
// process. A file sqlite reports as corrupt or cannot open is renamed aside and a fresh
// one started. The store knows nothing about what its keys mean.
//
// Single-threaded: one owner calls it.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/store/folder_lock.h"
#include "engine/store/sqlite_handle.h"

namespace bv {

using PrefValue = std::variant<int64_t, std::string>;

enum class StoreError {
  None,
  NotWritable,  // the folder (or the file in it) cannot be created or written
  Locked,       // another process holds the folder
  NewerSchema,  // written by a newer program: left untouched
  Failed,       // anything else sqlite refused (disk full at open, I/O error, ...)
};

struct StoreOptions {
  std::string fileName = "prefs.db";
  std::string lockName = "prefs.lock";
  int busyTimeoutMs = 5000;
  // Upper bound on the file size in pages (0: none). Embedded quota, and a way for tests
  // to make writes fail with a full disk.
  int64_t maxPageCount = 0;
};

class PrefStore;

struct PrefChange {
  std::string key;
  PrefValue value;
};

// The outcome of one commit. On failure nothing changed, in memory or on disk.
struct CommitResult {
  int code = 0;         // sqlite's extended result code; 0 (SQLITE_OK) when committed
  std::string message;  // sqlite's text for the code
  bool ok() const { return code == 0; }
  bool diskFull() const;  // SQLITE_FULL
  bool readOnly() const;  // SQLITE_READONLY, SQLITE_PERM, SQLITE_CANTOPEN at write time
};

// Makes commits fail on purpose, for tests of every caller's failure path: commits are
// numbered from 1 as they reach the disk, and those numbered firstFailing .. firstFailing
// + count - 1 (count 0: all from firstFailing on) fail with `code` after their rows were
// written, so sqlite's own rollback is what undoes them.
struct CommitFault {
  uint64_t firstFailing = 0;  // 0: no fault
  uint64_t count = 1;
  int code = 13;  // SQLITE_FULL
};

struct StoreOpenResult {
  std::unique_ptr<PrefStore> store;
  StoreError error = StoreError::None;
  std::string message;               // one line, fit for the user, when error is set
  std::filesystem::path movedAside;  // set when a damaged file was renamed and replaced
  bool ok() const { return store != nullptr; }
};

class PrefStore {
 public:
  using Map = std::map<std::string, PrefValue, std::less<>>;

  // Creates the folder when missing. Never throws.
  static StoreOpenResult open(const std::filesystem::path& folder, const StoreOptions& options = {});
  // For looking only: writes nothing and takes no lock; writes to it fail. A missing file
  // opens as an empty store.
  static StoreOpenResult openReadOnly(const std::filesystem::path& folder, const StoreOptions& options = {});

  // Only open() can make one; the key keeps construction private yet make_unique-able.
  struct Key {
   private:
    Key() = default;
    friend struct StoreOpener;
  };
  explicit PrefStore(Key) {}
  ~PrefStore();
  PrefStore(const PrefStore&) = delete;
  PrefStore& operator=(const PrefStore&) = delete;

  // Reads come from memory. A value of the other type reads as absent from the typed
  // getters; find() shows it.
  const PrefValue* find(std::string_view key) const;
  bool has(std::string_view key) const { return find(key) != nullptr; }
  std::optional<int64_t> getInt(std::string_view key) const;
  std::optional<std::string_view> getString(std::string_view key) const;
  const Map& entries() const { return cache_; }  // sorted by key

  // Durable when true. On false (logged with the key) nothing changed, in memory or on
  // disk. Writing the value a key already holds returns true without touching the disk.
  bool setInt(std::string_view key, int64_t value);
  bool setString(std::string_view key, std::string_view value);

  // Every change in one transaction; memory moves only once it is committed. Changes that
  // leave a key as it is are skipped; when nothing is left the disk is not touched. A later
  // change of the same key wins. A failure is logged with the key set and returned.
  CommitResult commit(const std::vector<PrefChange>& changes);

  void setCommitFault(const CommitFault& fault) { fault_ = fault; }
  uint64_t commitCount() const { return commits_; }

  // sqlite's full check: "ok", or its findings joined by "; ".
  std::string integrityCheck() const;

  struct Diagnostics {
    std::string journalMode;
    int synchronous = -1;  // 2 = FULL
    int schemaVersion = 0;
  };
  Diagnostics diagnostics() const;

  const std::filesystem::path& file() const { return file_; }

 private:
  bool write(std::string_view key, PrefValue value);
  int injectedFault();

  // Declaration order is destruction order in reverse: statements before the connection,
  // the connection before the folder lock.
  FolderLock lock_;
  sqlite::Connection db_;
  sqlite::Statement upsert_;
  Map cache_;
  std::filesystem::path file_;
  int schemaVersion_ = 0;
  CommitFault fault_;
  uint64_t commits_ = 0;

  friend struct StoreOpener;
};

}  // namespace bv
