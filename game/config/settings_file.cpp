#include "game/config/settings_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/base/log.h"

namespace brightvale {

std::optional<std::string> ReadSettingsFile(const std::filesystem::path& file, const char* who,
                                            size_t maxBytes) {
  std::error_code ec;
  const std::filesystem::file_status st = std::filesystem::status(file, ec);
  if (st.type() == std::filesystem::file_type::not_found) return std::nullopt;
  if (ec || st.type() != std::filesystem::file_type::regular) {
    bv::log::warn(who, ": ", file.string(), " is not a regular file; using the defaults");
    return std::nullopt;
  }
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(file.c_str(), "rb"), &std::fclose);
  if (!f) {
    bv::log::warn(who, ": cannot read ", file.string(), " (", std::strerror(errno), "); using the defaults");
    return std::nullopt;
  }
  std::string text;
  char buf[16384];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, f.get())) > 0;) {
    if (text.size() + n > maxBytes) {
      bv::log::warn(who, ": ", file.string(), " is larger than ", maxBytes, " bytes; using the defaults");
      return std::nullopt;
    }
    text.append(buf, n);
  }
  if (std::ferror(f.get())) {
    bv::log::warn(who, ": cannot read ", file.string(), "; using the defaults");
    return std::nullopt;
  }
  return text;
}

}  // namespace brightvale
