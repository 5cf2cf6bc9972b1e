/*
 * Turns Unix milliseconds into UTC+8 dates and times without any time zone data. The timestamp is
 * moved forward by eight hours and then split as if it were UTC, so the host's zone plays no part.
 */
#include "server/GameDays.h"

#include <chrono>
#include <cstdio>

namespace ringfall::server {

namespace {

std::chrono::sys_days Utc8Day(std::int64_t unixMillis) {
  // 16:00 UTC on 1 January 1970 is 57,600,000 ms; adding 28,800,000 gives exactly one day, so the
  // result is 2 January.
  const std::int64_t shifted = unixMillis + kUtc8OffsetSeconds * 1000;
  // floor rounds down for negative times too, where a plain cast would round towards zero and land
  // a day late.
  return std::chrono::floor<std::chrono::days>(std::chrono::sys_time<std::chrono::milliseconds>(
      std::chrono::milliseconds(shifted)));
}

std::string Format(std::chrono::sys_days day) {
  const std::chrono::year_month_day ymd(day);
  char text[16];
  std::snprintf(text, sizeof text, "%04d/%02u/%02u", static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                static_cast<unsigned>(ymd.day()));
  return text;
}

}  // namespace

std::string DayId(std::int64_t unixMillis) { return Format(Utc8Day(unixMillis)); }

std::string PreviousDayId(std::int64_t unixMillis) { return Format(Utc8Day(unixMillis) - std::chrono::days(1)); }

std::string Utc8IsoText(std::int64_t unixMillis) {
  const std::int64_t shifted = unixMillis + kUtc8OffsetSeconds * 1000;
  const auto tp = std::chrono::sys_time<std::chrono::milliseconds>(std::chrono::milliseconds(shifted));
  const auto day = std::chrono::floor<std::chrono::days>(tp);
  const std::chrono::year_month_day ymd(day);
  // The time since that day's midnight, with the milliseconds dropped.
  const std::chrono::hh_mm_ss hms(std::chrono::floor<std::chrono::seconds>(tp - day));
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                static_cast<int>(hms.hours().count()), static_cast<int>(hms.minutes().count()),
                static_cast<int>(hms.seconds().count()));
  return text;
}

}  // namespace ringfall::server
