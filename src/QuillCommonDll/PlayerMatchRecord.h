// A recorded match run, as the game uploads it and the server hands it to other players as
// their opponent, with the progress snapshots it carries. The game and the server share these
// definitions, so the JSON member names and value forms are fixed.
#pragma once

#include "QuillCommonDll/WebDataBase.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// One progress snapshot of a run.
struct FightData {
  double t = 0;          // battle time in seconds, rounded to 2 decimals
  std::int64_t hp = 0;   // the hero's hit points
  std::int32_t rid = 0;  // round id
  std::int32_t km = 0;   // monsters killed in that round

  bool operator==(const FightData&) const = default;
};

struct PlayerMatchRecord : WebDataBase {
  std::string matchId;
  std::string userId;
  // Left to the server. Kept as the ISO text the writer produces; the minimum date-time
  // until the server fills it.
  std::string recordDateTime = "0001-01-01T00:00:00";
  std::string userIp;
  std::string nickname;
  std::int32_t cid = 0;
  std::int32_t matchStage = 0;
  std::vector<std::string> eq;  // each worn piece's own JSON text
  std::vector<FightData> fd;
  std::map<std::int32_t, std::int32_t> rc;
  bool isVictory = false;
  std::int32_t tl = 0;
  std::int32_t mp = 0;
  std::int64_t ft = 0;
  std::int32_t pl = 0;
  std::int32_t ps = 0;
  std::int32_t cc = 0;
  std::vector<std::int32_t> psk;
  std::map<std::int32_t, std::map<std::int32_t, std::int64_t>> skd;
  std::string lockString;

  bool operator==(const PlayerMatchRecord&) const = default;
};

// Compact JSON, members in declaration order; map keys as decimal texts.
std::string FightDataToJson(const FightData& f);
bool FightDataFromJson(std::string_view json, FightData& out, std::string* error);
// `excluded` names members left out of the text (the upload leaves the server's own out).
std::string PlayerMatchRecordToJson(const PlayerMatchRecord& r, const std::vector<std::string>& excluded = {});
// Members are matched by name; unknown members are ignored, missing ones keep their
// defaults, a null text or list reads as empty. False with `error` for text that is not such
// a record (not JSON, a member of the wrong type, a map key that is not a whole number); `out`
// is then unchanged.
bool PlayerMatchRecordFromJson(std::string_view json, PlayerMatchRecord& out, std::string* error);
