#pragma once
// The last run's log kept on disk, so a player can send it: every log line goes to standard
// error as before and to $XDG_STATE_HOME/brightvale/brightvale.log (default
// ~/.local/state/brightvale). A relative XDG_STATE_HOME is ignored, as the XDG base
// directory rules say. Each run starts the file afresh; past 1 MB it moves to
// brightvale.log.1 and a new file begins, so the log never takes more than about 2 MB.
// A folder or file that cannot be written leaves the game logging to standard error only.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string_view>

#include "engine/base/log.h"

namespace brightvale {

// The log file's folder from these variables (null: unset), or none without a usable one.
std::optional<std::filesystem::path> StateLogDir(const char* xdgStateHome, const char* home);

class LogFile {
 public:
  static constexpr std::uintmax_t kRotateBytes = 1024 * 1024;

  // Opens DIR/brightvale.log and tees the log into it; logs one line when it cannot.
  explicit LogFile(const std::filesystem::path& dir);
  ~LogFile();
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  bool open() const { return file_ != nullptr; }
  const std::filesystem::path& path() const { return path_; }

 private:
  void Write(bv::LogLevel level, std::string_view text);
  void Rotate();

  std::filesystem::path path_;
  std::FILE* file_ = nullptr;
  std::uintmax_t written_ = 0;
  bv::LogSink previous_;
};

}  // namespace brightvale
