// Interstitial pacing in the local provider on the fixed clock: which requests of a scripted
// session are shown and which the caps hold back, with the default caps and with every cap
// switched off, read from the "ad" trace lines the facade writes.

#include <gtest/gtest.h>

#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/base/trace.h"
#include "tests/game/services/ad_rig.h"

namespace brightvale::test {
namespace {

enum class Kind { Interstitial, Rewarded };

// Makes one request, plays the viewer (an interstitial closed when its countdown allows, a
// rewarded one watched to the end) and answers how it ended: "shown", the cap that held
// it, "not ready", or for a rewarded one "rewarded" / "not rewarded".
class Viewer {
 public:
  explicit Viewer(AdRig& rig) : rig_(rig), trace_(nullptr) {}

  std::string Ask(Kind kind) {
    const size_t from = trace_.text().size();
    const LocalAdSettings& s = rig_.local->settings();
    if (kind == Kind::Interstitial) {
      rig_.ads->ShowInterstitial();
    } else {
      rig_.ads->ShowRewardedAd([] {}, [] {});
    }
    rig_.Frames(1);
    if (rig_.local->IsShowing()) {
      const double start = rig_.Now();
      rig_.Seconds((kind == Kind::Interstitial ? s.interstitialSeconds : s.rewardedSeconds) + 0.2);
      rig_.TapClose();
      rig_.Frames(3);
      adSeconds += rig_.Now() - start;
    }
    std::string outcome, line;
    std::istringstream lines(trace_.text().substr(from));
    while (std::getline(lines, line)) {
      const nlohmann::json j = nlohmann::json::parse(line);
      EXPECT_EQ(j.value("ev", ""), "ad") << line;
      EXPECT_EQ(j.value("format", ""), kind == Kind::Interstitial ? "interstitial" : "rewarded") << line;
      const std::string result = j.value("result", "");
      if (result != "requested") outcome = result == "capped" ? j.value("by", "?") : result;
    }
    return outcome;
  }

  // Waits until `seconds` of the session have passed, not counting time under advertisements.
  void PlayUntil(double seconds) {
    const double play = rig_.Now() - adSeconds;
    if (seconds > play) rig_.Seconds(seconds - play);
  }
  // Real time until `seconds` of the session (advertisements included).
  void Until(double seconds) {
    if (seconds > rig_.Now()) rig_.Seconds(seconds - rig_.Now());
  }

  double adSeconds = 0;

 private:
  AdRig& rig_;
  bv::trace::Capture trace_;
};

LocalAdSettings Defaults() {
  LocalAdSettings s;
  s.seed = 3;
  return s;
}

LocalAdSettings CapsOff() {
  LocalAdSettings s = Defaults();
  s.WithoutCaps();
  return s;
}

struct Step {
  double at;  // real seconds since the session started
  Kind kind;
  const char* withCaps;
  const char* capsOff;
  const char* why;
};

TEST(AdPacing, ScriptedSessionShowsWhatTheCapsAllowAndEverythingWithThemOff) {
  constexpr Kind I = Kind::Interstitial, R = Kind::Rewarded;
  std::vector<Step> steps = {
      {10, I, "shown", "shown", ""},
      {60, I, "min gap", "shown", "45 s after the first one closed"},
      {110, I, "early session", "shown", "95 s after the close, but 100 s after the show"},
      {190.5, I, "shown", "shown", ""},
      {230, R, "rewarded", "rewarded", ""},
      {250, I, "after rewarded", "shown", "10 s after the rewarded one closed"},
      {400, I, "shown", "shown", ""},
      {560, I, "early session", "shown", ""},
      {610, I, "shown", "shown", ""},
      {700, I, "min gap", "shown", ""},
      {708, I, "shown", "shown", "past the first ten minutes 90 s suffice"},
  };
  // Every 100 s until twelve were shown within the hour.
  for (double t = 808; t <= 1408; t += 100) steps.push_back({t, I, "shown", "shown", ""});
  steps.push_back({1508, I, "per hour", "shown", "twelve in the last hour"});
  steps.push_back({3605, I, "per hour", "shown", "the one at 10 s is still within the hour"});
  steps.push_back({3612, I, "shown", "shown", ""});

  for (const bool caps : {true, false}) {
    SCOPED_TRACE(caps ? "default caps" : "caps off");
    AdRig rig(0.1);
    rig.MarkLaunched();
    rig.UseLocal(caps ? Defaults() : CapsOff());
    Viewer viewer(rig);
    for (const Step& s : steps) {
      SCOPED_TRACE("request at " + std::to_string(s.at) + " s " + s.why);
      viewer.Until(s.at);
      EXPECT_EQ(viewer.Ask(s.kind), caps ? s.withCaps : s.capsOff);
    }
    EXPECT_EQ(rig.ads->interstitialsCapped, caps ? 7 : 0);
  }
}

TEST(AdPacing, ACappedInterstitialStaysLoadedAndShowsOnceTheCapEnds) {
  AdRig rig(0.1);
  rig.MarkLaunched();
  LocalAdSettings s = Defaults();
  s.interstitialEarlySessionSeconds = 0;  // only the gap after a close
  LocalAdProvider& p = rig.UseLocal(s);
  Viewer viewer(rig);
  viewer.Until(5);
  ASSERT_EQ(viewer.Ask(Kind::Interstitial), "shown");
  const double closed = rig.Now();  // a few frames after the close
  viewer.Until(closed + 5);
  const int loads = p.loadsRequested();
  EXPECT_FALSE(p.IsInterstitialReady("test-interstitial"));
  EXPECT_STREQ(p.InterstitialHeldBackBy("test-interstitial"), "min gap");
  viewer.Until(closed + 89.5);
  EXPECT_FALSE(p.IsInterstitialReady("test-interstitial"));
  viewer.Until(closed + 90);
  EXPECT_TRUE(p.IsInterstitialReady("test-interstitial"));
  EXPECT_EQ(p.InterstitialHeldBackBy("test-interstitial"), nullptr);
  EXPECT_EQ(p.loadsRequested(), loads) << "the loaded one waited; nothing was reloaded";
}

TEST(AdTrace, EachStepOfARequestIsOneAdLine) {
  AdRig rig(0.1);
  rig.MarkLaunched();
  LocalAdSettings nothing = Defaults();
  nothing.fill = 0;
  rig.UseLocal(nothing);
  rig.Seconds(1);
  bv::trace::Capture trace(nullptr);
  rig.ads->ShowInterstitial();
  rig.ads->ShowRewardedAd([] {}, [] {});
  rig.Frames(2);
  EXPECT_EQ(trace.text(), R"({"t":0.0000,"ev":"ad","format":"interstitial","result":"requested"})"
                          "\n"
                          R"({"t":0.0000,"ev":"ad","format":"interstitial","result":"not ready"})"
                          "\n"
                          R"({"t":0.0000,"ev":"ad","format":"rewarded","result":"requested"})"
                          "\n"
                          R"({"t":0.0000,"ev":"ad","format":"rewarded","result":"not ready"})"
                          "\n"
                          R"({"t":0.0000,"ev":"ad","format":"rewarded","result":"not rewarded"})"
                          "\n");
}

// A returning player's 25 minutes over levels 5 to 15, asked for as the game asks: the
// level opened from the list, undo, suggest, a pause, shuffle, every third win, Next; levels
// 8 and 12 lost once (the lose popup, then Restart on the pause popup), and the win reward
// doubled by a rewarded advertisement on every even level.
struct SessionCount {
  int requests = 0, shown = 0;
};

SessionCount PlayScriptedSession(const LocalAdSettings& settings) {
  AdRig rig(0.1);
  rig.MarkLaunched();
  rig.UseLocal(settings);
  Viewer viewer(rig);
  SessionCount count;
  auto interstitial = [&](double at) {
    viewer.PlayUntil(at);
    if (rig.Now() >= 25 * 60) return;
    ++count.requests;
    count.shown += viewer.Ask(Kind::Interstitial) == "shown";
  };
  double start = 1;
  int wins = 0;
  for (int level = 5; rig.Now() < 25 * 60; level = level == 15 ? 5 : level + 1) {
    interstitial(start);
    interstitial(start + 20);  // undo
    interstitial(start + 45);  // suggest
    interstitial(start + 70);  // pause
    interstitial(start + 95);  // shuffle
    double end = start + 120;
    if (level == 8 || level == 12) {
      interstitial(start + 110);  // the lose popup
      interstitial(start + 115);  // Restart
      end += 60;
    }
    if (++wins % 3 == 0) interstitial(end);
    if (level % 2 == 0) {
      viewer.PlayUntil(end + 5);
      viewer.Ask(Kind::Rewarded);
    }
    interstitial(end + 10);  // Next
    start = end + 12;
  }
  return count;
}

TEST(AdPacing, TwentyFiveMinutesOfLevelsFiveToFifteenShowAtMostTwelve) {
  const SessionCount withCaps = PlayScriptedSession(Defaults());
  const SessionCount capsOff = PlayScriptedSession(CapsOff());
  std::cout << "25-minute session, levels 5 to 15: " << withCaps.shown << " of " << withCaps.requests
            << " interstitial requests shown with the default caps, " << capsOff.shown << " of "
            << capsOff.requests << " with the caps off\n";
  EXPECT_LE(withCaps.shown, 12);
  EXPECT_GT(capsOff.shown, withCaps.shown);
}

}  // namespace
}  // namespace brightvale::test
