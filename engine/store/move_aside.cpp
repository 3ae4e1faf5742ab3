#include "engine/store/move_aside.h"

#include <ctime>
#include <system_error>

namespace bv {
namespace {

std::string stamp(std::chrono::system_clock::time_point now) {
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
  return buf;
}

bool present(const std::filesystem::path& p) {
  std::error_code ec;
  return std::filesystem::symlink_status(p, ec).type() != std::filesystem::file_type::not_found && !ec;
}

std::filesystem::path withSuffix(const std::filesystem::path& p, const std::string& suffix) {
  return std::filesystem::path(p.string() + suffix);
}

}  // namespace

MoveAsideResult moveAside(const std::filesystem::path& dbFile, std::chrono::system_clock::time_point now) {
  MoveAsideResult r;
  const std::string base = ".broken-" + stamp(now);
  std::string tag = base;
  for (int n = 2; present(withSuffix(dbFile, tag)) || present(withSuffix(dbFile, tag + "-wal")); ++n)
    tag = base + "-" + std::to_string(n);

  std::error_code ec;
  // The log first: once the database has its new name, a log left under the old name
  // would be applied to the fresh file.
  for (const char* companion : {"-wal", "-shm"}) {
    const auto from = withSuffix(dbFile, companion);
    if (!present(from)) continue;
    std::filesystem::rename(from, withSuffix(dbFile, tag + companion), ec);
    if (ec) {
      r.error = "cannot rename " + from.string() + ": " + ec.message();
      return r;
    }
  }
  if (present(dbFile)) {
    r.movedTo = withSuffix(dbFile, tag);
    std::filesystem::rename(dbFile, r.movedTo, ec);
    if (ec) {
      r.error = "cannot rename " + dbFile.string() + ": " + ec.message();
      return r;
    }
  }
  r.ok = true;
  return r;
}

}  // namespace bv
