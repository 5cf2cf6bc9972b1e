#include "sim/SimClock.h"

#include <cmath>

namespace sim {

namespace {
constexpr double kStaminaPointSeconds = 3600;
}

PlayerClock::PlayerClock(DateTime firstSession, PlayHabits habits)
    : habits_(habits), now_(firstSession), sessionEnd_(firstSession.AddSeconds(habits.sessionSeconds)) {}

void PlayerClock::Advance(double seconds) {
  if (seconds > 0) now_ = now_.AddSeconds(seconds);
}

void PlayerClock::MoveTo(DateTime t) {
  if (t > now_) now_ = t;
}

bool PlayerClock::WaitUntil(DateTime when) {
  if (when >= sessionEnd_) return false;
  MoveTo(when);
  return true;
}

void PlayerClock::NextSession() {
  // The habit's hour on the day after the one the session started on; a session that ran
  // past midnight still waits for the next evening.
  const DateTime sessionStart = sessionEnd_.AddSeconds(-habits_.sessionSeconds);
  DateTime next = sessionStart.Date().AddSeconds(86400.0 + habits_.sessionStartHour * 3600.0);
  while (next <= now_) next = next.AddSeconds(86400.0);
  now_ = next;
  sessionEnd_ = next.AddSeconds(habits_.sessionSeconds);
  ++day_;
}

double SecondsUntilStamina(int stamina, int needed, DateTime lastTick, DateTime now) {
  if (stamina >= needed) return 0;
  const double points = needed - stamina;
  // The refill keeps its phase: the seconds already run towards the next point count.
  const DateTime ready = lastTick.AddSeconds(points * kStaminaPointSeconds);
  return std::max(0.0, ready.SecondsSince(now));
}

}  // namespace sim
