/*
 * Owns the tweens and advances them. Top-level nodes sit in `live_` in the order they were made,
 * and handles reach them through `slots_`, where a generation tells a reused slot from its former
 * tween. update() adds the frame's time to each node's `elapsed`, and runTop() moves the node
 * there and ends it when it is done. Killing only marks a node and releases its slot; compact()
 * frees it once `depth_` is back to 0, so pointers held further up the stack stay valid while
 * callbacks make, nest or kill tweens.
 */
#include "engine/tween/tween_manager.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include "engine/base/log.h"
#include "engine/tween/sequence_node.h"
#include "engine/tween/value_nodes.h"

namespace bv {

using tween_detail::SequenceNode;
using tween_detail::TweenNode;

// Counts manager calls on the stack; dead tweens are freed only when the outermost one returns.
class TweenManager::Scope {
 public:
  explicit Scope(TweenManager& m) : m_(m) { ++m_.depth_; }
  // With 10 entries, 5 dead ones stay and the sixth triggers a compaction. Entries emptied by
  // nest() count as dead too.
  ~Scope() {
    // Outside update() compact only when dead entries dominate, so killing many tweens one by
    // one stays linear; update() always compacts.
    if (--m_.depth_ == 0 && m_.garbage_ * 2 > m_.live_.size()) m_.compact();
  }
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;

 private:
  TweenManager& m_;
};

namespace {

class BusyScope {
 public:
  // Does not nest: an inner scope on the same node would clear the flag while the outer walk still
  // runs, so completeNode() and restartNode() test `busy` first. The destructor clears it when a
  // callback throws as well.
  explicit BusyScope(TweenNode& n) : n_(n) { n_.busy = true; }
  ~BusyScope() { n_.busy = false; }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  TweenNode& n_;
};

double checkedSeconds(double s, const char* what) {
  if (std::isfinite(s) && s >= 0) return s;
  log::warn("tween: ", what, " got ", s, " s; using 0");
  return 0;
}

// Where a resting ambient tween holds: the end of the cycle it is in, where an endless loop
// looks as it did when it began (a Yoyo comes back in its second half). Before its delay
// is over it holds where it is, not yet started.
double restPoint(const TweenNode& n) {
  // Also keeps a cycle of almost no length out of the division below.
  if (!n.infinite() || n.duration < kTweenEpsilon) return n.total();
  const double cycle = n.loopType == LoopType::Yoyo ? 2 * n.duration : n.duration;
  const double into = n.elapsed - n.delay;
  if (into <= 0) return n.elapsed;
  // Example: Yoyo, duration 1, delay 0.5, elapsed 1.7. The cycle is 2, `into` is 1.2, ceil(0.6) is
  // 1, so it rests at 2.5. The epsilon keeps a tween already at 2.5, give or take rounding, from
  // being sent on to 4.5.
  return n.delay + std::ceil(into / cycle - kTweenEpsilon / cycle) * cycle;
}

double checkedDt(double dt, const char* what) {
  if (std::isfinite(dt) && dt >= 0) return dt;
  log::warn("tween: update() got ", what, " = ", dt, "; using 0");
  return 0;
}

}  // namespace

TweenManager::TweenManager() = default;

TweenManager::~TweenManager() {
  // Set first, so that a closure calling back while it is destroyed gets an inactive handle from
  // adopt() instead of adding a tween. No onKill fires on this path.
  closing_ = true;
  for (Slot& s : slots_) {
    s.node = nullptr;
    ++s.gen;
  }
  // Closures die here; any handle they hold already resolves to nothing.
  auto doomed = std::move(live_);
  live_.clear();
  doomed.clear();
}

// --- making tweens ------------------------------------------------------------------

Tween TweenManager::adopt(std::unique_ptr<TweenNode> node, double duration) {
  if (closing_) return {};
  node->duration = duration;
  node->manager = this;
  std::uint32_t slot;
  // A reused slot needs no new generation here: killNode() raised it on release, which already cut
  // off the old handles.
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    slot = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  slots_[slot].node = node.get();
  node->slot = slot;
  live_.push_back(std::move(node));
  ++liveCount_;
  return Tween(this, slot, slots_[slot].gen);
}

template <class T>
Tween TweenManager::makeValue(std::function<T()> getter, std::function<void(T)> setter, T end,
                              double duration) {
  if (!getter || !setter) {
    log::warn("tween: to() needs both a getter and a setter; no tween made");
    return {};
  }
  return adopt(std::make_unique<tween_detail::ValueNode<T>>(std::move(getter), std::move(setter), end),
               checkedSeconds(duration, "to()"));
}

template <class T>
Tween TweenManager::makePunch(std::function<T()> getter, std::function<void(T)> setter, T punch,
                              double duration, int vibrato, float elasticity) {
  if (!getter || !setter) {
    log::warn("tween: punch() needs both a getter and a setter; no tween made");
    return {};
  }
  if (vibrato < 1) {
    log::warn("tween: punch() vibrato ", vibrato, " is below 1; using 1");
    vibrato = 1;
  }
  // Written as a negation so that NaN, which fails both comparisons, enters as well.
  if (!(elasticity >= 0 && elasticity <= 1)) {
    // Game data asks for 2 or 3 ("bounce hard"): a full swing is the most there is, so
    // above 1 clamps quietly; only nonsense (negative, NaN) is worth a line.
    const float clamped = elasticity > 1 ? 1.0f : 0.0f;  // NaN lands on 0
    if (!(elasticity > 1))
      log::warn("tween: punch() elasticity ", elasticity, " is outside [0,1]; using ", clamped);
    elasticity = clamped;
  }
  return adopt(std::make_unique<tween_detail::PunchNode<T>>(std::move(getter), std::move(setter), punch,
                                                            vibrato, elasticity),
               checkedSeconds(duration, "punch()"));
}

Tween TweenManager::to(std::function<float()> g, std::function<void(float)> s, float end, double duration) {
  return makeValue<float>(std::move(g), std::move(s), end, duration);
}
Tween TweenManager::to(std::function<Vec2()> g, std::function<void(Vec2)> s, Vec2 end, double duration) {
  return makeValue<Vec2>(std::move(g), std::move(s), end, duration);
}
Tween TweenManager::to(std::function<Vec3()> g, std::function<void(Vec3)> s, Vec3 end, double duration) {
  return makeValue<Vec3>(std::move(g), std::move(s), end, duration);
}
Tween TweenManager::to(std::function<Color()> g, std::function<void(Color)> s, Color end, double duration) {
  return makeValue<Color>(std::move(g), std::move(s), end, duration);
}

Tween TweenManager::punch(std::function<float()> g, std::function<void(float)> s, float p, double duration,
                          int vibrato, float elasticity) {
  return makePunch<float>(std::move(g), std::move(s), p, duration, vibrato, elasticity);
}
Tween TweenManager::punch(std::function<Vec2()> g, std::function<void(Vec2)> s, Vec2 p, double duration,
                          int vibrato, float elasticity) {
  return makePunch<Vec2>(std::move(g), std::move(s), p, duration, vibrato, elasticity);
}
Tween TweenManager::punch(std::function<Vec3()> g, std::function<void(Vec3)> s, Vec3 p, double duration,
                          int vibrato, float elasticity) {
  return makePunch<Vec3>(std::move(g), std::move(s), p, duration, vibrato, elasticity);
}

Tween TweenManager::value(float from, float to, double duration, std::function<void(float)> setter) {
  if (!setter) {
    log::warn("tween: value() needs a setter; no tween made");
    return {};
  }
  return makeValue<float>([from] { return from; }, std::move(setter), to, duration);
}

Tween TweenManager::delayedCall(double seconds, TweenCallback fn) {
  if (!fn) {
    log::warn("tween: delayedCall() needs a function; no tween made");
    return {};
  }
  // The wait is the node's duration, not its delay, so a setDelay() comes on top of it.
  return adopt(std::make_unique<tween_detail::CallNode>(std::move(fn)),
               checkedSeconds(seconds, "delayedCall()"));
}

Sequence TweenManager::sequence() {
  const Tween t = adopt(std::make_unique<SequenceNode>(), 0);
  return Sequence(t.manager_, t.slot_, t.gen_);
}

TweenNode* TweenManager::resolve(std::uint32_t slot, std::uint32_t gen) const {
  if (slot >= slots_.size() || slots_[slot].gen != gen) return nullptr;
  return slots_[slot].node;
}

bool TweenManager::nest(SequenceNode& seq, TweenNode& child, double at, bool prepend, const char* what) {
  if (&child == &seq) {
    log::warn("tween: ", what, " ignored: a sequence cannot contain itself");
    return false;
  }
  // Tested before `locked`, since a nested tween is locked too and would get the wrong message.
  if (child.parent) {
    log::warn("tween: ", what, " ignored: the tween is already in a sequence");
    return false;
  }
  if (child.locked) {
    log::warn("tween: ", what, " ignored: the tween has already started");
    return false;
  }
  // Recently made tweens sit at the back.
  for (std::size_t i = live_.size(); i-- > 0;) {
    if (live_[i].get() != &child) continue;
    // Must come before total() is used below, or a prepend would shift the other items by
    // infinity.
    if (child.infinite()) {
      log::warn("tween: ", what, ": endless loops cannot play inside a sequence; the tween plays once");
      child.loops = 1;
    }
    // Leaves an empty entry instead of erasing it, because an update() or killAll() further up the
    // stack may be walking `live_` by index. The slot still points at the node, so handles stay
    // valid.
    std::unique_ptr<TweenNode> owned = std::move(live_[i]);
    --liveCount_;
    ++garbage_;
    owned->locked = true;
    // Shift first, or the new child would be moved as well. A delay of 0.2 and two loops of 0.3
    // move the other items by 0.8.
    if (prepend) {
      seq.shift(owned->total());
      at = 0;
    }
    seq.insert(at, std::move(owned));
    return true;
  }
  log::error("tween: ", what, " ignored: the tween is not a live top-level tween of this manager");
  return false;
}

// --- running ------------------------------------------------------------------------

template <class F>
void TweenManager::guarded(TweenNode& root, F&& f) {
  // An exception ends only the tween it came from, and update() goes on with the next. The whole
  // root dies, since a throw in one child leaves the sequence's step half done. The BusyScope
  // inside `f` has unwound before killNode() runs.
  try {
    f();
  } catch (const std::exception& e) {
    log::error("tween: a getter, setter or callback threw (", e.what(), "); its tween is killed");
    killNode(root, /*silent=*/true);
  } catch (...) {
    log::error("tween: a getter, setter or callback threw; its tween is killed");
    killNode(root, /*silent=*/true);
  }
}

std::size_t TweenManager::ambientMoving() const {
  // Uses the same tolerance as update(), so while resting is on, a tween that update() holds is
  // not counted.
  std::size_t n = 0;
  for (const auto& node : live_)
    if (node && !node->killed && !node->paused && node->ambient && node->infinite() &&
        (!ambientResting_ || node->elapsed < restPoint(*node) - kTweenEpsilon))
      ++n;
  return n;
}

void TweenManager::update(double dt, double unscaledDt) {
  // Any manager call on the stack means a tween callback is running, maybe of a tween that is
  // half-way through its own step.
  if (depth_ > 0) {
    log::warn("tween: update() called from inside a tween callback; ignored");
    return;
  }
  dt = checkedDt(dt, "dt");
  unscaledDt = checkedDt(unscaledDt, "unscaledDt");
  {
    Scope scope(*this);
    // Tweens made from callbacks land past `n` and wait for the next update.
    const std::size_t n = live_.size();
    // Indexed, because a callback that makes a tween can reallocate `live_`. The node pointer
    // survives that, as the vector holds only unique_ptrs.
    for (std::size_t i = 0; i < n; ++i) {
      TweenNode* node = live_[i].get();
      if (!node || node->killed) continue;
      if (node->paused) {
        node->alive();  // a paused tween of a freed object goes too
        continue;
      }
      const double step = (node->unscaled ? unscaledDt : dt) * node->timeScale;
      if (ambientResting_ && node->ambient && node->infinite()) {
        const double rest = restPoint(*node);
        if (node->elapsed >= rest - kTweenEpsilon) continue;  // holding: nothing changes or calls back
        // Lands exactly on the rest point: at 2.49 with a step of 0.016 and a rest at 2.5 it stops
        // at 2.5, not 2.506. When resting is switched off it goes on from there, without a jump.
        node->elapsed = node->elapsed + step >= rest - kTweenEpsilon ? rest : node->elapsed + step;
      } else {
        // Time beyond the end is cut off, so a large step lands exactly on total(), which runTop()
        // tests for. Endless tweens have an infinite total and are not limited.
        node->elapsed = std::min(node->elapsed + step, node->total());
      }
      runTop(*node);
    }
  }
  // Outside the block above, because compact() does nothing until the scope has lowered `depth_`.
  compact();
}

void TweenManager::runTop(TweenNode& node) {
  guarded(node, [&] {
    BusyScope busy(node);
    node.goTo(node.elapsed, false);
  });
  // A callback may have killed this tween during the walk; the node can still be read, as nothing
  // is freed before update() ends. A completion requested meanwhile is carried out now that `busy`
  // is clear.
  if (node.killed) return;
  if (node.completeRequested)
    completeNode(node);
  else if (node.pos >= node.total())
    killNode(node, false);
}

void TweenManager::endNode(TweenNode& n, bool complete) {
  Scope scope(*this);
  if (!complete)
    killNode(n, false);
  else if (n.parent)
    log::warn("tween: complete() refused for a tween inside a sequence; complete the sequence");
  else
    completeNode(n);
}

void TweenManager::completeNode(TweenNode& root) {
  if (root.killed) return;
  if (root.busy) {
    root.completeRequested = true;  // its own walk is on the stack; runTop finishes it
    return;
  }
  Scope scope(*this);
  guarded(root, [&] {
    BusyScope busy(root);
    root.completeRequested = false;
    // Makes total() finite before it is read below. With a duration of 1 and no delay, an endless
    // tween at 2.3 gets 3 loops and ends at 3.
    if (root.infinite()) root.loops = root.currentLoop() + 1;
    root.elapsed = root.total();
    root.goTo(root.elapsed, false);
  });
  if (!root.killed) killNode(root, false);
}

void TweenManager::restartNode(TweenNode& root) {
  if (root.busy) {
    log::warn("tween: restart() from inside the tween's own callbacks is ignored");
    return;
  }
  Scope scope(*this);
  guarded(root, [&] {
    BusyScope busy(root);
    // Takes the node to before its start, delay included, so the next update() begins it again
    // from 0.
    root.goTo(-tween_detail::kInf, /*silent=*/true);
  });
  root.elapsed = 0;
  root.paused = false;
  root.completeRequested = false;
}

void TweenManager::killNode(TweenNode& n, bool silent) {
  if (n.killed) return;
  // Set before any callback runs, so a second kill from inside onKill returns at once. The slot is
  // released first as well: in onKill the tween's own handle is already inactive. Do not use `s`
  // after a callback, since a tween made there can reallocate `slots_`.
  n.killed = true;
  Slot& s = slots_[n.slot];
  s.node = nullptr;
  ++s.gen;
  freeSlots_.push_back(n.slot);
  // Nested tweens left both counts when nest() took them over.
  if (!n.parent) {
    --liveCount_;
    ++garbage_;
  }
  // Children go first, so the sequence's own onKill runs after theirs.
  for (std::size_t i = 0; i < n.childCount(); ++i)
    if (TweenNode* c = n.child(i)) killNode(*c, silent);
  if (silent || !n.callbacks || !n.callbacks->onKill) return;
  // Moved out so the callback may set callbacks of this handle without destroying itself.
  const TweenCallback onKill = std::move(n.callbacks->onKill);
  try {
    onKill();
  } catch (const std::exception& e) {
    log::error("tween: onKill threw (", e.what(), ")");
  } catch (...) {
    log::error("tween: onKill threw");
  }
}

void TweenManager::killAll(bool complete) {
  Scope scope(*this);
  // Tweens made by the callbacks lie past `n` and survive.
  const std::size_t n = live_.size();
  for (std::size_t i = 0; i < n; ++i) {
    TweenNode* node = live_[i].get();
    if (!node || node->killed) continue;
    if (complete)
      completeNode(*node);
    else
      killNode(*node, false);
  }
}

int TweenManager::kill(const void* target, bool complete) {
  Scope scope(*this);
  int ended = 0;
  const std::size_t n = live_.size();
  for (std::size_t i = 0; i < n; ++i) {
    TweenNode* node = live_[i].get();
    // Sees top-level tweens only: a key set on a nested tween is not matched. A tween completed
    // from its own callback is counted though it ends later.
    if (!node || node->killed || node->target != target) continue;
    ++ended;
    if (complete)
      completeNode(*node);
    else
      killNode(*node, false);
  }
  return ended;
}

std::size_t TweenManager::count(const void* target) const {
  std::size_t c = 0;
  for (const auto& node : live_)
    if (node && !node->killed && node->target == target) ++c;
  return c;
}

void TweenManager::compact() {
  if (depth_ != 0 || garbage_ == 0) return;
  std::vector<std::unique_ptr<TweenNode>> doomed;
  std::size_t keep = 0;
  for (std::size_t i = 0; i < live_.size(); ++i) {
    std::unique_ptr<TweenNode>& p = live_[i];
    // Survivors slide down in order, which keeps the order in which tweens write: live A, empty,
    // live B, dead C, live D becomes A, B, D. Dead nodes move to `doomed` first, so no closure is
    // destroyed while the list is half sorted.
    if (p && !p->killed) {
      if (keep != i) live_[keep] = std::move(p);
      ++keep;
    } else if (p) {
      doomed.push_back(std::move(p));
    }
  }
  live_.resize(keep);
  garbage_ = 0;
  // Closures may call into the manager while they are destroyed.
  ++depth_;
  // The list and the count are final by now. The raised depth stops a closure's manager call from
  // starting another compaction; what it kills waits for a later one.
  doomed.clear();
  --depth_;
}

}  // namespace bv
