#include "server/SqliteStore.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <string_view>

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace ringfall::server {

namespace {

struct Migration {
  int version;
  const char* sql;
};
// Generated from server/sql/NNN_*.sql, in order.
constexpr Migration kMigrations[] = {
#include "ServerMigrations.inc"
};

// A prepared statement in use: bound on creation, reset (and unbound) when it goes.
class Use {
 public:
  explicit Use(sqlite3_stmt* s) : s_(s) {}
  ~Use() {
    if (s_) {
      sqlite3_reset(s_);
      sqlite3_clear_bindings(s_);
    }
  }
  Use(const Use&) = delete;
  Use& operator=(const Use&) = delete;

  bool ok() const { return s_ != nullptr; }
  template <class... A>
  Use& Bind(const A&... args) {
    int i = 1;
    (BindOne(i++, args), ...);
    return *this;
  }
  int Step() { return s_ ? sqlite3_step(s_) : SQLITE_ERROR; }
  bool Run() { return Step() == SQLITE_DONE; }
  std::int64_t Int(int col) const { return sqlite3_column_int64(s_, col); }
  double Real(int col) const { return sqlite3_column_double(s_, col); }
  std::string Text(int col) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s_, col));
    return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(s_, col))) : std::string();
  }

 private:
  void BindOne(int i, std::int64_t v) { sqlite3_bind_int64(s_, i, v); }
  void BindOne(int i, int v) { sqlite3_bind_int64(s_, i, v); }
  void BindOne(int i, double v) { sqlite3_bind_double(s_, i, v); }
  void BindOne(int i, const std::string& v) {
    sqlite3_bind_text(s_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
  }
  sqlite3_stmt* s_;
};

constexpr std::size_t kRecentKept = 16;
// Log frames (pages): past the first the writer has the log start over when it is idle, and
// before the second in any case (64 MiB and 1 GiB of log).
constexpr std::int64_t kLogLongFrames = 16384;
constexpr std::int64_t kLogBoundFrames = 262144;
constexpr std::size_t kPlayersRemembered = 100000;

constexpr const char* kTouchPlayerSql =
    "INSERT INTO players (user_id, first_seen_ms, last_seen_ms, last_signature) VALUES (?1, ?2, ?2, ?3) "
    "ON CONFLICT (user_id) DO UPDATE SET last_seen_ms = ?2, last_signature = ?3";

}  // namespace

// One SQLite connection and its prepared statements; used by one thread at a time.
struct SqliteStore::Connection {
  sqlite3* db = nullptr;
  std::map<const char*, sqlite3_stmt*> statements;
  ~Connection() {
    for (auto& [sql, s] : statements) sqlite3_finalize(s);
    if (db) sqlite3_close(db);
  }
  sqlite3_stmt* Prepare(const char* sql) {
    auto it = statements.find(sql);
    if (it != statements.end()) return it->second;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) return nullptr;
    statements[sql] = s;
    return s;
  }
  bool Exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
};

// A write waiting for the writer: an upload, or any other write (one statement).
struct SqliteStore::Op {
  std::unique_ptr<UploadRow> row;
  int dailyCap = 0;
  UploadJudge judge;
  std::function<bool(Connection&)> apply;
  Insert result = Insert::Failed;
  std::int64_t id = 0;
  Done<UploadResult> done;
};

// A read-only connection lent for one read and given back after it.
class SqliteStore::Reader {
 public:
  explicit Reader(SqliteStore& store) : store_(store) {
    {
      std::lock_guard lock(store_.readersMutex_);
      if (!store_.idleReaders_.empty()) {
        c_ = std::move(store_.idleReaders_.back());
        store_.idleReaders_.pop_back();
      }
    }
    if (!c_) {
      c_ = std::make_unique<Connection>();
      if (sqlite3_open_v2(store_.path_.c_str(), &c_->db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) !=
          SQLITE_OK) {
        c_.reset();
        return;
      }
      sqlite3_busy_timeout(c_->db, 5000);
    }
  }
  ~Reader() {
    if (!c_) return;
    std::lock_guard lock(store_.readersMutex_);
    store_.idleReaders_.push_back(std::move(c_));
  }
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;
  explicit operator bool() const { return c_ != nullptr; }
  Connection& operator*() { return *c_; }
  Connection* operator->() { return c_.get(); }

 private:
  SqliteStore& store_;
  std::unique_ptr<Connection> c_;
};

SqliteStore::SqliteStore(Options options) : options_(options), writer_(std::make_unique<Connection>()) {}

SqliteStore::~SqliteStore() {
  Close();
  if (walFd_ >= 0) ::close(walFd_);
}

std::unique_ptr<SqliteStore> SqliteStore::Open(const std::string& dataDir, std::string* error, Options options) {
  // The allocation statistics take one lock the whole process shares on every allocation; no
  // one reads them. Only possible before the library starts (a later call changes nothing).
  static const bool configured = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
  (void)configured;
  std::error_code ec;
  std::filesystem::create_directories(dataDir, ec);
  std::unique_ptr<SqliteStore> store(new SqliteStore(options));
  store->path_ = (std::filesystem::path(dataDir) / "ringfall-server.sqlite").string();
  const std::string& path = store->path_;
  Connection& w = *store->writer_;
  if (sqlite3_open_v2(path.c_str(), &w.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                      nullptr) != SQLITE_OK) {
    if (error) *error = "cannot open " + path + ": " + sqlite3_errmsg(w.db);
    return nullptr;
  }
  // Waits for the file's locks by yielding first (the reads the writer waits for at a restart
  // of the log take microseconds), then by sleeping, for up to 5 s.
  sqlite3_busy_handler(
      w.db,
      [](void*, int tries) {
        if (tries < 2000) {
          std::this_thread::yield();
          return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return tries < 7000 ? 1 : 0;
      },
      nullptr);
  // WAL with full syncs while the schema is set up; a committed transaction survives a crash
  // or power loss, which is what an acknowledged upload promises.
  if (!w.Exec("PRAGMA journal_mode=WAL") || !w.Exec("PRAGMA synchronous=FULL") || !w.Exec("PRAGMA foreign_keys=ON")) {
    if (error) *error = "cannot set up " + path + ": " + sqlite3_errmsg(w.db);
    return nullptr;
  }
  if (!store->Migrate(error)) return nullptr;
  // From here on a commit only writes the log; the syncer makes it durable (see SyncLoop), and
  // the checkpointer copies it back into the file beside the writer, never in its way.
  if (!w.Exec("PRAGMA synchronous=NORMAL") || !w.Exec("PRAGMA wal_autocheckpoint=0")) {
    if (error) *error = "cannot set up " + path + ": " + sqlite3_errmsg(w.db);
    return nullptr;
  }
  const char* wal = sqlite3_filename_wal(sqlite3_db_filename(w.db, "main"));
  store->walFd_ = wal ? ::open(wal, O_RDONLY | O_CLOEXEC) : -1;
  // The log's own name must survive a power cut too, not only its content.
  const int folder = ::open(std::filesystem::path(path).parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const bool folderSynced = folder >= 0 && ::fsync(folder) == 0;
  if (folder >= 0) ::close(folder);
  if (store->walFd_ < 0 || !folderSynced) {
    if (error) *error = "cannot open the log of " + path + " for syncing";
    return nullptr;
  }
  {
    std::lock_guard lock(store->poolMutex_);
    if (!store->LoadPoolLocked(w)) {
      if (error) *error = "cannot read the pool of " + path + ": " + sqlite3_errmsg(w.db);
      return nullptr;
    }
  }
  store->writerThread_ = std::thread([s = store.get()] { s->WriterLoop(); });
  store->syncThread_ = std::thread([s = store.get()] { s->SyncLoop(); });
  store->answerThread_ = std::thread([s = store.get()] { s->AnswerLoop(); });
  store->checkpointThread_ = std::thread([s = store.get()] { s->CheckpointLoop(); });
  return store;
}

bool SqliteStore::Migrate(std::string* error) {
  Connection& w = *writer_;
  if (!w.Exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)")) {
    if (error) *error = std::string("cannot create the schema table: ") + sqlite3_errmsg(w.db);
    return false;
  }
  int current = 0;
  {
    Use q(w.Prepare("SELECT COALESCE(MAX(version), 0) FROM schema_version"));
    if (q.Step() == SQLITE_ROW) current = static_cast<int>(q.Int(0));
  }
  for (const Migration& m : kMigrations) {
    if (m.version <= current) continue;
    if (!w.Exec("BEGIN IMMEDIATE")) return false;
    if (!w.Exec(m.sql)) {
      if (error) *error = "migration " + std::to_string(m.version) + " failed: " + sqlite3_errmsg(w.db);
      w.Exec("ROLLBACK");
      return false;
    }
    w.Exec("DELETE FROM schema_version");
    Use set(w.Prepare("INSERT INTO schema_version (version) VALUES (?)"));
    if (!set.Bind(m.version).Run() || !w.Exec("COMMIT")) {
      if (error) *error = std::string("cannot record the schema version: ") + sqlite3_errmsg(w.db);
      w.Exec("ROLLBACK");
      return false;
    }
    current = m.version;
  }
  return true;
}

int SqliteStore::SchemaVersion() {
  Reader r(*this);
  if (!r) return 0;
  Use q(r->Prepare("SELECT COALESCE(MAX(version), 0) FROM schema_version"));
  return q.Step() == SQLITE_ROW ? static_cast<int>(q.Int(0)) : 0;
}

// --- The writer.

void SqliteStore::Enqueue(std::unique_ptr<Op> op) {
  {
    std::lock_guard lock(queueMutex_);
    if (!closing_) {
      queue_.push_back(std::move(op));
      queueReady_.notify_one();
      return;
    }
  }
  op->done({Insert::Failed, 0});
}

void SqliteStore::Write(std::function<bool(Connection&)> apply, Done<bool> done) {
  auto op = std::make_unique<Op>();
  op->apply = std::move(apply);
  op->done = [done = std::move(done)](UploadResult result) { done(result.insert == Insert::Stored); };
  Enqueue(std::move(op));
}

void SqliteStore::WriterLoop() {
  std::vector<std::unique_ptr<Op>> batch, promised;
  for (;;) {
    {
      std::unique_lock lock(queueMutex_);
      queueReady_.wait(lock, [this] { return (!queue_.empty() && !paused_) || closing_; });
      if (queue_.empty()) break;  // closing, and everything queued is done
      batch.swap(queue_);
    }
    CommitBatch(batch);
    // The bookkeeping is answered once committed; an acknowledged upload (a repeat too: its
    // first copy may be in this very commit) once the log holding it is on the disk.
    // Answering is left to a thread of its own: waking the serving threads costs the writer
    // time it needs for the next commit.
    for (auto& op : batch)
      if (op->row && op->result != Insert::Failed) promised.push_back(std::move(op));
    std::erase_if(batch, [](const auto& op) { return op == nullptr; });
    if (!batch.empty()) {
      std::lock_guard lock(answerMutex_);
      for (auto& op : batch) answerQueue_.push_back(std::move(op));
      answerReady_.notify_one();
    }
    batch.clear();
    if (!promised.empty()) {
      std::lock_guard lock(syncMutex_);
      for (auto& op : promised) syncQueue_.push_back(std::move(op));
      syncReady_.notify_one();
    }
    promised.clear();
    // The log only starts over from its beginning when a checkpoint has copied all of it back
    // while no write was under way, which the checkpointer beside a busy writer never sees.
    // So the writer copies the rest itself between two batches (the next commit then starts
    // the log over), which holds every write up for that checkpoint (milliseconds, with its
    // sync): when nothing is waiting once the log is long, and in any case before it passes
    // its bound.
    const std::int64_t frames = walFrames_.load(), behind = frames - walBackfilled_.load();
    bool idle = false;
    {
      std::lock_guard lock(queueMutex_);
      idle = queue_.empty();
    }
    if ((frames > kLogLongFrames && idle && behind < kLogLongFrames / 64) || frames > kLogBoundFrames) {
      int log = 0, copied = 0;
      // Waits out the reads still on the log (they are short), so the next commit restarts it.
      if (sqlite3_wal_checkpoint_v2(writer_->db, "main", SQLITE_CHECKPOINT_RESTART, &log, &copied) == SQLITE_OK) {
        walFrames_.store(0);
        walBackfilled_.store(0);
      }
    }
  }
  {
    std::lock_guard lock(syncMutex_);
    syncClosing_ = true;
  }
  syncReady_.notify_all();
  {
    std::lock_guard lock(answerMutex_);
    answerClosing_ = true;
  }
  answerReady_.notify_all();
}

void SqliteStore::AnswerLoop() {
  std::vector<std::unique_ptr<Op>> ready;
  for (;;) {
    {
      std::unique_lock lock(answerMutex_);
      answerReady_.wait(lock, [this] { return !answerQueue_.empty() || answerClosing_; });
      if (answerQueue_.empty()) return;
      ready.swap(answerQueue_);
    }
    for (auto& op : ready) op->done({op->result, op->id});
    ready.clear();
  }
}

// One sync covers every commit before it, so while one is under way the next batches'
// uploads gather for the next.
void SqliteStore::SyncLoop() {
  std::vector<std::unique_ptr<Op>> waiting;
  for (;;) {
    {
      std::unique_lock lock(syncMutex_);
      syncReady_.wait(lock, [this] { return !syncQueue_.empty() || syncClosing_; });
      if (syncQueue_.empty()) return;
      waiting.swap(syncQueue_);
    }
    // Committed but maybe not on the disk: a retry finds the stored copy and is acknowledged.
    const bool synced = ::fdatasync(walFd_) == 0;
    for (auto& op : waiting) op->done({synced ? op->result : Insert::Failed, op->id});
    waiting.clear();
  }
}

// Copies the log back into the file every few milliseconds, beside the writer (a passive
// checkpoint never holds the writer up), so what the writer copies itself is a small rest.
void SqliteStore::CheckpointLoop() {
  Connection c;
  if (sqlite3_open_v2(path_.c_str(), &c.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) return;
  sqlite3_busy_timeout(c.db, 5000);
  c.Exec("PRAGMA synchronous=NORMAL");
  c.Exec("PRAGMA wal_autocheckpoint=0");
  std::unique_lock lock(checkpointMutex_);
  while (!checkpointClosing_) {
    // Back to back while the log is long, so what the writer copies at its start-over is the
    // little written during one round.
    if (walFrames_.load() <= kLogLongFrames) checkpointReady_.wait_for(lock, std::chrono::milliseconds(10));
    if (checkpointClosing_) break;
    lock.unlock();
    int log = 0, copied = 0;
    if (sqlite3_wal_checkpoint_v2(c.db, "main", SQLITE_CHECKPOINT_PASSIVE, &log, &copied) == SQLITE_OK) {
      walFrames_.store(log);
      walBackfilled_.store(copied);
    }
    lock.lock();
  }
}

void SqliteStore::Pause() {
  std::lock_guard lock(queueMutex_);
  paused_ = true;
}

void SqliteStore::Resume() {
  {
    std::lock_guard lock(queueMutex_);
    paused_ = false;
  }
  queueReady_.notify_all();
}

void SqliteStore::Close() {
  {
    std::lock_guard lock(queueMutex_);
    closing_ = true;
  }
  queueReady_.notify_all();
  if (writerThread_.joinable()) writerThread_.join();
  if (syncThread_.joinable()) syncThread_.join();
  if (answerThread_.joinable()) answerThread_.join();
  {
    std::lock_guard lock(checkpointMutex_);
    checkpointClosing_ = true;
  }
  checkpointReady_.notify_all();
  if (checkpointThread_.joinable()) checkpointThread_.join();
}

void SqliteStore::CommitBatch(std::vector<std::unique_ptr<Op>>& batch) {
  Connection& w = *writer_;
  auto run = [&w](const char* sql) { return Use(w.Prepare(sql)).Run(); };
  if (!run("BEGIN IMMEDIATE")) return;  // every result stays Failed
  bool servable = false;
  for (auto& op : batch) {
    // An I/O fault can roll the whole transaction back: what follows would commit on its own,
    // so it is not tried (and the commit below fails the rest).
    if (sqlite3_get_autocommit(w.db)) break;
    if (!op->row) {
      // One statement: a failing one undoes itself and leaves the transaction as it was.
      op->result = op->apply(w) ? Insert::Stored : Insert::Failed;
      continue;
    }
    if (!run("SAVEPOINT upload")) continue;
    op->result = ApplyUpload(*op);
    if (op->result != Insert::Stored) run("ROLLBACK TO upload");
    run("RELEASE upload");
    servable = servable || (op->result == Insert::Stored && op->row->lockString.empty());
  }
  bool committed = true;
  if (servable && options_.announceServable) committed = run("UPDATE pool_version SET version = version + 1");
  committed = committed && run("COMMIT");
  if (!committed) {
    run("ROLLBACK");
    for (auto& op : batch)
      if (op->result == Insert::Stored) op->result = Insert::Failed;
    return;
  }
  batches_.fetch_add(1);
  if (!servable) return;
  // Before any completion: a fetch after the acknowledgement can be handed the run.
  std::lock_guard lock(poolMutex_);
  for (auto& op : batch) {
    if (op->result != Insert::Stored || !op->row || !op->row->lockString.empty()) continue;
    const UploadRow& r = *op->row;
    pool_.Put(r.matchStage, r.protocolVersion, r.userId,
              {op->id, r.matchId, r.minEquipStage, r.maxEquipStage, r.receivedMs});
  }
}

// Inside the batch's transaction; the caller's savepoint undoes what a failure or a repeat left.
SqliteStore::Insert SqliteStore::ApplyUpload(Op& op) {
  Connection& w = *writer_;
  UploadRow& r = *op.row;
  {
    Use q(w.Prepare("SELECT 1 FROM uploads WHERE user_id = ? AND match_id = ?"));
    const int rc = q.Bind(r.userId, r.matchId).Step();
    if (rc == SQLITE_ROW) return Insert::Duplicate;
    if (rc != SQLITE_DONE) return Insert::Failed;
  }
  if (op.judge.decide) {
    std::vector<IssueRow> issues;
    Use q(w.Prepare(
        "SELECT opponent_match_id, opponent_last_t, opponent_last_hp FROM issues "
        "WHERE user_id = ? AND match_stage = ? AND issued_ms >= ?"));
    q.Bind(r.userId, r.matchStage, op.judge.issuesSinceMs);
    int rc;
    while ((rc = q.Step()) == SQLITE_ROW) issues.push_back({q.Text(0), q.Real(1), q.Int(2)});
    if (rc != SQLITE_DONE) return Insert::Failed;
    op.judge.decide(r, issues);
  }
  {
    Use q(w.Prepare(
        "INSERT INTO uploads (user_id, match_id, received_ms, protocol_version, match_stage, min_equip_stage, "
        "max_equip_stage, cid, user_ip, lock_string, points, day, record_json) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?) ON CONFLICT (user_id, match_id) DO NOTHING"));
    if (!q.Bind(r.userId, r.matchId, r.receivedMs, r.protocolVersion, r.matchStage, r.minEquipStage, r.maxEquipStage,
                r.cid, r.userIp, r.lockString, r.day, r.recordJson)
             .Run())
      return Insert::Failed;
  }
  if (sqlite3_changes(w.db) == 0) return Insert::Duplicate;
  op.id = sqlite3_last_insert_rowid(w.db);
  {
    Use touch(w.Prepare(kTouchPlayerSql));
    if (!touch.Bind(r.userId, r.receivedMs, r.signature).Run()) return Insert::Failed;
  }
  if (r.updatePlayer) {
    Use name(
        w.Prepare("UPDATE players SET nickname = ?, cid = CASE WHEN ? >= 0 THEN ? ELSE cid END WHERE user_id = ?"));
    if (!name.Bind(r.nickname, r.cid, r.cid, r.userId).Run()) return Insert::Failed;
  }
  if (r.points > 0) {
    int victories = 0;
    {
      Use q(w.Prepare("SELECT victories FROM day_scores WHERE day = ? AND user_id = ?"));
      if (q.Bind(r.day, r.userId).Step() == SQLITE_ROW) victories = static_cast<int>(q.Int(0));
    }
    if (victories < op.dailyCap) {
      Use score(w.Prepare(
          "INSERT INTO day_scores (day, user_id, score, victories, reached_ms) VALUES (?1, ?2, ?3, 1, ?4) "
          "ON CONFLICT (day, user_id) DO UPDATE SET score = score + ?3, victories = victories + 1, reached_ms = ?4"));
      if (!score.Bind(r.day, r.userId, r.points, r.receivedMs).Run()) return Insert::Failed;
      if (r.cid >= 0) {
        Use country(w.Prepare(
            "INSERT INTO country_scores (day, cid, score) VALUES (?1, ?2, ?3) "
            "ON CONFLICT (day, cid) DO UPDATE SET score = score + ?3"));
        if (!country.Bind(r.day, r.cid, r.points).Run()) return Insert::Failed;
      }
      Use mark(w.Prepare("UPDATE uploads SET points = ? WHERE id = ?"));
      if (!mark.Bind(r.points, op.id).Run()) return Insert::Failed;
    }
  }
  return Insert::Stored;
}

void SqliteStore::AddUpload(UploadRow row, int dailyCap, UploadJudge judge, Done<UploadResult> done) {
  auto op = std::make_unique<Op>();
  op->row = std::make_unique<UploadRow>(std::move(row));
  op->dailyCap = dailyCap;
  op->judge = std::move(judge);
  op->done = std::move(done);
  Enqueue(std::move(op));
}

void SqliteStore::TouchPlayer(const std::string& userId, std::int64_t nowMs, const std::string& signature,
                              Done<bool> done) {
  constexpr std::int64_t kSeenPrecisionMs = 60 * 1000;
  constexpr std::size_t kSeenRemembered = 100000 / kSeenShards;
  SeenShard& shard = seenShards_[std::hash<std::string>{}(userId) % kSeenShards];
  {
    std::lock_guard lock(shard.mutex);
    if (auto it = shard.seen.find(userId); it != shard.seen.end() && nowMs - it->second.first < kSeenPrecisionMs &&
                                            nowMs >= it->second.first && it->second.second == signature) {
      done(true);
      return;
    }
    // Noted now, so the requests that follow at once are not written again; forgotten if the
    // write fails.
    if (shard.seen.size() >= kSeenRemembered) shard.seen.clear();
    shard.seen[userId] = {nowMs, signature};
  }
  Write(
      [userId, nowMs, signature](Connection& w) {
        Use q(w.Prepare(kTouchPlayerSql));
        return q.Bind(userId, nowMs, signature).Run();
      },
      [this, &shard, userId, done = std::move(done)](bool ok) {
        if (!ok) {
          std::lock_guard lock(shard.mutex);
          shard.seen.erase(userId);
        }
        done(ok);
      });
}

void SqliteStore::SetCountry(const std::string& userId, int cid, Done<bool> done) {
  Write(
      [userId, cid](Connection& w) {
        Use q(w.Prepare("UPDATE players SET cid = ? WHERE user_id = ?"));
        return q.Bind(cid, userId).Run();
      },
      std::move(done));
}

void SqliteStore::SetNickname(const std::string& userId, const std::string& nickname, Done<bool> done) {
  Write(
      [userId, nickname](Connection& w) {
        Use q(w.Prepare("UPDATE players SET nickname = ? WHERE user_id = ?"));
        return q.Bind(nickname, userId).Run();
      },
      std::move(done));
}

void SqliteStore::AddIssue(const std::string& userId, int stage, const IssueRow& issue, std::int64_t nowMs,
                           Done<bool> done) {
  {
    RecentShard& shard = recentShards_[std::hash<std::string>{}(userId) % kRecentShards];
    std::lock_guard lock(shard.mutex);
    // A player not remembered is read from the file when asked, which has this one by then.
    if (auto it = shard.byUser.find(userId); it != shard.byUser.end()) {
      std::vector<std::string>& recent = it->second;
      if (recent.size() >= kRecentKept) recent.erase(recent.begin());
      recent.push_back(issue.opponentMatchId);
    }
  }
  Write(
      [userId, stage, issue, nowMs](Connection& w) {
        Use q(w.Prepare(
            "INSERT INTO issues (user_id, match_stage, opponent_match_id, opponent_last_t, opponent_last_hp, "
            "issued_ms) VALUES (?, ?, ?, ?, ?, ?)"));
        return q.Bind(userId, stage, issue.opponentMatchId, issue.opponentLastT, issue.opponentLastHp, nowMs).Run();
      },
      std::move(done));
}

void SqliteStore::AddAnalytics(std::int64_t nowMs, const std::string& userId, int type, const std::string& appVersion,
                               const std::string& channel, const std::string& recordJson, Done<bool> done) {
  Write(
      [=](Connection& w) {
        Use q(w.Prepare(
            "INSERT INTO analytics (received_ms, user_id, analytics_type, app_version, channel, record_json) "
            "VALUES (?, ?, ?, ?, ?, ?)"));
        return q.Bind(nowMs, userId, type, appVersion, channel, recordJson).Run();
      },
      std::move(done));
}

// --- Reads, each on a read-only connection of its own.

bool SqliteStore::LoadPoolLocked(Connection& c) {
  // One read transaction: the version and the runs it stands for.
  if (!c.Exec("BEGIN")) return false;
  std::int64_t version = -1;
  bool ok = false;
  {
    Use v(c.Prepare("SELECT version FROM pool_version"));
    if (v.Step() == SQLITE_ROW) version = v.Int(0);
  }
  {
    pool_.Clear();
    Use q(c.Prepare(
        "SELECT u.id, u.user_id, u.match_id, u.min_equip_stage, u.max_equip_stage, u.received_ms, u.match_stage, "
        "u.protocol_version FROM uploads u JOIN (SELECT MAX(id) AS id FROM uploads WHERE lock_string = '' "
        "GROUP BY match_stage, protocol_version, user_id) latest ON u.id = latest.id ORDER BY u.received_ms, u.id"));
    int rc;
    while ((rc = q.Step()) == SQLITE_ROW)
      pool_.Put(static_cast<int>(q.Int(6)), static_cast<int>(q.Int(7)), q.Text(1),
                {q.Int(0), q.Text(2), static_cast<int>(q.Int(3)), static_cast<int>(q.Int(4)), q.Int(5)});
    ok = rc == SQLITE_DONE && version >= 0;
  }
  c.Exec("COMMIT");
  if (ok) poolVersion_ = version;
  return ok;
}

std::optional<std::int64_t> SqliteStore::ChooseOpponent(int stage, int protocolVersion, const std::string& asker,
                                                        std::int64_t sinceMs, int lo, int hi,
                                                        const std::vector<std::string>& recent,
                                                        const std::function<std::size_t(std::size_t)>& pick) {
  const std::int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                              std::chrono::steady_clock::now().time_since_epoch())
                              .count();
  std::int64_t next = nextPoolCheckNs_.load();
  if (now >= next && nextPoolCheckNs_.compare_exchange_strong(next, now + 1'000'000)) {
    Reader r(*this);
    if (!r) return std::nullopt;
    std::int64_t version = -1;
    {
      Use v(r->Prepare("SELECT version FROM pool_version"));
      if (v.Step() == SQLITE_ROW) version = v.Int(0);
    }
    std::lock_guard lock(poolMutex_);
    // Another process stored servable runs: read the pool again. The writer puts its own runs
    // under the same lock after their commit, so none is lost to the reread.
    if (version != poolVersion_ && !LoadPoolLocked(*r)) return std::nullopt;
    return pool_.Choose(stage, protocolVersion, asker, sinceMs, lo, hi, recent, pick);
  }
  std::lock_guard lock(poolMutex_);
  return pool_.Choose(stage, protocolVersion, asker, sinceMs, lo, hi, recent, pick);
}

bool SqliteStore::HasUpload(const std::string& userId, const std::string& matchId) {
  Reader r(*this);
  if (!r) return false;
  Use q(r->Prepare("SELECT 1 FROM uploads WHERE user_id = ? AND match_id = ?"));
  return q.Bind(userId, matchId).Step() == SQLITE_ROW;
}

std::vector<std::string> SqliteStore::LastIssuedMatchIds(const std::string& userId, int count) {
  std::vector<std::string> out;
  RecentShard& shard = recentShards_[std::hash<std::string>{}(userId) % kRecentShards];
  const bool kept = count >= 0 && static_cast<std::size_t>(count) <= kRecentKept;
  if (kept) {
    std::lock_guard lock(shard.mutex);
    if (auto it = shard.byUser.find(userId); it != shard.byUser.end()) {
      const std::vector<std::string>& recent = it->second;
      for (auto i = recent.rbegin(); i != recent.rend() && out.size() < static_cast<std::size_t>(count); ++i)
        out.push_back(*i);
      return out;
    }
  }
  std::vector<std::string> newestFirst;
  {
    Reader r(*this);
    if (!r) return out;
    Use q(r->Prepare(
        "SELECT opponent_match_id FROM issues WHERE user_id = ? ORDER BY issued_ms DESC, id DESC LIMIT ?"));
    q.Bind(userId, kept ? static_cast<int>(kRecentKept) : count);
    int rc;
    while ((rc = q.Step()) == SQLITE_ROW) newestFirst.push_back(q.Text(0));
    if (rc != SQLITE_DONE) return out;
  }
  if (kept) {
    std::lock_guard lock(shard.mutex);
    if (shard.byUser.size() >= kPlayersRemembered / kRecentShards) shard.byUser.clear();
    // Another fetch of the player may have remembered it meanwhile; either account will do.
    auto [it, added] = shard.byUser.try_emplace(userId, newestFirst.rbegin(), newestFirst.rend());
    (void)it;
    (void)added;
  }
  newestFirst.resize(std::min(newestFirst.size(), static_cast<std::size_t>(std::max(count, 0))));
  return newestFirst;
}

std::optional<std::string> SqliteStore::UploadRecord(std::int64_t id) {
  Reader r(*this);
  if (!r) return std::nullopt;
  Use q(r->Prepare("SELECT record_json FROM uploads WHERE id = ?"));
  if (q.Bind(id).Step() != SQLITE_ROW) return std::nullopt;
  return q.Text(0);
}

Store::StageCount SqliteStore::CountServable(int stage, int protocolVersion, const std::string& seedAddress) {
  StageCount c;
  Reader r(*this);
  if (!r) return c;
  Use q(r->Prepare(
      "SELECT COALESCE(SUM(user_ip = ?3), 0), COALESCE(SUM(user_ip <> ?3), 0) FROM uploads "
      "WHERE match_stage = ?1 AND protocol_version = ?2 AND lock_string = ''"));
  q.Bind(stage, protocolVersion, seedAddress);
  if (q.Step() == SQLITE_ROW) {
    c.seeded = static_cast<int>(q.Int(0));
    c.others = static_cast<int>(q.Int(1));
  }
  return c;
}

std::vector<ScoreRow> SqliteStore::DayTable(const std::string& day, int limit) {
  std::vector<ScoreRow> out;
  Reader r(*this);
  if (!r) return out;
  Use q(r->Prepare(
      "SELECT d.user_id, COALESCE(p.nickname, ''), COALESCE(p.cid, -1), d.score FROM day_scores d "
      "LEFT JOIN players p ON p.user_id = d.user_id WHERE d.day = ? AND d.score > 0 "
      "ORDER BY d.score DESC, d.reached_ms ASC, d.user_id ASC LIMIT ?"));
  q.Bind(day, limit);
  while (q.Step() == SQLITE_ROW)
    out.push_back({q.Text(0), q.Text(1), static_cast<int>(q.Int(2)), static_cast<int>(q.Int(3))});
  return out;
}

int SqliteStore::PlaceOf(const std::string& day, const std::string& userId, int* score) {
  if (score) *score = 0;
  Reader r(*this);
  if (!r) return 0;
  std::int64_t own = 0, reached = 0;
  {
    Use q(r->Prepare("SELECT score, reached_ms FROM day_scores WHERE day = ? AND user_id = ?"));
    if (q.Bind(day, userId).Step() != SQLITE_ROW) return 0;
    own = q.Int(0);
    reached = q.Int(1);
  }
  if (score) *score = static_cast<int>(own);
  if (own <= 0) return 0;
  Use q(r->Prepare(
      "SELECT COUNT(*) FROM day_scores WHERE day = ?1 AND score > 0 AND (score > ?2 OR (score = ?2 AND "
      "(reached_ms < ?3 OR (reached_ms = ?3 AND user_id < ?4))))"));
  if (q.Bind(day, own, reached, userId).Step() != SQLITE_ROW) return 0;
  return static_cast<int>(q.Int(0)) + 1;
}

std::map<int, int> SqliteStore::CountryScores(const std::string& day) {
  std::map<int, int> out;
  Reader r(*this);
  if (!r) return out;
  Use q(r->Prepare("SELECT cid, score FROM country_scores WHERE day = ? AND score > 0"));
  q.Bind(day);
  while (q.Step() == SQLITE_ROW) out[static_cast<int>(q.Int(0))] = static_cast<int>(q.Int(1));
  return out;
}

}  // namespace ringfall::server
