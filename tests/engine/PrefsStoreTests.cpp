// The preferences store holds the player's whole profile. The contract tests run against both
// stores, so the memory store that other tests use behaves like the file the player keeps; the
// SQLite tests then cover what only a file has: reopening, damaged files, and crashes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "engine/Log.h"
#include "engine/store/PrefsStore.h"
#include "engine/store/SqlitePrefsStore.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// A directory of its own for each instance, gone when the object is. The process id separates test
// runs side by side and the counter separates instances in one process: the second folder of
// process 812 ends in "-812-1". Copying is off because the first copy destroyed would delete the
// folder under the other.
class TempFolder {
 public:
  TempFolder() {
    static std::atomic<int> counter{0};
    path_ = fs::temp_directory_path() /
            ("ringfall-prefs-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // Process ids come round again, so a run that was killed may have left a folder of the same
    // name. Tests rely on starting with an empty one.
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempFolder() {
    // The error_code overloads keep the destructor from throwing, which would end the whole test
    // program. Owner rights come back first because entries can't be deleted from a folder without
    // write permission.
    std::error_code ec;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  // Stream buffer iterators skip no whitespace and stop at no NUL, so the result is the exact
  // content. A file that can't be opened reads as an empty string.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& p, std::string_view bytes) {
  // Old content is replaced, not appended to. The parent folder isn't created here, so callers
  // with a path below a missing folder must create it first.
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Every path under `folder`, sorted.
std::vector<std::string> Listing(const fs::path& folder) {
  // Directory iteration has no fixed order; sorting lets two listings be compared with ==.
  std::vector<std::string> paths;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) paths.push_back(entry.path().string());
  std::sort(paths.begin(), paths.end());
  return paths;
}

// Runs SQL on a file through a connection of its own, as another tool would.
void RawSql(const fs::path& file, const std::string& sql) {
  // sqlite3_open creates a missing file, which some cases use to build a database from nothing.
  // The ASSERT leaves this helper alone, not the calling test.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* message = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
  EXPECT_EQ(rc, SQLITE_OK) << (message ? message : "") << " in " << sql;
  sqlite3_free(message);
  sqlite3_close(db);
}

// Makes a SQL string literal by doubling each single quote: it's becomes 'it''s'. The ""s suffix
// gives both branches of the conditional the same type, std::string.
std::string Quoted(std::string_view s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? "''"s : std::string(1, c);
  return out + "'";
}

// ---------------------------------------------------------------------------------------------
// The contract, for both stores.

// A store whose writes of `refused` fail: the memory store is told so, the SQLite file gets a
// trigger that aborts the statement, which is a real SQLite failure inside the store.
struct MemoryBackend {
  // An empty name means that no write is refused. The predicate holds its own copy of the name,
  // since it is called long after the caller's argument may be gone.
  std::unique_ptr<PrefsStore> Make(const std::string& refused) {
    if (refused.empty()) return MakeMemoryPrefsStore();
    return MakeMemoryPrefsStore([refused](std::string_view key) { return key == refused; });
  }
};

// Each Make call takes the next numbered subfolder, 0/prefs.db and then 1/prefs.db, so stores made
// within one test share nothing. The subfolder isn't created here; opening the store has to do
// that.
struct SqliteBackend {
  TempFolder folder;
  int made = 0;
  std::unique_ptr<PrefsStore> Make(const std::string& refused) {
    const fs::path file = folder.path() / std::to_string(made++) / "prefs.db";
    if (!refused.empty()) {
      // This first open exists to create the tables the triggers attach to. The result is a
      // temporary, so the store is closed at the end of the statement, before RawSql opens the
      // file on a connection of its own.
      EXPECT_NE(OpenSqlitePrefsStore(file).store, nullptr);
      // Both tables need the trigger: one for ordinary writes, the other for KeepAside.
      // RAISE(ABORT) undoes just the failing statement and leaves an open SQL transaction open, so
      // dooming the rest of it is up to the store.
      for (const char* table : {"prefs", "set_aside"}) {
        RawSql(file, "CREATE TRIGGER refuse_"s + table + " BEFORE INSERT ON " + table + " WHEN NEW.key = " +
                         Quoted(refused) + " BEGIN SELECT RAISE(ABORT, 'refused by the test'); END;");
      }
    }
    // The triggers are part of the file and survive this reopening. The empty error shows that
    // they don't make the store reject the file.
    SqliteOpenResult opened = OpenSqlitePrefsStore(file);
    EXPECT_EQ(opened.error, "");
    // A member of a local object isn't moved implicitly on return, and a unique_ptr can't be
    // copied, so the move has to be written out.
    return std::move(opened.store);
  }
};

// Runs each contract test once per backend. The backend is a fixture member while stores are
// locals of the test body, so a store is closed before the folder holding its file is deleted.
template <typename Backend>
class PrefsStoreContract : public ::testing::Test {
 protected:
  std::unique_ptr<PrefsStore> MakeStore(const std::string& refused = {}) {
    auto store = backend_.Make(refused);
    EXPECT_NE(store, nullptr);
    return store;
  }

 private:
  Backend backend_;
};

// Replaces the numeric suffixes of typed tests with readable ones. The choice is between two
// names, so a further backend would need its own branch here.
struct BackendNames {
  template <typename T>
  static std::string GetName(int) {
    return std::is_same_v<T, MemoryBackend> ? "Memory" : "Sqlite";
  }
};

using Backends = ::testing::Types<MemoryBackend, SqliteBackend>;
TYPED_TEST_SUITE(PrefsStoreContract, Backends, BackendNames);

using Expected = std::map<std::string, PrefValue>;

// The field that doesn't belong to the kind stays at its default; ExpectHolds compares just the
// field that the kind selects.
PrefValue Str(std::string text) { return PrefValue{PrefKind::String, std::move(text), 0}; }
PrefValue Int(std::int64_t n) { return PrefValue{PrefKind::Int, {}, n}; }

// Picks the setter by kind and passes on the store's own answer, so tables of mixed values can be
// written in one loop.
bool Set(PrefsStore& store, const std::string& key, const PrefValue& v) {
  return v.kind == PrefKind::String ? store.SetString(key, v.text) : store.SetInt(key, v.number);
}

// Gives the size and not the text, because samples contain NULs, invalid UTF-8 and a value of
// 200,000 bytes that would swamp a failure message.
std::string Describe(const std::optional<PrefValue>& v) {
  if (!v) return "absent";
  return v->kind == PrefKind::Int ? "int " + std::to_string(v->number) : "string of " + std::to_string(v->text.size()) + " bytes";
}

// The store holds exactly `expected`, read through every accessor.
void ExpectHolds(const PrefsStore& store, const Expected& expected) {
  // The loop finds keys that are missing or wrong, and the comparison of Keys() at the end finds
  // keys that shouldn't be there. The accessor of the other kind must answer nullopt: a string
  // "42" isn't readable through GetInt.
  std::vector<std::string> keys;
  for (const auto& [key, want] : expected) {
    keys.push_back(key);
    SCOPED_TRACE("key of " + std::to_string(key.size()) + " bytes: " + key.substr(0, 40));
    const std::optional<PrefValue> got = store.Get(key);
    // The lines below dereference the optional, so a missing key has to end the helper here.
    ASSERT_TRUE(got.has_value());
    EXPECT_TRUE(store.HasKey(key));
    EXPECT_EQ(got->kind, want.kind) << Describe(got);
    if (want.kind == PrefKind::String) {
      EXPECT_EQ(got->text, want.text);
      EXPECT_EQ(store.GetString(key), want.text);
      EXPECT_EQ(store.GetInt(key), std::nullopt);
    } else {
      EXPECT_EQ(got->number, want.number);
      EXPECT_EQ(store.GetInt(key), want.number);
      EXPECT_EQ(store.GetString(key), std::nullopt);
    }
  }
  std::sort(keys.begin(), keys.end());  // std::string orders bytes as unsigned
  EXPECT_EQ(store.Keys(), keys);
}

// Keys and values the game really writes (MD5 keys, scrambled digits, JSON, Chinese names) and
// the edges: empty, embedded NUL, bytes that are not UTF-8, a large equipment list.
const std::vector<std::pair<std::string, PrefValue>>& SampleValues() {
  // The s suffix matters where a NUL is inside: without it the text would end at the first NUL,
  // and "a\0b\0" would be one byte instead of four. "digits as text" catches a store that turns
  // number-like strings into integers.
  static const std::vector<std::pair<std::string, PrefValue>> samples = {
      {"9F86D081884C7D659A2FEAA0C55AD015", Str("049050051052053054055056")},
      {"SettingDataKey", Str(R"({"isOpenSound":true,"language":40})")},
      {"nick", Str("\xe7\x8e\xa9\xe5\xae\xb6")},
      {"empty value", Str("")},
      {"", Str("the empty key")},
      {"nul inside", Str("a\0b\0"s)},
      {"key\0with nul"s, Str("x")},
      {"not utf-8", Str("\xff\xfe\xc3(\x80")},
      {"\xc3\xa9t\xc3\xa9", Str("accented key")},
      {"\xff key", Str("high byte key")},
      {"equipment list", Str(std::string(200000, 'e') + "\r\nstamp")},
      {"zero", Int(0)},
      {"minus one", Int(-1)},
      {"largest", Int(INT64_MAX)},
      {"smallest", Int(INT64_MIN)},
      {"version", Int(5)},
      {"digits as text", Str("42")},
  };
  return samples;
}

TYPED_TEST(PrefsStoreContract, ValuesRoundTripExactlyAndKindsDoNotMix) {
  auto store = this->MakeStore();
  Expected expected;
  // All samples are written before any is read back, so a write that disturbs another key shows up
  // as well.
  for (const auto& [key, value] : SampleValues()) {
    ASSERT_TRUE(Set(*store, key, value)) << store->LastError();
    expected[key] = value;
  }
  ExpectHolds(*store, expected);
  EXPECT_FALSE(store->HasKey("absent"));
  EXPECT_EQ(store->Get("absent"), std::nullopt);
  EXPECT_EQ(store->GetString("absent"), std::nullopt);
  EXPECT_EQ(store->GetInt("absent"), std::nullopt);
}

TYPED_TEST(PrefsStoreContract, OverwriteAndDeleteChangeOnlyTheirKey) {
  // `after` lists the whole content, not just the key touched, so damage to the neighbouring key
  // fails the step too. The steps share one store and build on each other; their order can't be
  // changed freely.
  struct Step {
    const char* what;
    std::function<bool(PrefsStore&)> act;
    Expected after;
  };
  const Step steps[] = {
      {"first values", [](PrefsStore& s) { return s.SetString("a", "1") && s.SetInt("b", 2); },
       {{"a", Str("1")}, {"b", Int(2)}}},
      {"a string overwritten by a longer one", [](PrefsStore& s) { return s.SetString("a", "one hundred"); },
       {{"a", Str("one hundred")}, {"b", Int(2)}}},
      {"a string turned into a number", [](PrefsStore& s) { return s.SetInt("a", 7); },
       {{"a", Int(7)}, {"b", Int(2)}}},
      {"a number turned into a string", [](PrefsStore& s) { return s.SetString("b", ""); },
       {{"a", Int(7)}, {"b", Str("")}}},
      {"a key deleted", [](PrefsStore& s) { return s.DeleteKey("a"); }, {{"b", Str("")}}},
      {"an absent key deleted", [](PrefsStore& s) { return s.DeleteKey("never there"); }, {{"b", Str("")}}},
      {"a deleted key written again", [](PrefsStore& s) { return s.SetInt("a", -3); },
       {{"a", Int(-3)}, {"b", Str("")}}},
  };
  auto store = this->MakeStore();
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    ASSERT_TRUE(step.act(*store)) << store->LastError();
    ExpectHolds(*store, step.after);
  }
}

// Each script runs on a store holding {"gems1": 10, "gems2": 5, "souls": "100"}; the refused
// key "broken" fails every write, as a full disk would.
struct TransactionCase {
  const char* name;
  std::function<bool(PrefsStore&)> script;  // returns the outermost Commit's answer
  // Where false is expected, a script also returns true to signal that a step on the way went
  // wrong. One comparison then catches both a wrong commit and a wrong step.
  bool committed;
  Expected after;
};

const Expected kBefore = {{"gems1", Int(10)}, {"gems2", Int(5)}, {"souls", Str("100")}};

const std::vector<TransactionCase>& TransactionCases() {
  // Built on the first call, which happens inside a running test, so kBefore is already
  // initialised when it is copied into the cases.
  static const std::vector<TransactionCase> cases = {
      {"commit applies every write",
       [](PrefsStore& s) {
         PrefsTransaction t(s);
         s.SetInt("gems1", 9);
         s.SetInt("gems2", 6);
         s.DeleteKey("souls");
         s.SetString("new", "n");
         return t.Commit();
       },
       true,
       {{"gems1", Int(9)}, {"gems2", Int(6)}, {"new", Str("n")}}},
      {"leaving the scope rolls back overwrites, deletes and new keys",
       [](PrefsStore& s) {
         {
           // No Commit follows, so the closing brace ends this transaction. The script's answer is
           // given after that, when the rollback has already happened.
           PrefsTransaction t(s);
           s.SetInt("gems1", 9);
           s.DeleteKey("souls");
           s.SetString("new", "n");
         }
         return false;
       },
       false, kBefore},
      {"an explicit rollback",
       [](PrefsStore& s) {
         s.Begin();
         s.SetInt("gems1", 0);
         s.Rollback();
         return false;
       },
       false, kBefore},
      {"writes inside are visible before the commit",
       [](PrefsStore& s) {
         PrefsTransaction t(s);
         s.SetInt("gems1", 1);
         // && evaluates from left to right: the value and the open transaction are checked while
         // the write is pending, then comes the commit, and last the check that no level is left
         // open.
         return s.GetInt("gems1") == 1 && s.InTransaction() && t.Commit() && !s.InTransaction();
       },
       true,
       {{"gems1", Int(1)}, {"gems2", Int(5)}, {"souls", Str("100")}}},
      {"nested: the inner commit is undone by the outer rollback",
       [](PrefsStore& s) {
         {
           // Locals are destroyed in reverse order, so `inner` ends first, already committed, and
           // `outer` then rolls back. The inner commit merely closes its level: gems2 goes from 6
           // back to 5.
           PrefsTransaction outer(s);
           s.SetInt("gems1", 9);
           PrefsTransaction inner(s);
           s.SetInt("gems2", 6);
           if (!inner.Commit()) return true;  // the inner level itself went fine
         }
         return false;
       },
       false, kBefore},
      {"nested: both commit",
       [](PrefsStore& s) {
         PrefsTransaction outer(s);
         s.SetInt("gems1", 9);
         {
           PrefsTransaction inner(s);
           s.SetInt("gems2", 6);
           inner.Commit();
         }
         s.SetString("souls", "90");
         return outer.Commit();
       },
       true,
       {{"gems1", Int(9)}, {"gems2", Int(6)}, {"souls", Str("90")}}},
      {"nested: an inner rollback dooms the outer commit and refuses later writes",
       [](PrefsStore& s) {
         PrefsTransaction outer(s);
         s.SetInt("gems1", 9);
         { PrefsTransaction inner(s); s.SetInt("gems2", 6); }
         // The inner rollback takes the outer level's write with it at once: gems1 reads 10 again,
         // not 9, although `outer` is still open.
         const bool restoredAtOnce = s.GetInt("gems1") == 10 && s.GetInt("gems2") == 5;
         const bool laterWriteRefused = !s.SetString("souls", "0");
         // The temporary opens one more level and ends with the statement. Inside a doomed
         // transaction its Commit has to answer false.
         const bool beginRefused = !PrefsTransaction(s).Commit();
         return outer.Commit() || !restoredAtOnce || !laterWriteRefused || !beginRefused;
       },
       false, kBefore},
      {"a failed write dooms the transaction: nothing before or after it stays",
       [](PrefsStore& s) {
         PrefsTransaction t(s);
         s.SetInt("gems1", 0);
         // The refused write must report failure and leave a message in LastError; either one
         // missing returns true, which doesn't match the expected false.
         if (s.SetInt("broken", 1)) return true;
         if (s.LastError().empty()) return true;
         // This key isn't refused by the backend, yet it is written after the failure. It must
         // still read 5 afterwards, so the doomed state has to cover later writes too.
         s.SetInt("gems2", 0);
         return t.Commit();
       },
       false, kBefore},
      {"a failed keep-aside dooms the transaction too",
       [](PrefsStore& s) {
         PrefsTransaction t(s);
         s.SetInt("gems1", 0);
         // The answer is ignored here, so the failure has to come out through Commit and through
         // gems1 still being 10.
         s.KeepAside("broken", "raw", "why");
         return t.Commit();
       },
       false, kBefore},
      {"a failed write in an inner level dooms the outer one",
       [](PrefsStore& s) {
         PrefsTransaction outer(s);
         s.SetInt("gems1", 0);
         {
           PrefsTransaction inner(s);
           s.SetString("broken", "x");
           // The inner level must already report the failure; the outer Commit then has to fail as
           // well, although the refused write wasn't made directly in it.
           if (inner.Commit()) return true;
         }
         return outer.Commit();
       },
       false, kBefore},
      {"commit without a transaction fails and changes nothing",
       [](PrefsStore& s) { return s.Commit(); }, false, kBefore},
      {"after a doomed transaction the store works again",
       [](PrefsStore& s) {
         {
           PrefsTransaction t(s);
           s.SetString("broken", "x");
           t.Commit();
         }
         // The doomed transaction ended with the scope above. A new outermost one must start
         // without its failed state, or a single bad write would block saving for the rest of the
         // session.
         PrefsTransaction t(s);
         s.SetInt("gems1", 11);
         return t.Commit();
       },
       true,
       {{"gems1", Int(11)}, {"gems2", Int(5)}, {"souls", Str("100")}}},
  };
  return cases;
}

TYPED_TEST(PrefsStoreContract, TransactionsAreAllOrNothing) {
  for (const TransactionCase& c : TransactionCases()) {
    SCOPED_TRACE(c.name);
    // A new store for each case, so a doomed state or a leftover key can't carry over into the
    // next script.
    auto store = this->MakeStore("broken");
    for (const auto& [key, value] : kBefore) ASSERT_TRUE(Set(*store, key, value));
    EXPECT_EQ(c.script(*store), c.committed);
    // Holds for each script, including those that were doomed or never began a transaction: no
    // level may stay open.
    EXPECT_FALSE(store->InTransaction());
    ExpectHolds(*store, c.after);
  }
}

TYPED_TEST(PrefsStoreContract, AFailedWriteOutsideATransactionChangesNothingElse) {
  auto store = this->MakeStore("broken");
  // With no transaction open each write stands alone. The failure sets LastError but dooms
  // nothing, unlike the same failure after Begin, where later writes are lost too.
  ASSERT_TRUE(store->SetInt("gems1", 10));
  EXPECT_FALSE(store->SetString("broken", "x"));
  EXPECT_FALSE(store->LastError().empty());
  EXPECT_FALSE(store->HasKey("broken"));
  ASSERT_TRUE(store->SetInt("gems2", 5)) << "one failed save must not stop the next";
  ExpectHolds(*store, {{"gems1", Int(10)}, {"gems2", Int(5)}});
}

TYPED_TEST(PrefsStoreContract, KeptAsideValuesAreCopiedExactlyAndFollowTheirTransaction) {
  auto store = this->MakeStore();
  ASSERT_TRUE(store->SetString("gold", "garbled"));
  // Five bytes with a NUL and invalid UTF-8. A store that handled the value as a C string would
  // keep just "05".
  const std::string raw = "05\0\xff\xc3"s;
  ASSERT_TRUE(store->KeepAside("gold", raw, "not a scrambled number")) << store->LastError();
  {
    PrefsTransaction t(*store);
    // This item belongs to a transaction that is rolled back, so two items must remain below, not
    // three.
    store->KeepAside("gold", "rolled back", "gone");
  }
  {
    PrefsTransaction t(*store);
    store->KeepAside("gems", "", "empty");
    ASSERT_TRUE(t.Commit());
  }
  const std::vector<SetAsideItem> items = store->SetAsideItems();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].key, "gold");
  EXPECT_EQ(items[0].rawValue, raw);
  EXPECT_EQ(items[0].reason, "not a scrambled number");
  EXPECT_EQ(items[1].key, "gems");
  EXPECT_EQ(items[1].rawValue, "");
  EXPECT_LT(items[0].id, items[1].id);
  // Checks the shape of the timestamp; neither the time itself nor its zone can be seen from it.
  const std::regex utc(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)");
  for (const SetAsideItem& item : items) EXPECT_TRUE(std::regex_match(item.when, utc)) << item.when;
  EXPECT_EQ(store->GetString("gold"), "garbled") << "the key itself is the caller's business";
}

// ---------------------------------------------------------------------------------------------
// What only the file has.

class SqlitePrefsStoreFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The sink captures `this`, so TearDown has to put the previous one back before the fixture is
    // destroyed. Messages below Warning are dropped.
    previousSink_ = SetLogSink([this](LogLevel level, std::string_view message) {
      if (level >= LogLevel::Warning) warnings_.emplace_back(message);
    });
  }
  void TearDown() override { SetLogSink(previousSink_); }

  TempFolder folder_;
  // Initialised from folder_, which must therefore stay declared above it. The "data" folder
  // doesn't exist yet: tests that write the file by hand create it first, the others leave that to
  // the store.
  fs::path file_ = folder_.path() / "data" / "prefs.db";
  std::vector<std::string> warnings_;

  // For openings that should go smoothly: no error and nothing kept aside. The checks here don't
  // stop the test, so callers still have to check the pointer for null.
  std::unique_ptr<PrefsStore> Open() {
    SqliteOpenResult opened = OpenSqlitePrefsStore(file_);
    EXPECT_EQ(opened.error, "");
    EXPECT_TRUE(opened.keptAsideFile.empty());
    return std::move(opened.store);
  }

 private:
  LogSink previousSink_;
};

TEST_F(SqlitePrefsStoreFile, ReopeningKeepsEverythingCommitted) {
  Expected expected;
  {
    auto store = Open();
    ASSERT_NE(store, nullptr);
    for (const auto& [key, value] : SampleValues()) {
      ASSERT_TRUE(Set(*store, key, value));
      expected[key] = value;
    }
    {
      PrefsTransaction t(*store);
      store->SetInt("gems1", 1);
      store->KeepAside("gems1", "bad\0"s, "damaged");
      ASSERT_TRUE(t.Commit());
    }
    {
      PrefsTransaction t(*store);
      // Not committed, and not added to `expected`. If it reached the file, the Keys() comparison
      // in ExpectHolds would show the extra key.
      store->SetInt("lost", 1);
    }
    expected["gems1"] = Int(1);
  }
  // The second pass shows that opening and closing change nothing themselves, for instance that
  // the set-aside item isn't added again.
  for (int reopen = 0; reopen < 2; ++reopen) {
    auto store = Open();
    ASSERT_NE(store, nullptr);
    ExpectHolds(*store, expected);
    const auto items = store->SetAsideItems();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].rawValue, "bad\0"s);
    EXPECT_EQ(items[0].reason, "damaged");
  }
}

TEST_F(SqlitePrefsStoreFile, ARowWhoseKindAndValueDisagreeReadsAsItsText) {
  { ASSERT_NE(Open(), nullptr); }
  // The block above creates the tables and closes the store, so this connection can write. The row
  // values are key, kind and value; the tests below expect text under a number's kind to stay
  // text, and NULL to read as an empty string rather than as absent.
  RawSql(file_, "INSERT INTO prefs VALUES('edited', 1, 'abc'), ('unknown kind', 9, 'x'), ('null', 0, NULL)");
  auto store = Open();
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->GetInt("edited"), std::nullopt);
  EXPECT_EQ(store->GetString("edited"), "abc");
  EXPECT_EQ(store->GetString("unknown kind"), "x");
  EXPECT_EQ(store->GetString("null"), "");
}

// A file that is there but is not a usable store: how to make it.
struct UnreadableCase {
  // `make` gets a path in an existing empty folder. It must leave no connection open, because the
  // test reads the file's bytes right afterwards and compares them with the kept copy.
  const char* name;
  std::function<void(const fs::path&)> make;
};

// Each value is 300 copies of one letter, so 400 keys fill at least 120,000 bytes and spread over
// many pages. The store is closed on return, which lets callers edit the file's bytes directly.
void MakeOurStore(const fs::path& file, int keys) {
  auto store = OpenSqlitePrefsStore(file).store;
  ASSERT_NE(store, nullptr);
  PrefsTransaction t(*store);
  for (int i = 0; i < keys; ++i) store->SetString("key" + std::to_string(i), std::string(300, 'a' + i % 26));
  ASSERT_TRUE(t.Commit());
}

const std::vector<UnreadableCase>& UnreadableCases() {
  static const std::vector<UnreadableCase> cases = {
      {"garbage bytes", [](const fs::path& f) { WriteBytes(f, "this is no database\n"s + std::string(3000, '\x7f')); }},
      {"a database of another program",
       [](const fs::path& f) { RawSql(f, "CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES('a', 1);"); }},
      {"our tables under a newer schema version",
       [](const fs::path& f) {
         MakeOurStore(f, 3);
         // user_version is an integer in the SQLite header that is free for the application. The
         // tables are intact, so the version number alone has to stop the store from using the
         // file.
         RawSql(f, "PRAGMA user_version = 99");
       }},
      {"a table missing",
       [](const fs::path& f) {
         MakeOurStore(f, 3);
         RawSql(f, "DROP TABLE set_aside");
       }},
      {"a corrupt header",
       [](const fs::path& f) {
         MakeOurStore(f, 3);
         std::string bytes = ReadBytes(f);
         // A SQLite file begins with a 16-byte signature. The replacement is 16 characters long
         // too, so the size and every other byte stay the same.
         bytes.replace(0, 16, "Not SQLite fmt!!");
         WriteBytes(f, bytes);
       }},
      {"a file cut in half",
       [](const fs::path& f) {
         MakeOurStore(f, 400);
         // The header survives and looks right, but the pages it counts are no longer all there.
         // With few keys the cut might not reach any data.
         fs::resize_file(f, fs::file_size(f) / 2);
       }},
      {"a damaged page inside",
       [](const fs::path& f) {
         MakeOurStore(f, 400);
         std::string bytes = ReadBytes(f);
         // Makes sure that the damaged range, bytes 8192 to 10239, lies well inside the file; the
         // loop below writes by index and would otherwise run past the end.
         ASSERT_GT(bytes.size(), 20000u);
         // The header is left alone, so the file still looks like a database from the start. With
         // 4096-byte pages this overwrites the first half of the third page.
         for (std::size_t i = 8192; i < 8192 + 2048; ++i) bytes[i] = static_cast<char>(i * 37);
         WriteBytes(f, bytes);
       }},
  };
  return cases;
}

TEST_F(SqlitePrefsStoreFile, AnUnreadableFileIsKeptAsideUntouchedAndAFreshStoreOpens) {
  // The name carries a date and a time down to the second, plus an optional counter for two files
  // kept within the same second.
  const std::regex asideName(R"(prefs\.db\.unreadable-\d{8}-\d{6}(-\d+)?)");
  for (const UnreadableCase& c : UnreadableCases()) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const fs::path file = folder.path() / "prefs.db";
    c.make(file);
    const std::string original = ReadBytes(file);

    SqliteOpenResult opened = OpenSqlitePrefsStore(file);
    ASSERT_NE(opened.store, nullptr) << opened.error;
    // Store and error come together here: the store is new and usable, while the error says why
    // the old file was replaced. A null store is the sign of real failure, not a filled error.
    EXPECT_FALSE(opened.error.empty());
    ASSERT_FALSE(opened.keptAsideFile.empty());
    EXPECT_EQ(opened.keptAsideFile.parent_path(), file.parent_path());
    EXPECT_TRUE(std::regex_match(opened.keptAsideFile.filename().string(), asideName)) << opened.keptAsideFile;
    // Compared with == inside EXPECT_TRUE, so a mismatch doesn't print two binary files. It also
    // shows that the attempt to open the file wrote nothing into it.
    EXPECT_TRUE(ReadBytes(opened.keptAsideFile) == original) << "the kept file must be byte for byte the old one";
    ASSERT_FALSE(warnings_.empty());
    // warnings_ collects over all cases, so the last entry is the one to look at. Each case has
    // its own folder, so an earlier warning can't contain this path.
    EXPECT_NE(warnings_.back().find(opened.keptAsideFile.string()), std::string::npos) << warnings_.back();

    EXPECT_EQ(opened.store->Keys(), std::vector<std::string>{});
    ASSERT_TRUE(opened.store->SetInt("fresh", 1)) << opened.store->LastError();
    // The store must be closed first, since a file in use can't be opened a second time.
    opened.store.reset();
    SqliteOpenResult reopened = OpenSqlitePrefsStore(file);
    ASSERT_NE(reopened.store, nullptr);
    EXPECT_TRUE(reopened.keptAsideFile.empty()) << "the fresh store must open as ours";
    EXPECT_EQ(reopened.store->GetInt("fresh"), 1);
  }
}

// A file with nothing in it (an empty file, or a creation cut short by a crash before the
// tables were committed) holds nothing to keep: it simply becomes the store.
TEST_F(SqlitePrefsStoreFile, AFileWithNothingInItBecomesTheStoreInPlace) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
  };
  // The second file isn't zero bytes long, because switching to WAL writes a database header.
  // Whether there is something to keep can't be decided by file size alone.
  const Case cases[] = {
      {"an empty file", [](const fs::path& f) { WriteBytes(f, ""); }},
      {"a database switched to WAL but without tables", [](const fs::path& f) { RawSql(f, "PRAGMA journal_mode=WAL"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const fs::path file = folder.path() / "prefs.db";
    c.make(file);
    SqliteOpenResult opened = OpenSqlitePrefsStore(file);
    ASSERT_NE(opened.store, nullptr) << opened.error;
    EXPECT_TRUE(opened.keptAsideFile.empty()) << opened.error;
    EXPECT_EQ(opened.error, "");
    ASSERT_TRUE(opened.store->SetInt("gold", 3));
    opened.store.reset();
    SqliteOpenResult reopened = OpenSqlitePrefsStore(file);
    ASSERT_NE(reopened.store, nullptr);
    EXPECT_EQ(reopened.store->GetInt("gold"), 3);
  }
}

TEST_F(SqlitePrefsStoreFile, KeepingAsideTwiceNeverOverwritesTheFirstOne) {
  // WriteBytes doesn't create folders, and no store has been opened yet that would have made this
  // one.
  fs::create_directories(file_.parent_path());
  std::vector<fs::path> kept;
  for (const char* content : {"first broken file", "second broken file"}) {
    WriteBytes(file_, content);
    SqliteOpenResult opened = OpenSqlitePrefsStore(file_);
    ASSERT_NE(opened.store, nullptr);
    kept.push_back(opened.keptAsideFile);
    opened.store.reset();
    // Removes the fresh store so the next round puts a broken file in the same place. Both rounds
    // normally fall within one second, so the time in the name doesn't tell the two kept files
    // apart.
    fs::remove(file_);
  }
  ASSERT_NE(kept[0], kept[1]);
  EXPECT_EQ(ReadBytes(kept[0]), "first broken file");
  EXPECT_EQ(ReadBytes(kept[1]), "second broken file");
}

// A foreign file with its data still in the log: the log must move with it, or the data would
// be lost (SQLite deletes a log that has no main file).
TEST_F(SqlitePrefsStoreFile, TheLogOfAnUnreadableFileMovesAlongside) {
  fs::create_directories(file_.parent_path());
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
    int on = 1;
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; CREATE TABLE notes(t TEXT)", nullptr, nullptr, nullptr);
    // Asks SQLite to leave the -wal file in place when the last connection closes; normally it is
    // deleted then.
    sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &on);
    // Closing the last connection normally copies the log into the main file. The row would then
    // be readable without the log, and the SELECT at the end would prove nothing about it.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_exec(db, "INSERT INTO notes VALUES('only in the log')", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  ASSERT_TRUE(fs::exists(file_.string() + "-wal"));

  SqliteOpenResult opened = OpenSqlitePrefsStore(file_);
  ASSERT_NE(opened.store, nullptr);
  ASSERT_FALSE(opened.keptAsideFile.empty());
  // SQLite finds a log by adding "-wal" to the name of the main file, so the log has to take on
  // the new name as well.
  EXPECT_TRUE(fs::exists(opened.keptAsideFile.string() + "-wal"));

  sqlite3* db = nullptr;
  // Without the create flag a missing file is an error here, not a new empty database.
  ASSERT_EQ(sqlite3_open_v2(opened.keptAsideFile.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* stmt = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT t FROM notes", -1, &stmt, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "only in the log");
  sqlite3_finalize(stmt);
  sqlite3_close(db);
}

// A second copy of the game must not write into the same profile, and must not take the file
// in use for a damaged one either.
TEST_F(SqlitePrefsStoreFile, AStoreInUseIsNeitherSharedNorKeptAside) {
  auto first = Open();
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(first->SetInt("gold", 1));

  // `first` still has the file open. A null store with an empty keptAsideFile tells "in use" apart
  // from "damaged", where the file is moved and a fresh store returned.
  SqliteOpenResult second = OpenSqlitePrefsStore(file_);
  EXPECT_EQ(second.store, nullptr);
  EXPECT_NE(second.error.find(file_.string()), std::string::npos) << second.error;
  EXPECT_TRUE(second.keptAsideFile.empty());

  // The refused attempt must not have disturbed the first store's lock or its file.
  ASSERT_TRUE(first->SetInt("gold", 2)) << first->LastError();
  first.reset();
  auto reopened = Open();
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(reopened->GetInt("gold"), 2);
}

TEST_F(SqlitePrefsStoreFile, WhenNoStoreCanBeMadeTheResultIsNullAndSaysWhere) {
  struct Case {
    const char* name;
    std::function<fs::path(const fs::path& folder)> make;  // returns the store path to open
    bool needsNonRoot;
  };
  const Case cases[] = {
      {"a file where the folder should be",
       [](const fs::path& f) {
         // A regular file can't contain folders, so creating "sub" below it must fail.
         WriteBytes(f / "blocker", "x");
         return f / "blocker" / "sub" / "prefs.db";
       },
       false},
      {"a folder where the file should be",
       [](const fs::path& f) {
         // A folder can't be opened as a database, but it isn't an unreadable store either: it
         // must not be renamed and replaced.
         fs::create_directories(f / "prefs.db");
         return f / "prefs.db";
       },
       false},
      {"a folder without write permission",
       [](const fs::path& f) {
         fs::create_directories(f / "locked");
         // Read and execute allow looking into the folder; without write permission no file can be
         // created in it.
         fs::permissions(f / "locked", fs::perms::owner_read | fs::perms::owner_exec);
         return f / "locked" / "prefs.db";
       },
       true},
  };
  for (const Case& c : cases) {
    if (c.needsNonRoot && ::geteuid() == 0) continue;  // root writes anywhere
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const fs::path file = c.make(folder.path());
    // Paths are compared, not contents. That covers both something moved out of the way and a
    // half-made file left behind.
    const std::vector<std::string> before = Listing(folder.path());
    SqliteOpenResult opened = OpenSqlitePrefsStore(file);
    EXPECT_EQ(opened.store, nullptr);
    EXPECT_NE(opened.error.find(file.parent_path().string()), std::string::npos) << opened.error;
    EXPECT_TRUE(opened.keptAsideFile.empty());
    EXPECT_EQ(Listing(folder.path()), before) << "whatever was in the way stays where it was";
  }
}

// ---------------------------------------------------------------------------------------------
// Durability. SQLite's default VFS wrapped to count fsyncs of the log: a save that returns
// before its log is synced would survive a killed process but not a power cut, which no
// crash test can show.

struct CountingFile {
  // SQLite allocates one block per open file and passes it as sqlite3_file*, so `base` must stay
  // the first member. The real VFS's own file object lies directly behind this struct, which is
  // where real() points.
  sqlite3_file base;
  bool isLog;
  sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

// Kept global because SQLite calls CountingOpen through a plain function pointer. The sync counter
// beside it isn't reset, so tests compare its value before and after.
sqlite3_vfs* g_realVfs = nullptr;
std::atomic<int> g_logSyncs{0};

CountingFile* Counting(sqlite3_file* f) { return reinterpret_cast<CountingFile*>(f); }
sqlite3_file* Real(sqlite3_file* f) { return Counting(f)->real(); }

// clang-format off
const sqlite3_io_methods kCountingMethods = {
    3,
    [](sqlite3_file* f) { int rc = Real(f)->pMethods->xClose(Real(f)); f->pMethods = nullptr; return rc; },
    [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return Real(f)->pMethods->xRead(Real(f), b, n, o); },
    [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) { return Real(f)->pMethods->xWrite(Real(f), b, n, o); },
    [](sqlite3_file* f, sqlite3_int64 s) { return Real(f)->pMethods->xTruncate(Real(f), s); },
    [](sqlite3_file* f, int flags) {
      // The one place where the wrapper adds something; the other methods just forward the call
      // with the real file object. Syncs of the main database file pass through uncounted.
      if (Counting(f)->isLog) ++g_logSyncs;
      return Real(f)->pMethods->xSync(Real(f), flags);
    },
    [](sqlite3_file* f, sqlite3_int64* s) { return Real(f)->pMethods->xFileSize(Real(f), s); },
    [](sqlite3_file* f, int l) { return Real(f)->pMethods->xLock(Real(f), l); },
    [](sqlite3_file* f, int l) { return Real(f)->pMethods->xUnlock(Real(f), l); },
    [](sqlite3_file* f, int* r) { return Real(f)->pMethods->xCheckReservedLock(Real(f), r); },
    [](sqlite3_file* f, int op, void* a) { return Real(f)->pMethods->xFileControl(Real(f), op, a); },
    [](sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); },
    [](sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); },
    [](sqlite3_file* f, int p, int s, int e, void volatile** m) { return Real(f)->pMethods->xShmMap(Real(f), p, s, e, m); },
    [](sqlite3_file* f, int o, int n, int fl) { return Real(f)->pMethods->xShmLock(Real(f), o, n, fl); },
    [](sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); },
    [](sqlite3_file* f, int d) { return Real(f)->pMethods->xShmUnmap(Real(f), d); },
    [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) { return Real(f)->pMethods->xFetch(Real(f), o, n, p); },
    [](sqlite3_file* f, sqlite3_int64 o, void* p) { return Real(f)->pMethods->xUnfetch(Real(f), o, p); },
};
// clang-format on

int CountingOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
  CountingFile* file = Counting(f);
  // SQLite marks the log with an open flag, so the file name needn't be parsed.
  file->isLog = (flags & SQLITE_OPEN_WAL) != 0;
  // The real VFS is passed as the first argument, not the wrapper, because its xOpen expects its
  // own data there; the wrapper's pAppData is null.
  const int rc = g_realVfs->xOpen(g_realVfs, name, file->real(), flags, outFlags);
  // SQLite calls xClose whenever pMethods is set, even after a failed open. Mirroring the real
  // file's state forwards the close exactly when the real VFS wants it.
  f->pMethods = file->real()->pMethods ? &kCountingMethods : nullptr;
  return rc;
}

// Puts the counting VFS under the store for the length of one test. SetUp and TearDown don't call
// the base versions, so the log sink isn't replaced here and warnings_ stays empty.
class SqlitePrefsStoreDurability : public SqlitePrefsStoreFile {
 protected:
  void SetUp() override {
    g_realVfs = sqlite3_vfs_find(nullptr);
    // The copy keeps all the real VFS's other functions, such as deleting files or telling the
    // time; just the fields set below differ.
    vfs_ = *g_realVfs;
    vfs_.zName = "ringfall-counting";
    // Room for both objects in one block: if CountingFile took 16 bytes and the real file object
    // 120, SQLite would reserve 136. Less would let the real VFS write past the end.
    vfs_.szOsFile = static_cast<int>(sizeof(CountingFile)) + g_realVfs->szOsFile;
    vfs_.xOpen = CountingOpen;
    vfs_.pAppData = nullptr;
    // The 1 makes this the default VFS, so connections that name none go through it.
    ASSERT_EQ(sqlite3_vfs_register(&vfs_, 1), SQLITE_OK);
  }
  void TearDown() override {
    // The real VFS becomes the default again before the wrapper is removed. SQLite keeps a pointer
    // to vfs_, so it must be unregistered before the fixture is destroyed.
    sqlite3_vfs_register(g_realVfs, 1);
    sqlite3_vfs_unregister(&vfs_);
  }

 private:
  sqlite3_vfs vfs_{};
};

TEST_F(SqlitePrefsStoreDurability, EverySaveSyncsTheLogBeforeReturningAndATransactionOnlyAtCommit) {
  auto store = Open();
  ASSERT_NE(store, nullptr);
  const std::function<bool(PrefsStore&)> saves[] = {
      [](PrefsStore& s) { return s.SetString("souls", "049050"); },
      [](PrefsStore& s) { return s.SetInt("version", 5); },
      [](PrefsStore& s) { return s.DeleteKey("souls"); },
      [](PrefsStore& s) { return s.KeepAside("gold", "raw", "why"); },
  };
  for (const auto& save : saves) {
    // Read anew for each save, so one save's syncs can't make up for another that didn't sync.
    const int before = g_logSyncs;
    ASSERT_TRUE(save(*store));
    EXPECT_GT(g_logSyncs, before) << "a save returned before its log was on disk";
  }
  PrefsTransaction t(*store);
  // Taken after the transaction has begun, so a sync made by beginning it wouldn't count against
  // the writes.
  const int atBegin = g_logSyncs;
  for (const auto& save : saves) ASSERT_TRUE(save(*store));
  EXPECT_EQ(g_logSyncs, atBegin) << "writes inside a transaction wait for its commit";
  ASSERT_TRUE(t.Commit());
  EXPECT_GT(g_logSyncs, atBegin);
}

// ---------------------------------------------------------------------------------------------
// A process killed at random moments while saving: every save it reported as returned is in
// the file afterwards, no key ever goes back to an older value, and the three-key transaction
// is never half there.

constexpr int kTransactionEvery = 5;

// Every fifth save is a transaction: 5, 10, 15 and so on. Saver and checker both use this
// function, so a sequence number alone says which keys it wrote.
bool IsTransaction(std::int64_t seq) { return seq % kTransactionEvery == 0; }
// Seven keys in turn: saves 1 and 8 both write "k1". Being overwritten again and again, a key that
// fell back to an older value would show it.
std::string KeyOf(std::int64_t seq) { return "k" + std::to_string(seq % 7); }
const char* const kTransactionKeys[] = {"t0", "t1", "t2"};

// Runs in the forked child, and ends with _exit so that the parent's buffered output and exit
// handlers aren't run twice. The code says which step failed; the parent prints it.
[[noreturn]] void SaveUntilKilled(const fs::path& file, std::int64_t firstSeq, int reportFd) {
  SqliteOpenResult opened = OpenSqlitePrefsStore(file);
  if (!opened.store) ::_exit(3);
  if (!opened.keptAsideFile.empty()) ::_exit(4);  // a crash must never make the file unreadable
  PrefsStore& store = *opened.store;
  for (std::int64_t seq = firstSeq; seq < firstSeq + 1000000; ++seq) {
    const std::string value = std::to_string(seq);
    bool ok;
    if (IsTransaction(seq)) {
      PrefsTransaction t(store);
      // The answers can be ignored: a failed write dooms the transaction, so Commit reports it.
      for (const char* key : kTransactionKeys) store.SetString(key, value);
      ok = t.Commit();
    } else {
      ok = store.SetString(KeyOf(seq), value);
    }
    if (!ok) ::_exit(5);
    // Reported after the save has returned. A kill between the two leaves a save that is in the
    // file but not reported, which the parent allows for as `inFlight`.
    if (::write(reportFd, &seq, sizeof seq) != sizeof seq) ::_exit(6);
  }
  ::_exit(7);
}

TEST(SqlitePrefsStoreCrash, EverySaveReportedBeforeSigkillSurvives) {
  TempFolder folder;
  const fs::path file = folder.path() / "prefs.db";
  // Printed with a failure so the same delays can be drawn again, although where exactly the kill
  // lands still depends on scheduling.
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> sleepUs(2000, 50000);

  std::map<std::string, std::int64_t> confirmed;  // what the file must hold at least
  std::int64_t nextSeq = 1;
  std::int64_t totalReported = 0;
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    // No store may be open in the parent at this point, since SQLite connections must not be
    // carried over a fork. `opened` below is local to the round and therefore already closed.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(fds[0]);
      SaveUntilKilled(file, nextSeq, fds[1]);
    }
    ::close(fds[1]);
    std::this_thread::sleep_for(std::chrono::microseconds(sleepUs(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The child is expected to die from the signal. If it left by itself, one of its own checks
    // failed and the exit code tells which.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the saver stopped by itself with code " << WEXITSTATUS(status);

    std::vector<std::int64_t> reported;
    // The pipe still holds what the child wrote before it died. The parent has closed its own
    // write end, so after the last record read returns 0 instead of waiting forever.
    std::int64_t seq;
    while (::read(fds[0], &seq, sizeof seq) == sizeof seq) reported.push_back(seq);
    ::close(fds[0]);
    totalReported += static_cast<std::int64_t>(reported.size());

    // Reports come in order, so the latest save of each key wins. After saves 1 to 9, k1 must hold
    // 8, k2 must hold 9 and the three t keys 5.
    for (std::int64_t s : reported) {
      if (IsTransaction(s)) {
        for (const char* key : kTransactionKeys) confirmed[key] = s;
      } else {
        confirmed[KeyOf(s)] = s;
      }
    }
    // The one save that may have been under way when the kill came.
    const std::int64_t inFlight = reported.empty() ? nextSeq : reported.back() + 1;
    // A key may hold its last confirmed value or the save under way, nothing else. If 9 was the
    // last report, 10 is in flight and is a transaction: t0 may hold 10, but k3 may not.
    auto mayHold = [&](const std::string& key, std::int64_t value) {
      auto it = confirmed.find(key);
      if (it != confirmed.end() && it->second == value) return true;
      if (value != inFlight) return false;
      if (IsTransaction(inFlight)) return key[0] == 't';
      return KeyOf(inFlight) == key;
    };

    SqliteOpenResult opened = OpenSqlitePrefsStore(file);
    ASSERT_NE(opened.store, nullptr) << opened.error;
    ASSERT_TRUE(opened.keptAsideFile.empty()) << opened.error;
    std::vector<std::string> keys = {"t0", "t1", "t2"};
    for (int k = 0; k < 7; ++k) keys.push_back("k" + std::to_string(k));
    for (const std::string& key : keys) {
      const std::optional<std::string> stored = opened.store->GetString(key);
      // A missing key is fine as long as no save of it was confirmed, as in the first rounds.
      if (!stored) {
        EXPECT_EQ(confirmed.count(key), 0u) << key << " lost a save that had returned";
        continue;
      }
      const std::int64_t value = std::stoll(*stored);
      EXPECT_TRUE(mayHold(key, value)) << key << " holds " << value << ", expected "
                                       << (confirmed.count(key) ? confirmed[key] : -1) << " or " << inFlight;
      // If the save under way did reach the file, it counts as confirmed from now on and later
      // rounds may not lose it.
      confirmed[key] = value;
    }
    // All three are equal also when none exists yet, because empty optionals compare equal.
    EXPECT_EQ(opened.store->GetString("t0"), opened.store->GetString("t1"));
    EXPECT_EQ(opened.store->GetString("t0"), opened.store->GetString("t2"));
    // After a mismatch `confirmed` holds values taken from a wrong file, so further rounds would
    // compare against nonsense.
    if (HasFailure()) return;
    // The number in flight is skipped whether or not it was saved, so each number is tried at most
    // once and a value found in the file points to one particular save.
    nextSeq = inFlight + 1;
  }
  // More than one report per round on average over the 40 rounds. Without this, a child killed
  // before its first save each time would let the test pass without having checked anything.
  EXPECT_GT(totalReported, 40) << "the saver hardly ever got to save; the test proved little";
}

}  // namespace
}  // namespace engine
