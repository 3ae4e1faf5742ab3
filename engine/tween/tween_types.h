#pragma once
// Small vocabulary shared by tween handles, nodes and the manager.

#include <functional>

namespace bv {

enum class LoopType {
  Restart,      // every loop plays start -> end
  Yoyo,         // odd loops play end -> start (mirrored in time, so the ease mirrors too)
  Incremental,  // every loop adds (end - start) on top of the previous loop's end
};

inline constexpr int kInfiniteLoops = -1;

// Frame times are sums of doubles; 18 steps of 1/60 land a hair below 0.3. Every time boundary
// (delay end, loop end, tween end, sequence event) counts as reached within this tolerance.
inline constexpr double kTweenEpsilon = 1e-6;

using TweenCallback = std::function<void()>;

}  // namespace bv
