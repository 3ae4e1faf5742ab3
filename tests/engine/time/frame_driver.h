#pragma once
// Test helpers: a fixed-step game loop (advance the clock, then step the routines), a trace
// of what routines did and in which frame, and an instance counter for frame-lifetime checks.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/time/clock.h"
#include "engine/time/routine_scheduler.h"

namespace bv::test {

class FrameDriver {
 public:
  explicit FrameDriver(double dt = 0.1) : dt_(dt) {}

  void frame() {
    clock.advance(dt_);
    scheduler.step(clock);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  // Steps until done() holds or limit frames passed; returns the frame it held in.
  template <class Done>
  std::optional<std::uint64_t> frameWhen(Done done, int limit = 1000) {
    for (int i = 0; i < limit; ++i) {
      frame();
      if (done()) return clock.frame();
    }
    return std::nullopt;
  }
  std::uint64_t now() const { return clock.frame(); }

  Clock clock;
  RoutineScheduler scheduler{clock};

 private:
  double dt_;
};

// Records "what@frame", so expectations read like a timeline.
class Trace {
 public:
  explicit Trace(const Clock& clock) : clock_(clock) {}
  void mark(const std::string& what) { events.push_back(what + "@" + std::to_string(clock_.frame())); }
  std::vector<std::string> events;

 private:
  const Clock& clock_;
};

// Counts live instances, copies included, so a frame that leaks or double-destroys its locals or
// parameters shows up as a non-zero count (and ASan reports the rest).
class Counted {
 public:
  explicit Counted(int& live) : live_(&live) { ++*live_; }
  Counted(const Counted& o) : live_(o.live_) { ++*live_; }
  Counted& operator=(const Counted&) = delete;
  ~Counted() { --*live_; }

 private:
  int* live_;
};

}  // namespace bv::test
