#pragma once
// A value or one line saying what went wrong. The baker stops at the first error and prints
// that line, so every failure names the file or glyph at fault.

#include <string>
#include <utility>
#include <variant>

namespace bv::artbake {

struct Error {
  std::string line;
};

template <class T>
class Result {
 public:
  Result(T value) : state_(std::move(value)) {}
  Result(Error error) : state_(std::move(error)) {}

  bool ok() const { return std::holds_alternative<T>(state_); }
  explicit operator bool() const { return ok(); }
  T& value() { return std::get<T>(state_); }
  const T& value() const { return std::get<T>(state_); }
  T& operator*() { return value(); }
  T* operator->() { return &value(); }
  const Error& error() const { return std::get<Error>(state_); }

 private:
  std::variant<T, Error> state_;
};

// For steps that produce nothing but may fail.
struct Done {};
using Status = Result<Done>;

}  // namespace bv::artbake
