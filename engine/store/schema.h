#pragma once
// Schema versions of the store file. Each migration is SQL that takes the file from
// version - 1 to version; all pending steps run in one transaction together with the
// version record, so a file is always at exactly one listed version, even when the
// process dies half-way.

#include <span>
#include <string>

struct sqlite3;

namespace bv::schema {

struct Migration {
  int version;
  const char* sql;
};

// The store's own history, oldest first.
std::span<const Migration> storeMigrations();
int latestVersion(std::span<const Migration> steps);

struct MigrateResult {
  int rc = 0;           // sqlite result code of the failing step; SQLITE_OK otherwise
  int fromVersion = 0;  // what the file had
  int version = 0;      // what it has now
  std::string error;    // empty on success
};

// A file newer than the newest step is left untouched and reported (error set, rc OK):
// an older program must not write a layout it does not know.
MigrateResult migrate(sqlite3* db, std::span<const Migration> steps);

}  // namespace bv::schema
