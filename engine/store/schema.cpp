#include "engine/store/schema.h"

#include <sqlite3.h>

#include "engine/base/log.h"
#include "engine/store/sqlite_handle.h"

namespace bv::schema {
namespace {

// The value column has no declared type, so sqlite keeps integers as integers and text
// as text (no affinity conversions): "007" stays a string.
constexpr Migration kStore[] = {
    {1, "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID"},
};

int readVersion(sqlite3* db, int& rc) {
  sqlite::Statement q =
      sqlite::Statement::prepare(db, "SELECT coalesce(max(version), 0) FROM schema_version", rc);
  if (rc != SQLITE_OK) return 0;
  rc = q.step();
  if (rc != SQLITE_ROW) return 0;
  rc = SQLITE_OK;
  return static_cast<int>(q.columnInt(0));
}

}  // namespace

std::span<const Migration> storeMigrations() { return kStore; }

int latestVersion(std::span<const Migration> steps) { return steps.empty() ? 0 : steps.back().version; }

MigrateResult migrate(sqlite3* db, std::span<const Migration> steps) {
  MigrateResult r;
  auto fail = [&](int rc, const std::string& what) {
    r.rc = rc;
    r.error = what + ": " + sqlite::message(db, rc);
    sqlite::exec(db, "ROLLBACK");
    return r;
  };
  // IMMEDIATE: take the write lock before reading the version, so two openers cannot
  // both decide to run the same step.
  if (int rc = sqlite::exec(db, "BEGIN IMMEDIATE"); rc != SQLITE_OK)
    return fail(rc, "cannot start the schema check");
  if (int rc = sqlite::exec(db,
                            "CREATE TABLE IF NOT EXISTS schema_version("
                            "version INTEGER PRIMARY KEY NOT NULL, applied_at INTEGER NOT NULL)");
      rc != SQLITE_OK)
    return fail(rc, "cannot create the schema version table");
  int rc = SQLITE_OK;
  r.fromVersion = readVersion(db, rc);
  if (rc != SQLITE_OK) return fail(rc, "cannot read the schema version");
  r.version = r.fromVersion;
  const int latest = latestVersion(steps);
  if (r.fromVersion > latest) {
    sqlite::exec(db, "ROLLBACK");
    r.error = "the file has schema version " + std::to_string(r.fromVersion) +
              ", newer than this program's " + std::to_string(latest);
    return r;
  }
  for (const Migration& m : steps) {
    if (m.version <= r.fromVersion) continue;
    if (rc = sqlite::exec(db, m.sql); rc != SQLITE_OK)
      return fail(rc, "schema step " + std::to_string(m.version) + " failed");
    sqlite::Statement ins = sqlite::Statement::prepare(
        db, "INSERT INTO schema_version(version, applied_at) VALUES(?1, unixepoch())", rc);
    if (rc != SQLITE_OK) return fail(rc, "cannot record schema version");
    ins.bindInt(1, m.version);
    if (rc = ins.step(); rc != SQLITE_DONE) return fail(rc, "cannot record schema version");
    r.version = m.version;
  }
  if (rc = sqlite::exec(db, "COMMIT"); rc != SQLITE_OK) {
    r.version = r.fromVersion;
    return fail(rc, "cannot commit the schema");
  }
  if (r.version != r.fromVersion) log::info("store: schema version ", r.fromVersion, " -> ", r.version);
  return r;
}

}  // namespace bv::schema
