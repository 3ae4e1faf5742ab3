#include "app/log_file.h"

#include <system_error>

namespace brightvale {

namespace fs = std::filesystem;

std::optional<fs::path> StateLogDir(const char* xdgStateHome, const char* home) {
  if (xdgStateHome && *xdgStateHome && fs::path(xdgStateHome).is_absolute())
    return fs::path(xdgStateHome) / "brightvale";
  if (home && *home && fs::path(home).is_absolute())
    return fs::path(home) / ".local" / "state" / "brightvale";
  return std::nullopt;
}

LogFile::LogFile(const fs::path& dir) : path_(dir / "brightvale.log") {
  std::error_code ec;
  fs::create_directories(dir, ec);
  file_ = ec ? nullptr : std::fopen(path_.c_str(), "w");
  if (!file_) {
    bv::log::warn("Log: cannot write ", path_.string(), "; logging to standard error only");
    return;
  }
  previous_ = bv::log::setSink([this](bv::LogLevel level, std::string_view text) { Write(level, text); });
}

LogFile::~LogFile() {
  if (!file_) return;
  bv::log::setSink(std::move(previous_));
  std::fclose(file_);
}

void LogFile::Write(bv::LogLevel level, std::string_view text) {
  if (previous_) previous_(level, text);
  if (!file_) return;
  const std::string_view tag = bv::log::levelTag(level);
  if (written_ + tag.size() + text.size() + 1 > kRotateBytes && written_ > 0) Rotate();
  if (!file_) return;
  std::fwrite(tag.data(), 1, tag.size(), file_);
  std::fwrite(text.data(), 1, text.size(), file_);
  std::fputc('\n', file_);
  std::fflush(file_);
  written_ += tag.size() + text.size() + 1;
}

void LogFile::Rotate() {
  std::fclose(file_);
  std::error_code ec;
  fs::path old = path_;
  old += ".1";
  fs::rename(path_, old, ec);
  file_ = std::fopen(path_.c_str(), "w");
  written_ = 0;
}

}  // namespace brightvale
