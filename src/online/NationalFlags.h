// The flag and name shown for a country id. A player who has not chosen yet (-1), or a record
// from a newer game naming a country this build does not know, shows the neutral flag and "-"
// rather than a missing picture or another country's colours.
#pragma once

#include <string>

namespace NationalFlags {

inline constexpr const char* kUnknownFlag = "NationalFlagImage/unknown";

bool IsKnownCountry(int cid);
// "NationalFlagImage/<cid>", or the neutral flag.
std::string FlagSprite(int cid);
// The country's name in the current language, or "-".
std::string DisplayName(int cid);

}  // namespace NationalFlags
