#include "engine/base/trace.h"

#include <cmath>
#include <cstdio>

namespace bv::trace {
namespace {

struct State {
  LineSink sink;
  TimeSource time;
};

State& state() {
  static State s;
  return s;
}

void appendNumber(std::string& out, double v) {
  // JSON has no NaN or infinity; a broken value must not break the line.
  if (!std::isfinite(v)) v = 0;
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.4f", v);
  out += buf;
}

void appendText(std::string& out, std::string_view s) {
  out.push_back('"');
  for (const char c : s) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
          out += buf;
        } else {
          out.push_back(c);
        }
    }
  }
  out.push_back('"');
}

}  // namespace

std::string format(double time, std::string_view event, std::initializer_list<Field> fields) {
  std::string line;
  line.reserve(64);
  line += "{\"t\":";
  appendNumber(line, time);
  line += ",\"ev\":";
  appendText(line, event);
  for (const Field& f : fields) {
    line.push_back(',');
    appendText(line, f.key);
    line.push_back(':');
    switch (f.kind) {
      case Field::Kind::Int:
        line += std::to_string(f.i);
        break;
      case Field::Kind::Number:
        appendNumber(line, f.d);
        break;
      case Field::Kind::Text:
        appendText(line, f.s);
        break;
      case Field::Kind::Bool:
        line += f.b ? "true" : "false";
        break;
    }
  }
  line.push_back('}');
  return line;
}

namespace detail {
void write(std::string_view event, std::initializer_list<Field> fields) {
  State& s = state();
  if (!s.sink) return;
  s.sink(format(s.time ? s.time() : 0.0, event, fields));
}
}  // namespace detail

void start(LineSink sink, TimeSource time) {
  State& s = state();
  s.sink = std::move(sink);
  s.time = std::move(time);
  detail::enabled = static_cast<bool>(s.sink);
}

void stop() { start({}, {}); }

Capture::Capture(TimeSource time) : previousOn_(detail::enabled) {
  State& s = state();
  previousSink_ = std::move(s.sink);
  previousTime_ = std::move(s.time);
  start(
      [this](std::string_view line) {
        text_.append(line);
        text_.push_back('\n');
      },
      std::move(time));
}

Capture::~Capture() {
  State& s = state();
  s.sink = std::move(previousSink_);
  s.time = std::move(previousTime_);
  detail::enabled = previousOn_ && static_cast<bool>(s.sink);
}

}  // namespace bv::trace
