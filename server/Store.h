// What the service needs of its storage, whatever holds it. Writes are queued and answered
// through a completion once committed, so a request waiting for the disk holds no thread;
// reads answer at once and never wait behind a write.
#pragma once

#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ringfall::server {

struct IssueRow {
  std::string opponentMatchId;
  double opponentLastT = 0;
  std::int64_t opponentLastHp = 0;
};

struct UploadRow {
  std::string userId;
  std::string matchId;
  std::int64_t receivedMs = 0;
  int protocolVersion = 0;
  int matchStage = 0;
  int minEquipStage = 0;
  int maxEquipStage = 0;
  int cid = -1;
  std::string userIp;
  std::string lockString;
  int points = 0;
  std::string day;
  std::string recordJson;
  // The sender, noted in the upload's own transaction (first sight creates the player); a run
  // that may be served also sets the player's nickname and country (`cid` when not -1).
  std::string signature;
  bool updatePlayer = false;
  std::string nickname;
};

// Decides an upload's points (and whether it is kept unserved) from the opponents handed to
// its sender at its stage since `issuesSinceMs`. The store calls it in order with the writes
// before it, so an opponent handed out just before the upload is among them.
struct UploadJudge {
  std::int64_t issuesSinceMs = 0;
  std::function<void(UploadRow&, const std::vector<IssueRow>&)> decide;
};

struct ScoreRow {
  std::string userId;
  std::string nickname;
  int cid = -1;
  int score = 0;
};

class Store {
 public:
  template <class T>
  using Done = std::function<void(T)>;
  enum class Insert { Stored, Duplicate, Failed };
  struct UploadResult {
    Insert insert = Insert::Failed;
    std::int64_t id = 0;  // the stored row, when stored
  };

  virtual ~Store() = default;

  // The schema version the file is at after its migrations ran.
  virtual int SchemaVersion() = 0;

  // --- Writes: `done` is called once the write is committed (or failed), on one of the
  // store's own threads or at once on the caller's; it must not block.

  // Notes a request from a player (creating the player on first sight). The last-seen time is
  // kept to the minute: a player seen again within a minute with the same signature costs no write.
  virtual void TouchPlayer(const std::string& userId, std::int64_t nowMs, const std::string& signature,
                           Done<bool> done) = 0;
  virtual void SetCountry(const std::string& userId, int cid, Done<bool> done) = 0;
  virtual void SetNickname(const std::string& userId, const std::string& nickname, Done<bool> done) = 0;
  // Stores the upload and adds its points to its day (for the player, within `dailyCap`
  // counted victories, and for its country). A repeat of (user, match) changes nothing, also
  // when two copies arrive together. `done` is called once the upload is on the disk.
  virtual void AddUpload(UploadRow row, int dailyCap, UploadJudge judge, Done<UploadResult> done) = 0;
  // An opponent handed out; committed without waiting for the disk.
  virtual void AddIssue(const std::string& userId, int stage, const IssueRow& issue, std::int64_t nowMs,
                        Done<bool> done) = 0;
  virtual void AddAnalytics(std::int64_t nowMs, const std::string& userId, int type, const std::string& appVersion,
                            const std::string& channel, const std::string& recordJson, Done<bool> done) = 0;

  // --- Reads: what was committed when they start.

  virtual bool HasUpload(const std::string& userId, const std::string& matchId) = 0;
  virtual std::vector<std::string> LastIssuedMatchIds(const std::string& userId, int count) = 0;
  // An opponent for `asker` at `stage` from the servable runs newer than `sinceMs`: each
  // player's latest, the window over the worn-stage range around [lo, hi] widening until it
  // holds enough, runs in `recent` left out unless that empties it; `pick(n)` draws from
  // 0..n-1. The upload's row, or nothing when there is none.
  virtual std::optional<std::int64_t> ChooseOpponent(int stage, int protocolVersion, const std::string& asker,
                                                     std::int64_t sinceMs, int lo, int hi,
                                                     const std::vector<std::string>& recent,
                                                     const std::function<std::size_t(std::size_t)>& pick) = 0;
  // The stored run of an upload's row.
  virtual std::optional<std::string> UploadRecord(std::int64_t id) = 0;
  // Servable runs stored at `stage` and protocol version: the seeding's (stored with the
  // address `seedAddress`) and the players' own.
  struct StageCount {
    int seeded = 0;
    int others = 0;
  };
  virtual StageCount CountServable(int stage, int protocolVersion, const std::string& seedAddress = "seed") = 0;
  // The day's players with points, best first: score, then who reached it first, then id.
  virtual std::vector<ScoreRow> DayTable(const std::string& day, int limit) = 0;
  // 1-based place of `userId` on `day`, 0 when without points; `score` gets the points.
  virtual int PlaceOf(const std::string& day, const std::string& userId, int* score) = 0;
  virtual std::map<int, int> CountryScores(const std::string& day) = 0;

  // Finishes the writes queued so far (calling their completions) and takes no more; reads
  // still answer. Called before whatever the completions post to goes away.
  virtual void Close() = 0;

  // For callers with nothing else to do meanwhile (the seeding): starts a write and waits for it.
  template <class T, class Start>
  static T Wait(Start&& start) {
    std::promise<T> promise;
    std::future<T> result = promise.get_future();
    start([&promise](T value) { promise.set_value(std::move(value)); });
    return result.get();
  }
};

}  // namespace ringfall::server
