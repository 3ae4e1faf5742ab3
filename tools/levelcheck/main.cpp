// levelcheck PATH...: validates level layouts (files or folders of LevelN.tmj).
// Prints one line per fault and exits 1 if any level has one.

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "game/board/level_file.h"
#include "tools/levelcheck/stack_check.h"

namespace fs = std::filesystem;

namespace {

int levelNumberOf(const fs::path& file) {
  const std::string stem = file.stem().string();
  return brightvale::LevelNumberFromPath("DM_Level/" + stem);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: levelcheck PATH...  (level files or folders holding LevelN.tmj)\n");
    return 2;
  }
  std::vector<fs::path> files;
  for (int i = 1; i < argc; ++i) {
    const fs::path p(argv[i]);
    std::error_code ec;
    if (fs::is_directory(p, ec)) {
      for (const auto& e : fs::directory_iterator(p, ec))
        if (e.path().extension() == ".tmj") files.push_back(e.path());
    } else {
      files.push_back(p);
    }
  }
  std::sort(files.begin(), files.end());
  int bad = 0;
  for (const fs::path& f : files) {
    const int n = levelNumberOf(f);
    const std::string source = n > 0 ? "DM_Level/Level" + std::to_string(n) : f.string();
    brightvale::LevelParse p = brightvale::ParseLevelFile(f, source);
    std::vector<std::string> faults;
    if (!p.layout)
      faults.push_back(p.error);
    else
      faults = brightvale::CheckLevelLayout(*p.layout, n);
    if (p.layout && faults.empty())
      for (auto& line : brightvale::CheckStackVisibility(*p.layout, n)) faults.push_back(std::move(line));
    if (n == 0) faults.push_back("Level " + f.string() + ": file name must be LevelN.tmj");
    for (const auto& line : faults) std::printf("%s\n", line.c_str());
    if (!faults.empty()) ++bad;
  }
  std::printf("levelcheck: %zu levels, %d with faults\n", files.size(), bad);
  return bad == 0 && !files.empty() ? 0 : 1;
}
