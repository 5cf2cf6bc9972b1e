// The simulated player's day: one session at the same hour every evening, an hour long, with
// a short stop in the lobby between two battles. Stamina (one point an hour) and the pet's
// 22-hour treasure hunt are paced by this clock, so a campaign takes the days it would take a
// person, not the minutes of the battles alone.
#pragma once

#include <string>

#include "core/DateTime.h"

namespace sim {

struct PlayHabits {
  int sessionStartHour = 20;  // on the game's clock (UTC+8)
  int sessionSeconds = 3600;  // a battle is started only while the session lasts
  int lobbySeconds = 30;      // looking after equipment and the pet between two battles
};

class PlayerClock {
 public:
  // `firstSession` is when the player opens the game for the first time; that session ends
  // `sessionSeconds` later.
  PlayerClock(DateTime firstSession, PlayHabits habits);

  DateTime Now() const { return now_; }
  DateTime SessionEnd() const { return sessionEnd_; }
  const PlayHabits& habits() const { return habits_; }
  // 1 on the first day of play, counted in sessions.
  int Day() const { return day_; }
  bool InSession() const { return now_ < sessionEnd_; }

  // Time spent in the game (a battle, a visit to the lobby). Never backwards.
  void Advance(double seconds);
  // The clock a battle ended at; a time before now is ignored.
  void MoveTo(DateTime t);
  // Waits for `when` when it comes before the session ends; false (nothing moves) otherwise.
  bool WaitUntil(DateTime when);
  // Closes the game: the next session starts at the habit's hour of the next day.
  void NextSession();

 private:
  PlayHabits habits_;
  DateTime now_;
  DateTime sessionEnd_;
  int day_ = 1;
};

// The seconds until stamina reaches `needed`, from the stamina now and the refill clock (one
// point every 3600 s since `lastTick`); 0 when it is there already.
double SecondsUntilStamina(int stamina, int needed, DateTime lastTick, DateTime now);

}  // namespace sim
