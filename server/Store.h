// The server's storage: one SQLite file in the data folder, in WAL mode with full syncs, so a
// write that returned has reached the disk. Every statement is prepared; all calls are
// serialised on one connection.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "server/OpponentPool.h"

struct sqlite3;
struct sqlite3_stmt;

namespace ringfall::server {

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

struct IssueRow {
  std::string opponentMatchId;
  double opponentLastT = 0;
  std::int64_t opponentLastHp = 0;
};

struct ScoreRow {
  std::string userId;
  std::string nickname;
  int cid = -1;
  int score = 0;
};

class Store {
 public:
  ~Store();
  static std::unique_ptr<Store> Open(const std::string& dataDir, std::string* error);
  // The schema version the file is at after its migrations ran.
  int SchemaVersion();

  // Notes a request from a player (creating the player on first sight). The last-seen time is
  // kept to the minute: a player seen again within a minute with the same signature costs no write.
  bool TouchPlayer(const std::string& userId, std::int64_t nowMs, const std::string& signature);
  bool SetCountry(const std::string& userId, int cid);
  bool SetNickname(const std::string& userId, const std::string& nickname);

  enum class Insert { Stored, Duplicate, Failed };
  // Stores the upload and, in the same transaction, adds its points to its day (for the player,
  // within `dailyCap` counted victories, and for its country). A repeat of (user, match) changes
  // nothing. Returns once the upload is on the disk. Uploads arriving together share one
  // transaction and one sync (each in a savepoint of its own, so one failing fails alone).
  Insert AddUpload(const UploadRow& row, int dailyCap);
  bool HasUpload(const std::string& userId, const std::string& matchId);

  std::vector<IssueRow> IssuesSince(const std::string& userId, int stage, std::int64_t sinceMs);
  std::vector<std::string> LastIssuedMatchIds(const std::string& userId, int count);
  // Committed together with whatever else is waiting, without waiting for the disk.
  bool AddIssue(const std::string& userId, int stage, const IssueRow& issue, std::int64_t nowMs);
  // An opponent for `asker` at `stage` from the servable runs newer than `sinceMs` (see
  // OpponentPool::Choose); the upload's row, or nothing when there is none.
  std::optional<std::int64_t> ChooseOpponent(int stage, int protocolVersion, const std::string& asker,
                                             std::int64_t sinceMs, int lo, int hi,
                                             const std::vector<std::string>& recent,
                                             const std::function<std::size_t(std::size_t)>& pick);
  // The stored run of a pool entry.
  std::optional<std::string> UploadRecord(std::int64_t id);
  // Servable runs stored at `stage` and protocol version: the seeding's (stored with the
  // address `seedAddress`) and the players' own.
  struct StageCount {
    int seeded = 0;
    int others = 0;
  };
  StageCount CountServable(int stage, int protocolVersion, const std::string& seedAddress = "seed");

  // The day's players with points, best first: score, then who reached it first, then id.
  std::vector<ScoreRow> DayTable(const std::string& day, int limit);
  // 1-based place of `userId` on `day`, 0 when without points; `score` gets the points.
  int PlaceOf(const std::string& day, const std::string& userId, int* score);
  std::map<int, int> CountryScores(const std::string& day);

  bool AddAnalytics(std::int64_t nowMs, const std::string& userId, int type, const std::string& appVersion,
                    const std::string& channel, const std::string& recordJson);

 private:
  Store() = default;
  sqlite3_stmt* Prepare(const char* sql);
  bool Exec(const char* sql);
  bool Migrate(std::string* error);
  // Commits of what a player was promised (an acknowledged upload) reach the disk before the
  // answer; the bookkeeping around them (players seen, opponents handed out, analytics) is
  // committed to the log without waiting for the disk, and reaches it with the next promised
  // commit or checkpoint. A crash of the server loses neither; a power cut may lose the latter.
  void Durable(bool full);
  struct PendingUpload;
  // Queues a write for the next commit and returns once it was committed (its own or one
  // shared with the writes that arrived meanwhile).
  Insert Commit(PendingUpload& write);
  void CommitUploads(const std::vector<PendingUpload*>& batch);
  Insert InsertUploadLocked(const UploadRow& row, int dailyCap, std::int64_t* id);
  // The pool of servable runs (each player's latest per stage and version), kept in memory
  // beside the file: choosing an opponent reads no stored run but the one chosen. Read again
  // from the file when another process (the seeding) wrote to it.
  bool LoadPoolLocked();
  void RememberServableLocked(std::int64_t id, const UploadRow& row);

  std::mutex mutex_;
  sqlite3* db_ = nullptr;
  std::map<const char*, sqlite3_stmt*> statements_;
  bool fullSync_ = true;
  // Uploads waiting for the next commit, and whether one is being committed now.
  std::mutex queueMutex_;
  std::condition_variable queueDone_;
  std::vector<PendingUpload*> queue_;
  bool committing_ = false;
  OpponentPool pool_;
  std::int64_t dataVersion_ = -1;
  std::unordered_map<std::string, std::pair<std::int64_t, std::string>> recentlySeen_;
};

}  // namespace ringfall::server
