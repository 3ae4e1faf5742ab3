#include "tests/tools/artbake/tool_runner.h"

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>

namespace bv::test {

ScratchFolder::ScratchFolder(const std::string& tag)
    : path_(std::filesystem::temp_directory_path() /
            ("bv_artbake_" + tag + "_" + std::to_string(::getpid()))) {
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

ScratchFolder::~ScratchFolder() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string ScratchFolder::write(const std::string& name, const std::string& text) const {
  const std::filesystem::path file = path_ / name;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
  return file.string();
}

ToolRun runArtbake(const std::string& args) {
  // Under the sanitizers the child reports system-library leaks unless given the baker's list.
  const std::string command = std::string("LSAN_OPTIONS=suppressions=") + BV_ARTBAKE_LSAN + " '" +
                              BV_ARTBAKE_EXE + "' " + args + " 2>&1 >/dev/null";
  ToolRun run;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return run;
  std::array<char, 512> buffer{};
  while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), pipe)) run.errors += buffer.data();
  const int status = ::pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace bv::test
