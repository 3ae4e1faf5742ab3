#pragma once
// Animation descriptions of the UI pack: what an animated view or button plays.
//
// A description has a kind and four channels (move, rotate, scale, fade). Every channel
// carries its own enabled flag, start delay, duration and ease, plus the values its kind
// reads:
//   Show / Hide  from -> to, relative to the element's recorded start value: move and
//                rotate add an offset to it, scale and fade multiply it (1 = the start
//                value). A show usually sets only `from`, a hide only `to`. A move may
//                instead name a screen edge (fromDirection / toDirection): the offset that
//                takes the element just past that edge of its canvas.
//   Punch        an oscillation around the start value: amount, vibrato, elasticity.
//                Fade does not punch.
//   State        an offset `by` added to the start value (scale and fade too).
//
// Derived values, over the channels the kind plays (punch: move, rotate, scale):
//   enabled        at least one such channel is enabled;
//   startDelay     the smallest start delay among them, 0 when none is enabled;
//   totalDuration  the largest start delay + duration among them, 0 when none is enabled.
//
// Presets are shared, read-only descriptions loaded by name (preset_loader.h); players
// always work on a copy.

#include <optional>
#include <string>
#include <string_view>

#include "engine/base/math.h"
#include "engine/tween/ease.h"

namespace bv::ui::anim {

enum class AnimationType { Show = 0, Hide = 1, Punch = 2, State = 3 };
inline constexpr int kAnimationTypeCount = 4;

// The click animation a button plays (names and values are scene data: never renumber).
enum class ButtonAnimationType { Punch = 0, State = 1, Animator = 2 };

enum class MoveDirection { None, Left, Right, Top, Bottom };

template <class T>
struct Channel {
  bool enabled = false;
  double startDelay = 0;
  double duration = 0;
  Ease ease = Ease::OutQuad;
  T from{};
  T to{};
  T punch{};
  int vibrato = 10;
  float elasticity = 1;
  T by{};

  double end() const { return startDelay + duration; }
};

struct MoveChannel : Channel<Vec3> {
  MoveDirection fromDirection = MoveDirection::None;
  MoveDirection toDirection = MoveDirection::None;
};
using RotateChannel = Channel<float>;  // degrees about the depth axis
using ScaleChannel = Channel<Vec3>;    // factors of the start scale (show/hide)
using FadeChannel = Channel<float>;    // factors of the start opacity (show/hide)

struct UIAnimation {
  AnimationType type = AnimationType::Show;
  MoveChannel move{};
  RotateChannel rotate{};
  ScaleChannel scale{.from = Vec3::one(), .to = Vec3::one()};
  FadeChannel fade{.from = 1, .to = 1};

  bool playsFade() const { return type != AnimationType::Punch; }
  bool enabled() const;
  double startDelay() const;
  double totalDuration() const;
};

// One preset file's content. A file that could not be read as a description holds no
// animation (it was reported when it loaded); players treat that as "nothing to play".
struct UIAnimationPreset {
  std::string name;
  std::optional<UIAnimation> animation;
};

std::string_view animationTypeName(AnimationType t);

}  // namespace bv::ui::anim
