// The tool inside the build: a folder it cannot write or a clip it has no recipe for stops the
// build with a non-zero exit and one line naming the culprit; a good run writes the same bytes
// as the bake did, so builds are reproducible.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/tools/sfxsynth/baked_clip.h"
#include "tests/tools/tool_runner.h"

namespace bv::test {
namespace {

namespace fs = std::filesystem;

std::string bytesOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct BadRun {
  const char* what;
  std::string args;      // "@" stands for the scratch folder
  std::string expected;  // must appear in the one error line, "@" as above
  bool readOnlyFolder = false;
};

TEST(SfxsynthRun, FailsWithOneLineNamingTheCulprit) {
  const BadRun cases[] = {
      {"output folder below a plain file", "--out @/file/sounds click",
       "cannot create output folder @/file/sounds"},
      {"output folder not writable", "--out @/locked click", "cannot write @/locked/click.ogg", true},
      {"clip without a recipe", "--out @/out click thunder", "no recipe for a clip named thunder"},
      {"no output folder", "click", "usage: sfxsynth --out DIR"},
      {"unknown option", "--loud --out @/out", "usage: sfxsynth --out DIR"},
  };
  for (const BadRun& c : cases) {
    SCOPED_TRACE(c.what);
    const ScratchFolder scratch("errors");
    const std::string folder = scratch.path().string();
    std::ofstream(scratch.path() / "file") << "not a folder";
    if (c.readOnlyFolder) {
      fs::create_directories(scratch.path() / "locked");
      fs::permissions(scratch.path() / "locked", fs::perms::owner_read | fs::perms::owner_exec);
      // Root writes anyway; the case says nothing there.
      if (::access((scratch.path() / "locked").c_str(), W_OK) == 0) continue;
    }
    auto fill = [&](std::string s) {
      for (auto at = s.find('@'); at != std::string::npos; at = s.find('@', at + folder.size())) {
        s.replace(at, 1, folder);
      }
      return s;
    };

    const ToolRun run = runSfxsynth(fill(c.args));
    EXPECT_NE(run.exitCode, 0);
    EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
    EXPECT_NE(run.errors.find(fill(c.expected)), std::string::npos) << run.errors;
    EXPECT_FALSE(fs::exists(scratch.path() / "out" / "click.ogg")) << "nothing written after a refusal";
  }
}

TEST(SfxsynthRun, WritesTheSameBytesAsTheBake) {
  // The clips built on seeded noise: where an unseeded or uninitialised value would show first.
  const ScratchFolder scratch("again");
  const ToolRun run = runSfxsynth("--out " + scratch.path().string() + " phaogiay horeo sfx_wind");
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  for (const char* name : {"phaogiay", "horeo", "sfx_wind"}) {
    SCOPED_TRACE(name);
    const std::string again = bytesOf(scratch.path() / (std::string(name) + ".ogg"));
    EXPECT_FALSE(again.empty());
    EXPECT_TRUE(again == bytesOf(soundPath(name)));
  }
  for (const auto& entry : fs::directory_iterator(scratch.path())) {
    EXPECT_EQ(entry.path().extension(), ".ogg") << "left behind: " << entry.path();
  }
}

}  // namespace
}  // namespace bv::test
