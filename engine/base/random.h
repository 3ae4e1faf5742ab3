#pragma once
// The engine's shared uniform generator. Every random choice of the game goes through
// it. It starts from a nondeterministic seed; only tests and the command line's
// --seed set one. Integer ranges exclude the upper bound, float ranges include both.

#include <cstdint>
#include <random>

namespace bv {

class Random {
 public:
  Random() : engine_(std::random_device{}()) {}
  explicit Random(uint64_t seed) : engine_(seed) {}

  void seed(uint64_t s) { engine_.seed(s); }

  // [minInclusive, maxExclusive); an empty range returns minInclusive.
  int range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(engine_);
  }
  // [min, max], both ends reachable.
  float range(float min, float max) {
    if (max <= min) return min;
    const float t = static_cast<float>(engine_() >> 40) / static_cast<float>((1u << 24) - 1);
    return min + (max - min) * t;
  }
  float value() { return range(0.0f, 1.0f); }

  std::mt19937_64& engine() { return engine_; }

 private:
  std::mt19937_64 engine_;
};

}  // namespace bv
