#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/ui/anim/ui_animation.h"

namespace bv::ui::anim {
namespace {

struct DerivedCase {
  std::string name;
  std::function<void(UIAnimation&)> build;
  bool enabled;
  double startDelay;
  double totalDuration;
};

void on(Channel<Vec3>& c, double delay, double duration) {
  c.enabled = true;
  c.startDelay = delay;
  c.duration = duration;
}
void on(Channel<float>& c, double delay, double duration) {
  c.enabled = true;
  c.startDelay = delay;
  c.duration = duration;
}

TEST(UIAnimationDerived, EnabledStartDelayAndTotalDurationOverTheEnabledChannels) {
  const DerivedCase cases[] = {
      {"nothing enabled", [](UIAnimation&) {}, false, 0, 0},
      {"disabled channels keep their timings out",
       [](UIAnimation& a) {
         a.move.startDelay = 0.5;
         a.move.duration = 2;
       },
       false, 0, 0},
      {"one channel", [](UIAnimation& a) { on(a.scale, 0, 0.3); }, true, 0, 0.3},
      {"delay and duration add up", [](UIAnimation& a) { on(a.fade, 0.2, 0.3); }, true, 0.2, 0.5},
      {"smallest delay, largest end",
       [](UIAnimation& a) {
         on(a.move, 0.3, 0.1);    // ends at 0.4
         on(a.rotate, 0.1, 0.2);  // starts first, ends at 0.3
         on(a.scale, 0.2, 0.5);   // ends last, at 0.7
       },
       true, 0.1, 0.7},
      {"a long disabled channel does not count",
       [](UIAnimation& a) {
         on(a.move, 0, 0.25);
         a.fade.duration = 5;
       },
       true, 0, 0.25},
      {"zero duration is still enabled", [](UIAnimation& a) { on(a.rotate, 0, 0); }, true, 0, 0},
      {"delay only", [](UIAnimation& a) { on(a.move, 0.4, 0); }, true, 0.4, 0.4},
      {"a punch ignores its fade",
       [](UIAnimation& a) {
         a.type = AnimationType::Punch;
         on(a.fade, 0, 1);
       },
       false, 0, 0},
      {"a punch counts move, rotate and scale",
       [](UIAnimation& a) {
         a.type = AnimationType::Punch;
         on(a.rotate, 0.05, 0.3);
         on(a.fade, 0, 2);
       },
       true, 0.05, 0.35},
      {"a state counts its fade",
       [](UIAnimation& a) {
         a.type = AnimationType::State;
         on(a.fade, 0.1, 0.4);
       },
       true, 0.1, 0.5},
  };
  for (const DerivedCase& c : cases) {
    SCOPED_TRACE(c.name);
    UIAnimation a;
    c.build(a);
    EXPECT_EQ(a.enabled(), c.enabled);
    EXPECT_DOUBLE_EQ(a.startDelay(), c.startDelay);
    EXPECT_DOUBLE_EQ(a.totalDuration(), c.totalDuration);
  }
}

TEST(UIAnimationDerived, NeutralShowHideValuesByDefault) {
  const UIAnimation a;
  EXPECT_EQ(a.move.from, Vec3{});
  EXPECT_EQ(a.scale.from, Vec3::one());
  EXPECT_EQ(a.scale.to, Vec3::one());
  EXPECT_EQ(a.fade.from, 1.0f);
  EXPECT_EQ(a.fade.to, 1.0f);
}

}  // namespace
}  // namespace bv::ui::anim
