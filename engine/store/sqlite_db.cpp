#include "engine/store/sqlite_db.h"

#include <sqlite3.h>

namespace bv::sqlite {

namespace {

Opened& fail(Opened& o, OpenStage stage, int rc) {
  o.stage = stage;
  o.rc = rc;
  o.message = message(o.db.get(), rc);
  return o;
}

}  // namespace

Opened openDurable(const std::string& path, const DurableOptions& options) {
  Opened o;
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  if (options.noMutex) flags |= SQLITE_OPEN_NOMUTEX;
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
  o.db.reset(raw);  // sqlite hands out a handle even on failure; it must be closed
  if (rc != SQLITE_OK) return std::move(fail(o, OpenStage::Open, rc));
  sqlite3_extended_result_codes(raw, 1);
  sqlite3_busy_timeout(raw, options.busyTimeoutMs);
  if (options.refuseReadOnly && sqlite3_db_readonly(raw, "main") == 1) {
    o.stage = OpenStage::ReadOnly;
    o.rc = SQLITE_READONLY;
    o.message = "the file " + path + " is read-only";
    return o;
  }

  // The first statement is the first read of the file: garbage shows up here.
  {
    Statement jm = Statement::prepare(raw, "PRAGMA journal_mode=WAL", rc);
    if (rc != SQLITE_OK) return std::move(fail(o, OpenStage::FirstRead, rc));
    if (rc = jm.step(); rc != SQLITE_ROW) return std::move(fail(o, OpenStage::JournalMode, rc));
    o.journalMode = std::string(jm.columnText(0));
  }
  if (rc = exec(raw, "PRAGMA synchronous=FULL"); rc != SQLITE_OK)
    return std::move(fail(o, OpenStage::Synchronous, rc));
  o.stage = OpenStage::Done;
  return o;
}

}  // namespace bv::sqlite
