// The request and reply records of the game server's form endpoint, other than the match
// record (PlayerMatchRecord.h). The game writes the requests and reads the replies, the server
// the reverse, so both sides take the member names and value forms from here.
#pragma once

#include "QuillCommonDll/WebDataBase.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// What a form post asks for; its number travels as the `requestType` field.
enum class enRequestType : unsigned char {
  UploadPlayerMatchRecord = 0,
  GetMatchCompetitorData = 1,
  GetRankData = 2,
  ChangePlayerCityId = 3,
  NewPlayerAnalytics = 4,
};

// The protocol number every request carries as its `version` field.
inline constexpr int kWebProtocolVersion = 13;

// Asks for an opponent's recorded run at a match stage. With nothing worn the stages are
// INT32_MAX and INT32_MIN (the empty minimum and maximum).
struct GetCompetitorData : WebDataBase {
  std::string userId;
  std::int32_t matchStage = 0;
  std::int32_t minEquipStage = 0;
  std::int32_t maxEquipStage = 0;
  bool operator==(const GetCompetitorData&) const = default;
};

struct GetRankData : WebDataBase {
  std::string userId;
  bool operator==(const GetRankData&) const = default;
};

struct CityRankResponseItem : WebDataBase {
  std::int32_t cid = 0;
  std::int32_t score = 0;
  bool operator==(const CityRankResponseItem&) const = default;
};

struct PlayerRankResponseItem : CityRankResponseItem {
  std::string userId;
  std::string name;
  bool operator==(const PlayerRankResponseItem&) const = default;
};

struct RankResponse : WebDataBase {
  std::vector<PlayerRankResponseItem> pRankList;                // today's places, best first
  std::map<std::int32_t, CityRankResponseItem> cityRankScores;  // country id -> today's score
  std::int32_t pScore = 0;
  std::int32_t pRank = 0;  // 0 or less: unranked today
  std::string yd;          // the previous day, the key of its reward claim
  std::int32_t yr = 0;     // place on the previous day; 0 or less: none
  bool operator==(const RankResponse&) const = default;
};

// Sets the player's country and nickname (note the capital N, unlike the match record).
struct ChangePlayerCityRequestData : WebDataBase {
  std::string userId;
  std::int32_t cid = 0;
  std::string nickName;
  bool operator==(const ChangePlayerCityRequestData&) const = default;
};

enum class enAnalyticsType : unsigned char {
  EnterGame = 0,
  StartGameLevel = 1,
  EndGameLevel = 2,
  StartMatch = 3,
  EndMatch = 4,
  StartTrial = 5,
  EndTrial = 6,
  OpenEquipmentPanel = 7,
  OpenPetPanel = 9,
  OpenMatchPanel = 10,
  OpenRankPanel = 11,
  QuitGame = 12,
  ShowRewardAd = 13,
  DoUserReward = 14,
  DoNoUserReward = 15,
  StartGameLevelRound = 17,
};
inline constexpr int kMaxAnalyticsType = 17;

// The part every analytics event carries.
struct NewPlayerAnalytics : WebDataBase {
  enAnalyticsType analyticsType = enAnalyticsType::EnterGame;
  std::string userId;
  std::int64_t ft = 0;        // the install's first-open time, game-clock seconds
  std::string channelId;      // the channel's name, e.g. "GooglePlay"
  std::string version;        // the app's version text, not the protocol number
  std::uint8_t sysl = 0;      // device language code
  std::uint8_t setl = 0;      // language chosen in the settings
  bool operator==(const NewPlayerAnalytics&) const = default;
};

struct StartGameLevelAnalytics : NewPlayerAnalytics {
  std::int32_t levelId = 0;
  std::vector<std::string> eq;  // each worn piece's own JSON text, in equipment-list order
  bool operator==(const StartGameLevelAnalytics&) const = default;
};

struct StartGameLevelRoundAnalytics : NewPlayerAnalytics {
  std::int32_t levelId = 0;
  std::int32_t rid = 0;
  std::int32_t sc = 0;  // skill score: the sum of 2^(level-1) over the chosen skills
  bool operator==(const StartGameLevelRoundAnalytics&) const = default;
};

struct EndGameLevelAnalytics : NewPlayerAnalytics {
  std::int32_t levelId = 0;
  std::int32_t endRoundId = 0;
  bool isVectory = false;
  bool isFe = false;  // forced end
  bool isCe = false;  // the run failed the integrity check
  bool operator==(const EndGameLevelAnalytics&) const = default;
};

struct StartMatchAnalytics : NewPlayerAnalytics {
  std::int32_t matchStage = 0;
  std::vector<std::string> eq;
  bool operator==(const StartMatchAnalytics&) const = default;
};

struct EndMatchAnalytics : NewPlayerAnalytics {
  std::int32_t matchStage = 0;
  std::int32_t endRoundId = 0;
  bool isVectory = false;
  bool isForcedEnd = false;
  bool operator==(const EndMatchAnalytics&) const = default;
};

struct StartTrialAnalytics : NewPlayerAnalytics {
  std::vector<std::string> eq;
  bool operator==(const StartTrialAnalytics&) const = default;
};

struct EndTrialAnalytics : NewPlayerAnalytics {
  std::int32_t endRoundId = 0;
  bool isForcedEnd = false;
  bool operator==(const EndTrialAnalytics&) const = default;
};

// Any analytics event, of the record its type uses.
using AnyAnalytics = std::variant<NewPlayerAnalytics, StartGameLevelAnalytics, StartGameLevelRoundAnalytics,
                                  EndGameLevelAnalytics, StartMatchAnalytics, EndMatchAnalytics,
                                  StartTrialAnalytics, EndTrialAnalytics>;
// An empty record of the kind `type` uses, with its type set.
AnyAnalytics MakeAnalytics(enAnalyticsType type);
const NewPlayerAnalytics& AnalyticsCommon(const AnyAnalytics& event);
NewPlayerAnalytics& AnalyticsCommon(AnyAnalytics& event);

// Compact JSON of a record: its own members first (a derived record's after its base's),
// `requestOrResponseType` last; maps keyed by decimal texts.
std::string WebRecordToJson(const GetCompetitorData& r);
std::string WebRecordToJson(const GetRankData& r);
std::string WebRecordToJson(const CityRankResponseItem& r);
std::string WebRecordToJson(const PlayerRankResponseItem& r);
std::string WebRecordToJson(const RankResponse& r);
std::string WebRecordToJson(const ChangePlayerCityRequestData& r);
std::string WebRecordToJson(const AnyAnalytics& r);

// Members are matched by name; unknown ones are ignored, missing ones keep their defaults, a
// null text or list reads as empty. False with `error` (naming the member) for text that is not
// such a record; `out` is then unchanged. Analytics booleans also read from 0 and 1.
bool WebRecordFromJson(std::string_view json, GetCompetitorData& out, std::string* error);
bool WebRecordFromJson(std::string_view json, GetRankData& out, std::string* error);
bool WebRecordFromJson(std::string_view json, CityRankResponseItem& out, std::string* error);
bool WebRecordFromJson(std::string_view json, PlayerRankResponseItem& out, std::string* error);
bool WebRecordFromJson(std::string_view json, RankResponse& out, std::string* error);
bool WebRecordFromJson(std::string_view json, ChangePlayerCityRequestData& out, std::string* error);
// Reads `analyticsType` first (0..17, refusing the numbers no event uses) and then the record
// that type uses.
bool WebRecordFromJson(std::string_view json, AnyAnalytics& out, std::string* error);
