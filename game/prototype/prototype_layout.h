#pragma once
// The prototype board's level layouts: what a file under assets/prototype/ holds, how it
// is read and what makes it sound.
//
// Units: the layout's local units (reference pixels of the 1080 x 1920 portrait design);
// neighbouring cells are 150 apart, a tile is covered by a tile of the floor directly
// above whose centre lies within 75 on both axes.
//
// File (JSON):
//   {"floors": [{"offset": [dx, dy], "rows": ["###", "#.#"]}, ...],   bottom floor first
//    "tiles":  [{"type": 3, "amount": 6}, ...]}                        the bag, in order
// A floor's rows are read top row first; '#' is a placeholder, '.' a gap. The grid is
// centred on the floor's offset, so floors of odd and even width sit half a cell apart.
//
// Sound layout: 1 to 8 floors (one sorting layer each), every placeholder inside the
// board area, types with a picture (1..20), amounts positive multiples of 3 (a bar of
// seven can always clear them) and exactly one bag entry per placeholder.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/math.h"

namespace brightvale::prototype {

inline constexpr float kCellSize = 150;
inline constexpr float kCoverDistance = 75;
inline constexpr int kBarSlots = 7;
inline constexpr float kSlotStartX = -450;
inline constexpr float kSlotSpacing = 150;
inline constexpr float kSlideDistance = 720;
inline constexpr int kMaxFloors = 8;
inline constexpr int kTypeCount = 20;  // pictures "Sprite/fruits/1" .. "/20"

// Where placeholders may lie, in level units (the bar sits below, the title above).
inline constexpr float kBoardHalfWidth = 450;
inline constexpr float kBoardBottom = -460;
inline constexpr float kBoardTop = 640;

struct LayoutFloor {
  std::vector<bv::Vec2> tiles;  // placeholder positions, local to the floor
};

struct LayoutBagEntry {
  int type = 0;
  int amount = 0;
};

struct LevelLayout {
  std::vector<LayoutFloor> floors;  // bottom floor first
  std::vector<LayoutBagEntry> bag;

  int PlaceholderCount() const;
  int BagSize() const;
};

struct LayoutParse {
  std::optional<LevelLayout> layout;
  std::string error;  // one line naming the source, when layout is empty
};

// A layout is refused whole when anything about it is unsound: a half-read level
// would deal a bag that does not fit its placeholders.
LayoutParse ParseLayoutJson(std::string_view text, const std::string& source);
LayoutParse ReadLayoutFile(const std::filesystem::path& file);
// Empty when sound, else why not.
std::string CheckLayout(const LevelLayout& layout);

// The cover rule: `upper`, on the floor directly above, covers `lower`.
inline bool Covers(bv::Vec2 upper, bv::Vec2 lower) {
  const float dx = upper.x - lower.x, dy = upper.y - lower.y;
  return (dx < 0 ? -dx : dx) <= kCoverDistance && (dy < 0 ? -dy : dy) <= kCoverDistance;
}

}  // namespace brightvale::prototype
