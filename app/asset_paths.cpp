#include "app/asset_paths.h"

#include <cstdlib>
#include <system_error>

namespace brightvale {

namespace fs = std::filesystem;

namespace {

bool IsDir(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(p, ec);
}

bool HasAtlas(const fs::path& dir) {
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().extension() == ".json") return true;
  return false;
}

// Why `root` (with its baked parts in `baked`) cannot serve, or empty when it can.
std::string Refusal(const fs::path& root, const fs::path& baked) {
  if (!IsDir(root)) return "no such folder";
  for (const char* part : {"levels", "screens"})
    if (!IsDir(root / part)) return std::string("no ") + part + "/";
  if (!HasAtlas(baked / "atlas")) return "no baked art in " + (baked / "atlas").string();
  return {};
}

AssetPaths Paths(const fs::path& root, const fs::path& baked, std::string from) {
  AssetPaths p;
  p.root = root;
  p.atlas = baked / "atlas";
  p.sounds = baked / "sounds";
  p.fonts = baked / "fonts";
  p.icon = baked / "icons" / "brightvale.png";
  p.from = std::move(from);
  return p;
}

}  // namespace

std::string AssetLookup::FailureLine() const {
  std::string line = "no game assets found; looked in:";
  for (size_t i = 0; i < tried.size(); ++i) line += (i ? "; " : " ") + tried[i];
  return line;
}

AssetLookup FindAssets(const AssetSearch& search) {
  AssetLookup lookup;
  // A named folder may be an installed copy or a source tree; the latter's baked parts are
  // in the build tree.
  auto tryPlace = [&](const std::string& from, const fs::path& root, bool bakedMayBeInBuild) {
    fs::path baked = root;
    if (bakedMayBeInBuild && search.developerTrees && !HasAtlas(root / "atlas")) baked = search.buildAssets;
    const std::string why = Refusal(root, baked);
    if (why.empty()) {
      lookup.found = Paths(root, baked, from);
      return true;
    }
    lookup.tried.push_back(from + " " + root.string() + " (" + why + ")");
    return false;
  };
  if (!search.option.empty() && tryPlace("--assets", search.option, true)) return lookup;
  if (search.env && !search.env->empty() && tryPlace("BV_ASSETS_DIR", *search.env, true)) return lookup;
  if (!search.exeDir.empty() &&
      tryPlace("installed", (search.exeDir / ".." / "share" / "brightvale").lexically_normal(), false))
    return lookup;
  if (search.developerTrees) {
    tryPlace("source tree", search.sourceAssets, true);
  } else {
    lookup.tried.push_back("source and build trees (left out: BV_NO_DEV_TREES)");
  }
  return lookup;
}

AssetSearch ProcessAssetSearch(const std::string& option, const char* argv0) {
  AssetSearch s;
  s.option = option;
  if (const char* env = std::getenv("BV_ASSETS_DIR")) s.env = env;
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec && argv0 && *argv0) exe = fs::absolute(argv0, ec);
  if (!ec && !exe.empty()) s.exeDir = exe.parent_path();
  const char* noDev = std::getenv("BV_NO_DEV_TREES");
  s.developerTrees = !(noDev && std::string(noDev) == "1");
  s.sourceAssets = BV_SOURCE_ASSETS_DIR;
  s.buildAssets = BV_BUILD_ASSETS_DIR;
  return s;
}

}  // namespace brightvale
