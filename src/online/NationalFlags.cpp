/*
 * Looks country ids up in GameDatas::countryNameDatas, so that one table decides both whether an
 * id is known and which name it shows.
 */
#include "online/NationalFlags.h"

#include "core/GameDatas.h"

namespace NationalFlags {

bool IsKnownCountry(int cid) { return GameDatas::countryNameDatas.count(cid) != 0; }

std::string FlagSprite(int cid) {
  return IsKnownCountry(cid) ? "NationalFlagImage/" + std::to_string(cid) : kUnknownFlag;
}

std::string DisplayName(int cid) {
  auto it = GameDatas::countryNameDatas.find(cid);
  return it == GameDatas::countryNameDatas.end() ? "-" : it->second;
}

}  // namespace NationalFlags
