#pragma once
// The game clock, advanced once per frame by whoever owns the loop (the platform layer with
// real frame times, headless runs and tests with fixed steps). Nothing in the engine reads the
// wall clock; every timed rule reads one of these values, so a fixed step replays exactly.
//
// Scaled time drives gameplay and obeys the time scale (0 pauses it) and the step cap.
// Unscaled time is the real frame time as given, for UI waits that must run while paused.

#include <cstdint>

namespace bv {

// A stall (loading, a breakpoint, the window dragged) must not make the game jump: one frame
// never moves scaled time by more than this. A quarter second still lets a 4 fps device play.
inline constexpr double kDefaultMaxDeltaTime = 0.25;

class Clock {
 public:
  // Bad input (negative, NaN, infinite) counts as a zero step with one log line; the frame
  // counter still moves so frame-counted waits keep their rhythm.
  void advance(double realDt);

  double deltaTime() const { return deltaTime_; }
  double unscaledDeltaTime() const { return unscaledDeltaTime_; }
  double time() const { return time_; }
  double unscaledTime() const { return unscaledTime_; }
  std::uint64_t frame() const { return frame_; }

  double timeScale() const { return timeScale_; }
  // Negative or non-finite scales are refused with a log line; the previous scale stays.
  void setTimeScale(double scale);

  double maxDeltaTime() const { return maxDeltaTime_; }
  // Must be positive and finite; otherwise refused with a log line.
  void setMaxDeltaTime(double cap);

 private:
  double deltaTime_ = 0;
  double unscaledDeltaTime_ = 0;
  double time_ = 0;
  double unscaledTime_ = 0;
  double timeScale_ = 1;
  double maxDeltaTime_ = kDefaultMaxDeltaTime;
  std::uint64_t frame_ = 0;
};

}  // namespace bv
