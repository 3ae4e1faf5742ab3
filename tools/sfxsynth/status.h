#pragma once
// Success or one line saying what went wrong; the tool stops at the first failure and prints it.

#include <string>
#include <utility>

namespace bv::sfx {

class Status {
 public:
  static Status ok() { return Status(); }
  static Status fail(std::string line) { return Status(std::move(line)); }

  explicit operator bool() const { return line_.empty(); }
  const std::string& line() const { return line_; }

 private:
  Status() = default;
  explicit Status(std::string line) : line_(std::move(line)) {}
  std::string line_;
};

}  // namespace bv::sfx
