/*
 * Converts between tick counts and calendar fields, and writes and reads the two date texts. The
 * tick count is the sole state: each field is worked out from it on request, through CivilFromDays
 * for the date and remainders for the time. Both parsers check the layout, read digits with
 * ReadDigits and let Make refuse impossible dates before FromCivil does the arithmetic. FromCivil
 * itself checks nothing, so its callers must pass a real date.
 */
#include "core/DateTime.h"

#include <cmath>
#include <cstdio>

namespace {

// Days from 0001-01-01 for a proleptic Gregorian date (Howard Hinnant's days_from_civil,
// shifted so that 0001-01-01 is day 0).
constexpr std::int64_t kDaysFrom0001To1970 = 719'162;

// Years are counted from March, which puts the leap day last, and grouped in eras of 400 years or
// 146097 days. For 1970-01-01 the year becomes 1969, era 4, year 369 of the era and day 306, which
// ends as 719162.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Day of the year with 1 March as 0; the 153 / 5 step reproduces the pattern of 31 and 30 day
  // months.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719'468 + kDaysFrom0001To1970;
}

struct Civil {
  int year;
  unsigned month;
  unsigned day;
};

// The inverse of DaysFromCivil; the two must keep the same offsets and March-based year or dates
// will not survive a round trip.
Civil CivilFromDays(std::int64_t days0001) {
  std::int64_t z = days0001 - kDaysFrom0001To1970 + 719'468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes out the leap days passed so far, so that dividing by 365 gives the right year even on
  // the last day of a leap year.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  // January and February belong to the previous March-based year, so they get one year back.
  return {static_cast<int>(y + (m <= 2)), m, d};
}

// The month must be 1 to 12, as it indexes the table. 1900 has a 28-day February, 2000 a 29-day
// one.
unsigned DaysInMonth(int year, unsigned month) {
  static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2) {
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return leap ? 29 : 28;
  }
  return kDays[month - 1];
}

// Takes plain digits, with no sign or spaces, and leaves out unchanged on failure.
bool ReadDigits(std::string_view text, std::size_t pos, std::size_t count, int& out) {
  if (pos + count > text.size()) return false;
  int v = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const char c = text[pos + i];
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  out = v;
  return true;
}

std::optional<DateTime> Make(int y, int mo, int d, int h, int mi, int s) {
  // The month is tested before DaysInMonth uses it. Hour, minute and second need no lower test
  // because ReadDigits yields no negative values.
  if (y < 1 || y > 9999 || mo < 1 || mo > 12 || d < 1 || d > static_cast<int>(DaysInMonth(y, mo)) || h > 23 ||
      mi > 59 || s > 59)
    return std::nullopt;
  return DateTime::FromCivil(y, mo, d, h, mi, s);
}

}  // namespace

DateTime DateTime::FromCivil(int year, int month, int day, int hour, int minute, int second) {
  const std::int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
  return DateTime{days * TicksPerDay + (hour * 3600LL + minute * 60LL + second) * TicksPerSecond};
}

// Goes through AddSeconds, so the result is rounded to a millisecond and held within the supported
// dates.
DateTime DateTime::FromUnixSeconds(double seconds) {
  return DateTime{kDaysFrom0001To1970 * TicksPerDay}.AddSeconds(seconds);
}

int DateTime::Year() const { return CivilFromDays(ticks / TicksPerDay).year; }
int DateTime::Month() const { return static_cast<int>(CivilFromDays(ticks / TicksPerDay).month); }
int DateTime::Day() const { return static_cast<int>(CivilFromDays(ticks / TicksPerDay).day); }
int DateTime::Hour() const { return static_cast<int>(ticks % TicksPerDay / (3600 * TicksPerSecond)); }
int DateTime::Minute() const { return static_cast<int>(ticks % (3600 * TicksPerSecond) / (60 * TicksPerSecond)); }
int DateTime::Second() const { return static_cast<int>(ticks % (60 * TicksPerSecond) / TicksPerSecond); }
// One millisecond is 10000 ticks; anything finer is cut off.
int DateTime::Millisecond() const { return static_cast<int>(ticks % TicksPerSecond / 10'000); }

DateTime DateTime::AddSeconds(double seconds) const {
  // Rounded to the millisecond, like the platform's own AddSeconds, and kept in range.
  const double ms = std::round(seconds * 1000.0);
  std::int64_t t = ticks + static_cast<std::int64_t>(ms) * 10'000;
  if (t < 0) t = 0;
  if (t > MaxTicks) t = MaxTicks;
  return DateTime{t};
}

double DateTime::UnixSeconds() const { return SecondsSince(DateTime{kDaysFrom0001To1970 * TicksPerDay}); }

// The fraction of a second is not written, so a date read back from this text starts at the whole
// second.
std::string DateTime::ToStoredText() const {
  const Civil c = CivilFromDays(ticks / TicksPerDay);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d/%02u/%02u %02d:%02d:%02d", c.year, c.month, c.day, Hour(), Minute(), Second());
  return buf;
}

std::string DateTime::ToDayText() const {
  const Civil c = CivilFromDays(ticks / TicksPerDay);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d/%02u/%02u", c.year, c.month, c.day);
  return buf;
}

std::string DateTime::ToIso() const {
  const Civil c = CivilFromDays(ticks / TicksPerDay);
  char buf[48];
  int n = std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02d:%02d:%02d", c.year, c.month, c.day, Hour(), Minute(),
                        Second());
  const std::int64_t frac = ticks % TicksPerSecond;
  // Seven padded digits match the tick size: 5000000 ticks are written as ".5000000".
  if (frac != 0) std::snprintf(buf + n, sizeof buf - n, ".%07lld", static_cast<long long>(frac));
  return buf;
}

std::optional<DateTime> DateTime::ParseStoredText(std::string_view t) {
  // yyyy/MM/dd HH:mm:ss
  if (t.size() != 19 || t[4] != '/' || t[7] != '/' || t[10] != ' ' || t[13] != ':' || t[16] != ':') return std::nullopt;
  int y, mo, d, h, mi, s;
  if (!ReadDigits(t, 0, 4, y) || !ReadDigits(t, 5, 2, mo) || !ReadDigits(t, 8, 2, d) || !ReadDigits(t, 11, 2, h) ||
      !ReadDigits(t, 14, 2, mi) || !ReadDigits(t, 17, 2, s))
    return std::nullopt;
  return Make(y, mo, d, h, mi, s);
}

std::optional<DateTime> DateTime::ParseIso(std::string_view t) {
  if (t.size() < 19 || t[4] != '-' || t[7] != '-' || t[10] != 'T' || t[13] != ':' || t[16] != ':') return std::nullopt;
  int y, mo, d, h, mi, s;
  if (!ReadDigits(t, 0, 4, y) || !ReadDigits(t, 5, 2, mo) || !ReadDigits(t, 8, 2, d) || !ReadDigits(t, 11, 2, h) ||
      !ReadDigits(t, 14, 2, mi) || !ReadDigits(t, 17, 2, s))
    return std::nullopt;
  auto base = Make(y, mo, d, h, mi, s);
  if (!base) return std::nullopt;
  if (t.size() == 19) return base;
  // Allows one to seven fraction digits; a zone suffix such as "Z" is refused.
  if (t[19] != '.' || t.size() < 21 || t.size() > 27) return std::nullopt;
  std::int64_t frac = 0;
  std::size_t digits = 0;
  for (std::size_t i = 20; i < t.size(); ++i, ++digits) {
    if (t[i] < '0' || t[i] > '9') return std::nullopt;
    frac = frac * 10 + (t[i] - '0');
  }
  // Scales short fractions to ticks: ".5" reads as 5 and is multiplied by ten six times, giving
  // 5000000, half a second.
  for (; digits < 7; ++digits) frac *= 10;
  return DateTime{base->ticks + frac};
}
