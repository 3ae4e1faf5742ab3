#include "engine/tween/sequence_node.h"

#include <algorithm>
#include <utility>

namespace bv::tween_detail {

void SequenceNode::insert(double at, std::unique_ptr<TweenNode> node) {
  node->parent = this;
  extendTo(at + node->total());
  items_.push_back({at, std::move(node), {}});
  lastStart_ = at;
}

void SequenceNode::insertCallback(double at, TweenCallback fn) {
  extendTo(at);
  items_.push_back({at, nullptr, std::move(fn)});
  lastStart_ = at;
}

void SequenceNode::shift(double by) {
  for (Item& item : items_) item.at += by;
  duration += by;
  lastStart_ += by;
}

void SequenceNode::build() {
  times_.clear();
  for (const Item& item : items_) {
    if (item.node) {
      times_.push_back(item.at + item.node->delay);
      times_.push_back(item.at + item.node->total());
    } else {
      times_.push_back(item.at);
    }
  }
  std::sort(times_.begin(), times_.end());
  times_.erase(std::unique(times_.begin(), times_.end()), times_.end());
  built_ = true;
}

void SequenceNode::enterFromStart() {
  if (!built_) build();
  cursor_ = -kInf;
}

void SequenceNode::enterFromEnd(std::int64_t lastLoop) {
  // Coming back from past the end: the events at the loop's far end are crossed again.
  cursor_ = forwardLoop(lastLoop) ? kInf : -kInf;
}

void SequenceNode::turnForward(std::int64_t) {
  if (loopType == LoopType::Yoyo) return;  // the content turns around where it is
  rewindChildren();
}

void SequenceNode::turnBackward(std::int64_t) {
  if (loopType == LoopType::Yoyo) return;
  // Backwards over a Restart boundary: the previous loop ended with every child at its end.
  cursor_ = -kInf;
  stepContent(duration, /*silent=*/true);
  cursor_ = kInf;
}

void SequenceNode::rewindChildren() {
  for (std::size_t i = items_.size(); i-- > 0;) {
    TweenNode* n = items_[i].node.get();
    if (!n || n->killed) continue;
    n->goTo(-kInf, /*silent=*/true);
    if (!alive()) return;
  }
  cursor_ = -kInf;
}

void SequenceNode::drive(std::int64_t lap, double local, bool silent) {
  stepContent(forwardLoop(lap) ? local : duration - local, silent);
}

void SequenceNode::stepContent(double c, bool silent) {
  const auto begin = times_.begin();
  const auto end = times_.end();
  if (c > cursor_) {
    for (auto it = std::upper_bound(begin, end, cursor_); it != end && *it <= c + kTweenEpsilon; ++it) {
      stepAt(*it, true, true, silent);
      if (!alive()) return;
      cursor_ = *it;
    }
    if (c > cursor_) {
      stepAt(c, false, true, silent);
      cursor_ = c;
    }
  } else if (c < cursor_) {
    for (auto it = std::lower_bound(begin, end, cursor_); it != begin && *(it - 1) >= c - kTweenEpsilon;) {
      --it;
      stepAt(*it, true, false, silent);
      if (!alive()) return;
      cursor_ = *it;
    }
    if (c < cursor_) {
      stepAt(c, false, false, silent);
      cursor_ = c;
    }
  }
}

void SequenceNode::stepAt(double time, bool atEvent, bool forward, bool silent) {
  const bool fire = atEvent && !silent;
  for (Item& item : items_) {
    if (item.node) {
      if (!item.node->killed) item.node->goTo(time - item.at, silent);
    } else if (forward && fire && item.at == time && item.callback) {
      item.callback();
    }
    if (!alive()) return;
  }
  if (forward || !fire) return;
  for (std::size_t i = items_.size(); i-- > 0;) {
    Item& item = items_[i];
    if (item.node || item.at != time || !item.callback) continue;
    item.callback();
    if (!alive()) return;
  }
}

}  // namespace bv::tween_detail
