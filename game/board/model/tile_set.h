#pragma once
// A fixed-size set of tile indices: the board model's unit of state. 256 tiles cover the
// largest layout the generator makes (240) plus the level-1 tutorial triple.

#include <array>
#include <bit>
#include <cstdint>

namespace brightvale::model {

inline constexpr int kMaxTiles = 256;

struct TileSet {
  std::array<uint64_t, kMaxTiles / 64> words{};

  void set(int i) { words[static_cast<size_t>(i >> 6)] |= uint64_t{1} << (i & 63); }
  void reset(int i) { words[static_cast<size_t>(i >> 6)] &= ~(uint64_t{1} << (i & 63)); }
  bool test(int i) const { return (words[static_cast<size_t>(i >> 6)] >> (i & 63)) & 1; }

  int count() const {
    int n = 0;
    for (uint64_t w : words) n += std::popcount(w);
    return n;
  }
  bool empty() const {
    for (uint64_t w : words)
      if (w) return false;
    return true;
  }

  TileSet& operator|=(const TileSet& o) {
    for (size_t k = 0; k < words.size(); ++k) words[k] |= o.words[k];
    return *this;
  }
  TileSet& operator&=(const TileSet& o) {
    for (size_t k = 0; k < words.size(); ++k) words[k] &= o.words[k];
    return *this;
  }
  // Members of this set that are not in `o`.
  TileSet minus(const TileSet& o) const {
    TileSet r;
    for (size_t k = 0; k < words.size(); ++k) r.words[k] = words[k] & ~o.words[k];
    return r;
  }
  int countAnd(const TileSet& o) const {
    int n = 0;
    for (size_t k = 0; k < words.size(); ++k) n += std::popcount(words[k] & o.words[k]);
    return n;
  }
  bool operator==(const TileSet&) const = default;

  // Calls f(index) for every member, lowest first.
  template <class F>
  void forEach(F&& f) const {
    for (size_t k = 0; k < words.size(); ++k)
      for (uint64_t w = words[k]; w; w &= w - 1) f(static_cast<int>(k * 64) + std::countr_zero(w));
  }
};

}  // namespace brightvale::model
