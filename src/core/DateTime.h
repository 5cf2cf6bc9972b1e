// A calendar date and time with no zone, counted in 100-nanosecond ticks from 0001-01-01
// 00:00:00, so the minimum date and the stored "yyyy/MM/dd HH:mm:ss" texts behave the way
// saves written by every edition of the game expect.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct DateTime {
  static constexpr std::int64_t TicksPerSecond = 10'000'000;
  static constexpr std::int64_t TicksPerDay = 86'400 * TicksPerSecond;
  // 9999-12-31 23:59:59.9999999
  static constexpr std::int64_t MaxTicks = 3'652'059 * TicksPerDay - 1;

  std::int64_t ticks = 0;  // 0 is the minimum date

  static constexpr DateTime MinValue() { return DateTime{0}; }
  static DateTime FromCivil(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
  // Seconds since 1970-01-01 00:00:00 as a date (may be fractional).
  static DateTime FromUnixSeconds(double seconds);

  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const;
  int Minute() const;
  int Second() const;
  int Millisecond() const;
  DateTime Date() const { return DateTime{ticks - ticks % TicksPerDay}; }

  DateTime AddSeconds(double seconds) const;
  // Whole and fractional seconds from `other` to this.
  double SecondsSince(DateTime other) const {
    return static_cast<double>(ticks - other.ticks) / static_cast<double>(TicksPerSecond);
  }
  double UnixSeconds() const;

  // "yyyy/MM/dd HH:mm:ss"
  std::string ToStoredText() const;
  // "yyyy/MM/dd"
  std::string ToDayText() const;
  // ISO 8601 without zone, as the JSON records carry dates: "2024-01-02T03:04:05" with
  // ".fffffff" appended when the time has a fraction.
  std::string ToIso() const;

  // Exact "yyyy/MM/dd HH:mm:ss"; nullopt for anything else or an impossible date.
  static std::optional<DateTime> ParseStoredText(std::string_view text);
  // The ISO form written by ToIso (fraction of up to 7 digits optional).
  static std::optional<DateTime> ParseIso(std::string_view text);

  auto operator<=>(const DateTime&) const = default;
};
