#pragma once
// The changes of the kill test, as a pure function of (seed, index): the child performs
// them, and the parent recomputes them to know what the store must hold.

#include <cstdint>
#include <string>

#include "engine/store/pref_store.h"

namespace bv::test {

struct FaultOp {
  std::string key;
  PrefValue value;
};

inline uint64_t splitmix(uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

inline FaultOp faultOp(uint64_t seed, uint64_t index) {
  uint64_t h = splitmix(splitmix(seed) ^ index);
  FaultOp op;
  op.key = "k" + std::to_string(h % 12);
  if ((h >> 8) % 2 == 0) {
    op.value = static_cast<int64_t>(splitmix(h));
    return op;
  }
  // Mostly short texts, sometimes longer than a page so overflow pages get written too.
  const size_t len = (h >> 16) % 8 == 0 ? 3000 + (h >> 24) % 6000 : (h >> 24) % 48;
  std::string s = std::to_string(index) + ":";
  for (size_t i = 0; i < len; ++i) {
    h = splitmix(h);
    s.push_back(static_cast<char>('!' + h % 90));
  }
  op.value = std::move(s);
  return op;
}

}  // namespace bv::test
