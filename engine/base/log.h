#pragma once
// The one developer log. Plain lines with a level; game code may put rich-text colour
// tags in the text (they are kept verbatim). Sinks are swappable so tests can read
// what was written.

#include <functional>
#include <sstream>
#include <string>
#include <string_view>

namespace bv {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3, Off = 4 };

using LogSink = std::function<void(LogLevel, std::string_view)>;

namespace log {

void write(LogLevel level, std::string_view text);
void setMinLevel(LogLevel level);
LogLevel minLevel();
// The prefix a line of this level carries on standard error ("[warn] "; none for info).
std::string_view levelTag(LogLevel level);
// Replaces the sink (stderr by default); returns the previous one. An empty sink restores stderr.
LogSink setSink(LogSink sink);

template <class... Args>
std::string concat(const Args&... args) {
  std::ostringstream out;
  (out << ... << args);
  return out.str();
}

template <class... Args>
void debug(const Args&... a) {
  if (minLevel() <= LogLevel::Debug) write(LogLevel::Debug, concat(a...));
}
template <class... Args>
void info(const Args&... a) {
  if (minLevel() <= LogLevel::Info) write(LogLevel::Info, concat(a...));
}
template <class... Args>
void warn(const Args&... a) {
  if (minLevel() <= LogLevel::Warning) write(LogLevel::Warning, concat(a...));
}
template <class... Args>
void error(const Args&... a) {
  if (minLevel() <= LogLevel::Error) write(LogLevel::Error, concat(a...));
}

// Collects lines for the lifetime of the object; restores the previous sink after.
class Capture {
 public:
  Capture();
  ~Capture();
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;

  const std::string& text() const { return text_; }
  bool contains(std::string_view s) const { return text_.find(s) != std::string::npos; }
  int lines() const { return lines_; }

 private:
  LogSink previous_;
  LogLevel previousLevel_;
  std::string text_;
  int lines_ = 0;
};

}  // namespace log
}  // namespace bv
