#pragma once
// The event trace: one JSON object per line, {"t":<game time>,"ev":"<name>",<fields>...},
// for bug reports and for tests that compare two runs byte for byte.
//
// Emitting points stay light: the fields are a small array of string views and numbers on
// the caller's stack, and emit() returns after one test of a plain flag while tracing is
// off, so nothing is formatted or allocated then. The sink (stdout, a test's string) and
// the time source (the world's clock) are set by whoever turns tracing on.
// Numbers are written with a fixed number of decimals so that the same run gives the
// same bytes on every machine.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

namespace bv::trace {

struct Field {
  enum class Kind : uint8_t { Int, Number, Text, Bool };
  Field(std::string_view k, int v) : key(k), kind(Kind::Int), i(v) {}
  Field(std::string_view k, long v) : key(k), kind(Kind::Int), i(v) {}
  Field(std::string_view k, long long v) : key(k), kind(Kind::Int), i(v) {}
  Field(std::string_view k, unsigned v) : key(k), kind(Kind::Int), i(v) {}
  Field(std::string_view k, unsigned long v) : key(k), kind(Kind::Int), i(static_cast<long long>(v)) {}
  Field(std::string_view k, double v) : key(k), kind(Kind::Number), d(v) {}
  Field(std::string_view k, std::string_view v) : key(k), kind(Kind::Text), s(v) {}
  Field(std::string_view k, const char* v) : key(k), kind(Kind::Text), s(v ? v : "") {}
  Field(std::string_view k, bool v) : key(k), kind(Kind::Bool), b(v) {}

  std::string_view key;
  Kind kind;
  long long i = 0;
  double d = 0;
  std::string_view s;
  bool b = false;
};

using LineSink = std::function<void(std::string_view line)>;  // without the newline
using TimeSource = std::function<double()>;

namespace detail {
inline bool enabled = false;
void write(std::string_view event, std::initializer_list<Field> fields);
}  // namespace detail

inline bool on() { return detail::enabled; }

inline void emit(std::string_view event, std::initializer_list<Field> fields = {}) {
  if (detail::enabled) detail::write(event, fields);
}

// Turns tracing on with this sink and time source (an empty time source writes t=0);
// an empty sink turns it off.
void start(LineSink sink, TimeSource time);
void stop();

// The line emit() would write, for tests of the format.
std::string format(double time, std::string_view event, std::initializer_list<Field> fields);

// Collects the lines for its lifetime (tracing on), then restores what was there.
class Capture {
 public:
  explicit Capture(TimeSource time);
  ~Capture();
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;

  const std::string& text() const { return text_; }

 private:
  LineSink previousSink_;
  TimeSource previousTime_;
  bool previousOn_;
  std::string text_;
};

}  // namespace bv::trace
