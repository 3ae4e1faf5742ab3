#include "game/config/player_clock.h"

#include <ctime>

namespace brightvale {

std::chrono::seconds SystemPlayerClock::UtcOffset(TimePoint t) const {
  const std::time_t tt = std::chrono::system_clock::to_time_t(t);
  std::tm local{};
  if (!localtime_r(&tt, &local)) return std::chrono::seconds(0);
  return std::chrono::seconds(local.tm_gmtoff);
}

int LocalDayNumber(const PlayerClock& clock, PlayerClock::TimePoint t) {
  using namespace std::chrono;
  const sys_days day = floor<days>(t + clock.UtcOffset(t));
  const year_month_day ymd{day};
  const int dayOfYear = static_cast<int>((day - sys_days{ymd.year() / January / 1}).count()) + 1;
  return static_cast<int>(ymd.year()) * 10000 + dayOfYear;
}

}  // namespace brightvale
