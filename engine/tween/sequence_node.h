#pragma once
// Internal to engine/tween: a sequence, a timeline of child tweens and callbacks placed at times.
//
// Layout. Items keep insertion order; each child occupies [at, at + its total] (its own delay and
// loops included) and each callback sits at one time. The loop duration is the latest item end
// (or appended interval). The layout is fixed once the sequence starts or is nested.
//
// Stepping. The content (one loop's worth of time) has a cursor. Moving it from c0 to c1 stops,
// in time order, at every event time in (c0, c1] (in [c1, c0) when moving backwards): child starts
// (at + child delay), child ends and callback times; then at c1 itself. At each stop the items act
// in insertion order: a child moves to that time (beginning there if it starts there: it reads its
// start values and fires onStart; finishing with its end value if it ends there) and a callback
// placed at that time runs. So at one time everything goes in insertion order: a child inserted
// after the one it takes over from reads that one's end value, the later-inserted of two children
// on one property writes last and wins, and one large step never skips a callback nor leaves a
// child short of its end. Moving backwards, the children move first (still in insertion order,
// so the same child wins) and then the callbacks at that time run in reverse insertion order.
//
// Loops. Restart rewinds the children silently (in reverse insertion order, so the first child's
// start value wins) and plays the content again, callbacks included. Yoyo plays odd loops
// backwards: children run back to their starts (firing onUpdate only) and callbacks fire again in
// reverse order. An event exactly at a turning point (content 0 or the end) fires once per turn,
// not twice. Children read their start values once, the first time the sequence reaches them.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/tween/tween_node.h"

namespace bv::tween_detail {

class SequenceNode final : public TweenNode {
 public:
  SequenceNode() : TweenNode(Kind::Sequence) {}

  void insert(double at, std::unique_ptr<TweenNode> node);
  void insertCallback(double at, TweenCallback fn);
  // Moves every item later by `by` (prepending).
  void shift(double by);
  void extendTo(double end) { duration = std::max(duration, end); }
  double lastStart() const { return lastStart_; }

  std::size_t childCount() const override { return items_.size(); }
  TweenNode* child(std::size_t i) override { return items_[i].node.get(); }

 protected:
  void drive(std::int64_t loop, double local, bool silent) override;
  void enterFromStart() override;
  void enterFromEnd(std::int64_t lastLoop) override;
  void turnForward(std::int64_t endedLoop) override;
  void turnBackward(std::int64_t leftLoop) override;
  bool hasLoopContent() const override { return true; }

 private:
  struct Item {
    double at = 0;
    std::unique_ptr<TweenNode> node;  // null for a callback
    TweenCallback callback;
  };
  void build();
  void stepContent(double c, bool silent);
  void stepAt(double time, bool atEvent, bool forward, bool silent);
  void rewindChildren();

  std::vector<Item> items_;
  std::vector<double> times_;  // event times, sorted, each once
  bool built_ = false;
  double cursor_ = -kInf;  // content time last stepped to; +-inf: outside the content
  double lastStart_ = 0;
};

}  // namespace bv::tween_detail
