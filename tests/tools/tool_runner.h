#pragma once
// Runs a tool binary the build made, with its standard error captured, and gives each test
// a scratch folder of its own.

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
  // Writes `text` to a file in the folder and returns its path.
  std::string write(const std::string& name, const std::string& text) const;

 private:
  std::filesystem::path path_;
};

// `prefix` (environment settings, then the quoted binary) and `args` are pasted into a
// shell command line; only test code with fixed arguments calls this.
ToolRun runTool(const std::string& prefix, const std::string& args);

// The tools of this project.
ToolRun runArtbake(const std::string& args);
ToolRun runSfxsynth(const std::string& args);

}  // namespace bv::test
