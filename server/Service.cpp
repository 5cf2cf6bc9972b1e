#include "server/Service.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <iostream>

#include "QuillCommonDll/PlayerMatchRecord.h"
#include "QuillCommonDll/WebEquipment.h"
#include "QuillCommonDll/WebRequests.h"
#include "QuillCommonDll/WebSigning.h"
#include "server/Form.h"
#include "server/GameDays.h"
#include "server/Validation.h"

namespace ringfall::server {

thread_local std::string Service::replyKey_;
thread_local std::string Service::signature_;

namespace {

constexpr std::int64_t kHourMs = 3600 * 1000;
constexpr std::int64_t kIssueWindowMs = 6 * kHourMs;
constexpr std::int64_t kPoolWindowMs = 14 * 24 * kHourMs;
constexpr int kRankListSize = 100;
constexpr int kRecentOpponents = 10;

// A refusal the client must not retry: it shows its network dialog where it waits for an answer
// and drops the request otherwise.
OutgoingReply Refusal(const char* why) {
  std::clog << "refused: " << why << '\n';
  return OutgoingReply{};
}

// A passing condition (storage, load, a limit): the upload's retry dialog is the right answer.
OutgoingReply Transient(int status) {
  OutgoingReply r;
  r.status = status;
  return r;
}

bool ParseInt(std::string_view text, int& out) {
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return !text.empty() && ec == std::errc() && p == text.data() + text.size();
}

long long Centiseconds(double t) { return std::llround(t * 100); }

std::string_view Path(std::string_view target) { return target.substr(0, target.find('?')); }

std::string_view Query(std::string_view target) {
  const auto q = target.find('?');
  return q == std::string_view::npos ? std::string_view{} : target.substr(q + 1);
}

// The run another player is handed: what the game reads of an opponent, with the uploader's
// id, address and all they did not need to share left blank.
PlayerMatchRecord Served(const PlayerMatchRecord& stored, int stage) {
  PlayerMatchRecord r;
  r.matchId = stored.matchId;
  r.nickname = stored.nickname;
  r.cid = stored.cid;
  r.matchStage = stage;
  for (const std::string& text : stored.eq) {
    WebEquipment e;
    if (WebEquipmentFromJson(text, e, nullptr)) r.eq.push_back(WebEquipmentToJson(e));
  }
  r.fd = stored.fd;
  r.isVictory = stored.isVictory;
  r.recordDateTime = stored.recordDateTime;
  return r;
}

// A stand-in for an empty pool: it falls in its fourth round, so a finished run beats it.
PlayerMatchRecord Bot(int stage, std::int64_t nowMs) {
  PlayerMatchRecord r;
  r.matchId = quill::Md5Upper("ringfall-bot/" + std::to_string(stage) + "/" + DayId(nowMs));
  r.nickname = "Sparring\xC2\xA0" "Ring";
  r.cid = 0;
  r.matchStage = stage;
  const std::int64_t hp = 90;
  const double end = 60.0 + 6.0 * stage;
  r.fd = {{0, hp, 0, 0}, {end * 0.25, hp, 1, 0}, {end * 0.5, hp * 2 / 3, 2, 0}, {end * 0.75, hp / 3, 3, 0},
          {end, 0, 3, 0}};
  return r;
}

}  // namespace

OutgoingReply Service::Signed(const std::string& json) const {
  OutgoingReply r;
  r.body = quill::SignedReplyBody(json, replyKey_);
  return r;
}

OutgoingReply Service::Ack() const { return Signed(WebDataBaseToJson(WebDataBase{})); }

bool Service::UserAllowed(const std::string& userId, int type) {
  auto it = config_.perUserByType.find(type);
  if (it == config_.perUserByType.end()) return true;
  return limiter_.Allow(userId + "/" + std::to_string(type), it->second);
}

std::size_t Service::Pick(std::size_t count) {
  std::lock_guard lock(randomMutex_);
  return std::uniform_int_distribution<std::size_t>(0, count - 1)(random_);
}

OutgoingReply Service::Handle(const IncomingRequest& request, std::int64_t nowMs) {
  const std::string_view path = Path(request.target);
  if (path == "/GameAnalysis.aspx") {
    if (request.method != "POST") {
      OutgoingReply r = Transient(405);
      r.allow = "POST";
      return r;
    }
    if (!limiter_.Allow("ip/" + request.peer, config_.perAddress)) return Transient(429);
    return GameAnalysis(request, nowMs);
  }
  const bool known = path == "/GetServerTime.aspx" || path == "/checktime" || path == "/ServerConfig.txt" ||
                     path == "/ping";
  if (!known) {
    OutgoingReply r;
    r.status = 404;
    return r;
  }
  if (request.method != "GET" && request.method != "HEAD") {
    OutgoingReply r = Transient(405);
    r.allow = "GET, HEAD";
    return r;
  }
  if (path == "/GetServerTime.aspx") {
    // The game takes this value as UTC+8 wall-clock seconds and adds nothing.
    OutgoingReply r;
    r.body = "t=" + std::to_string(nowMs / 1000 + kUtc8OffsetSeconds);
    return r;
  }
  if (path == "/checktime" && Query(request.target).find("otype=xml") != std::string_view::npos) {
    // The public service's form: plain UTC seconds, to which the game adds the 8 hours.
    OutgoingReply r;
    r.contentType = "text/xml; charset=utf-8";
    r.body = "<root><t>" + std::to_string(nowMs / 1000) + "</t></root>";
    return r;
  }
  if (path == "/ServerConfig.txt") {
    OutgoingReply r;
    r.cacheControl = "max-age=60";
    r.body = config_.serverConfigText;
    return r;
  }
  if (path == "/ping") {
    OutgoingReply r;
    r.status = 204;
    return r;
  }
  OutgoingReply r;
  r.status = 404;
  return r;
}

OutgoingReply Service::GameAnalysis(const IncomingRequest& request, std::int64_t nowMs) {
  if (request.contentType.rfind("application/x-www-form-urlencoded", 0) != 0) return Refusal("not a form");
  const auto pairs = DecodeForm(request.body);
  if (!pairs) return Refusal("broken form escape");
  static constexpr const char* kFields[] = {"requestType", "version", "Signature", "data", "check"};
  std::string values[5];
  bool seen[5] = {};
  for (const auto& [name, value] : *pairs) {
    for (int i = 0; i < 5; ++i) {
      if (name != kFields[i]) continue;
      if (seen[i]) return Refusal("repeated field");
      seen[i] = true;
      values[i] = value;
    }
  }
  if (!std::all_of(std::begin(seen), std::end(seen), [](bool b) { return b; })) return Refusal("missing field");
  const std::string& rt = values[0];
  const std::string& versionText = values[1];
  const std::string& signature = values[2];
  const std::string& data = values[3];
  const std::string& check = values[4];

  int type = -1, version = 0;
  if (!ParseInt(rt, type) || type < 0 || type > 4) return Refusal("unknown request type");
  if (!ParseInt(versionText, version)) return Refusal("version is not a number");
  const auto key = config_.signKeys.find(version);
  if (key == config_.signKeys.end()) return Refusal("no key for this version");
  if (!quill::ConstantTimeEquals(check, quill::RequestCheck(rt, versionText, signature, data, key->second)))
    return Refusal("bad check");
  replyKey_ = key->second;
  signature_ = signature.substr(0, 128);
  if (DeeperThan(data, kMaxJsonDepth)) return Refusal("data nested too deeply");

  if (version < config_.minProtocolVersion) {
    NeedUpdateVersionResponse update;
    update.requestOrResponseType = 1;
    update.updateLogString = config_.updateLog;
    return Signed(NeedUpdateVersionResponseToJson(update));
  }
  switch (static_cast<enRequestType>(type)) {
    case enRequestType::UploadPlayerMatchRecord: return Upload(data, version, request.peer, nowMs);
    case enRequestType::GetMatchCompetitorData: return Competitor(data, version, nowMs);
    case enRequestType::GetRankData: return Rank(data, nowMs);
    case enRequestType::ChangePlayerCityId: return Country(data, nowMs);
    case enRequestType::NewPlayerAnalytics: return Analytics(data, nowMs);
  }
  return Refusal("unknown request type");
}

OutgoingReply Service::Upload(const std::string& data, int version, const std::string& peer, std::int64_t nowMs) {
  PlayerMatchRecord r;
  std::string error;
  if (!PlayerMatchRecordFromJson(data, r, &error)) return Refusal("upload is not a match record");
  const UploadVerdict verdict = JudgeUpload(r, config_.countryCount);
  if (verdict.refused) return Refusal(verdict.why.c_str());
  // A retry after a lost answer carries the same run: it is already safe, say so.
  if (store_.HasUpload(r.userId, r.matchId)) return Ack();
  if (!UserAllowed(r.userId, 0)) return Transient(429);

  // The server's own members, whatever a retry sent in them.
  r.recordDateTime = Utc8IsoText(nowMs);
  r.userIp = peer;
  r.lockString = verdict.lockString;

  int points = 0;
  if (r.lockString.empty()) {
    const FightData& own = r.fd.back();
    const bool finished = own.hp > 0;
    const auto issues = store_.IssuesSince(r.userId, r.matchStage, nowMs - kIssueWindowMs);
    const bool beaten = std::any_of(issues.begin(), issues.end(), [&](const IssueRow& o) {
      const long long theirs = Centiseconds(o.opponentLastT), mine = Centiseconds(own.t);
      return o.opponentLastHp <= 0 || theirs > mine || (theirs == mine && r.isVictory);
    });
    if (r.isVictory && finished && beaten) {
      points = r.matchStage + 9;
    } else if (r.isVictory && !issues.empty()) {
      // Claims a win over every opponent it was handed, none of which it beat.
      r.lockString = "victory";
    }
  }

  UploadRow row;
  row.userId = r.userId;
  row.matchId = r.matchId;
  row.receivedMs = nowMs;
  row.protocolVersion = version;
  row.matchStage = r.matchStage;
  row.minEquipStage = verdict.minEquipStage;
  row.maxEquipStage = verdict.maxEquipStage;
  row.cid = r.cid;
  row.userIp = peer;
  row.lockString = r.lockString;
  row.points = points;
  row.day = DayId(nowMs);
  row.recordJson = PlayerMatchRecordToJson(r);
  row.signature = signature_;
  row.updatePlayer = r.lockString.empty();
  row.nickname = r.nickname;
  switch (store_.AddUpload(row, config_.dailyVictoryCap)) {
    case Store::Insert::Failed: return Transient(503);
    case Store::Insert::Duplicate: return Ack();
    case Store::Insert::Stored: break;
  }
  if (!r.lockString.empty()) {
    std::clog << "kept, not scored: " << r.matchId << " (" << r.lockString << ")\n";
  }
  return Ack();
}

OutgoingReply Service::Competitor(const std::string& data, int version, std::int64_t nowMs) {
  GetCompetitorData q;
  std::string error;
  if (!WebRecordFromJson(data, q, &error)) return Refusal("competitor request unreadable");
  if (!IsId(q.userId)) return Refusal("userId is not an id");
  if (q.matchStage < 1 || q.matchStage > kMaxMatchStage) return Refusal("matchStage out of range");
  if (!UserAllowed(q.userId, 1)) return Transient(429);
  if (!store_.TouchPlayer(q.userId, nowMs, signature_)) return Transient(503);
  // Nothing worn arrives as an empty range; judge by the stage itself.
  int lo = q.minEquipStage, hi = q.maxEquipStage;
  if (lo > hi) lo = hi = q.matchStage;

  const std::vector<std::string> recent = store_.LastIssuedMatchIds(q.userId, kRecentOpponents);
  const std::optional<std::int64_t> chosen =
      store_.ChooseOpponent(q.matchStage, version, q.userId, nowMs - kPoolWindowMs, lo, hi, recent,
                            [this](std::size_t count) { return Pick(count); });

  PlayerMatchRecord served;
  bool found = false;
  if (chosen) {
    PlayerMatchRecord stored;
    const std::optional<std::string> text = store_.UploadRecord(*chosen);
    if (text && PlayerMatchRecordFromJson(*text, stored, nullptr)) {
      served = Served(stored, q.matchStage);
      found = served.fd.size() >= 2;
    }
  }
  if (!found) served = Bot(q.matchStage, nowMs);
  IssueRow issue{served.matchId, served.fd.back().t, served.fd.back().hp};
  if (!store_.AddIssue(q.userId, q.matchStage, issue, nowMs)) return Transient(503);
  return Signed(PlayerMatchRecordToJson(served));
}

OutgoingReply Service::Rank(const std::string& data, std::int64_t nowMs) {
  GetRankData q;
  std::string error;
  if (!WebRecordFromJson(data, q, &error)) return Refusal("rank request unreadable");
  if (!IsId(q.userId)) return Refusal("userId is not an id");
  if (!UserAllowed(q.userId, 2)) return Transient(429);
  if (!store_.TouchPlayer(q.userId, nowMs, signature_)) return Transient(503);
  const std::string today = DayId(nowMs);
  RankResponse reply;
  for (const ScoreRow& row : store_.DayTable(today, kRankListSize)) {
    PlayerRankResponseItem item;
    item.cid = row.cid;
    item.score = row.score;
    // Only the asker's own row carries a real id; the others get one that leads nowhere.
    item.userId = row.userId == q.userId ? row.userId : quill::Md5Upper(replyKey_ + "/" + today + "/" + row.userId);
    item.name = row.nickname;
    reply.pRankList.push_back(std::move(item));
  }
  for (const auto& [cid, score] : store_.CountryScores(today)) {
    CityRankResponseItem item;
    item.cid = cid;
    item.score = score;
    reply.cityRankScores[cid] = item;
  }
  reply.pRank = store_.PlaceOf(today, q.userId, &reply.pScore);
  reply.yd = PreviousDayId(nowMs);
  reply.yr = store_.PlaceOf(reply.yd, q.userId, nullptr);
  return Signed(WebRecordToJson(reply));
}

OutgoingReply Service::Country(const std::string& data, std::int64_t nowMs) {
  ChangePlayerCityRequestData q;
  std::string error;
  if (!WebRecordFromJson(data, q, &error)) return Refusal("country request unreadable");
  if (!IsId(q.userId)) return Refusal("userId is not an id");
  if (!UserAllowed(q.userId, 3)) return Transient(429);
  if (!store_.TouchPlayer(q.userId, nowMs, signature_)) return Transient(503);
  if (q.cid >= 0 && q.cid < config_.countryCount && !store_.SetCountry(q.userId, q.cid)) return Transient(503);
  if (IsNickname(q.nickName)) {
    if (!store_.SetNickname(q.userId, q.nickName)) return Transient(503);
  } else {
    std::clog << "nickname refused for " << q.userId << '\n';
  }
  return Ack();
}

OutgoingReply Service::Analytics(const std::string& data, std::int64_t nowMs) {
  AnyAnalytics event;
  std::string error;
  if (!WebRecordFromJson(data, event, &error)) return Refusal("analytics event unreadable");
  const NewPlayerAnalytics& common = AnalyticsCommon(event);
  if (!IsId(common.userId)) return Refusal("userId is not an id");
  if (common.version.size() > 32) return Refusal("app version too long");
  if (!IsChannelName(common.channelId)) return Refusal("unknown channel");
  if (!UserAllowed(common.userId, 4)) return Transient(429);
  if (!store_.TouchPlayer(common.userId, nowMs, signature_)) return Transient(503);
  if (!store_.AddAnalytics(nowMs, common.userId, static_cast<int>(common.analyticsType), common.version,
                           common.channelId, WebRecordToJson(event)))
    return Transient(503);
  return Ack();
}

}  // namespace ringfall::server
