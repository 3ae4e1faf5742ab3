#include "tests/tools/tool_runner.h"

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>

namespace bv::test {

ScratchFolder::ScratchFolder(const std::string& tag)
    : path_(std::filesystem::temp_directory_path() / ("bv_tool_" + tag + "_" + std::to_string(::getpid()))) {
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

ScratchFolder::~ScratchFolder() {
  std::error_code ec;
  // A test may have taken the write bit away; get it back so the folder can go.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                               ec);
  std::filesystem::remove_all(path_, ec);
}

std::string ScratchFolder::write(const std::string& name, const std::string& text) const {
  const std::filesystem::path file = path_ / name;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
  return file.string();
}

ToolRun runTool(const std::string& prefix, const std::string& args) {
  const std::string command = prefix + " " + args + " 2>&1 >/dev/null";
  ToolRun run;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return run;
  std::array<char, 512> buffer{};
  while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), pipe)) run.errors += buffer.data();
  const int status = ::pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

#ifdef BV_ARTBAKE_EXE
ToolRun runArtbake(const std::string& args) {
  // Under the sanitizers the child reports system-library leaks unless given the baker's list.
  return runTool(std::string("LSAN_OPTIONS=suppressions=") + BV_ARTBAKE_LSAN + " '" + BV_ARTBAKE_EXE + "'",
                 args);
}
#endif

#ifdef BV_SFXSYNTH_EXE
ToolRun runSfxsynth(const std::string& args) {
  return runTool(std::string("'") + BV_SFXSYNTH_EXE + "'", args);
}
#endif

}  // namespace bv::test
