#include "tests/game/board/model/model_cases.h"

#include <map>

namespace brightvale::model::test {

Deal Make(const std::vector<Floor>& floors) {
  std::vector<LayoutFloor> lf;
  std::vector<std::map<std::pair<int, int>, int>> kindAt;
  for (const Floor& f : floors) {
    LayoutFloor out{f.dx, f.dy, {}};
    std::map<std::pair<int, int>, int> kinds;
    const int h = static_cast<int>(f.rows.size());
    for (int r = 0; r < h; ++r) {
      const int w = static_cast<int>(f.rows[static_cast<size_t>(r)].size());
      for (int c = 0; c < w; ++c) {
        const char ch = f.rows[static_cast<size_t>(r)][static_cast<size_t>(c)];
        if (ch == '.') continue;
        const Cell cell{c - w / 2, (h - 1 - r) - h / 2};
        out.cells.push_back(cell);
        kinds[{cell.x, cell.y}] = 1 + (ch - 'A');
      }
    }
    lf.push_back(std::move(out));
    kindAt.push_back(std::move(kinds));
  }
  Deal d{Layout::fromFloors(lf), {}};
  for (const Tile& t : d.layout.tiles())
    d.kinds.push_back(kindAt[static_cast<size_t>(t.floor)][{t.cell.x, t.cell.y}]);
  return d;
}

Deal Stacks(const std::vector<std::string>& columns) {
  size_t depth = 0;
  for (const auto& c : columns) depth = std::max(depth, c.size());
  std::vector<Floor> floors(depth);
  for (size_t f = 0; f < depth; ++f) {
    std::string row;
    for (size_t i = 0; i < columns.size(); ++i) {
      if (i > 0) row += '.';
      const std::string& col = columns[i];
      // Floor f holds the tile f places above the column's bottom.
      row += f < col.size() ? col[col.size() - 1 - f] : '.';
    }
    floors[f].rows = {row};
  }
  return Make(floors);
}

namespace {

struct Key {
  TileSet board;
  bool operator<(const Key& o) const { return board.words < o.board.words; }
};

long long Count(const PlayState& s, std::map<Key, long long>& memo, bool countOrders) {
  if (s.won()) return 1;
  if (s.lost()) return 0;
  const Key key{s.boardSet()};
  if (auto it = memo.find(key); it != memo.end()) return it->second;
  long long wins = 0;
  for (int t : s.freeTiles()) {
    PlayState next = s;
    if (next.tap(t) == TapOutcome::Refused) continue;
    wins += Count(next, memo, countOrders);
    if (!countOrders && wins > 0) break;
  }
  memo[key] = wins;
  return wins;
}

}  // namespace

OracleAnswer Oracle(const PlayState& s, bool countOrders) {
  std::map<Key, long long> memo;
  const long long wins = Count(s, memo, countOrders);
  return {wins > 0, countOrders ? wins : 0};
}

bool ReplayWins(const Deal& d, const std::vector<int>& taps) {
  PlayState s(d.layout, d.kinds);
  for (int t : taps)
    if (s.tap(t) == TapOutcome::Refused) return false;
  return s.won();
}

}  // namespace brightvale::model::test
