#pragma once
// Setting a damaged store file aside: it is renamed, never deleted, so support can still
// rescue progress from it. Its -wal and -shm companions go with it: a write-ahead log left
// behind would be replayed into the fresh file that takes the old name.

#include <chrono>
#include <filesystem>
#include <string>

namespace bv {

struct MoveAsideResult {
  bool ok = false;
  std::filesystem::path movedTo;  // the database file's new name
  std::string error;
};

// New name: <file>.broken-YYYYMMDD-HHMMSS (local time), with -2, -3 ... when taken.
MoveAsideResult moveAside(const std::filesystem::path& dbFile, std::chrono::system_clock::time_point now);

}  // namespace bv
