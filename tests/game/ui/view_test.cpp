#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/game/ui/ui_rig.h"

namespace brightvale::test {
namespace {

const char* stateName(VisibilityState s) {
  switch (s) {
    case VisibilityState::Visible:
      return "Visible";
    case VisibilityState::NotVisible:
      return "NotVisible";
    case VisibilityState::Hiding:
      return "Hiding";
    case VisibilityState::Showing:
      return "Showing";
  }
  return "?";
}

enum class Act { Show, Hide, Deactivate };
struct Step {
  int frame;  // done between frames, when the clock's counter reads this
  Act act;
};

// nullopt: the behaviour's preset is missing (or broken: it holds no animation).
struct ViewCase {
  const char* name;
  bool useShow;
  std::optional<anim::UIAnimation> show;
  bool useHide;
  std::optional<anim::UIAnimation> hide;
  std::vector<Step> steps;
  int frames;
  // "<frame> <event> <state inside the handler> <active inside the handler>"
  std::vector<std::string> events;
  VisibilityState finalState;
  bool finalActive;
};

anim::UIAnimation noChannels() { return {}; }

struct ViewRig : UiRig {
  using UiRig::UiRig;

  BBUIView& makeView(const ViewCase& c) {
    bv::Object& o = element("Panel");
    view = &o.addComponent<BBUIView>();
    view->UseShowBehavior = c.useShow;
    view->UseHideBehavior = c.useHide;
    if (c.show) view->ShowBehavior.uIAnimationData = preset(std::string(c.name) + "/show", c.show);
    if (c.hide) view->HideBehavior.uIAnimationData = preset(std::string(c.name) + "/hide", c.hide);
    auto note = [this](const char* what) {
      return [this, what] {
        events.push_back(std::to_string(frame()) + " " + what + " " + stateName(view->Visibility()) + " " +
                         (view->object().activeInHierarchy() ? "active" : "inactive"));
      };
    };
    view->ShowBehavior.onCallback_Start.add(note("show.start"));
    view->ShowBehavior.onCallback_Completed.add(note("show.completed"));
    view->HideBehavior.onCallback_Start.add(note("hide.start"));
    view->HideBehavior.onCallback_Completed.add(note("hide.completed"));
    o.setActive(true);
    return *view;
  }

  void run(const ViewCase& c) {
    makeView(c);
    size_t next = 0;
    while (frame() <= c.frames) {
      for (; next < c.steps.size() && c.steps[next].frame == frame(); ++next) {
        switch (c.steps[next].act) {
          case Act::Show:
            view->ShowView();
            break;
          case Act::Hide:
            view->HideView();
            break;
          case Act::Deactivate:
            view->object().setActive(false);
            break;
        }
      }
      frames();
    }
  }

  BBUIView* view = nullptr;
  std::vector<std::string> events;
};

// Frames at 1/60 s: a 0.3 s hide completes in frame 19 (the first past 0.3 s), a 0.3 s show
// in frame 25 (the first past 0.4 s); a started event comes in the first frame past the
// start delay.
TEST(BBUIViewSequences, StateAndEventOrder) {
  const auto show03 = showScale(0.3), hide03 = hideFade(0.3);
  const ViewCase cases[] = {
      {"show",
       true,
       show03,
       false,
       {},
       {{0, Act::Show}},
       30,
       {"1 show.start Showing active", "25 show.completed Showing active"},
       VisibilityState::Visible,
       true},
      {"hide",
       false,
       {},
       true,
       hide03,
       {{0, Act::Hide}},
       30,
       {"1 hide.start Hiding active", "19 hide.completed Hiding active"},
       VisibilityState::NotVisible,
       false},
      {"show then hide",
       true,
       show03,
       true,
       hide03,
       {{0, Act::Show}, {30, Act::Hide}},
       60,
       {"1 show.start Showing active", "25 show.completed Showing active", "31 hide.start Hiding active",
        "49 hide.completed Hiding active"},
       VisibilityState::NotVisible,
       false},
      {"hide then show",
       true,
       show03,
       true,
       hide03,
       {{0, Act::Hide}, {30, Act::Show}},
       60,
       {"1 hide.start Hiding active", "19 hide.completed Hiding active", "31 show.start Showing active",
        "55 show.completed Showing active"},
       VisibilityState::Visible,
       true},
      // Both run; the hide's end deactivates the view, which ends the show silently.
      {"show during hide",
       true,
       show03,
       true,
       hide03,
       {{0, Act::Hide}, {6, Act::Show}},
       40,
       {"1 hide.start Hiding active", "7 show.start Showing active", "19 hide.completed Showing active"},
       VisibilityState::NotVisible,
       false},
      {"hide during show",
       true,
       show03,
       true,
       hide03,
       {{0, Act::Show}, {10, Act::Hide}},
       40,
       {"1 show.start Showing active", "11 hide.start Hiding active", "25 show.completed Hiding active",
        "29 hide.completed Visible active"},
       VisibilityState::NotVisible,
       false},
      {"show twice in one frame",
       true,
       show03,
       false,
       {},
       {{0, Act::Show}, {0, Act::Show}},
       30,
       {"1 show.start Showing active", "25 show.completed Showing active"},
       VisibilityState::Visible,
       true},
      {"hide again while hiding",
       false,
       {},
       true,
       hide03,
       {{0, Act::Hide}, {5, Act::Hide}},
       30,
       {"1 hide.start Hiding active", "19 hide.completed Hiding active"},
       VisibilityState::NotVisible,
       false},
      {"instant: no behaviours, hidden",
       false,
       show03,
       false,
       hide03,
       {{0, Act::Hide}},
       30,
       {},
       VisibilityState::Visible,
       false},
      {"instant: no behaviours, hidden then shown",
       false,
       show03,
       false,
       hide03,
       {{0, Act::Hide}, {5, Act::Show}},
       30,
       {},
       VisibilityState::Visible,
       true},
      {"behaviours without an enabled channel",
       true,
       noChannels(),
       true,
       noChannels(),
       {{0, Act::Hide}, {5, Act::Show}},
       30,
       {},
       VisibilityState::Visible,
       true},
      {"zero-duration show",
       true,
       showScale(0),
       false,
       {},
       {{0, Act::Show}},
       30,
       {"1 show.start Showing active", "7 show.completed Showing active"},
       VisibilityState::Visible,
       true},
      {"zero-duration hide",
       false,
       {},
       true,
       hideFade(0),
       {{0, Act::Hide}},
       30,
       {"1 hide.start Hiding active", "1 hide.completed Hiding active"},
       VisibilityState::NotVisible,
       false},
      {"missing presets play at once",
       true,
       std::nullopt,
       true,
       std::nullopt,
       {{0, Act::Hide}, {10, Act::Show}},
       30,
       {"1 hide.start Hiding active", "1 hide.completed Hiding active", "11 show.start Showing active",
        "17 show.completed Showing active"},
       VisibilityState::Visible,
       true},
      {"start delay 0.2 s",
       true,
       showScale(0.3, 0.2),
       false,
       {},
       {{0, Act::Show}},
       40,
       {"13 show.start Showing active", "37 show.completed Showing active"},
       VisibilityState::Visible,
       true},
      // Deactivation ends a sequence without its completed event; the view can show again.
      {"deactivated while showing, then shown",
       true,
       show03,
       false,
       {},
       {{0, Act::Show}, {10, Act::Deactivate}, {20, Act::Show}},
       50,
       {"1 show.start Showing active", "21 show.start Showing active", "45 show.completed Showing active"},
       VisibilityState::Visible,
       true},
      {"deactivated while hiding",
       false,
       {},
       true,
       hide03,
       {{0, Act::Hide}, {10, Act::Deactivate}},
       30,
       {"1 hide.start Hiding active"},
       VisibilityState::NotVisible,
       false},
  };
  for (const ViewCase& c : cases) {
    SCOPED_TRACE(c.name);
    ViewRig rig;
    rig.run(c);
    EXPECT_EQ(rig.events, c.events);
    EXPECT_STREQ(stateName(rig.view->Visibility()), stateName(c.finalState));
    EXPECT_EQ(rig.view->object().activeSelf(), c.finalActive);
    EXPECT_FALSE(rig.view->m_showCoroutine.valid());
    EXPECT_FALSE(rig.view->m_hideCoroutine.valid());
  }
}

// The two timings of the design, on a tenth-of-a-second clock, and on real time: a paused
// game still opens and closes its popups.
TEST(BBUIViewSequences, ShowEndsATenthAfterItsAnimationHideAtIt) {
  for (const double timeScale : {1.0, 0.0}) {
    SCOPED_TRACE(timeScale);
    ViewRig rig(0.1);
    rig.world.clock().setTimeScale(timeScale);
    const ViewCase c{
        "timing", true, showScale(0.3),           true, hideFade(0.3), {{0, Act::Hide}, {10, Act::Show}},
        20,       {},   VisibilityState::Visible, true};
    rig.run(c);
    const std::vector<std::string> expected{"1 hide.start Hiding active", "4 hide.completed Hiding active",
                                            "11 show.start Showing active",
                                            "15 show.completed Showing active"};
    EXPECT_EQ(rig.events, expected);
  }
}

// A preset file that could not be read holds no animation: the view plays it at once, as
// it does a missing one.
TEST(BBUIViewSequences, ABrokenPresetPlaysAtOnce) {
  ViewRig rig;
  BBUIView& v = rig.makeView({"x", false, {}, false, {}, {}, 0, {}, VisibilityState::Visible, true});
  v.UseShowBehavior = v.UseHideBehavior = true;
  v.ShowBehavior.uIAnimationData = rig.preset("broken", std::nullopt);
  v.HideBehavior.uIAnimationData = v.ShowBehavior.uIAnimationData;
  v.ShowBehavior.Init();
  v.HideBehavior.Init();
  v.HideView();
  rig.frames(10);
  v.ShowView();
  rig.frames(10);
  const std::vector<std::string> expected{"1 hide.start Hiding active", "1 hide.completed Hiding active",
                                          "11 show.start Showing active", "17 show.completed Showing active"};
  EXPECT_EQ(rig.events, expected);
}

TEST(BBUIViewSequences, HandlersAddedBeforeARepeatedShowRunOnce) {
  ViewRig rig;
  BBUIView& v =
      rig.makeView({"x", true, showScale(0.3), false, {}, {}, 0, {}, VisibilityState::Visible, true});
  int first = 0, second = 0;
  v.ShowBehavior.onCallback_Completed.add([&] { ++first; });
  v.ShowBehavior.onCallback_Completed.add([&] { ++second; });
  v.ShowView();
  v.ShowView();
  rig.frames(40);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
}

TEST(BBUIViewSequences, AStartedHandlerThatClosesTheScreenEndsTheSequence) {
  ViewRig rig;
  BBUIView& v =
      rig.makeView({"x", true, showScale(0.3), false, {}, {}, 0, {}, VisibilityState::Visible, true});
  bv::Object* view = &v.object();
  int closer = 0;
  closer = v.ShowBehavior.onCallback_Start.add([&] {
    rig.canvas->setActive(false);
    v.ShowBehavior.onCallback_Start.remove(closer);
  });
  v.ShowView();
  rig.frames(40);
  EXPECT_EQ(rig.events, std::vector<std::string>{"1 show.start Showing active"});
  EXPECT_TRUE(v.IsVisible());
  // Open again: it animates in as if new.
  rig.canvas->setActive(true);
  v.ShowView();
  rig.untilFrame(rig.frame() + 25);
  EXPECT_EQ(rig.events.back().substr(rig.events.back().find(' ') + 1), "show.completed Showing active");
  EXPECT_TRUE(view->activeInHierarchy());
}

TEST(BBUIViewSequences, ShowPlaysItsAnimationAndPutsOtherPropertiesBack) {
  ViewRig rig;
  BBUIView& v = rig.makeView(
      {"x", true, showScale(0.3), true, hideFade(0.3), {}, 0, {}, VisibilityState::Visible, true});
  v.HideView();
  rig.frames(10);  // half faded
  EXPECT_LT(v.alpha(), 1.0f);
  v.ShowView();  // a show that does not fade puts the opacity back at once
  EXPECT_EQ(v.alpha(), 1.0f);
  EXPECT_EQ(v.scale(), (bv::Vec3{0.5f, 0.5f, 1}));
  rig.frames(18);
  EXPECT_EQ(v.scale(), bv::Vec3::one());
}

}  // namespace
}  // namespace brightvale::test
