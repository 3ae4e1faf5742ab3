#pragma once
// Where the game's assets are at run time, so an installed or copied game runs without the
// source tree. Looked for in this order:
//   1. --assets DIR
//   2. BV_ASSETS_DIR
//   3. <exe dir>/../share/brightvale (the installed layout)
//   4. the source tree's assets with the build tree's baked art and sound (developer layout)
// A folder counts when it holds the level files, the screen layouts and a baked atlas. The
// baked parts (atlas/, sounds/, fonts/, icons/) sit in the folder itself when installed; a
// source-tree folder takes them from the build tree. BV_NO_DEV_TREES=1 leaves the compiled-in
// developer trees out, so a test can prove an installed copy stands on its own.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace brightvale {

struct AssetPaths {
  std::filesystem::path root;  // levels/, screens/, backend/, ...
  std::filesystem::path atlas, sounds, fonts;
  std::filesystem::path icon;  // the window's picture
  std::string from;            // which place answered ("--assets", "installed", ...)
};

struct AssetSearch {
  std::string option;              // --assets, empty when not given
  std::optional<std::string> env;  // BV_ASSETS_DIR
  std::filesystem::path exeDir;    // empty when unknown
  bool developerTrees = true;
  std::filesystem::path sourceAssets, buildAssets;  // the compiled-in developer trees
};

struct AssetLookup {
  std::optional<AssetPaths> found;
  std::vector<std::string> tried;  // "place (why not)", in search order

  // One line naming every place looked at.
  std::string FailureLine() const;
};

AssetLookup FindAssets(const AssetSearch& search);

// The search for this process: the environment, its own executable, the compiled-in trees.
AssetSearch ProcessAssetSearch(const std::string& option, const char* argv0);

}  // namespace brightvale
