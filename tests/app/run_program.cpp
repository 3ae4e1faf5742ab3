#include "tests/app/run_program.h"

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace brightvale::test {

namespace fs = std::filesystem;

Scratch::Scratch(const std::string& tag) {
  static std::atomic<int> serial{0};
  path_ = fs::temp_directory_path() /
          ("bv_app_" + tag + "_" + std::to_string(::getpid()) + "_" + std::to_string(serial++));
  fs::remove_all(path_);
  fs::create_directories(path_);
}

Scratch::~Scratch() {
  std::error_code ec;
  fs::remove_all(path_, ec);
}

std::string Quote(const fs::path& p) {
  std::string q = "'";
  for (char c : p.string()) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

ProgramRun RunProgram(const std::string& command) {
  Scratch scratch("run");
  const fs::path errFile = scratch.path() / "stderr";
  ProgramRun run;
  FILE* pipe = ::popen((command + " 2>" + Quote(errFile)).c_str(), "r");
  if (!pipe) return run;
  std::array<char, 4096> buffer{};
  size_t n = 0;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) run.out.append(buffer.data(), n);
  const int status = ::pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ostringstream err;
  err << std::ifstream(errFile).rdbuf();
  run.err = err.str();
  return run;
}

bool HaveCommand(const std::string& name) {
  return RunProgram("command -v " + name + " >/dev/null").exitCode == 0;
}

}  // namespace brightvale::test
