// The player's whole profile lives in this one file, so two things matter above all: a save
// that returned is on disk (WAL + synchronous=FULL: the commit's fsync of the log happens
// before sqlite3_step returns), and a file we cannot read is never destroyed (it is renamed
// aside, next to the fresh store, for a person to look at).
#include "engine/store/SqlitePrefsStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <system_error>
#include <utility>

#include "engine/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr int kSchemaVersion = 1;

// WITHOUT ROWID keeps each row in the primary-key b-tree itself, so a save dirties one page
// (one WAL frame) instead of a table page plus an index page.
const std::string kCreateSchema =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind INTEGER NOT NULL, value) WITHOUT ROWID;"
    "CREATE TABLE set_aside(id INTEGER PRIMARY KEY AUTOINCREMENT, key TEXT, raw_value, reason TEXT, at TEXT);"
    "PRAGMA user_version = " + std::to_string(kSchemaVersion) + ";";

constexpr int kKindString = 0;
constexpr int kKindInt = 1;

// A save on the main thread would rather wait a moment for a tool reading the file than fail.
constexpr int kBusyTimeoutMs = 2000;

// A profile save dirties one or two pages, so 1 KiB pages keep each commit's log write small.
// The page size only takes effect when the file is created.
constexpr int kPageSize = 1024;

// The log is checkpointed into the main file after this many pages. A checkpoint costs a few
// extra fsyncs inside the save that triggers it; at one page per save that is rare, and the
// log stays around a megabyte.
constexpr int kWalAutocheckpointPages = 1000;

std::string UtcStamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &tm);
  return text;
}

std::string ErrorText(sqlite3* db) { return db ? sqlite3_errmsg(db) : "out of memory"; }

// sqlite3_bind_text with a null pointer binds NULL, which is not what an empty string_view
// means; point at a real empty string instead.
const char* Bytes(std::string_view s) { return s.data() ? s.data() : ""; }

int BindText(sqlite3_stmt* stmt, int index, std::string_view value) {
  return sqlite3_bind_text64(stmt, index, Bytes(value), value.size(), SQLITE_STATIC, SQLITE_UTF8);
}

int BindBlob(sqlite3_stmt* stmt, int index, std::string_view value) {
  return sqlite3_bind_blob64(stmt, index, Bytes(value), value.size(), SQLITE_STATIC);
}

// Read as a blob: the stored bytes come back as they are, with the length SQLite kept, so an
// embedded NUL or a byte that is not UTF-8 round-trips.
std::string ColumnText(sqlite3_stmt* stmt, int column) {
  const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt, column));
  const int size = sqlite3_column_bytes(stmt, column);
  return data ? std::string(data, static_cast<std::size_t>(size)) : std::string();
}

bool Exists(const fs::path& p) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(p, ec));
}

fs::path WithSuffix(const fs::path& p, const char* suffix) {
  fs::path out = p;
  out += suffix;
  return out;
}

// A rename, or a directory entry of a new file, is only durable once its folder is synced.
void SyncFolder(const fs::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Renames without ever replacing an existing file; false with errno EEXIST when the name is
// taken.
bool RenameNoReplace(const fs::path& from, const fs::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // The file system cannot rename without replacing: a hard link fails on an existing name.
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  return ::unlink(from.c_str()) == 0;
}

// The files SQLite keeps next to the main file; they belong to it and move with it.
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

// Moves `file` and its companions to `<name>.unreadable-<UTC stamp>[-n]`. The companions go
// first: a main file without its log is still whole, while a log left behind under the old
// name would be deleted by SQLite as soon as a fresh file is created there.
bool MoveAside(const fs::path& file, fs::path& aside, std::string& error) {
  const std::string base = file.filename().string() + ".unreadable-" + UtcStamp();
  for (int n = 0; n < 1000; ++n) {
    fs::path candidate = file.parent_path() / (n == 0 ? base : base + "-" + std::to_string(n));
    bool taken = Exists(candidate);
    for (const char* suffix : kCompanions) taken = taken || Exists(WithSuffix(candidate, suffix));
    if (taken) continue;
    for (const char* suffix : kCompanions) {
      const fs::path companion = WithSuffix(file, suffix);
      if (Exists(companion) && !RenameNoReplace(companion, WithSuffix(candidate, suffix))) {
        error = "cannot move " + companion.string() + " aside: " + std::strerror(errno);
        return false;
      }
    }
    if (!RenameNoReplace(file, candidate)) {
      if (errno == EEXIST) continue;
      error = "cannot move " + file.string() + " aside: " + std::strerror(errno);
      return false;
    }
    SyncFolder(file.parent_path());
    aside = std::move(candidate);
    return true;
  }
  error = "cannot find a free name to move " + file.string() + " aside";
  return false;
}

// Creates the missing folders and syncs each new entry into its parent, so that a store created
// in a new folder does not vanish with a power cut.
bool MakeFolders(const fs::path& folder, std::string& error) {
  if (folder.empty()) return true;
  std::error_code ec;
  if (fs::is_directory(folder, ec)) return true;
  fs::path firstMissing = folder;
  while (firstMissing.has_parent_path() && firstMissing.parent_path() != firstMissing &&
         !Exists(firstMissing.parent_path())) {
    firstMissing = firstMissing.parent_path();
  }
  if (!fs::create_directories(folder, ec) && ec) {
    error = "cannot create folder " + folder.string() + ": " + ec.message();
    return false;
  }
  if (!fs::is_directory(folder, ec)) {
    error = "cannot create folder " + folder.string() + ": a file of that name is in the way";
    return false;
  }
  for (fs::path p = folder;; p = p.parent_path()) {
    SyncFolder(p.parent_path());
    if (p == firstMissing || !p.has_parent_path() || p.parent_path() == p) break;
  }
  return true;
}

class Statement {
 public:
  Statement() = default;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement() { sqlite3_finalize(stmt_); }

  bool Prepare(sqlite3* db, const char* sql) {
    return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr) == SQLITE_OK;
  }
  sqlite3_stmt* get() const { return stmt_; }
  void Finalize() {
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

// Resets a cached statement when the call using it ends, so no read stays open (an open read
// would hold back checkpoints) and no binding points at the caller's freed bytes.
class Use {
 public:
  explicit Use(const Statement& s) : stmt_(s.get()) {}
  Use(const Use&) = delete;
  Use& operator=(const Use&) = delete;
  ~Use() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  sqlite3_stmt* operator*() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_;
};

bool Exec(sqlite3* db, const char* sql, std::string& error) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
  error = message ? message : ErrorText(db);
  sqlite3_free(message);
  return false;
}

// What a first look at an existing file found.
enum class Verdict {
  Ours,        // our schema, passes the check
  Blank,       // a database with nothing in it yet (an empty file, or creation cut short)
  NotOurs,     // not a database, damaged, or someone else's: keep it aside
  Unreachable, // could not be read at all (locked, no permission, a folder): leave it alone
  NeedsWriter  // a crash left a journal that only a read-write connection may roll back
};

struct Inspection {
  Verdict verdict = Verdict::Unreachable;
  std::string reason;
};

Verdict ForFailure(int rc) {
  switch (rc & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
      return Verdict::NotOurs;
    case SQLITE_READONLY:
      return Verdict::NeedsWriter;
    default:
      return Verdict::Unreachable;
  }
}

// Sets `same` to whether `table` has exactly the `expected` columns; returns SQLITE_DONE, or the
// error that kept it from looking.
int CompareColumns(sqlite3* db, const char* table, std::initializer_list<const char*> expected, bool& same) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info(?1) ORDER BY cid", -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return rc;
  sqlite3_bind_text(stmt, 1, table, -1, SQLITE_STATIC);
  same = true;
  auto want = expected.begin();
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    if (want == expected.end() || !name || std::strcmp(name, *want) != 0) same = false;
    if (want != expected.end()) ++want;
  }
  sqlite3_finalize(stmt);
  same = same && want == expected.end();
  return rc;
}

// Looks at an existing file through a read-only connection, which neither checkpoints nor
// deletes a log it finds: a file that turns out not to be ours is kept aside exactly as it was.
// Everything is read in one read transaction, so a game that takes the file in the middle
// cannot make a half-finished look pass for damage: only a definite answer moves a file.
Inspection Inspect(const fs::path& file) {
  Inspection out;
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
  auto fail = [&](int code, std::string why) {
    out.verdict = ForFailure(code);
    out.reason = std::move(why);
  };
  if (rc != SQLITE_OK) {
    fail(rc, ErrorText(db));
    sqlite3_close(db);
    return out;
  }
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, kBusyTimeoutMs);

  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* stmt = nullptr;
  rc = sqlite3_prepare_v2(db,
                          "SELECT (SELECT count(*) FROM sqlite_schema),"
                          " (SELECT user_version FROM pragma_user_version),"
                          " (SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name IN ('prefs', 'set_aside'))",
                          -1, &stmt, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
  if (rc != SQLITE_ROW) {
    fail(rc, ErrorText(db));
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return out;
  }
  const std::int64_t objects = sqlite3_column_int64(stmt, 0);
  const std::int64_t version = sqlite3_column_int64(stmt, 1);
  const std::int64_t ourTables = sqlite3_column_int64(stmt, 2);
  sqlite3_finalize(stmt);

  if (objects == 0 && version == 0) {
    out.verdict = Verdict::Blank;
  } else if (ourTables != 2) {
    out.verdict = Verdict::NotOurs;
    out.reason = "a database without the prefs and set_aside tables";
  } else if (version != kSchemaVersion) {
    out.verdict = Verdict::NotOurs;
    out.reason = "schema version " + std::to_string(version) + ", this game reads " + std::to_string(kSchemaVersion);
  } else {
    bool prefsSame = false;
    bool asideSame = false;
    rc = CompareColumns(db, "prefs", {"key", "kind", "value"}, prefsSame);
    if (rc == SQLITE_DONE) rc = CompareColumns(db, "set_aside", {"id", "key", "raw_value", "reason", "at"}, asideSame);
    if (rc != SQLITE_DONE) {
      fail(rc, ErrorText(db));
    } else if (!prefsSame || !asideSame) {
      out.verdict = Verdict::NotOurs;
      out.reason = "the prefs or set_aside table has other columns";
    } else {
      // quick_check reads every page: cheap for a profile, and it finds damage now rather
      // than in the middle of the game.
      rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &stmt, nullptr);
      std::string problems;
      while (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const std::string line = ColumnText(stmt, 0);
        if (line != "ok") problems += (problems.empty() ? "" : "; ") + line;
        rc = SQLITE_OK;
      }
      sqlite3_finalize(stmt);
      if (rc != SQLITE_DONE) {
        fail(rc, ErrorText(db));
      } else if (!problems.empty()) {
        out.verdict = Verdict::NotOurs;
        out.reason = "integrity check failed: " + problems.substr(0, 500);
      } else {
        out.verdict = Verdict::Ours;
      }
    }
  }
  sqlite3_close(db);
  return out;
}

// Lets SQLite finish its own crash recovery (rolling back a hot journal) with a read-write
// connection, so that the read-only look that follows sees the file as it really is.
void RecoverInPlace(const fs::path& file) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK) {
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    sqlite3_exec(db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
  }
  sqlite3_close(db);
}

class SqlitePrefsStore final : public PrefsStore {
 public:
  ~SqlitePrefsStore() override {
    if (!db_) return;
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    for (Statement* s : AllStatements()) s->Finalize();
    // The last connection to close checkpoints the log into the main file and removes it.
    sqlite3_close(db_);
  }

  // Opens (creating when `create`) and prepares everything; on failure `error` says why.
  bool Open(const fs::path& file, bool create, std::string& error) {
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
    if (sqlite3_open_v2(file.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
      error = ErrorText(db_);
      return false;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);

    // The order matters: the page size must be set before the first write creates the file,
    // and synchronous=FULL before switching to WAL so the header change is synced as well.
    // The game is the file's only user while it runs, so the connection holds the lock for
    // the whole session (EXCLUSIVE): a second copy of the game cannot interleave its saves
    // with ours (it fails to open instead), and SQLite keeps the log's index in memory, with no
    // shared-memory file and no lock calls per save.
    const std::string setup = "PRAGMA page_size = " + std::to_string(kPageSize) +
                              "; PRAGMA locking_mode = EXCLUSIVE; PRAGMA synchronous = FULL;"
                              " PRAGMA wal_autocheckpoint = " +
                              std::to_string(kWalAutocheckpointPages) + ";";
    if (!Exec(db_, setup.c_str(), error)) return false;
    if (!SwitchToWal(error)) return false;

    if (create && !CreateSchema(error)) return false;

    const std::pair<Statement*, const char*> statements[] = {
        {&get_, "SELECT kind, value FROM prefs WHERE key = ?1"},
        {&has_, "SELECT 1 FROM prefs WHERE key = ?1"},
        {&set_, "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)"
                " ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value"},
        {&delete_, "DELETE FROM prefs WHERE key = ?1"},
        {&keys_, "SELECT key FROM prefs ORDER BY key"},
        {&keepAside_, "INSERT INTO set_aside(key, raw_value, reason, at)"
                      " VALUES(?1, ?2, ?3, strftime('%Y-%m-%d %H:%M:%S', 'now'))"},
        {&setAside_, "SELECT id, key, raw_value, reason, at FROM set_aside ORDER BY id"},
        {&begin_, "BEGIN IMMEDIATE"},
        {&commit_, "COMMIT"},
        {&rollback_, "ROLLBACK"},
    };
    for (const auto& [statement, sql] : statements) {
      if (!statement->Prepare(db_, sql)) {
        error = ErrorText(db_);
        return false;
      }
    }
    return true;
  }

  bool HasKey(std::string_view key) const override {
    Use q(has_);
    BindText(*q, 1, key);
    const int rc = sqlite3_step(*q);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) Fail("reading a key");
    return false;
  }

  std::optional<PrefValue> Get(std::string_view key) const override {
    Use q(get_);
    BindText(*q, 1, key);
    const int rc = sqlite3_step(*q);
    if (rc != SQLITE_ROW) {
      if (rc != SQLITE_DONE) Fail("reading a key");
      return std::nullopt;
    }
    PrefValue value;
    if (sqlite3_column_int64(*q, 0) == kKindInt && sqlite3_column_type(*q, 1) == SQLITE_INTEGER) {
      value.kind = PrefKind::Int;
      value.number = sqlite3_column_int64(*q, 1);
    } else {
      // A row whose kind and value disagree (edited by hand, or damaged) reads as its raw text,
      // so GetInt says "no number here" and the caller can keep the text aside.
      value.kind = PrefKind::String;
      value.text = ColumnText(*q, 1);
    }
    return value;
  }

  bool SetString(std::string_view key, std::string_view value) override {
    Use q(set_);
    const bool bound = BindText(*q, 1, key) == SQLITE_OK && sqlite3_bind_int(*q, 2, kKindString) == SQLITE_OK &&
                       BindText(*q, 3, value) == SQLITE_OK;
    return Write(*q, bound, "saving a string");
  }

  bool SetInt(std::string_view key, std::int64_t value) override {
    Use q(set_);
    const bool bound = BindText(*q, 1, key) == SQLITE_OK && sqlite3_bind_int(*q, 2, kKindInt) == SQLITE_OK &&
                       sqlite3_bind_int64(*q, 3, value) == SQLITE_OK;
    return Write(*q, bound, "saving a number");
  }

  bool DeleteKey(std::string_view key) override {
    Use q(delete_);
    return Write(*q, BindText(*q, 1, key) == SQLITE_OK, "deleting a key");
  }

  bool KeepAside(std::string_view key, std::string_view rawValue, std::string_view reason) override {
    Use q(keepAside_);
    // The damaged bytes go in as a blob: kept exactly, whatever they are.
    const bool bound = BindText(*q, 1, key) == SQLITE_OK && BindBlob(*q, 2, rawValue) == SQLITE_OK &&
                       BindText(*q, 3, reason) == SQLITE_OK;
    return Write(*q, bound, "keeping a value aside");
  }

  bool Begin() override {
    if (doomed_) {
      lastError_ = "cannot begin: the open transaction has already failed";
      return false;
    }
    if (depth_ == 0) {
      // IMMEDIATE takes the write lock now, so a writer elsewhere makes Begin wait or fail
      // instead of failing a write half-way through the transaction.
      Use q(begin_);
      if (sqlite3_step(*q) != SQLITE_DONE) {
        Fail("beginning a transaction");
        return false;
      }
    }
    ++depth_;
    return true;
  }

  bool Commit() override {
    if (depth_ == 0) {
      lastError_ = "commit without an open transaction";
      return false;
    }
    if (--depth_ > 0) return !doomed_;
    if (doomed_) {
      doomed_ = false;  // already rolled back when it was doomed
      return false;
    }
    if (sqlite3_get_autocommit(db_)) {
      lastError_ = "the transaction was ended by the database (" + lastError_ + ")";
      return false;
    }
    bool ok;
    {
      Use q(commit_);
      ok = sqlite3_step(*q) == SQLITE_DONE;
      if (!ok) Fail("committing");
    }
    if (!ok) RollbackNow();
    return ok;
  }

  void Rollback() override {
    if (depth_ == 0) return;
    --depth_;
    if (!doomed_) Doom();
    if (depth_ == 0) doomed_ = false;
  }

  bool InTransaction() const override { return depth_ > 0; }

  std::vector<SetAsideItem> SetAsideItems() const override {
    std::vector<SetAsideItem> items;
    Use q(setAside_);
    int rc;
    while ((rc = sqlite3_step(*q)) == SQLITE_ROW) {
      items.push_back(SetAsideItem{sqlite3_column_int64(*q, 0), ColumnText(*q, 1), ColumnText(*q, 2),
                                   ColumnText(*q, 3), ColumnText(*q, 4)});
    }
    if (rc != SQLITE_DONE) Fail("reading the set-aside values");
    return items;
  }

  std::vector<std::string> Keys() const override {
    std::vector<std::string> keys;
    Use q(keys_);
    int rc;
    while ((rc = sqlite3_step(*q)) == SQLITE_ROW) keys.push_back(ColumnText(*q, 0));
    if (rc != SQLITE_DONE) Fail("listing keys");
    return keys;
  }

  std::string LastError() const override { return lastError_; }

 private:
  std::array<Statement*, 10> AllStatements() {
    return {&get_, &has_, &set_, &delete_, &keys_, &keepAside_, &setAside_, &begin_, &commit_, &rollback_};
  }

  bool SwitchToWal(std::string& error) {
    sqlite3_stmt* stmt = nullptr;
    std::string mode;
    if (sqlite3_prepare_v2(db_, "PRAGMA journal_mode = WAL", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
      mode = ColumnText(stmt, 0);
    } else {
      error = ErrorText(db_);
    }
    sqlite3_finalize(stmt);
    if (mode == "wal") return true;
    if (!mode.empty()) error = "the file would not switch to WAL (journal mode " + mode + ")";
    return false;
  }

  // Tables and version in one transaction: a creation cut short leaves a blank database, which
  // the next start simply creates again.
  bool CreateSchema(std::string& error) {
    if (!Exec(db_, "BEGIN IMMEDIATE", error)) return false;
    if (!Exec(db_, kCreateSchema.c_str(), error)) {
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      return false;
    }
    return Exec(db_, "COMMIT", error);
  }

  // `bound` is false when a value could not be bound (too large): SQLite would then store NULL
  // in its place, so the write must fail instead.
  bool Write(sqlite3_stmt* stmt, bool bound, const char* what) {
    if (doomed_) {
      lastError_ = "write refused: the open transaction has already failed";
      return false;
    }
    // Some failures (a full disk, an I/O error) make SQLite roll the whole transaction back on
    // its own; writing on would then commit each write alone and break all-or-nothing.
    if (depth_ > 0 && sqlite3_get_autocommit(db_)) {
      lastError_ = "the transaction was ended by the database (" + lastError_ + ")";
      doomed_ = true;
      return false;
    }
    if (bound && sqlite3_step(stmt) == SQLITE_DONE) return true;
    Fail(what);
    if (depth_ > 0) Doom();
    return false;
  }

  void Fail(const char* what) const { lastError_ = std::string(what) + ": " + ErrorText(db_); }

  void Doom() {
    doomed_ = true;
    RollbackNow();
  }

  void RollbackNow() {
    if (sqlite3_get_autocommit(db_)) return;
    Use q(rollback_);
    sqlite3_step(*q);
  }

  sqlite3* db_ = nullptr;
  // Cached for the life of the store: a save is one step of a prepared statement, no parsing.
  Statement get_, has_, set_, delete_, keys_, keepAside_, setAside_, begin_, commit_, rollback_;
  int depth_ = 0;
  bool doomed_ = false;
  mutable std::string lastError_;
};

std::unique_ptr<SqlitePrefsStore> OpenStore(const fs::path& file, bool create, std::string& error) {
  auto store = std::make_unique<SqlitePrefsStore>();
  if (!store->Open(file, create, error)) return nullptr;
  return store;
}

}  // namespace

SqliteOpenResult OpenSqlitePrefsStore(const std::filesystem::path& file) {
  SqliteOpenResult result;
  std::string error;
  if (!MakeFolders(file.parent_path(), error)) {
    result.error = error;
    return result;
  }

  if (Exists(file)) {
    Inspection look = Inspect(file);
    if (look.verdict == Verdict::NeedsWriter) {
      RecoverInPlace(file);
      look = Inspect(file);
    }
    switch (look.verdict) {
      case Verdict::Ours:
      case Verdict::Blank:
        if (auto store = OpenStore(file, look.verdict == Verdict::Blank, error)) {
          if (look.verdict == Verdict::Blank) SyncFolder(file.parent_path());
          result.store = std::move(store);
        } else {
          result.error = "cannot open " + file.string() + ": " + error;
        }
        return result;
      case Verdict::Unreachable:
      case Verdict::NeedsWriter:
        result.error = "cannot read " + file.string() + ": " + look.reason;
        return result;
      case Verdict::NotOurs:
        if (!MoveAside(file, result.keptAsideFile, error)) {
          result.error = file.string() + " is unreadable (" + look.reason + ") and " + error;
          return result;
        }
        result.error = file.string() + " could not be opened as a preferences store (" + look.reason +
                       "); it was kept as " + result.keptAsideFile.string() + " and a fresh store was created";
        LogWarning(result.error);
        break;
    }
  }

  if (auto store = OpenStore(file, true, error)) {
    // SQLite syncs the folder for a new log file but not for a new main file.
    SyncFolder(file.parent_path());
    result.store = std::move(store);
  } else {
    const std::string why = "cannot create a store at " + file.string() + ": " + error;
    result.error = result.error.empty() ? why : result.error + "; then " + why;
  }
  return result;
}

}  // namespace engine
