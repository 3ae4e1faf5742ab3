#include "game/board/model/deal.h"

namespace brightvale::model {

namespace {

// bv::Random::range(0, n) exactly.
int draw(std::mt19937_64& rng, size_t n) {
  if (n == 0) return 0;
  return std::uniform_int_distribution<int>(0, static_cast<int>(n) - 1)(rng);
}

}  // namespace

std::vector<int> DealKinds(int cellCount, const std::vector<int>& kinds, bool tutorialTriple,
                           std::mt19937_64& rng) {
  if (cellCount < 0 || cellCount % 3 != 0) return {};
  if (cellCount > 0 && kinds.empty()) return {};

  std::vector<int> copy = kinds, shuffled;
  while (!copy.empty()) {
    const int k = draw(rng, copy.size());
    shuffled.push_back(copy[static_cast<size_t>(k)]);
    copy.erase(copy.begin() + k);
  }
  std::vector<int> pool;
  pool.reserve(static_cast<size_t>(cellCount));
  for (int t = 0; t < cellCount / 3; ++t)
    for (int j = 0; j < 3; ++j) pool.push_back(shuffled[static_cast<size_t>(t) % shuffled.size()]);

  std::vector<int> out;
  out.reserve(static_cast<size_t>(cellCount) + 3);
  for (int i = 0; i < cellCount; ++i) {
    const int k = draw(rng, pool.size());
    out.push_back(pool[static_cast<size_t>(k)]);
    pool.erase(pool.begin() + k);
  }
  if (tutorialTriple && !kinds.empty()) {
    const int kind = kinds[static_cast<size_t>(draw(rng, kinds.size()))];
    out.insert(out.end(), 3, kind);
  }
  return out;
}

void SkipFlyInDraws(std::mt19937_64& rng) {
  for (size_t pool = 4; pool > 0; --pool) draw(rng, pool);
}

}  // namespace brightvale::model
