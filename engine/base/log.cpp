#include "engine/base/log.h"

#include <cstdio>

namespace bv::log {
namespace {

const char* tagOf(LogLevel level) {
  switch (level) {
    case LogLevel::Debug:
      return "[debug] ";
    case LogLevel::Info:
      return "";
    case LogLevel::Warning:
      return "[warn] ";
    case LogLevel::Error:
      return "[error] ";
    case LogLevel::Off:
      break;
  }
  return "";
}

void stderrSink(LogLevel level, std::string_view text) {
  std::fprintf(stderr, "%s%.*s\n", tagOf(level), static_cast<int>(text.size()), text.data());
}

LogSink& sink() {
  static LogSink s = stderrSink;
  return s;
}
LogLevel& level() {
  static LogLevel l = LogLevel::Info;
  return l;
}

}  // namespace

std::string_view levelTag(LogLevel level) { return tagOf(level); }

void write(LogLevel lvl, std::string_view text) {
  if (lvl < level() || lvl == LogLevel::Off) return;
  sink()(lvl, text);
}

void setMinLevel(LogLevel lvl) { level() = lvl; }
LogLevel minLevel() { return level(); }

LogSink setSink(LogSink s) {
  LogSink previous = std::move(sink());
  sink() = s ? std::move(s) : LogSink(stderrSink);
  return previous;
}

Capture::Capture() : previousLevel_(minLevel()) {
  previous_ = setSink([this](LogLevel, std::string_view t) {
    text_.append(t);
    text_.push_back('\n');
    ++lines_;
  });
  setMinLevel(LogLevel::Debug);
}

Capture::~Capture() {
  setSink(std::move(previous_));
  setMinLevel(previousLevel_);
}

}  // namespace bv::log
