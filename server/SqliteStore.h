// The store in one SQLite file in the data folder, in WAL mode.
//
// One writer thread owns the write connection and drains a queue of writes in batches: one
// transaction, a savepoint per upload and one statement per other write (so one that fails
// fails alone), one commit. A batch holding an upload gets one sync of the log, on a thread
// of its own while the writer goes on with the next batch: the bookkeeping is answered at its
// commit, an upload only once the log holding it is on the disk. The bookkeeping's
// completions are called in queue order. Reads run on read-only connections of their own
// beside the writer, so a read never waits for a commit.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "server/OpponentPool.h"
#include "server/Store.h"

struct sqlite3;

namespace ringfall::server {

struct SqliteStoreOptions {
  // Set by a process writing servable runs beside a running server (the seeding): it marks
  // the file so the server reads its pool of opponents again.
  bool announceServable = false;
};

class SqliteStore final : public Store {
 public:
  using Options = SqliteStoreOptions;
  static std::unique_ptr<SqliteStore> Open(const std::string& dataDir, std::string* error, Options options = {});
  ~SqliteStore() override;

  int SchemaVersion() override;

  void TouchPlayer(const std::string& userId, std::int64_t nowMs, const std::string& signature,
                   Done<bool> done) override;
  void SetCountry(const std::string& userId, int cid, Done<bool> done) override;
  void SetNickname(const std::string& userId, const std::string& nickname, Done<bool> done) override;
  void AddUpload(UploadRow row, int dailyCap, UploadJudge judge, Done<UploadResult> done) override;
  void AddIssue(const std::string& userId, int stage, const IssueRow& issue, std::int64_t nowMs,
                Done<bool> done) override;
  void AddAnalytics(std::int64_t nowMs, const std::string& userId, int type, const std::string& appVersion,
                    const std::string& channel, const std::string& recordJson, Done<bool> done) override;

  bool HasUpload(const std::string& userId, const std::string& matchId) override;
  std::vector<std::string> LastIssuedMatchIds(const std::string& userId, int count) override;
  std::optional<std::int64_t> ChooseOpponent(int stage, int protocolVersion, const std::string& asker,
                                             std::int64_t sinceMs, int lo, int hi,
                                             const std::vector<std::string>& recent,
                                             const std::function<std::size_t(std::size_t)>& pick) override;
  std::optional<std::string> UploadRecord(std::int64_t id) override;
  StageCount CountServable(int stage, int protocolVersion, const std::string& seedAddress = "seed") override;
  std::vector<ScoreRow> DayTable(const std::string& day, int limit) override;
  int PlaceOf(const std::string& day, const std::string& userId, int* score) override;
  std::map<int, int> CountryScores(const std::string& day) override;

  void Close() override;

  // Transactions the writer committed so far (each holding one or more writes).
  std::uint64_t CommittedBatches() const { return batches_.load(); }
  // Holds the writer before its next batch, so what is queued meanwhile commits together (for
  // maintenance, and for tests of what one batch does), until Resume.
  void Pause();
  void Resume();

 private:
  struct Connection;
  struct Op;
  class Reader;
  explicit SqliteStore(Options options);

  void Enqueue(std::unique_ptr<Op> op);
  void Write(std::function<bool(Connection&)> apply, Done<bool> done);
  void WriterLoop();
  void SyncLoop();
  void AnswerLoop();
  void CheckpointLoop();
  void CommitBatch(std::vector<std::unique_ptr<Op>>& batch);
  Insert ApplyUpload(Op& op);
  bool Migrate(std::string* error);
  // The pool of servable runs (each player's latest per stage and version) is kept in memory:
  // choosing an opponent reads no stored run but the one chosen. Read again from the file
  // when another process announced servable runs it stored.
  bool LoadPoolLocked(Connection& c);

  const Options options_;
  std::string path_;
  std::unique_ptr<Connection> writer_;  // used by the writer thread only (and Open before it)
  std::thread writerThread_;
  std::atomic<std::uint64_t> batches_{0};
  int walFd_ = -1;  // the log, synced by the syncer after the commits it holds

  std::mutex syncMutex_;
  std::condition_variable syncReady_;
  std::vector<std::unique_ptr<Op>> syncQueue_;  // committed uploads waiting for the sync
  bool syncClosing_ = false;
  std::thread syncThread_;

  std::mutex answerMutex_;
  std::condition_variable answerReady_;
  std::vector<std::unique_ptr<Op>> answerQueue_;  // committed bookkeeping (and failures) to answer
  bool answerClosing_ = false;
  std::thread answerThread_;

  std::mutex checkpointMutex_;
  std::condition_variable checkpointReady_;
  bool checkpointClosing_ = false;
  // The log's length and how much of it is copied back, as the last checkpoint found them.
  std::atomic<std::int64_t> walFrames_{0};
  std::atomic<std::int64_t> walBackfilled_{0};
  std::thread checkpointThread_;

  std::mutex queueMutex_;
  std::condition_variable queueReady_;
  std::vector<std::unique_ptr<Op>> queue_;
  bool closing_ = false;
  bool paused_ = false;

  std::mutex readersMutex_;
  std::vector<std::unique_ptr<Connection>> idleReaders_;

  std::mutex poolMutex_;
  OpponentPool pool_;
  std::int64_t poolVersion_ = -1;  // the file's pool_version the pool was read at
  // When the file's pool_version is next read (steady nanoseconds): at most once a millisecond,
  // so a run stored beside the server is served a millisecond after its commit at the latest.
  std::atomic<std::int64_t> nextPoolCheckNs_{0};

  // Each player's latest opponents handed out (newest last), queued ones included, so a fetch
  // reads no file for them; a player not remembered is read from the file once.
  struct RecentShard {
    std::mutex mutex;
    std::unordered_map<std::string, std::vector<std::string>> byUser;
  };
  static constexpr std::size_t kRecentShards = 16;
  RecentShard recentShards_[kRecentShards];

  // Players seen lately (id -> last write of their seen time, signature), in shards so the
  // serving threads rarely meet on one lock.
  struct SeenShard {
    std::mutex mutex;
    std::unordered_map<std::string, std::pair<std::int64_t, std::string>> seen;
  };
  static constexpr std::size_t kSeenShards = 16;
  SeenShard seenShards_[kSeenShards];
};

}  // namespace ringfall::server
