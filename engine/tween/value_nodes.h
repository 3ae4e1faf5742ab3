#pragma once
// Internal to engine/tween: the leaf kinds of tween.
//
// ValueNode<T>  start -> end through a getter/setter pair. The start is read when the tween
//               begins (after its delay). Relative: end = start + given. From: plays from the given
//               value (start + given when relative) to the value read at the start.
// PunchNode<T>  shakes around the value read at the start and returns to exactly it:
//                 value(u) = start + P * (1 - u) * s(2*pi*n*u),  s(x) = sin x      if sin x >= 0
//                                                                    = e * sin x  otherwise
//               with P the punch vector, n the vibrato (whole oscillations per loop), e the
//               elasticity in [0,1] and u the eased progress clamped to [0,1]. The first swing goes
//               towards P, the swings back past the start reach at most e * |P|, the envelope
//               decays linearly to 0, and u = 1 writes the start value itself.
// CallNode      no value; runs its action when it completes (delayedCall).
//
// Additive (value and punch tweens): instead of writing its value, the tween adds the change of
// its value since its last write to whatever the property holds now, so additive tweens of one
// property layer (a punch on top of a move). A plain tween of that property still overwrites it.
// The property then carries float rounding of its own (about one ulp per write), so an additive
// punch returns to its start within rounding, not bit for bit.

#include <functional>
#include <utility>

#include "engine/tween/tween_node.h"

namespace bv::tween_detail {

template <class T>
class ValueNode final : public TweenNode {
 public:
  ValueNode(std::function<T()> get, std::function<void(T)> set, T endValue)
      : TweenNode(Kind::Value), getter_(std::move(get)), setter_(std::move(set)), given_(endValue) {}

  bool setRelative(bool on) override;
  bool setAdditive(bool on) override;
  bool setFrom(const AnyValue& v) override;

 protected:
  void capture() override;
  void drive(std::int64_t loop, double local, bool silent) override;

 private:
  void write(const T& v);

  std::function<T()> getter_;
  std::function<void(T)> setter_;
  T given_;
  T fromValue_{};
  bool hasFrom_ = false;
  bool relative_ = false;
  bool additive_ = false;
  T start_{}, end_{}, delta_{}, written_{};
};

template <class T>
class PunchNode final : public TweenNode {
 public:
  PunchNode(std::function<T()> get, std::function<void(T)> set, T punch, int vibrato, float elasticity)
      : TweenNode(Kind::Punch),
        getter_(std::move(get)),
        setter_(std::move(set)),
        punch_(punch),
        vibrato_(vibrato),
        elasticity_(elasticity) {}

  bool setRelative(bool) override { return true; }  // always relative to its start
  bool setAdditive(bool on) override;

 protected:
  void capture() override;
  void drive(std::int64_t loop, double local, bool silent) override;

 private:
  std::function<T()> getter_;
  std::function<void(T)> setter_;
  T punch_;
  int vibrato_;
  float elasticity_;
  bool additive_ = false;
  T start_{}, lastOffset_{};
};

class CallNode final : public TweenNode {
 public:
  explicit CallNode(TweenCallback action) : TweenNode(Kind::Call), action_(std::move(action)) {}

 protected:
  void drive(std::int64_t, double, bool) override {}
  void reachedEnd(bool silent) override {
    if (!silent && action_) action_();
  }

 private:
  TweenCallback action_;
};

// Offset of a punch at eased progress u (see the top of this file), as a factor of P.
float punchShape(float u, int vibrato, float elasticity);

}  // namespace bv::tween_detail
