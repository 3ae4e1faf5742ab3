/*
 * Looks the tween up in its manager on each call, then reads or writes the node's fields, or
 * passes the work on when the manager's lists or callbacks are involved. A dead handle finds no
 * node and the call returns quietly. Setters that shape the timeline or the start values must pass
 * refuseLocked(). Sequence builders pass buildable() instead, and those that add a tween meet in
 * place(), which picks the time and leaves the transfer of ownership to nest().
 */
#include "engine/tween/tween.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/base/log.h"
#include "engine/tween/sequence_node.h"
#include "engine/tween/tween_manager.h"

namespace bv {

using tween_detail::SequenceNode;
using tween_detail::TweenNode;

namespace {

bool refuseLocked(const TweenNode& n, const char* what) {
  if (!n.locked) return false;
  log::warn("tween: ", what, " ignored: the tween has already started or is in a sequence");
  return true;
}

}  // namespace

// The pointer is looked up afresh and not kept in the handle, because compact() may free the node
// between two calls. A default handle has no manager and gives null.
TweenNode* TweenRef::node() const { return manager_ ? manager_->resolve(slot_, gen_) : nullptr; }

bool TweenRef::isActive() const { return node() != nullptr; }

bool TweenRef::isPlaying() const {
  TweenNode* n = node();
  return n && !n->root().paused;
}

bool TweenRef::isNested() const {
  TweenNode* n = node();
  return n && n->parent;
}

double TweenRef::elapsed() const {
  TweenNode* n = node();
  if (!n) return 0;
  if (!n->parent) return n->elapsed;
  // update() advances `elapsed` on top-level tweens only, so a nested one reports its position
  // instead. The clamp makes a position before its start read as 0.
  return std::clamp(n->pos, 0.0, n->total());
}

double TweenRef::duration() const {
  TweenNode* n = node();
  return n ? n->total() : 0;
}

double TweenRef::loopDuration() const {
  TweenNode* n = node();
  return n ? n->duration : 0;
}

void TweenRef::kill(bool complete) const {
  if (TweenNode* n = node()) manager_->endNode(*n, complete);
}

void TweenRef::pause() const {
  TweenNode* n = node();
  if (!n) return;
  if (n->parent) {
    log::warn("tween: pause() refused for a tween inside a sequence; pause the sequence");
    return;
  }
  n->paused = true;
}

void TweenRef::play() const {
  TweenNode* n = node();
  if (n && !n->parent) n->paused = false;
}

void TweenRef::restart() const {
  TweenNode* n = node();
  if (!n) return;
  if (n->parent) {
    log::warn("tween: restart() refused for a tween inside a sequence; restart the sequence");
    return;
  }
  manager_->restartNode(*n);
}

// --- options --------------------------------------------------------------------------

void TweenRef::doEase(Ease e) const {
  if (TweenNode* n = node()) n->ease = e;
}

void TweenRef::doEaseParams(const EaseParams& p) const {
  TweenNode* n = node();
  if (!n) return;
  // One bad field rejects the whole set; a period of 0 passes. In setEase(e, p) the ease was set
  // before this check and stays.
  if (!std::isfinite(p.overshoot) || !std::isfinite(p.amplitude) || !(p.period >= 0) ||
      !std::isfinite(p.period)) {
    log::warn("tween: setEase() got non-finite or negative shape parameters; keeping the previous ones");
    return;
  }
  n->easeParams = p;
}

void TweenRef::doOvershoot(float overshoot) const {
  TweenNode* n = node();
  if (!n) return;
  if (!std::isfinite(overshoot)) {
    log::warn("tween: setOvershoot() got ", overshoot, "; ignored");
    return;
  }
  n->easeParams.overshoot = overshoot;
}

void TweenRef::doElastic(float amplitude, float period) const {
  TweenNode* n = node();
  if (!n) return;
  if (!std::isfinite(amplitude) || !std::isfinite(period) || period < 0) {
    log::warn("tween: setElastic() got amplitude ", amplitude, ", period ", period, "; ignored");
    return;
  }
  n->easeParams.amplitude = amplitude;
  n->easeParams.period = period;
}

void TweenRef::doDelay(double seconds) const {
  TweenNode* n = node();
  // total() counts the delay, so changing it after nesting would move the end of a child whose
  // place in the sequence is already laid out.
  if (!n || refuseLocked(*n, "setDelay()")) return;
  if (!std::isfinite(seconds) || seconds < 0) {
    log::warn("tween: setDelay() got ", seconds, " s; ignored");
    return;
  }
  n->delay = seconds;
}

void TweenRef::doLoops(int count, LoopType type) const {
  TweenNode* n = node();
  if (!n || refuseLocked(*n, "setLoops()")) return;
  if (count < 1 && count != kInfiniteLoops) {
    log::warn("tween: setLoops() got ", count, " loops (use >= 1, or -1 for endless); ignored");
    return;
  }
  // Only the type is replaced: setLoops(3, Incremental) on a sequence still gives three loops,
  // played as Restart.
  if (n->kind == TweenNode::Kind::Sequence && type == LoopType::Incremental) {
    log::warn("tween: sequences cannot loop Incremental; using Restart");
    type = LoopType::Restart;
  }
  n->loops = count;
  n->loopType = type;
}

void TweenRef::doUpdate(bool unscaledTime) const {
  if (TweenNode* n = node()) n->unscaled = unscaledTime;
}

void TweenRef::doAmbient(bool ambient) const {
  if (TweenNode* n = node()) n->ambient = ambient;
}

void TweenRef::doTimeScale(double scale) const {
  TweenNode* n = node();
  if (!n) return;
  // A scale of 0 is allowed: the tween stands still while isPlaying() stays true. A negative one
  // would run `elapsed` backwards.
  if (!std::isfinite(scale) || scale < 0) {
    log::warn("tween: setTimeScale() got ", scale, "; ignored");
    return;
  }
  n->timeScale = scale;
}

void TweenRef::doTarget(const void* key) const {
  if (TweenNode* n = node()) n->target = key;
}

void TweenRef::doLink(std::weak_ptr<const void> link) const {
  TweenNode* n = node();
  if (!n) return;
  // An empty weak_ptr means "no link"; one that merely expired is a dead link.
  const std::weak_ptr<const void> none;
  // Two weak_ptrs have the same owner when neither orders before the other, so this is false only
  // for an empty link. expired() could not tell the two cases apart, being true for both. It must
  // run before the move below, which empties `link`.
  n->hasLink = link.owner_before(none) || none.owner_before(link);
  n->link = std::move(link);
}

void TweenRef::doHook(Hook hook, TweenCallback fn) const {
  TweenNode* n = node();
  if (!n) return;
  // The root's flag is tested because a sequence runs its children's callbacks within its own
  // step. Assigning over a callback that is on the stack would destroy its closure while it runs.
  if (n->root().busy) {
    log::warn("tween: callbacks cannot change while the tween is running its own callbacks; ignored");
    return;
  }
  if (!n->callbacks) n->callbacks = std::make_unique<tween_detail::Callbacks>();
  tween_detail::Callbacks& c = *n->callbacks;
  switch (hook) {
    case Hook::Start:
      c.onStart = std::move(fn);
      break;
    case Hook::Update:
      c.onUpdate = std::move(fn);
      break;
    case Hook::StepComplete:
      c.onStepComplete = std::move(fn);
      break;
    case Hook::Complete:
      c.onComplete = std::move(fn);
      break;
    case Hook::Kill:
      c.onKill = std::move(fn);
      break;
  }
}

// --- Tween --------------------------------------------------------------------------

Tween Tween::setRelative(bool on) const {
  TweenNode* n = node();
  if (!n || refuseLocked(*n, "setRelative()")) return *this;
  if (!n->setRelative(on)) log::warn("tween: setRelative() applies to value tweens only; ignored");
  return *this;
}

namespace {

void applyFrom(TweenNode* n, const tween_detail::AnyValue& v) {
  if (!n || refuseLocked(*n, "setFrom()")) return;
  if (!n->setFrom(v)) log::warn("tween: setFrom() needs a value tween of the same value type; ignored");
}

}  // namespace

Tween Tween::setFrom(float v) const {
  applyFrom(node(), v);
  return *this;
}
Tween Tween::setFrom(Vec2 v) const {
  applyFrom(node(), v);
  return *this;
}
Tween Tween::setFrom(Vec3 v) const {
  applyFrom(node(), v);
  return *this;
}
Tween Tween::setFrom(Color v) const {
  applyFrom(node(), v);
  return *this;
}

Tween Tween::setAdditive(bool on) const {
  TweenNode* n = node();
  if (!n || refuseLocked(*n, "setAdditive()")) return *this;
  if (!n->setAdditive(on)) log::warn("tween: setAdditive() applies to value and punch tweens only; ignored");
  return *this;
}

// --- Sequence -----------------------------------------------------------------------

namespace {

SequenceNode* buildable(TweenNode* n, const char* what) {
  if (!n) return nullptr;
  // This test makes the static_cast below valid. It refuses without a log line, as a dead handle
  // does.
  if (n->kind != TweenNode::Kind::Sequence) return nullptr;
  if (n->locked) {
    log::warn("tween: ", what, " ignored: the sequence has already started or is nested");
    return nullptr;
  }
  return static_cast<SequenceNode*>(n);
}

bool checkedTime(double& at, const char* what) {
  if (std::isfinite(at) && at >= 0) return true;
  log::warn("tween: ", what, " got time ", at, "; ignored");
  return false;
}

}  // namespace

Sequence Sequence::place(Place where, double at, const Tween& t, const char* what) const {
  SequenceNode* seq = buildable(node(), what);
  if (!seq) return *this;
  // A foreign handle may well be alive in its own manager, but nest() takes the node out of this
  // manager's list and would not find it.
  TweenNode* child = t.manager_ == manager_ ? t.node() : nullptr;
  if (!child) {
    log::warn("tween: ", what, " ignored: the tween is not alive or belongs to another manager");
    return *this;
  }
  // Example: on an empty sequence, Append of a 1 s tween lands at 0 and Append of a 0.5 s one at
  // 1, making the duration 1.5. Join then lands at 1, beside the second. Insert at 5 of a 2 s
  // tween puts the next Append at 7.
  switch (where) {
    case Place::Append:
      at = seq->duration;
      break;
    case Place::Join:
      at = seq->lastStart();
      break;
    case Place::Insert:
      if (!checkedTime(at, what)) return *this;
      break;
    case Place::Prepend:
      at = 0;
      break;
  }
  // nest() may still refuse the child. On success only ownership moves: the child keeps its slot,
  // so the caller's handle to it goes on working.
  manager_->nest(*seq, *child, at, where == Place::Prepend, what);
  return *this;
}

Sequence Sequence::Append(Tween t) const { return place(Place::Append, 0, t, "Append()"); }
Sequence Sequence::Join(Tween t) const { return place(Place::Join, 0, t, "Join()"); }
Sequence Sequence::Insert(double at, Tween t) const { return place(Place::Insert, at, t, "Insert()"); }
Sequence Sequence::Prepend(Tween t) const { return place(Place::Prepend, 0, t, "Prepend()"); }

Sequence Sequence::AppendInterval(double seconds) const {
  SequenceNode* seq = buildable(node(), "AppendInterval()");
  // Adds no item and leaves lastStart() alone, so a Join() after the interval still lines up with
  // the item before it.
  if (seq && checkedTime(seconds, "AppendInterval()")) seq->extendTo(seq->duration + seconds);
  return *this;
}

Sequence Sequence::PrependInterval(double seconds) const {
  SequenceNode* seq = buildable(node(), "PrependInterval()");
  if (seq && checkedTime(seconds, "PrependInterval()")) seq->shift(seconds);
  return *this;
}

Sequence Sequence::AppendCallback(TweenCallback fn) const {
  SequenceNode* seq = buildable(node(), "AppendCallback()");
  // Callbacks appended in a row share one time and run forwards in the order added.
  if (seq) seq->insertCallback(seq->duration, std::move(fn));
  return *this;
}

Sequence Sequence::InsertCallback(double at, TweenCallback fn) const {
  SequenceNode* seq = buildable(node(), "InsertCallback()");
  if (seq && checkedTime(at, "InsertCallback()")) seq->insertCallback(at, std::move(fn));
  return *this;
}

}  // namespace bv
