#pragma once
// Runs a program of this project or a system tool through the shell, with its output kept,
// and gives a test a scratch folder of its own.

#include <filesystem>
#include <string>

namespace brightvale::test {

struct ProgramRun {
  int exitCode = -1;  // -1: it did not end by exiting
  std::string out, err;
};

// `command` is pasted into a shell line: test code with fixed arguments only.
ProgramRun RunProgram(const std::string& command);
// The command is found on the PATH.
bool HaveCommand(const std::string& name);

class Scratch {
 public:
  explicit Scratch(const std::string& tag);
  ~Scratch();
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

std::string Quote(const std::filesystem::path& p);

}  // namespace brightvale::test
