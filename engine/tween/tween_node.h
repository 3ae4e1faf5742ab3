#pragma once
// Internal to engine/tween: the timeline every tween kind shares. Game code uses the handles in
// engine/tween/tween.h and the TweenManager, never this.
//
// Time. A node's playhead `pos` is in node time: [0, delay) waits, [delay, total] plays `loops`
// loops of `duration` each, and anything past total is "after the end". A top-level node only
// moves forward (the manager adds each frame's time); a node nested in a sequence is moved by
// its parent to any time, backwards too (Yoyo parents, Restart rewinds).
//
// Walking. goTo() goes from pos to the target loop by loop, so every crossed loop end writes that
// loop's end value and fires onStepComplete before the next loop begins; then onUpdate fires once
// and, on reaching the end, onComplete. A loop boundary belongs to the loop it begins (a Restart
// tween shows its start value there), except the very end, which is the last loop at its end.
// Only forward moves fire onStart / onStepComplete / onComplete; a backward move fires onUpdate
// alone, and a move back below the start (or the end) re-arms onStart (or onComplete), so a child
// of a Yoyo sequence starts and completes again on each forward pass. Silent moves (rewinds,
// jumps) write values and fire nothing.
//
// Every call into user code (getter, setter, callback) is preceded by a check of the link: a
// node whose link expired is killed silently before it could touch its target.

#include <cstdint>
#include <limits>
#include <memory>
#include <variant>

#include "engine/base/math.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween_types.h"

namespace bv {
class TweenManager;

namespace tween_detail {

inline constexpr double kInf = std::numeric_limits<double>::infinity();

using AnyValue = std::variant<float, Vec2, Vec3, Color>;

struct Callbacks {
  TweenCallback onStart, onUpdate, onStepComplete, onComplete, onKill;
};

class TweenNode {
 public:
  enum class Kind : std::uint8_t { Value, Punch, Call, Sequence };

  explicit TweenNode(Kind k) : kind(k) {}
  virtual ~TweenNode() = default;
  TweenNode(const TweenNode&) = delete;
  TweenNode& operator=(const TweenNode&) = delete;

  double total() const { return loops < 0 ? kInf : delay + duration * static_cast<double>(loops); }
  bool infinite() const { return loops < 0; }
  // Odd loops of a Yoyo play their content backwards.
  bool forwardLoop(std::int64_t k) const { return loopType != LoopType::Yoyo || k % 2 == 0; }
  // Whether moving to t would begin the content (read start values, fire onStart).
  bool entersAt(double t) const { return pos < delay && snap(t) >= delay; }
  // The loop the playhead is in (0 while waiting).
  std::int64_t currentLoop() const;
  TweenNode& root() { return parent ? parent->root() : *this; }

  void goTo(double t, bool silent);
  // False once killed; kills silently (and returns false) when the link has expired.
  bool alive();

  // Options only some kinds have; false when this kind has no such option.
  virtual bool setRelative(bool) { return false; }
  virtual bool setAdditive(bool) { return false; }
  virtual bool setFrom(const AnyValue&) { return false; }
  virtual std::size_t childCount() const { return 0; }
  virtual TweenNode* child(std::size_t) { return nullptr; }

  const Kind kind;

  // --- options
  double delay = 0;
  double duration = 0;  // one loop
  std::int64_t loops = 1;
  LoopType loopType = LoopType::Restart;
  Ease ease = kDefaultEase;
  EaseParams easeParams;
  double timeScale = 1;
  bool unscaled = false;
  bool paused = false;
  bool ambient = false;  // top level only: holds at a cycle's end while the manager rests
  const void* target = nullptr;
  std::weak_ptr<const void> link;
  bool hasLink = false;
  std::unique_ptr<Callbacks> callbacks;  // most tweens have none; keeps the hot data small

  // --- identity (set by the manager)
  TweenManager* manager = nullptr;
  TweenNode* parent = nullptr;  // the owning sequence
  std::uint32_t slot = 0;

  // --- state
  double pos = -kInf;      // -inf: never reached
  std::int64_t loop = 0;   // the loop `pos` is in, kept by the walks so a frame divides at most once
  double invDuration = 0;  // 1 / duration, fixed when the content is first entered
  double elapsed = 0;      // top level only: time accumulated from the frames
  bool locked = false;     // started or nested: its timing can no longer change
  bool captured = false;
  bool startFired = false;
  bool completeFired = false;
  bool killed = false;
  bool busy = false;  // top level only: inside its own goTo, so complete() must wait
  bool completeRequested = false;

 protected:
  virtual void capture() {}
  // Writes the state at `local` seconds into loop `loop` (local in [0, duration]).
  virtual void drive(std::int64_t loop, double local, bool silent) = 0;
  // Sequences keep a cursor into their content and need to hear where the playhead came from.
  virtual void enterFromStart() {}
  virtual void enterFromEnd(std::int64_t /*lastLoop*/) {}
  virtual void turnForward(std::int64_t /*endedLoop*/) {}
  virtual void turnBackward(std::int64_t /*leftLoop*/) {}
  virtual void reachedEnd(bool /*silent*/) {}
  // Whether a loop has anything to visit besides its end value; when not, a walk over many loops
  // jumps straight to the last one.
  virtual bool hasLoopContent() const { return false; }

  bool fire(TweenCallback Callbacks::*which);
  // Linear progress through loop `loop` in [0,1], mirrored on backward (Yoyo) loops.
  double progress(std::int64_t loop, double local) const;
  float eased(std::int64_t loop, double local) const;

 private:
  struct Spot {
    std::int64_t loop;
    double local;
  };
  Spot locate(double t) const;
  double snap(double t) const;
  void forward(double t, bool silent);
  void backward(double t, bool silent);
  // The parts of forward() that most frames skip.
  bool enter(bool silent);
  bool walkLoops(std::int64_t first, Spot last, bool silent);
  void finish(bool silent);
};

}  // namespace tween_detail
}  // namespace bv
