// Where the program looks for its assets and keeps its log, on folders made for each case.

#include <gtest/gtest.h>

#include <fstream>

#include "app/asset_paths.h"
#include "app/log_file.h"
#include "engine/base/log.h"
#include "tests/app/run_program.h"

namespace brightvale::test {
namespace {

namespace fs = std::filesystem;

void Touch(const fs::path& file) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << "{}";
}

// An asset folder: the read parts, and the baked ones when `baked`.
fs::path MakeAssets(const fs::path& root, bool baked) {
  fs::create_directories(root / "levels");
  fs::create_directories(root / "screens");
  if (baked) Touch(root / "atlas" / "main.json");
  return root;
}

TEST(AssetLookup, FirstUsablePlaceInOrderAndEveryPlaceNamedWhenNoneIs) {
  Scratch s("assets");
  const fs::path full = MakeAssets(s.path() / "full", true);
  const fs::path sourceLike = MakeAssets(s.path() / "source", false);
  const fs::path build = s.path() / "build";
  Touch(build / "atlas" / "main.json");
  const fs::path exeDir = s.path() / "prefix" / "games";
  MakeAssets(s.path() / "prefix" / "share" / "brightvale", true);
  const fs::path noExe = s.path() / "elsewhere" / "bin";
  fs::create_directories(s.path() / "empty");

  struct Case {
    const char* name;
    std::string option;
    std::optional<std::string> env;
    fs::path exeDir;
    bool developerTrees;
    const char* from;                // nullptr: nothing found
    fs::path root, atlas;            // when found
    std::vector<std::string> named;  // in the failure line
  };
  const Case cases[] = {
      {"--assets wins",
       full.string(),
       sourceLike.string(),
       exeDir,
       true,
       "--assets",
       full,
       full / "atlas",
       {}},
      {"then BV_ASSETS_DIR", "", full.string(), exeDir, true, "BV_ASSETS_DIR", full, full / "atlas", {}},
      {"a bad --assets falls through",
       (s.path() / "empty").string(),
       full.string(),
       exeDir,
       true,
       "BV_ASSETS_DIR",
       full,
       full / "atlas",
       {}},
      {"then the installed layout",
       "",
       std::nullopt,
       exeDir,
       true,
       "installed",
       s.path() / "prefix" / "share" / "brightvale",
       s.path() / "prefix" / "share" / "brightvale" / "atlas",
       {}},
      {"then the developer trees",
       "",
       std::nullopt,
       noExe,
       true,
       "source tree",
       BV_SOURCE_ASSETS_DIR,
       fs::path(BV_BUILD_ASSETS_DIR) / "atlas",
       {}},
      {"a source-like --assets takes the build tree's art",
       sourceLike.string(),
       std::nullopt,
       noExe,
       true,
       "--assets",
       sourceLike,
       fs::path(BV_BUILD_ASSETS_DIR) / "atlas",
       {}},
      {"without the developer trees it has no art",
       sourceLike.string(),
       std::nullopt,
       noExe,
       false,
       nullptr,
       {},
       {},
       {"--assets " + sourceLike.string() + " (no baked art", "installed", "BV_NO_DEV_TREES"}},
      {"nothing anywhere",
       (s.path() / "nowhere").string(),
       (s.path() / "empty").string(),
       noExe,
       false,
       nullptr,
       {},
       {},
       {"--assets " + (s.path() / "nowhere").string() + " (no such folder)",
        "BV_ASSETS_DIR " + (s.path() / "empty").string() + " (no levels/)",
        "installed " + (s.path() / "elsewhere" / "share" / "brightvale").string() + " (no such folder)",
        "source and build trees"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AssetSearch search;
    search.option = c.option;
    search.env = c.env;
    search.exeDir = c.exeDir;
    search.developerTrees = c.developerTrees;
    search.sourceAssets = BV_SOURCE_ASSETS_DIR;
    search.buildAssets = BV_BUILD_ASSETS_DIR;
    const AssetLookup lookup = FindAssets(search);
    if (!c.from) {
      ASSERT_FALSE(lookup.found);
      const std::string line = lookup.FailureLine();
      EXPECT_EQ(line.find('\n'), std::string::npos);
      for (const std::string& n : c.named)
        EXPECT_NE(line.find(n), std::string::npos) << line << "\nwants " << n;
      continue;
    }
    ASSERT_TRUE(lookup.found) << lookup.FailureLine();
    EXPECT_EQ(lookup.found->from, c.from);
    EXPECT_EQ(lookup.found->root, c.root);
    EXPECT_EQ(lookup.found->atlas, c.atlas);
  }
}

TEST(LogFile, FolderFromAbsoluteXdgStateHomeOrHome) {
  struct Case {
    const char* xdg;
    const char* home;
    std::optional<fs::path> dir;
  } cases[] = {
      {"/var/state", "/home/p", fs::path("/var/state/brightvale")},
      {nullptr, "/home/p", fs::path("/home/p/.local/state/brightvale")},
      {"", "/home/p", fs::path("/home/p/.local/state/brightvale")},
      {"state", "/home/p", fs::path("/home/p/.local/state/brightvale")},  // relative: ignored
      {"state", "home", std::nullopt},
      {nullptr, nullptr, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.xdg ? c.xdg : "(unset)") + " / " + (c.home ? c.home : "(unset)"));
    EXPECT_EQ(StateLogDir(c.xdg, c.home), c.dir);
  }
}

TEST(LogFile, EachRunStartsAfreshAndPastOneMegabyteMovesAside) {
  Scratch s("log");
  {
    bv::log::Capture quiet;
    LogFile first(s.path());
    bv::log::info("from the run before");
  }
  bv::log::Capture quiet;  // what the file's sink passes on stays in memory
  LogFile log(s.path());
  ASSERT_TRUE(log.open());
  bv::log::info("first line");
  std::ifstream in(log.path());
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "first line") << "the last run's log only";

  const std::string text(1000, 'x');
  for (int i = 0; i < 1100; ++i) bv::log::warn(text);
  const fs::path moved = s.path() / "brightvale.log.1";
  ASSERT_TRUE(fs::exists(moved));
  EXPECT_LE(fs::file_size(moved), LogFile::kRotateBytes);
  EXPECT_GT(fs::file_size(moved), LogFile::kRotateBytes - 2000);
  EXPECT_LT(fs::file_size(log.path()), LogFile::kRotateBytes);
  std::ifstream now(log.path());
  std::getline(now, line);
  EXPECT_EQ(line, "[warn] " + text);
}

TEST(LogFile, AFolderThatCannotBeWrittenLeavesStandardErrorOnly) {
  Scratch s("log_blocked");
  Touch(s.path() / "file");
  bv::log::Capture capture;
  LogFile log(s.path() / "file" / "below");
  EXPECT_FALSE(log.open());
  EXPECT_TRUE(capture.contains("cannot write")) << capture.text();
}

}  // namespace
}  // namespace brightvale::test
