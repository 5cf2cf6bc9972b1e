// The ranking day: 00:00 to 24:00 at UTC+8, whatever the host's zone, taken from the server's
// own clock at receipt (the client's clock is never used).
#pragma once

#include <cstdint>
#include <string>

namespace ringfall::server {

inline constexpr std::int64_t kUtc8OffsetSeconds = 8 * 3600;

// "yyyy/MM/dd" of the UTC+8 date holding `unixMillis`; text order is date order.
std::string DayId(std::int64_t unixMillis);
// The day before the one holding `unixMillis`.
std::string PreviousDayId(std::int64_t unixMillis);
// "yyyy-MM-ddTHH:mm:ss" of the UTC+8 wall clock, the form the game writes dates in.
std::string Utc8IsoText(std::int64_t unixMillis);

}  // namespace ringfall::server
