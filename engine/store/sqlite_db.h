#pragma once
// The one way this program opens an SQLite file it keeps data in: extended result codes, a
// busy timeout, a write-ahead log and commits that sync it, so nothing that was committed
// rolls back after a power cut. What a database does when this fails (move a damaged file
// aside, fall back to memory, refuse to start) stays with that database.

#include <string>

#include "engine/store/sqlite_handle.h"

namespace bv::sqlite {

struct DurableOptions {
  int busyTimeoutMs = 2000;
  // The connection is only ever used by one thread at a time.
  bool noMutex = true;
  // Stop before the first read when sqlite could only open the file read-only.
  bool refuseReadOnly = false;
};

// Where an open stopped; Done when it did not.
// FirstRead is where a file that is not a database shows up.
enum class OpenStage { Open, ReadOnly, FirstRead, JournalMode, Synchronous, Done };

struct Opened {
  // Set even on failure when sqlite handed out a handle: the caller may still ask it why.
  Connection db;
  int rc = 0;  // SQLITE_OK, or the extended code of the failing step
  OpenStage stage = OpenStage::Open;
  std::string journalMode;  // as sqlite reports it; "wal" unless the file system cannot
  std::string message;      // empty on success

  bool ok() const { return stage == OpenStage::Done; }
};

// Opens (creating if missing) the file at path, or ":memory:".
Opened openDurable(const std::string& path, const DurableOptions& options = {});

}  // namespace bv::sqlite
