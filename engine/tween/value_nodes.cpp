#include "engine/tween/value_nodes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace bv::tween_detail {

// --- ValueNode --------------------------------------------------------------------

template <class T>
bool ValueNode<T>::setRelative(bool on) {
  relative_ = on;
  return true;
}

template <class T>
bool ValueNode<T>::setAdditive(bool on) {
  additive_ = on;
  return true;
}

template <class T>
bool ValueNode<T>::setFrom(const AnyValue& v) {
  const T* value = std::get_if<T>(&v);
  if (!value) return false;
  fromValue_ = *value;
  hasFrom_ = true;
  return true;
}

template <class T>
void ValueNode<T>::capture() {
  const T current = getter_();
  written_ = current;
  if (hasFrom_) {
    start_ = relative_ ? current + fromValue_ : fromValue_;
    end_ = current;
  } else {
    start_ = current;
    end_ = relative_ ? current + given_ : given_;
  }
  delta_ = end_ - start_;
}

template <class T>
void ValueNode<T>::write(const T& v) {
  // The walk has checked the link since the last user code ran.
  if (additive_) {
    setter_(getter_() + (v - written_));
    written_ = v;
  } else {
    setter_(v);
  }
}

template <class T>
void ValueNode<T>::drive(std::int64_t lap, double local, bool) {
  const float e = eased(lap, local);
  if (loopType == LoopType::Incremental && lap > 0) {
    // Each lap starts where the previous one ended.
    const float k = static_cast<float>(lap);
    write(e == 1.0f ? start_ + delta_ * (k + 1) : start_ + delta_ * (k + e));
    return;
  }
  // The ends are written as captured so a finished tween holds its end value exactly.
  if (e == 0.0f)
    write(start_);
  else if (e == 1.0f)
    write(end_);
  else
    write(start_ + delta_ * e);
}

template class ValueNode<float>;
template class ValueNode<Vec2>;
template class ValueNode<Vec3>;
template class ValueNode<Color>;

// --- PunchNode --------------------------------------------------------------------

float punchShape(float u, int vibrato, float elasticity) {
  if (!(u > 0) || u >= 1) return 0;
  const double s = std::sin(2.0 * std::numbers::pi * vibrato * u);
  return static_cast<float>((1.0 - u) * (s >= 0 ? s : elasticity * s));
}

template <class T>
bool PunchNode<T>::setAdditive(bool on) {
  additive_ = on;
  return true;
}

template <class T>
void PunchNode<T>::capture() {
  start_ = getter_();
  lastOffset_ = T{};
}

template <class T>
void PunchNode<T>::drive(std::int64_t lap, double local, bool) {
  const float u = std::clamp(eased(lap, local), 0.0f, 1.0f);
  const float shape = punchShape(u, vibrato_, elasticity_);
  if (additive_) {
    const T offset = punch_ * shape;
    setter_(getter_() + (offset - lastOffset_));
    lastOffset_ = offset;
  } else {
    setter_(shape == 0 ? start_ : start_ + punch_ * shape);
  }
}

template class PunchNode<float>;
template class PunchNode<Vec2>;
template class PunchNode<Vec3>;

}  // namespace bv::tween_detail
