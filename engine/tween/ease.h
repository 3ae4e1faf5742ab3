#pragma once
// Penner easing curves. ease() maps linear progress t in [0,1] to eased progress; every curve
// returns exactly 0 at t <= 0 and exactly 1 at t >= 1 so a tween lands on its end value bit for
// bit. Back, Elastic and the Bounce family overshoot or undershoot in between.
//
// Names are the enum spellings ("OutQuad", "InOutBack") so data files can name curves.

#include <optional>
#include <string_view>

namespace bv {

// clang-format off
enum class Ease {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
};
// clang-format on

inline constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;

// What a tween gets when its caller sets no ease.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// Shape parameters of the families that have them; the others ignore them.
struct EaseParams {
  float overshoot = 1.70158f;  // Back: how far past the ends it swings (0 = no overshoot)
  float amplitude = 1.0f;      // Elastic: peak height; values below 1 behave as 1
  float period = 0.0f;         // Elastic: oscillation period in t; 0 = 0.3 (In/Out), 0.45 (InOut)
};

float ease(Ease e, float t);
float ease(Ease e, float t, const EaseParams& params);

// Case-insensitive; nullopt for an unknown name (the caller logs with its own context).
std::optional<Ease> easeFromName(std::string_view name);
std::string_view easeName(Ease e);

}  // namespace bv
