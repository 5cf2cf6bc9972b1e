/*
 * Keeps players, uploads, daily scores, issued opponents and analytics in one SQLite file, over a
 * single connection whose use is serialised by mutex_. Open sets the connection up, brings the
 * schema up to date and fills the in-memory pool of opponents before it hands the store out.
 * Uploads and issued opponents queue under queueMutex_, and one of the waiting callers commits the
 * whole queue in one transaction; other writes run as single statements. The queue's lock is
 * released before mutex_ is taken, so new requests can queue during a commit. Methods ending in
 * Locked expect their caller to hold mutex_.
 */
#include "server/Store.h"

#include <algorithm>

#include <filesystem>
#include <string_view>

#include <sqlite3.h>

namespace ringfall::server {

namespace {

// Migrate skips an entry whose version is not above the last one applied, so the list has to
// ascend: with 3 placed before 2, a file at version 1 would run 3 and then pass over 2.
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
  // Accepts the null that Prepare returns on failure: Step then reports SQLITE_ERROR, so callers
  // need no check of their own before binding. The statement stays owned by the store's cache.
  explicit Use(sqlite3_stmt* s) : s_(s) {}
  ~Use() {
    if (s_) {
      // The statement is cached and used again. Left unreset, it could hold its read open and
      // refuse the next bindings.
      sqlite3_reset(s_);
      sqlite3_clear_bindings(s_);
    }
  }
  // A copy would reset the shared statement while the other one was still stepping through it.
  Use(const Use&) = delete;
  Use& operator=(const Use&) = delete;

  bool ok() const { return s_ != nullptr; }
  template <class... A>
  Use& Bind(const A&... args) {
    // The arguments go to parameters 1, 2, 3 and so on; the comma fold fixes that order. SQL that
    // repeats a number, such as ?1, ?2, ?2, ?3, takes three arguments for its four places.
    int i = 1;
    (BindOne(i++, args), ...);
    return *this;
  }
  int Step() { return s_ ? sqlite3_step(s_) : SQLITE_ERROR; }
  // True only for a statement that finishes without giving a row, so it suits writes and not
  // SELECTs.
  bool Run() { return Step() == SQLITE_DONE; }
  std::int64_t Int(int col) const { return sqlite3_column_int64(s_, col); }
  double Real(int col) const { return sqlite3_column_double(s_, col); }
  std::string Text(int col) const {
    // The text is fetched before its length, because fetching may convert the value and change its
    // byte count. SQL NULL becomes an empty string.
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s_, col));
    return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(s_, col))) : std::string();
  }

 private:
  void BindOne(int i, std::int64_t v) { sqlite3_bind_int64(s_, i, v); }
  // Without this overload an int argument would be ambiguous between the 64-bit and the double
  // one.
  void BindOne(int i, int v) { sqlite3_bind_int64(s_, i, v); }
  void BindOne(int i, double v) { sqlite3_bind_double(s_, i, v); }
  void BindOne(int i, const std::string& v) {
    // SQLITE_TRANSIENT makes SQLite take its own copy, so the string may go away before the
    // statement is stepped.
    sqlite3_bind_text(s_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
  }
  sqlite3_stmt* s_;
};

}  // namespace

Store::~Store() {
  // The statements go first: sqlite3_close refuses to close a connection that still has
  // unfinalized ones.
  for (auto& [sql, s] : statements_) sqlite3_finalize(s);
  if (db_) sqlite3_close(db_);
}

// Compiles each SQL text once and keeps it until the store goes. A failed compile is not cached,
// so the next call tries again. Since the same SQL gives back the same statement, two uses of it
// must not overlap.
sqlite3_stmt* Store::Prepare(const char* sql) {
  auto it = statements_.find(sql);
  if (it != statements_.end()) return it->second;
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) != SQLITE_OK) return nullptr;
  statements_[sql] = s;
  return s;
}

bool Store::Exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

void Store::Durable(bool full) {
  if (full == fullSync_) return;
  if (sqlite3_stmt* s = Prepare(full ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL")) {
    sqlite3_step(s);
    sqlite3_reset(s);
    fullSync_ = full;
  }
}

std::unique_ptr<Store> Store::Open(const std::string& dataDir, std::string* error) {
  std::error_code ec;
  std::filesystem::create_directories(dataDir, ec);
  const std::string path = (std::filesystem::path(dataDir) / "ringfall-server.sqlite").string();
  std::unique_ptr<Store> store(new Store());
  if (sqlite3_open_v2(path.c_str(), &store->db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                      nullptr) != SQLITE_OK) {
    // SQLite normally hands back a connection even when opening fails, so the message can be read
    // from it and the destructor closes it. A folder that could not be created also shows up here,
    // as its own error code is not looked at.
    if (error) *error = "cannot open " + path + ": " + sqlite3_errmsg(store->db_);
    return nullptr;
  }
  sqlite3_busy_timeout(store->db_, 5000);
  // WAL with full syncs: a committed transaction survives a crash or power loss, which is
  // what an acknowledged upload promises (the lighter writes relax it: see Durable).
  if (!store->Exec("PRAGMA journal_mode=WAL") || !store->Exec("PRAGMA synchronous=FULL") ||
      !store->Exec("PRAGMA foreign_keys=ON")) {
    if (error) *error = "cannot set up " + path + ": " + sqlite3_errmsg(store->db_);
    return nullptr;
  }
  if (!store->Migrate(error)) return nullptr;
  {
    std::lock_guard lock(store->mutex_);
    if (!store->LoadPoolLocked()) {
      if (error) *error = "cannot read the pool of " + path + ": " + sqlite3_errmsg(store->db_);
      return nullptr;
    }
  }
  return store;
}

// Runs each newer migration in a transaction together with its version number, so a crash leaves
// both or neither. With the file at version 2 and migrations 1 to 3, only 3 runs. The SQL of a
// migration must not begin or commit a transaction itself.
bool Store::Migrate(std::string* error) {
  if (!Exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)")) {
    if (error) *error = std::string("cannot create the schema table: ") + sqlite3_errmsg(db_);
    return false;
  }
  int current = SchemaVersion();
  for (const Migration& m : kMigrations) {
    if (m.version <= current) continue;
    if (!Exec("BEGIN IMMEDIATE")) return false;
    if (!Exec(m.sql)) {
      if (error) *error = "migration " + std::to_string(m.version) + " failed: " + sqlite3_errmsg(db_);
      Exec("ROLLBACK");
      return false;
    }
    // The table has no key, so the old row is removed to leave exactly one.
    Exec("DELETE FROM schema_version");
    Use set(Prepare("INSERT INTO schema_version (version) VALUES (?)"));
    if (!set.Bind(m.version).Run() || !Exec("COMMIT")) {
      if (error) *error = std::string("cannot record the schema version: ") + sqlite3_errmsg(db_);
      Exec("ROLLBACK");
      return false;
    }
    current = m.version;
  }
  return true;
}

int Store::SchemaVersion() {
  // MAX over an empty table is NULL, which COALESCE turns into 0: a new file runs every migration
  // with a positive version.
  Use q(Prepare("SELECT COALESCE(MAX(version), 0) FROM schema_version"));
  return q.Step() == SQLITE_ROW ? static_cast<int>(q.Int(0)) : 0;
}

bool Store::TouchPlayer(const std::string& userId, std::int64_t nowMs, const std::string& signature) {
  constexpr std::int64_t kSeenPrecisionMs = 60 * 1000;
  constexpr std::size_t kSeenRemembered = 100000;
  std::lock_guard lock(mutex_);
  // Skips the write when the same signature was written less than a minute ago, so the stored time
  // may lag by that much. After a write at 100000, a call at 159999 returns here and one at 160000
  // writes. A clock that stepped back fails the nowMs test and writes as well.
  if (auto it = recentlySeen_.find(userId);
      it != recentlySeen_.end() && nowMs - it->second.first < kSeenPrecisionMs && nowMs >= it->second.first &&
      it->second.second == signature)
    return true;
  Durable(false);
  // The time fills both columns for a new player; on a conflict first_seen_ms is left as it was.
  Use q(Prepare(
      "INSERT INTO players (user_id, first_seen_ms, last_seen_ms, last_signature) VALUES (?1, ?2, ?2, ?3) "
      "ON CONFLICT (user_id) DO UPDATE SET last_seen_ms = ?2, last_signature = ?3"));
  if (!q.Bind(userId, nowMs, signature).Run()) return false;
  // Bounds the memory by forgetting everybody at once, which costs each player at most one early
  // write. The entry is added only after the write succeeded, so a failed one is tried again on
  // the next call.
  if (recentlySeen_.size() >= kSeenRemembered) recentlySeen_.clear();
  recentlySeen_[userId] = {nowMs, signature};
  return true;
}

bool Store::SetCountry(const std::string& userId, int cid) {
  std::lock_guard lock(mutex_);
  Durable(false);
  // An unknown player matches no row, and that still counts as success; no player is created here.
  Use q(Prepare("UPDATE players SET cid = ? WHERE user_id = ?"));
  return q.Bind(cid, userId).Run();
}

bool Store::SetNickname(const std::string& userId, const std::string& nickname) {
  std::lock_guard lock(mutex_);
  Durable(false);
  Use q(Prepare("UPDATE players SET nickname = ? WHERE user_id = ?"));
  return q.Bind(nickname, userId).Run();
}

bool Store::HasUpload(const std::string& userId, const std::string& matchId) {
  std::lock_guard lock(mutex_);
  Use q(Prepare("SELECT 1 FROM uploads WHERE user_id = ? AND match_id = ?"));
  return q.Bind(userId, matchId).Step() == SQLITE_ROW;
}

// Inside the batch's transaction; the caller's savepoint undoes what a failure or a repeat left.
Store::Insert Store::InsertUploadLocked(const UploadRow& r, int dailyCap, std::int64_t* id) {
  auto fail = [] { return Insert::Failed; };
  {
    Use q(Prepare(
        "INSERT INTO uploads (user_id, match_id, received_ms, protocol_version, match_stage, min_equip_stage, "
        "max_equip_stage, cid, user_ip, lock_string, points, day, record_json) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?) ON CONFLICT (user_id, match_id) DO NOTHING"));
    if (!q.Bind(r.userId, r.matchId, r.receivedMs, r.protocolVersion, r.matchStage, r.minEquipStage, r.maxEquipStage,
                r.cid, r.userIp, r.lockString, r.day, r.recordJson)
             .Run())
      return fail();
  }
  // Both this count and the row id describe the latest insert, so they are read before the
  // statements below replace them. No changed row means the player already has an upload for this
  // match.
  if (sqlite3_changes(db_) == 0) return Insert::Duplicate;
  *id = sqlite3_last_insert_rowid(db_);
  {
    Use touch(Prepare(
        "INSERT INTO players (user_id, first_seen_ms, last_seen_ms, last_signature) VALUES (?1, ?2, ?2, ?3) "
        "ON CONFLICT (user_id) DO UPDATE SET last_seen_ms = ?2, last_signature = ?3"));
    if (!touch.Bind(r.userId, r.receivedMs, r.signature).Run()) return fail();
  }
  if (r.updatePlayer) {
    // A negative cid keeps the country already stored. The value is bound twice because each plain
    // ? is a parameter of its own.
    Use name(Prepare("UPDATE players SET nickname = ?, cid = CASE WHEN ? >= 0 THEN ? ELSE cid END WHERE user_id = ?"));
    if (!name.Bind(r.nickname, r.cid, r.cid, r.userId).Run()) return fail();
  }
  if (r.points > 0) {
    int victories = 0;
    {
      Use q(Prepare("SELECT victories FROM day_scores WHERE day = ? AND user_id = ?"));
      if (q.Bind(r.day, r.userId).Step() == SQLITE_ROW) victories = static_cast<int>(q.Int(0));
    }
    // Only victories that scored are counted. With a cap of 3, the fourth winning upload of the
    // day is still stored, but its points stay 0 and no table moves. Earlier uploads of the same
    // batch are already visible to the SELECT above, so the cap holds within a batch too.
    if (victories < dailyCap) {
      // reached_ms moves with every scoring victory, since it breaks ties between equal scores in
      // DayTable and PlaceOf.
      Use score(Prepare(
          "INSERT INTO day_scores (day, user_id, score, victories, reached_ms) VALUES (?1, ?2, ?3, 1, ?4) "
          "ON CONFLICT (day, user_id) DO UPDATE SET score = score + ?3, victories = victories + 1, reached_ms = ?4"));
      if (!score.Bind(r.day, r.userId, r.points, r.receivedMs).Run()) return fail();
      if (r.cid >= 0) {
        Use country(Prepare(
            "INSERT INTO country_scores (day, cid, score) VALUES (?1, ?2, ?3) "
            "ON CONFLICT (day, cid) DO UPDATE SET score = score + ?3"));
        if (!country.Bind(r.day, r.cid, r.points).Run()) return fail();
      }
      // The row went in with 0 points; the real number is written only once the victory has
      // counted.
      Use mark(Prepare("UPDATE uploads SET points = ? WHERE user_id = ? AND match_id = ?"));
      if (!mark.Bind(r.points, r.userId, r.matchId).Run()) return fail();
    }
  }
  return Insert::Stored;
}

// One waiting request. It lives on the stack of the caller blocked in Commit and only borrows its
// pointers, which stay valid because Commit does not return before done is set.
struct Store::PendingUpload {
  const UploadRow* row;  // an upload, or else an opponent handed out:
  int dailyCap;
  const std::string* issuedTo = nullptr;
  int issueStage = 0;
  const IssueRow* issue = nullptr;
  std::int64_t issuedMs = 0;
  // Starts as Failed, so a batch whose transaction never began needs no further marking.
  Insert result = Insert::Failed;
  std::int64_t id = 0;
  bool done = false;
};

Store::Insert Store::AddUpload(const UploadRow& r, int dailyCap) {
  PendingUpload me{&r, dailyCap};
  return Commit(me);
}

// Group commit without a thread of its own. If A is committing while B, C and D arrive, they queue
// and wait; when A finishes, one of them takes the queue and commits all three in one transaction,
// and the other two wake to find themselves done.
Store::Insert Store::Commit(PendingUpload& me) {
  std::unique_lock queue(queueMutex_);
  queue_.push_back(&me);
  while (!me.done) {
    if (committing_) {
      queueDone_.wait(queue);
      continue;
    }
    // No commit under way: this request commits everything waiting, its own upload with it.
    committing_ = true;
    std::vector<PendingUpload*> batch;
    batch.swap(queue_);
    // Released during the disk work so that others can queue for the next batch. The results are
    // written without this lock, but are read only after done has been set under it.
    queue.unlock();
    CommitUploads(batch);
    queue.lock();
    committing_ = false;
    for (PendingUpload* p : batch) p->done = true;
    // Wakes everyone: those just committed must return, and one of those queued meanwhile must
    // take over the next commit.
    queueDone_.notify_all();
  }
  return me.result;
}

void Store::CommitUploads(const std::vector<PendingUpload*>& batch) {
  std::lock_guard lock(mutex_);
  // Only an upload was promised the disk; a batch of opponents handed out is not waited for.
  Durable(std::any_of(batch.begin(), batch.end(), [](const PendingUpload* p) { return p->row != nullptr; }));
  if (!Exec("BEGIN IMMEDIATE")) return;  // every result stays Failed
  for (PendingUpload* p : batch) {
    // A savepoint per request lets one fail without undoing the rest of the batch.
    if (!Exec("SAVEPOINT upload")) {
      p->result = Insert::Failed;
      continue;
    }
    if (p->row) {
      p->result = InsertUploadLocked(*p->row, p->dailyCap, &p->id);
    } else {
      Use q(Prepare(
          "INSERT INTO issues (user_id, match_stage, opponent_match_id, opponent_last_t, opponent_last_hp, issued_ms) "
          "VALUES (?, ?, ?, ?, ?, ?)"));
      p->result = q.Bind(*p->issuedTo, p->issueStage, p->issue->opponentMatchId, p->issue->opponentLastT,
                         p->issue->opponentLastHp, p->issuedMs)
                          .Run()
                      ? Insert::Stored
                      : Insert::Failed;
    }
    // An upload that failed halfway, say after its row but before its score, is undone whole.
    // ROLLBACK TO leaves the savepoint open, so the RELEASE is needed in either case.
    if (p->result != Insert::Stored) Exec("ROLLBACK TO upload");
    Exec("RELEASE upload");
  }
  if (!Exec("COMMIT")) {
    Exec("ROLLBACK");
    // Nothing reached the file, so requests that had succeeded inside the transaction must not be
    // reported as stored.
    for (PendingUpload* p : batch)
      if (p->result == Insert::Stored) p->result = Insert::Failed;
    return;
  }
  // The pool learns of a run only after its commit, so no opponent is offered that a rollback took
  // away. mutex_ is still held, so no reader falls between the two.
  for (PendingUpload* p : batch)
    if (p->result == Insert::Stored && p->row && p->row->lockString.empty()) RememberServableLocked(p->id, *p->row);
}

bool Store::LoadPoolLocked() {
  // Only another connection's commits move the file's data version.
  Use v(Prepare("PRAGMA data_version"));
  const std::int64_t version = v.Step() == SQLITE_ROW ? v.Int(0) : -1;
  // This store's own commits leave the version alone, which is why CommitUploads adds its runs to
  // the pool itself. A version that could not be read is -1 and forces a full reload.
  if (version == dataVersion_ && version >= 0) return true;
  pool_.Clear();
  // Takes the highest id for each stage, protocol version and player, so older runs of the same
  // player stay out.
  Use q(Prepare(
      "SELECT u.id, u.user_id, u.match_id, u.min_equip_stage, u.max_equip_stage, u.received_ms, u.match_stage, "
      "u.protocol_version FROM uploads u JOIN (SELECT MAX(id) AS id FROM uploads WHERE lock_string = '' "
      "GROUP BY match_stage, protocol_version, user_id) latest ON u.id = latest.id ORDER BY u.received_ms, u.id"));
  int rc;
  while ((rc = q.Step()) == SQLITE_ROW)
    pool_.Put(static_cast<int>(q.Int(6)), static_cast<int>(q.Int(7)), q.Text(1),
              {q.Int(0), q.Text(2), static_cast<int>(q.Int(3)), static_cast<int>(q.Int(4)), q.Int(5)});
  // The read broke off and the pool may be partial. dataVersion_ keeps its old value, so the next
  // call loads again.
  if (rc != SQLITE_DONE) return false;
  dataVersion_ = version;
  return true;
}

void Store::RememberServableLocked(std::int64_t id, const UploadRow& r) {
  pool_.Put(r.matchStage, r.protocolVersion, r.userId, {id, r.matchId, r.minEquipStage, r.maxEquipStage, r.receivedMs});
}

std::optional<std::int64_t> Store::ChooseOpponent(int stage, int protocolVersion, const std::string& asker,
                                                  std::int64_t sinceMs, int lo, int hi,
                                                  const std::vector<std::string>& recent,
                                                  const std::function<std::size_t(std::size_t)>& pick) {
  std::lock_guard lock(mutex_);
  // Checked on every choice, so runs committed by another process are picked up here without a
  // restart.
  if (!LoadPoolLocked()) return std::nullopt;
  return pool_.Choose(stage, protocolVersion, asker, sinceMs, lo, hi, recent, pick);
}

std::vector<IssueRow> Store::IssuesSince(const std::string& userId, int stage, std::int64_t sinceMs) {
  std::lock_guard lock(mutex_);
  std::vector<IssueRow> out;
  Use q(Prepare(
      "SELECT opponent_match_id, opponent_last_t, opponent_last_hp FROM issues "
      "WHERE user_id = ? AND match_stage = ? AND issued_ms >= ?"));
  q.Bind(userId, stage, sinceMs);
  while (q.Step() == SQLITE_ROW) out.push_back({q.Text(0), q.Real(1), q.Int(2)});
  return out;
}

std::vector<std::string> Store::LastIssuedMatchIds(const std::string& userId, int count) {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  // Issues can share a millisecond, so the higher id decides which is newer.
  Use q(Prepare("SELECT opponent_match_id FROM issues WHERE user_id = ? ORDER BY issued_ms DESC, id DESC LIMIT ?"));
  q.Bind(userId, count);
  while (q.Step() == SQLITE_ROW) out.push_back(q.Text(0));
  return out;
}

bool Store::AddIssue(const std::string& userId, int stage, const IssueRow& issue, std::int64_t nowMs) {
  // A null row marks this as an issue for CommitUploads. It shares the queue with uploads, so the
  // call blocks until its batch is committed.
  PendingUpload me{nullptr, 0, &userId, stage, &issue, nowMs};
  return Commit(me) == Insert::Stored;
}

std::optional<std::string> Store::UploadRecord(std::int64_t id) {
  std::lock_guard lock(mutex_);
  Use q(Prepare("SELECT record_json FROM uploads WHERE id = ?"));
  if (q.Bind(id).Step() != SQLITE_ROW) return std::nullopt;
  return q.Text(0);
}

Store::StageCount Store::CountServable(int stage, int protocolVersion, const std::string& seedAddress) {
  std::lock_guard lock(mutex_);
  // Each comparison yields 0 or 1, so the sums are counts, and COALESCE covers a stage with no
  // rows. Every matching upload counts, also a player's older ones that the pool leaves out.
  Use q(Prepare(
      "SELECT COALESCE(SUM(user_ip = ?3), 0), COALESCE(SUM(user_ip <> ?3), 0) FROM uploads "
      "WHERE match_stage = ?1 AND protocol_version = ?2 AND lock_string = ''"));
  q.Bind(stage, protocolVersion, seedAddress);
  StageCount c;
  if (q.Step() == SQLITE_ROW) {
    c.seeded = static_cast<int>(q.Int(0));
    c.others = static_cast<int>(q.Int(1));
  }
  return c;
}

std::vector<ScoreRow> Store::DayTable(const std::string& day, int limit) {
  std::lock_guard lock(mutex_);
  std::vector<ScoreRow> out;
  // The left join keeps a scorer who has no player row, with an empty nickname and cid -1. PlaceOf
  // repeats this ordering in its own SQL, so the two must change together.
  Use q(Prepare(
      "SELECT d.user_id, COALESCE(p.nickname, ''), COALESCE(p.cid, -1), d.score FROM day_scores d "
      "LEFT JOIN players p ON p.user_id = d.user_id WHERE d.day = ? AND d.score > 0 "
      "ORDER BY d.score DESC, d.reached_ms ASC, d.user_id ASC LIMIT ?"));
  q.Bind(day, limit);
  while (q.Step() == SQLITE_ROW)
    out.push_back({q.Text(0), q.Text(1), static_cast<int>(q.Int(2)), static_cast<int>(q.Int(3))});
  return out;
}

int Store::PlaceOf(const std::string& day, const std::string& userId, int* score) {
  std::lock_guard lock(mutex_);
  // Cleared first, so the caller reads 0 when the player has no row for the day.
  if (score) *score = 0;
  std::int64_t own = 0, reached = 0;
  {
    Use q(Prepare("SELECT score, reached_ms FROM day_scores WHERE day = ? AND user_id = ?"));
    if (q.Bind(day, userId).Step() != SQLITE_ROW) return 0;
    own = q.Int(0);
    reached = q.Int(1);
  }
  if (score) *score = static_cast<int>(own);
  if (own <= 0) return 0;
  // Counts the players ranked ahead, and the place is one more. With scores 30, 20 and 20, the
  // later of the two tied players has two ahead and is third. A return of 0 means no place.
  Use q(Prepare(
      "SELECT COUNT(*) FROM day_scores WHERE day = ?1 AND score > 0 AND (score > ?2 OR (score = ?2 AND "
      "(reached_ms < ?3 OR (reached_ms = ?3 AND user_id < ?4))))"));
  if (q.Bind(day, own, reached, userId).Step() != SQLITE_ROW) return 0;
  return static_cast<int>(q.Int(0)) + 1;
}

std::map<int, int> Store::CountryScores(const std::string& day) {
  std::lock_guard lock(mutex_);
  std::map<int, int> out;
  // Countries without a positive score are absent from the map, not present with 0.
  Use q(Prepare("SELECT cid, score FROM country_scores WHERE day = ? AND score > 0"));
  q.Bind(day);
  while (q.Step() == SQLITE_ROW) out[static_cast<int>(q.Int(0))] = static_cast<int>(q.Int(1));
  return out;
}

bool Store::AddAnalytics(std::int64_t nowMs, const std::string& userId, int type, const std::string& appVersion,
                         const std::string& channel, const std::string& recordJson) {
  std::lock_guard lock(mutex_);
  Durable(false);
  // Runs as a transaction of its own, outside the upload queue.
  Use q(Prepare(
      "INSERT INTO analytics (received_ms, user_id, analytics_type, app_version, channel, record_json) "
      "VALUES (?, ?, ?, ?, ?, ?)"));
  return q.Bind(nowMs, userId, type, appVersion, channel, recordJson).Run();
}

}  // namespace ringfall::server
