#pragma once
// The clocks the player state reads: UTC for time stamps (spin wheel), and the local
// calendar day for daily limits. Injected so daily resets can be tested at an exact
// local midnight, in any time zone.

#include <chrono>

namespace brightvale {

class PlayerClock {
 public:
  using TimePoint = std::chrono::system_clock::time_point;
  virtual ~PlayerClock() = default;
  virtual TimePoint Now() const = 0;
  // Local time minus UTC at instant t (daylight saving included).
  virtual std::chrono::seconds UtcOffset(TimePoint t) const = 0;
};

// The device's clock and time zone.
class SystemPlayerClock final : public PlayerClock {
 public:
  TimePoint Now() const override { return std::chrono::system_clock::now(); }
  std::chrono::seconds UtcOffset(TimePoint t) const override;
};

// A clock its owner sets and steps (tests, tools).
class ManualPlayerClock final : public PlayerClock {
 public:
  ManualPlayerClock(TimePoint now, std::chrono::seconds utcOffset) : now_(now), offset_(utcOffset) {}
  TimePoint Now() const override { return now_; }
  std::chrono::seconds UtcOffset(TimePoint) const override { return offset_; }
  void Set(TimePoint now) { now_ = now; }
  void Advance(std::chrono::system_clock::duration d) { now_ += d; }
  void SetUtcOffset(std::chrono::seconds offset) { offset_ = offset; }

 private:
  TimePoint now_;
  std::chrono::seconds offset_;
};

// Local date of t as year * 10000 + day of the year (1..366).
int LocalDayNumber(const PlayerClock& clock, PlayerClock::TimePoint t);

}  // namespace brightvale
