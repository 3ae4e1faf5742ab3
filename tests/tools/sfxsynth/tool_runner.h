#pragma once
// Runs the sfxsynth binary the build made, in a scratch folder of its own.

#include <filesystem>
#include <string>

namespace bv::test {

struct ToolRun {
  int exitCode = -1;
  std::string errors;  // everything written to stderr
};

class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& tag);
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// `args` is pasted into a shell command line after the binary's path.
ToolRun runSfxsynth(const std::string& args);

}  // namespace bv::test
