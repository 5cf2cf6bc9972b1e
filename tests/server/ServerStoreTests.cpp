// The store's writer on its own: writes queued together commit in one batch, in the order they
// were queued, and a write that fails inside a batch fails alone.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "server/SqliteStore.h"

namespace ringfall::server {
namespace {

using Insert = Store::Insert;

class StoreFolder {
 public:
  StoreFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ringfall-store-test-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~StoreFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }
  std::string file() const { return path_ + "/ringfall-server.sqlite"; }

 private:
  std::string path_;
};

// A connection of the test's own beside the store.
class Beside {
 public:
  explicit Beside(const std::string& file) { sqlite3_open(file.c_str(), &db_); }
  ~Beside() { sqlite3_close(db_); }
  bool Exec(const std::string& sql) { return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK; }
  std::int64_t Count(const std::string& sql) {
    sqlite3_stmt* s = nullptr;
    std::int64_t n = -1;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
      n = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    return n;
  }

 private:
  sqlite3* db_ = nullptr;
};

UploadRow Upload(const std::string& user, const std::string& match, int stage) {
  UploadRow r;
  r.userId = user;
  r.matchId = match;
  r.receivedMs = 1'000'000;
  r.protocolVersion = 13;
  r.matchStage = stage;
  r.minEquipStage = stage;
  r.maxEquipStage = stage;
  r.cid = 3;
  r.userIp = "127.0.0.1";
  r.day = "2027/01/03";
  r.recordJson = "{}";
  return r;
}

// A victory scores 10 when its sender was handed any opponent at its stage, as the service
// judges one it cannot tell from a fair win.
UploadJudge ScoresWhenHandedAnOpponent() {
  UploadJudge judge;
  judge.issuesSinceMs = 0;
  judge.decide = [](UploadRow& row, const std::vector<IssueRow>& issues) {
    if (!issues.empty()) row.points = 10;
  };
  return judge;
}

// Collects what each queued write's completion said, by a name of the test's choosing.
class Outcomes {
 public:
  Store::Done<Store::UploadResult> Upload(const std::string& name) {
    ++expected_;
    return [this, name](Store::UploadResult r) { Note(name, r.insert); };
  }
  Store::Done<bool> Write(const std::string& name) {
    ++expected_;
    return [this, name](bool ok) { Note(name, ok ? Insert::Stored : Insert::Failed); };
  }
  // Waits for every completion handed out.
  std::map<std::string, Insert> All() {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return seen_.size() == expected_; });
    return seen_;
  }

 private:
  void Note(const std::string& name, Insert result) {
    std::lock_guard lock(mutex_);
    seen_[name] = result;
    done_.notify_all();
  }
  std::mutex mutex_;
  std::condition_variable done_;
  std::map<std::string, Insert> seen_;
  std::size_t expected_ = 0;
};

TEST(ServerStoreWriter, WritesQueuedTogetherCommitOnceInTheOrderTheyCame) {
  struct Case {
    const char* name;
    bool issueFirst;  // the opponent handed out before the upload, or after it
    int points;
  };
  const Case cases[] = {
      {"an upload right after the fetch that handed its opponent out is judged against it", true, 10},
      {"an opponent handed out after the upload was queued does not count for it", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StoreFolder folder;
    std::string error;
    auto store = SqliteStore::Open(folder.path(), &error);
    ASSERT_TRUE(store) << error;
    const std::uint64_t before = store->CommittedBatches();
    Outcomes outcomes;
    store->Pause();
    auto issue = [&] { store->AddIssue("P", 4, {"OPPONENT", 80.0, 0}, 999'000, outcomes.Write("issue")); };
    if (c.issueFirst) issue();
    store->AddUpload(Upload("P", "M", 4), 30, ScoresWhenHandedAnOpponent(), outcomes.Upload("upload"));
    // The same run again at once (a retry racing its first copy) is a repeat, not a second row.
    store->AddUpload(Upload("P", "M", 4), 30, ScoresWhenHandedAnOpponent(), outcomes.Upload("copy"));
    if (!c.issueFirst) issue();
    store->Resume();
    const auto seen = outcomes.All();
    EXPECT_EQ(seen.at("upload"), Insert::Stored);
    EXPECT_EQ(seen.at("copy"), Insert::Duplicate);
    EXPECT_EQ(seen.at("issue"), Insert::Stored);
    EXPECT_EQ(store->CommittedBatches(), before + 1);

    Beside file(folder.file());
    EXPECT_EQ(file.Count("SELECT COUNT(*) FROM uploads WHERE user_id = 'P' AND match_id = 'M'"), 1);
    EXPECT_EQ(file.Count("SELECT points FROM uploads WHERE match_id = 'M'"), c.points);
    EXPECT_EQ(file.Count("SELECT COALESCE(SUM(score), 0) FROM day_scores WHERE user_id = 'P'"), c.points);
  }
}

TEST(ServerStoreWriter, AWriteThatFailsInsideABatchFailsAloneAndLeavesNothingBehind) {
  StoreFolder folder;
  std::string error;
  auto store = SqliteStore::Open(folder.path(), &error);
  ASSERT_TRUE(store) << error;
  Beside file(folder.file());
  // The second step of one player's upload (its day's score) is refused by the file: its
  // upload row, written first, must go with it.
  ASSERT_TRUE(file.Exec(
      "CREATE TRIGGER refuse_bad BEFORE INSERT ON day_scores WHEN NEW.user_id = 'BAD' "
      "BEGIN SELECT RAISE(ABORT, 'refused'); END"));

  Outcomes outcomes;
  store->Pause();
  store->AddIssue("GOOD", 2, {"OPPONENT", 50.0, 0}, 999'000, outcomes.Write("issue good"));
  store->AddIssue("BAD", 2, {"OPPONENT", 50.0, 0}, 999'000, outcomes.Write("issue bad"));
  store->AddUpload(Upload("GOOD", "G1", 2), 30, ScoresWhenHandedAnOpponent(), outcomes.Upload("good before"));
  store->AddUpload(Upload("BAD", "B1", 2), 30, ScoresWhenHandedAnOpponent(), outcomes.Upload("bad"));
  store->SetNickname("GOOD", "Named", outcomes.Write("nickname"));
  store->AddUpload(Upload("GOOD", "G2", 2), 30, ScoresWhenHandedAnOpponent(), outcomes.Upload("good after"));
  store->Resume();
  const std::map<std::string, Insert> expected = {{"issue good", Insert::Stored}, {"issue bad", Insert::Stored},
                                                  {"good before", Insert::Stored}, {"bad", Insert::Failed},
                                                  {"nickname", Insert::Stored},   {"good after", Insert::Stored}};
  EXPECT_EQ(outcomes.All(), expected);

  EXPECT_EQ(file.Count("SELECT COUNT(*) FROM uploads WHERE user_id = 'GOOD'"), 2);
  EXPECT_EQ(file.Count("SELECT COUNT(*) FROM uploads WHERE user_id = 'BAD'"), 0);
  EXPECT_EQ(file.Count("SELECT COUNT(*) FROM players WHERE user_id = 'BAD'"), 0);
  EXPECT_EQ(file.Count("SELECT COUNT(*) FROM issues WHERE user_id = 'BAD'"), 1);
  EXPECT_EQ(file.Count("SELECT score FROM day_scores WHERE user_id = 'GOOD'"), 20);
  EXPECT_EQ(file.Count("SELECT COUNT(*) FROM players WHERE user_id = 'GOOD' AND nickname = 'Named'"), 1);
  // The good runs are in the pool at once; the failed one never is.
  auto pick = [](std::size_t) { return std::size_t{0}; };
  EXPECT_TRUE(store->ChooseOpponent(2, 13, "ASKER", 0, 2, 2, {}, pick));
  EXPECT_FALSE(store->ChooseOpponent(2, 13, "GOOD", 0, 2, 2, {}, pick));
}

TEST(ServerStoreWriter, WritesQueuedWhenTheStoreClosesAreFinishedAndLaterOnesRefused) {
  StoreFolder folder;
  std::string error;
  auto store = SqliteStore::Open(folder.path(), &error);
  ASSERT_TRUE(store) << error;
  Outcomes outcomes;
  store->Pause();
  store->AddUpload(Upload("P", "QUEUED", 1), 30, {}, outcomes.Upload("queued"));
  store->Close();
  store->AddUpload(Upload("P", "LATE", 1), 30, {}, outcomes.Upload("late"));
  const std::map<std::string, Insert> expected = {{"queued", Insert::Stored}, {"late", Insert::Failed}};
  EXPECT_EQ(outcomes.All(), expected);
  Beside file(folder.file());
  EXPECT_EQ(file.Count("SELECT COUNT(*) FROM uploads"), 1);
}

}  // namespace
}  // namespace ringfall::server
