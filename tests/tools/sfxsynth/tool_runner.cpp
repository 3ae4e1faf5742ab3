#include "tests/tools/sfxsynth/tool_runner.h"

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>

namespace bv::test {

ScratchFolder::ScratchFolder(const std::string& tag)
    : path_(std::filesystem::temp_directory_path() /
            ("bv_sfxsynth_" + tag + "_" + std::to_string(::getpid()))) {
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

ScratchFolder::~ScratchFolder() {
  std::error_code ec;
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                               ec);
  std::filesystem::remove_all(path_, ec);
}

ToolRun runSfxsynth(const std::string& args) {
  const std::string command = std::string("'") + BV_SFXSYNTH_EXE + "' " + args + " 2>&1 >/dev/null";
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
