// The 20 shipped layouts: each reads, is sound, grows on the one before, and can be won
// for every sampled deal by a small search of our own; and broken layouts are refused
// with one line naming the file.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "game/prototype/prototype_layout.h"
#include "game/prototype/prototype_prefabs.h"
#include "tests/game/prototype/prototype_rig.h"

namespace brightvale::prototype::test {
namespace {

std::filesystem::path LayoutFile(int n) {
  return std::filesystem::path(BV_ASSETS_DIR) / "prototype" / ("Level" + std::to_string(n) + ".json");
}

// Depth-first search over which tiles have left the board. The bar's contents follow from
// that set (per type, taken mod 3), so it is the whole state; dead sets are remembered.
class Solver {
 public:
  Solver(const LevelLayout& layout, uint64_t seed) {
    for (size_t f = 0; f < layout.floors.size(); ++f)
      for (bv::Vec2 p : layout.floors[f].tiles) tiles_.push_back({static_cast<int>(f), p});
    for (const LayoutBagEntry& e : layout.bag)
      types_.insert(types_.end(), static_cast<size_t>(e.amount), e.type);
    std::shuffle(types_.begin(), types_.end(), std::mt19937_64(seed));
    coveredBy_.resize(tiles_.size());
    for (size_t a = 0; a < tiles_.size(); ++a)
      for (size_t b = 0; b < tiles_.size(); ++b)
        if (tiles_[b].floor == tiles_[a].floor + 1 && Covers(tiles_[b].at, tiles_[a].at))
          coveredBy_[a].push_back(b);
  }

  bool Winnable() {
    std::vector<bool> gone(tiles_.size(), false);
    std::vector<int> inBar(kTypeCount + 1, 0);
    return Search(gone, inBar, 0, 0);
  }
  int nodes = 0;

 private:
  struct Cell {
    int floor;
    bv::Vec2 at;
  };

  bool Search(std::vector<bool>& gone, std::vector<int>& inBar, int barSize, size_t removed) {
    if (removed == tiles_.size()) return true;
    if (barSize >= kBarSlots || ++nodes > 2000000) return false;
    std::string key(gone.begin(), gone.end());
    if (dead_.count(key)) return false;
    std::vector<size_t> open;
    for (size_t i = 0; i < tiles_.size(); ++i)
      if (!gone[i] &&
          std::all_of(coveredBy_[i].begin(), coveredBy_[i].end(), [&](size_t b) { return gone[b]; }))
        open.push_back(i);
    // Tiles whose type is already waiting in the bar first, then the higher floors.
    std::stable_sort(open.begin(), open.end(), [&](size_t a, size_t b) {
      return std::pair(inBar[types_[a]], tiles_[a].floor) > std::pair(inBar[types_[b]], tiles_[b].floor);
    });
    for (size_t i : open) {
      const int t = types_[i];
      const int before = inBar[t];
      gone[i] = true;
      inBar[t] = (before + 1) % 3;
      const bool won = Search(gone, inBar, barSize + (before == 2 ? -2 : 1), removed + 1);
      inBar[t] = before;
      gone[i] = false;
      if (won) return true;
    }
    dead_.insert(std::move(key));
    return false;
  }

  std::vector<Cell> tiles_;
  std::vector<int> types_;
  std::vector<std::vector<size_t>> coveredBy_;
  std::unordered_set<std::string> dead_;
};

TEST(PrototypeLayouts, EveryShippedLayoutIsSoundGrowingAndWinnable) {
  int previous = 0;
  for (int n = 1; n <= 20; ++n) {
    SCOPED_TRACE("Level" + std::to_string(n));
    const LayoutParse p = ReadLayoutFile(LayoutFile(n));
    ASSERT_TRUE(p.layout) << p.error;
    const int size = p.layout->PlaceholderCount();
    EXPECT_GT(size, previous);
    previous = size;
    // Tiles of one floor never overlap as drawn.
    for (const LayoutFloor& f : p.layout->floors)
      for (size_t a = 0; a < f.tiles.size(); ++a)
        for (size_t b = a + 1; b < f.tiles.size(); ++b)
          EXPECT_TRUE(std::abs(f.tiles[a].x - f.tiles[b].x) >= kCellSize ||
                      std::abs(f.tiles[a].y - f.tiles[b].y) >= kCellSize);
    for (uint64_t deal = 1; deal <= 8; ++deal) {
      Solver solver(*p.layout, deal * 7919 + static_cast<uint64_t>(n));
      EXPECT_TRUE(solver.Winnable()) << "deal " << deal << " after " << solver.nodes << " positions";
    }
  }
  EXPECT_FALSE(std::filesystem::exists(LayoutFile(21)));
}

TEST(PrototypeLayouts, BrokenLayoutsAreRefusedWithOneLine) {
  struct Case {
    const char* name;
    const char* json;
    const char* says;
  };
  const Case cases[] = {
      {"not JSON", R"({"floors": [)", "not JSON"},
      {"no tiles", R"({"floors": [{"rows": ["###"]}]})", "\"tiles\""},
      {"bag smaller than the placeholders",
       R"({"floors": [{"rows": ["######"]}], "tiles": [{"type": 1, "amount": 3}]})",
       "6 placeholders for a bag of 3"},
      {"amount not in triples", R"({"floors": [{"rows": ["####"]}], "tiles": [{"type": 1, "amount": 4}]})",
       "multiple of 3"},
      {"type without a picture", R"({"floors": [{"rows": ["###"]}], "tiles": [{"type": 21, "amount": 3}]})",
       "type 21"},
      {"stray character", R"({"floors": [{"rows": ["#x#"]}], "tiles": [{"type": 1, "amount": 3}]})", "'x'"},
      {"off the board",
       R"({"floors": [{"offset": [600, 0], "rows": ["###"]}], "tiles": [{"type": 1, "amount": 3}]})",
       "off the board"},
      {"no floors", R"({"floors": [], "tiles": [{"type": 1, "amount": 3}]})", "0 floors"},
      {"nine floors",
       R"({"floors": [{"rows":["###"]},{"rows":["###"]},{"rows":["###"]},{"rows":["###"]},{"rows":["###"]},
                      {"rows":["###"]},{"rows":["###"]},{"rows":["###"]},{"rows":["###"]}],
           "tiles": [{"type": 1, "amount": 27}]})",
       "9 floors"},
      {"huge amount", R"({"floors": [{"rows": ["###"]}], "tiles": [{"type": 1, "amount": 99999999999}]})",
       "out of range"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LayoutParse p = ParseLayoutJson(c.json, "prototype/LevelX.json");
    EXPECT_FALSE(p.layout);
    EXPECT_NE(p.error.find("prototype/LevelX.json: "), std::string::npos) << p.error;
    EXPECT_NE(p.error.find(c.says), std::string::npos) << p.error;
    EXPECT_EQ(p.error.find('\n'), std::string::npos);
  }
}

TEST(PrototypeLayouts, TheLoaderRefusesABrokenFileAndTheSceneFallsBack) {
  const auto root = ProtoRig::FreshDataDir();
  std::filesystem::create_directories(root / "prototype");
  { std::ofstream(root / "prototype" / "Level4.json") << R"({"floors": [{"rows": ["##"]}], "tiles": []})"; }
  bv::World w;
  w.resources().addSearchRoot(root);
  RegisterPrototypeLevels(w);
  EXPECT_EQ(w.resources().load<bv::Object>("Level/Level4"), nullptr);
  EXPECT_EQ(w.resources().load<bv::Object>("Level/Level5"), nullptr);  // no such file
  EXPECT_EQ(w.resources().load<bv::Object>("Level/Levelx"), nullptr);
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace brightvale::prototype::test
