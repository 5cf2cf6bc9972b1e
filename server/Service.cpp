/*
 * Answers the game's requests: time and configuration on the spot, signed game requests through
 * shared checks that end in a method for each type. Those methods validate their own fields, apply
 * the player's rate limit, queue their writes and reply once these are committed. Opponents and
 * scores are linked through the store: Competitor records the run it hands out, and the judge
 * built in Upload reads those records when the match comes back. Runs ready to serve are cached in
 * shards, each under its own lock, because handlers run on several threads at once.
 */
#include "server/Service.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <random>

#include "QuillCommonDll/PlayerMatchRecord.h"
#include "QuillCommonDll/WebEquipment.h"
#include "QuillCommonDll/WebRequests.h"
#include "QuillCommonDll/WebSigning.h"
#include "server/Form.h"
#include "server/GameDays.h"
#include "server/Validation.h"

namespace ringfall::server {

namespace {

constexpr std::int64_t kHourMs = 3600 * 1000;
// How far back an opponent handed to a player still counts when that player's upload is judged.
constexpr std::int64_t kIssueWindowMs = 6 * kHourMs;
constexpr std::int64_t kPoolWindowMs = 14 * 24 * kHourMs;
constexpr int kRankListSize = 100;
constexpr int kRecentOpponents = 10;
// The total for the cache; each shard evicts at its equal share of it.
constexpr std::size_t kServedCacheBytes = 64 << 20;

// A refusal the client must not retry: it shows its network dialog where it waits for an answer
// and drops the request otherwise.
OutgoingReply Refusal(const char* why) {
  // The reason goes to the log only; the client gets a reply left at its defaults.
  std::clog << "refused: " << why << '\n';
  return OutgoingReply{};
}

// A passing condition (storage, load, a limit): the upload's retry dialog is the right answer.
OutgoingReply Transient(int status) {
  OutgoingReply r;
  r.status = status;
  return r;
}

// Accepts the whole text or nothing: from_chars stops at the first character it cannot use, so
// "12a" fails the end test, and a number beyond int sets ec. After false, out may still hold a
// parsed prefix such as 12.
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
  // Built up from a blank record instead of clearing a copy, so a member added to the record later
  // stays unshared until it is copied here.
  PlayerMatchRecord r;
  r.matchId = stored.matchId;
  r.nickname = stored.nickname;
  r.cid = stored.cid;
  r.matchStage = stage;
  for (const std::string& text : stored.eq) {
    WebEquipment e;
    // Equipment that does not parse is dropped, and the rest is written anew from the parsed form,
    // so the uploader's own text is not passed on.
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

OutgoingReply Signed(const std::string& json, const std::string& key) {
  OutgoingReply r;
  r.body = quill::SignedReplyBody(json, key);
  return r;
}

OutgoingReply Ack(const std::string& key) { return Signed(WebDataBaseToJson(WebDataBase{}), key); }

std::size_t Pick(std::size_t count) {
  // One generator for each thread, so draws need no lock. The count must be at least 1, because
  // count - 1 would wrap around for 0.
  thread_local std::mt19937_64 random{std::random_device{}()};
  return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
}

// The writes one request makes, queued in order and answered when the last is committed: the
// success reply when every one of them went through, else 503 for a retry.
class Writes {
 public:
  Writes(Service::Reply reply, OutgoingReply success)
      : state_(std::make_shared<State>(State{std::move(reply), std::move(success)})) {}
  // A write before the last.
  Store::Done<bool> Step() const {
    // Records a failure without answering, so the client still hears once, from the last write.
    return [s = state_](bool ok) {
      if (!ok) s->failed = true;
    };
  }
  // The last write: its completion answers.
  Store::Done<bool> Last() const {
    // Use it once, on the write queued last: it moves the reply out, and failed is complete only
    // after the earlier steps have reported.
    return [s = state_](bool ok) { s->reply(ok && !s->failed ? std::move(s->success) : Transient(503)); };
  }

 private:
  struct State {
    Service::Reply reply;
    OutgoingReply success;
    bool failed = false;  // completions come in queue order, one after another
  };
  // The callbacks share ownership, since they may run after the request's method has returned and
  // its Writes object is gone.
  std::shared_ptr<State> state_;
};

}  // namespace

// A type without a configured limit is not held back. The key joins id and type, so a player's
// uploads do not use up its ranking requests. RefundUser must build the same key, or the token
// goes back to the wrong bucket.
bool Service::UserAllowed(const std::string& userId, int type) {
  auto it = config_.perUserByType.find(type);
  if (it == config_.perUserByType.end()) return true;
  return limiter_.Allow(userId + "/" + std::to_string(type), it->second);
}

void Service::RefundUser(const std::string& userId, int type) {
  auto it = config_.perUserByType.find(type);
  if (it != config_.perUserByType.end()) limiter_.Refund(userId + "/" + std::to_string(type), it->second);
}

// Routes on the path without its query. The plain endpoints reply before this returns, while
// /GameAnalysis.aspx passes the completion on and may be answered later from another thread. The
// address limit applies to that path alone.
void Service::Handle(const IncomingRequest& request, std::int64_t nowMs, Reply reply) {
  const std::string_view path = Path(request.target);
  if (path == "/GameAnalysis.aspx") {
    if (request.method != "POST") {
      OutgoingReply r = Transient(405);
      r.allow = "POST";
      return reply(std::move(r));
    }
    // Taken before the form is decoded, so an address over its limit costs little work. The "ip/"
    // prefix tells these keys from the players' keys in the same limiter.
    if (!limiter_.Allow("ip/" + request.peer, config_.perAddress)) return reply(Transient(429));
    return GameAnalysis(request, nowMs, std::move(reply));
  }
  const bool known = path == "/GetServerTime.aspx" || path == "/checktime" || path == "/ServerConfig.txt" ||
                     path == "/ping";
  OutgoingReply r;
  // Tested before the method, so a POST to an unknown path gets 404 and not 405.
  if (!known) {
    r.status = 404;
  } else if (request.method != "GET" && request.method != "HEAD") {
    r = Transient(405);
    r.allow = "GET, HEAD";
  } else if (path == "/GetServerTime.aspx") {
    // The game takes this value as UTC+8 wall-clock seconds and adds nothing.
    r.body = "t=" + std::to_string(nowMs / 1000 + kUtc8OffsetSeconds);
  } else if (path == "/checktime" && Query(request.target).find("otype=xml") != std::string_view::npos) {
    // The public service's form: plain UTC seconds, to which the game adds the 8 hours.
    r.contentType = "text/xml; charset=utf-8";
    r.body = "<root><t>" + std::to_string(nowMs / 1000) + "</t></root>";
  } else if (path == "/ServerConfig.txt") {
    r.cacheControl = "max-age=60";
    r.body = config_.serverConfigText;
  } else if (path == "/ping") {
    r.status = 204;
  } else {
    // Reached by /checktime when its query lacks otype=xml, the one form it is answered in.
    r.status = 404;
  }
  reply(std::move(r));
}

// The checks run in a fixed order: form, numbers, key for the version, check value, nesting depth,
// minimum version. The methods it dispatches to rely on this, parsing data without testing the
// check value again.
void Service::GameAnalysis(const IncomingRequest& request, std::int64_t nowMs, Reply reply) {
  // A prefix test, so a parameter such as a charset may follow the type.
  if (request.contentType.rfind("application/x-www-form-urlencoded", 0) != 0) return reply(Refusal("not a form"));
  const auto pairs = DecodeForm(request.body);
  if (!pairs) return reply(Refusal("broken form escape"));
  static constexpr const char* kFields[] = {"requestType", "version", "Signature", "data", "check"};
  std::string values[5];
  bool seen[5] = {};
  for (const auto& [name, value] : *pairs) {
    for (int i = 0; i < 5; ++i) {
      // Fields with other names are ignored, but a known one may come once only, so there is no
      // doubt which value the check covers.
      if (name != kFields[i]) continue;
      if (seen[i]) return reply(Refusal("repeated field"));
      seen[i] = true;
      values[i] = value;
    }
  }
  if (!std::all_of(std::begin(seen), std::end(seen), [](bool b) { return b; }))
    return reply(Refusal("missing field"));
  const std::string& rt = values[0];
  const std::string& versionText = values[1];
  const std::string& signature = values[2];
  const std::string& data = values[3];
  const std::string& check = values[4];

  int type = -1, version = 0;
  // The range test also bounds the cast to enRequestType further down.
  if (!ParseInt(rt, type) || type < 0 || type > 4) return reply(Refusal("unknown request type"));
  if (!ParseInt(versionText, version)) return reply(Refusal("version is not a number"));
  const auto key = config_.signKeys.find(version);
  if (key == config_.signKeys.end()) return reply(Refusal("no key for this version"));
  // Computed over the texts as they arrived and not the parsed numbers, so "01" and "1" are
  // different input here. The comparison's time does not show where the two first differ.
  if (!quill::ConstantTimeEquals(check, quill::RequestCheck(rt, versionText, signature, data, key->second)))
    return reply(Refusal("bad check"));
  // Replies are signed with the requester's version's key.
  const Caller caller{key->second, signature.substr(0, 128)};
  // Measured on the raw text, before a record parser sees it.
  if (DeeperThan(data, kMaxJsonDepth)) return reply(Refusal("data nested too deeply"));

  // This comes after the key lookup because the update notice is signed too: an outdated version
  // must keep its entry in signKeys to be told to update, otherwise it is refused above.
  if (version < config_.minProtocolVersion) {
    NeedUpdateVersionResponse update;
    update.requestOrResponseType = 1;
    update.updateLogString = config_.updateLog;
    return reply(Signed(NeedUpdateVersionResponseToJson(update), caller.key));
  }
  switch (static_cast<enRequestType>(type)) {
    case enRequestType::UploadPlayerMatchRecord:
      return Upload(caller, data, version, request.peer, nowMs, std::move(reply));
    case enRequestType::GetMatchCompetitorData: return Competitor(caller, data, version, nowMs, std::move(reply));
    case enRequestType::GetRankData: return Rank(caller, data, nowMs, std::move(reply));
    case enRequestType::ChangePlayerCityId: return Country(caller, data, nowMs, std::move(reply));
    case enRequestType::NewPlayerAnalytics: return Analytics(caller, data, nowMs, std::move(reply));
  }
  reply(Refusal("unknown request type"));
}

// Splits the work in two. What the run shows by itself is judged here; what depends on opponents
// is left to judge.decide, which the store calls with the issues it holds. The reply waits for the
// store's result, except for refusals and players over their limit.
void Service::Upload(const Caller& caller, const std::string& data, int version, const std::string& peer,
                     std::int64_t nowMs, Reply reply) {
  PlayerMatchRecord r;
  std::string error;
  if (!PlayerMatchRecordFromJson(data, r, &error)) return reply(Refusal("upload is not a match record"));
  const UploadVerdict verdict = JudgeUpload(r, config_.countryCount);
  if (verdict.refused) return reply(Refusal(verdict.why.c_str()));
  // A retry after a lost answer carries the same run: it is already safe, say so, over the
  // limit too. Under the limit the store tells a repeat, and its token is given back.
  if (!UserAllowed(r.userId, 0))
    return reply(store_.HasUpload(r.userId, r.matchId) ? Ack(caller.key) : Transient(429));

  // The server's own members, whatever a retry sent in them.
  r.recordDateTime = Utc8IsoText(nowMs);
  r.userIp = peer;
  r.lockString = verdict.lockString;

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
  row.day = DayId(nowMs);
  row.recordJson = PlayerMatchRecordToJson(r);
  row.signature = caller.signature;
  // Starts true for a run that arrives unlocked; the judge below may still turn it off.
  row.updatePlayer = r.lockString.empty();
  row.nickname = r.nickname;

  UploadJudge judge;
  // A run that may be served is ready to hand out the moment it is stored.
  std::shared_ptr<const ServedRun> servable;
  // The judge and the completion are separate callbacks that may outlive this call, so the verdict
  // passes between them through this shared flag.
  auto lockedByJudge = std::make_shared<bool>(false);
  if (r.lockString.empty()) {
    const PlayerMatchRecord served = Served(r, r.matchStage);
    servable = std::make_shared<const ServedRun>(
        ServedRun{PlayerMatchRecordToJson(served), {served.matchId, served.fd.back().t, served.fd.back().hp}});
    // What the run scores depends on the opponents handed to its sender, which the store
    // knows in order with this upload; everything else is settled here.
    judge.issuesSinceMs = nowMs - kIssueWindowMs;
    // Copied out, because decide may run after r is gone.
    const FightData own = r.fd.back();
    const bool isVictory = r.isVictory;
    const int stage = r.matchStage;
    std::string lockedJson;
    // The locked form is written up front, so decide only has to swap the text in. Row took its
    // own copies earlier, so changing r here does not lock it.
    if (isVictory) {
      r.lockString = "victory";
      lockedJson = PlayerMatchRecordToJson(r);
    }
    judge.decide = [own, isVictory, stage, lockedJson = std::move(lockedJson), lockedByJudge](
                       UploadRow& row, const std::vector<IssueRow>& issues) {
      const bool finished = own.hp > 0;
      // Beating one of the opponents handed out is enough. An opponent whose health ran out is
      // beaten; one still standing at 75.50 is beaten by a run of 70.25, as 7550 > 7025. Equal
      // times go to the sender if it claims victory.
      const bool beaten = std::any_of(issues.begin(), issues.end(), [&](const IssueRow& o) {
        const long long theirs = Centiseconds(o.opponentLastT), mine = Centiseconds(own.t);
        return o.opponentLastHp <= 0 || theirs > mine || (theirs == mine && isVictory);
      });
      // Points are set here only for a finished victory over an opponent on record. A defeat, or a
      // victory with no opponent on record, leaves the row as it was: unlocked and with no points
      // added.
      if (isVictory && finished && beaten) {
        // Stage 1 gives 10 points and stage 20 gives 29.
        row.points = stage + 9;
      } else if (isVictory && !issues.empty()) {
        // Claims a win over every opponent it was handed, none of which it beat.
        row.lockString = "victory";
        row.recordJson = lockedJson;
        row.updatePlayer = false;
        *lockedByJudge = true;
        std::clog << "kept, not scored: " << row.matchId << " (victory)\n";
      }
    };
  } else {
    std::clog << "kept, not scored: " << r.matchId << " (" << r.lockString << ")\n";
  }
  store_.AddUpload(std::move(row), config_.dailyVictoryCap, std::move(judge),
                   [this, userId = r.userId, servable = std::move(servable), lockedByJudge, reply = std::move(reply),
                    ack = Ack(caller.key)](Store::UploadResult result) mutable {
                     // A repeat gets its token back and then the same acknowledgement as a new
                     // run, so a client that missed the first answer can stop resending.
                     if (result.insert == Store::Insert::Duplicate) RefundUser(userId, 0);
                     // The cache is keyed by row id, so the run goes in only once a new row
                     // exists, and not if the judge locked it.
                     if (result.insert == Store::Insert::Stored && servable && !*lockedByJudge)
                       RememberServed(result.id, std::move(servable));
                     reply(result.insert == Store::Insert::Failed ? Transient(503) : std::move(ack));
                   });
}

void Service::RememberServed(std::int64_t id, std::shared_ptr<const ServedRun> run) {
  ServedShard& shard = served_[static_cast<std::size_t>(id) % kServedShards];
  std::lock_guard lock(shard.mutex);
  // Two threads may prepare the same run at once. The first stays, and leaving here keeps order
  // and bytes from counting it twice.
  if (!shard.runs.emplace(id, run).second) return;
  shard.order.push_back(id);
  shard.bytes += run->json.size();
  // Evicts the earliest added first; a read does not renew an entry. The newest always stays, even
  // when it alone exceeds the share. A request still holding an evicted run keeps it alive through
  // its shared_ptr.
  while (shard.bytes > kServedCacheBytes / kServedShards && shard.order.size() > 1) {
    const auto old = shard.runs.find(shard.order.front());
    shard.bytes -= old->second->json.size();
    shard.runs.erase(old);
    shard.order.pop_front();
  }
}

std::shared_ptr<const Service::ServedRun> Service::ServedFor(std::int64_t id, int stage) {
  ServedShard& shard = served_[static_cast<std::size_t>(id) % kServedShards];
  {
    std::lock_guard lock(shard.mutex);
    if (auto it = shard.runs.find(id); it != shard.runs.end()) return it->second;
  }
  PlayerMatchRecord stored;
  const std::optional<std::string> text = store_.UploadRecord(id);
  if (!text || !PlayerMatchRecordFromJson(*text, stored, nullptr)) return nullptr;
  const PlayerMatchRecord served = Served(stored, stage);
  if (served.fd.size() < 2) return nullptr;
  auto run = std::make_shared<const ServedRun>(
      ServedRun{PlayerMatchRecordToJson(served), {served.matchId, served.fd.back().t, served.fd.back().hp}});
  RememberServed(id, run);
  return run;
}

void Service::Competitor(const Caller& caller, const std::string& data, int version, std::int64_t nowMs,
                         Reply reply) {
  GetCompetitorData q;
  std::string error;
  if (!WebRecordFromJson(data, q, &error)) return reply(Refusal("competitor request unreadable"));
  if (!IsId(q.userId)) return reply(Refusal("userId is not an id"));
  if (q.matchStage < 1 || q.matchStage > kMaxMatchStage) return reply(Refusal("matchStage out of range"));
  // Taken after the fields are checked, so a malformed request costs the player no token.
  if (!UserAllowed(q.userId, 1)) return reply(Transient(429));
  // Nothing worn arrives as an empty range; judge by the stage itself.
  int lo = q.minEquipStage, hi = q.maxEquipStage;
  // A range of 1 to 0 asked for at stage 12 becomes 12 to 12, and the search widens from there.
  if (lo > hi) lo = hi = q.matchStage;

  const std::vector<std::string> recent = store_.LastIssuedMatchIds(q.userId, kRecentOpponents);
  const std::optional<std::int64_t> chosen =
      store_.ChooseOpponent(q.matchStage, version, q.userId, nowMs - kPoolWindowMs, lo, hi, recent, Pick);
  std::shared_ptr<const ServedRun> served = chosen ? ServedFor(*chosen, q.matchStage) : nullptr;
  if (!served) {
    // Built for each request and left out of the cache, whose keys are ids of stored rows.
    const PlayerMatchRecord bot = Bot(q.matchStage, nowMs);
    served = std::make_shared<const ServedRun>(
        ServedRun{PlayerMatchRecordToJson(bot), {bot.matchId, bot.fd.back().t, bot.fd.back().hp}});
  }
  // Answered once the opponent handed out is committed: the upload of the match it starts is
  // judged against it.
  const Writes writes(std::move(reply), Signed(served->json, caller.key));
  store_.TouchPlayer(q.userId, nowMs, caller.signature, writes.Step());
  // The issue must take Last: it is the write the later upload is judged by, so the opponent is
  // not sent before it is committed.
  store_.AddIssue(q.userId, q.matchStage, served->issue, nowMs, writes.Last());
}

void Service::Rank(const Caller& caller, const std::string& data, std::int64_t nowMs, Reply reply) {
  GetRankData q;
  std::string error;
  if (!WebRecordFromJson(data, q, &error)) return reply(Refusal("rank request unreadable"));
  if (!IsId(q.userId)) return reply(Refusal("userId is not an id"));
  if (!UserAllowed(q.userId, 2)) return reply(Transient(429));
  const std::string today = DayId(nowMs);
  RankResponse ranks;
  // The substitute id given to other players is a digest over the key, the day and the real id, so
  // it stays the same through one day and changes with the next.
  for (const ScoreRow& row : store_.DayTable(today, kRankListSize)) {
    PlayerRankResponseItem item;
    item.cid = row.cid;
    item.score = row.score;
    // Only the asker's own row carries a real id; the others get one that leads nowhere.
    item.userId = row.userId == q.userId ? row.userId : quill::Md5Upper(caller.key + "/" + today + "/" + row.userId);
    item.name = row.nickname;
    ranks.pRankList.push_back(std::move(item));
  }
  for (const auto& [cid, score] : store_.CountryScores(today)) {
    CityRankResponseItem item;
    item.cid = cid;
    item.score = score;
    ranks.cityRankScores[cid] = item;
  }
  // Fills in the asker's score as well as the place; yesterday's call below passes null because
  // only the place is sent.
  ranks.pRank = store_.PlaceOf(today, q.userId, &ranks.pScore);
  ranks.yd = PreviousDayId(nowMs);
  ranks.yr = store_.PlaceOf(ranks.yd, q.userId, nullptr);
  // The tables are read by now, so the reply can be signed here; it then waits for the player's
  // own update alone.
  const Writes writes(std::move(reply), Signed(WebRecordToJson(ranks), caller.key));
  store_.TouchPlayer(q.userId, nowMs, caller.signature, writes.Last());
}

// Country and nickname are judged separately: an unacceptable one is skipped while the other is
// stored, and the request is acknowledged even when neither is.
void Service::Country(const Caller& caller, const std::string& data, std::int64_t nowMs, Reply reply) {
  ChangePlayerCityRequestData q;
  std::string error;
  if (!WebRecordFromJson(data, q, &error)) return reply(Refusal("country request unreadable"));
  if (!IsId(q.userId)) return reply(Refusal("userId is not an id"));
  if (!UserAllowed(q.userId, 3)) return reply(Transient(429));
  const bool country = q.cid >= 0 && q.cid < config_.countryCount;
  const bool nickname = IsNickname(q.nickName);
  if (!nickname) std::clog << "nickname refused for " << q.userId << '\n';
  const Writes writes(std::move(reply), Ack(caller.key));
  // Last must go to whichever write is queued last, so the reply is sent exactly once. With both
  // values the nickname takes it, with the country alone SetCountry does, and with neither this
  // call answers by itself.
  store_.TouchPlayer(q.userId, nowMs, caller.signature, country || nickname ? writes.Step() : writes.Last());
  if (country) store_.SetCountry(q.userId, q.cid, nickname ? writes.Step() : writes.Last());
  if (nickname) store_.SetNickname(q.userId, q.nickName, writes.Last());
}

void Service::Analytics(const Caller& caller, const std::string& data, std::int64_t nowMs, Reply reply) {
  AnyAnalytics event;
  std::string error;
  if (!WebRecordFromJson(data, event, &error)) return reply(Refusal("analytics event unreadable"));
  // The checks below use the members common to all event types, so a new type passes through them
  // without a branch of its own.
  const NewPlayerAnalytics& common = AnalyticsCommon(event);
  if (!IsId(common.userId)) return reply(Refusal("userId is not an id"));
  if (common.version.size() > 32) return reply(Refusal("app version too long"));
  if (!IsChannelName(common.channelId)) return reply(Refusal("unknown channel"));
  if (!UserAllowed(common.userId, 4)) return reply(Transient(429));
  const Writes writes(std::move(reply), Ack(caller.key));
  store_.TouchPlayer(common.userId, nowMs, caller.signature, writes.Step());
  // The event is stored as written anew from its parsed form, not as the text that was received.
  store_.AddAnalytics(nowMs, common.userId, static_cast<int>(common.analyticsType), common.version, common.channelId,
                      WebRecordToJson(event), writes.Last());
}

}  // namespace ringfall::server
