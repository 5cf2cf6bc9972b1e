// Seeding a fresh server's pool from the recorded runs, then being handed a seeded run through
// the real server: refused runs are reported and skipped, a rerun stores nothing twice, and a
// stage players already fill is left alone unless forced.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "QuillCommonDll/WebRequests.h"
#include "server/ServerHarness.h"

namespace {

using namespace ringfall::server::testing;

struct Ran {
  // Stays -1 when the command could not be started or did not exit by itself, so it can match
  // neither the 0 nor the 2 the tests expect.
  int code = -1;
  std::string output;  // stdout and stderr together
};

// Runs the server binary's seed command to its end and returns its exit code and text. The
// arguments pass through a shell unquoted, so a path with a space in it would be split in two.
Ran Seed(const std::string& args) {
  Ran r;
  const std::string command = std::string(RINGFALL_SERVER_BINARY) + " seed " + args + " 2>&1";
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) return r;
  char buf[512];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) r.output.append(buf, n);
  // The output has been read to its end by now, so the child cannot be stuck on a full pipe while
  // this waits. The result is a wait status, not an exit code: an exit with 2 has to be unpacked,
  // and a death by signal has no code at all.
  const int status = ::pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// The shipped runs of stages 1 and 2, after an implausible copy of a stage-1 run (hit points no
// start could have) and a line that is no record.
std::string FixtureCorpus(const std::string& folder) {
  std::ifstream in(RINGFALL_SEED_CORPUS);
  std::vector<std::string> kept;
  std::string forged;
  for (std::string line; std::getline(in, line);) {
    // Parsing throws on a malformed line, so each line of the recorded corpus must be JSON by
    // itself.
    nlohmann::json run = nlohmann::json::parse(line);
    if (run["matchStage"] != 1 && run["matchStage"] != 2) continue;
    // Only the first run kept is copied. The copy gets its own match id, so a message about it
    // cannot be mistaken for one about its original, and it keeps the shape of a record, so it is
    // refused for its hit points and not as unreadable.
    if (forged.empty()) {
      nlohmann::json bad = run;
      bad["matchId"] = "F0F0F0F0F0F0F0F0F0F0F0F0F0F0F0F0";
      bad["fd"][0]["hp"] = 100000;
      forged = bad.dump();
    }
    kept.push_back(line);
  }
  const std::string path = folder + "/corpus.jsonl";
  std::ofstream out(path);
  out << forged << "\nnot a record\n";
  for (const std::string& line : kept) out << line << "\n";
  return path;
}

TEST(ServerSeed, ASeededPoolServesRecordedRunsAndARerunStoresNothingTwice) {
  ServerProcess server;
  const std::string data = server.dataDir();
  const std::string corpus = FixtureCorpus(std::filesystem::path(data).parent_path().string());

  const Ran first = Seed("--stages 1-2 --per-stage 2 --data " + data + " --corpus " + corpus);
  ASSERT_EQ(first.code, 0) << first.output;
  EXPECT_NE(first.output.find("stage 1: 2 stored"), std::string::npos) << first.output;
  EXPECT_NE(first.output.find("stage 2: 2 stored"), std::string::npos) << first.output;
  EXPECT_NE(first.output.find("F0F0F0F0F0F0F0F0F0F0F0F0F0F0F0F0 refused"), std::string::npos) << first.output;
  EXPECT_NE(first.output.find("corpus line 2 is not a match record"), std::string::npos) << first.output;
  // Two stages at two runs each make 4; the forged run and the unreadable line make the 2 refused.
  EXPECT_NE(first.output.find("4 run(s) stored, 0 there already, 2 refused"), std::string::npos) << first.output;

  // No --force is given although both stages now hold runs: seeded ones do not block a rerun, as a
  // player's run does in the next test.
  const Ran again = Seed("--stages 1-2 --per-stage 2 --data " + data + " --corpus " + corpus);
  ASSERT_EQ(again.code, 0) << again.output;
  EXPECT_NE(again.output.find("0 run(s) stored, 4 there already"), std::string::npos) << again.output;

  std::string why;
  ASSERT_TRUE(server.Start(&why)) << why;
  EXPECT_EQ(server.Count("uploads"), 4);
  // The same 4 as the total above, so no row is of another origin, locked or scored.
  EXPECT_EQ(server.Count("uploads", "user_ip = 'seed' AND lock_string = '' AND points = 0"), 4);
  for (int stage : {1, 2}) {
    SCOPED_TRACE(stage);
    const auto reply =
        ReplyData(server.Send(1, WebRecordToJson(GetCompetitorData{{}, Id("asker"), stage, stage, stage})));
    ASSERT_TRUE(reply);
    PlayerMatchRecord served;
    ASSERT_TRUE(PlayerMatchRecordFromJson(*reply, served, nullptr));
    // Searching back from position 0 makes this a prefix test, and the dash keeps "Bot 1-" from
    // matching a "Bot 10-".
    EXPECT_EQ(served.nickname.rfind("Bot " + std::to_string(stage) + "-", 0), 0u) << served.nickname;
    EXPECT_EQ(server.Count("uploads", "user_ip = 'seed' AND match_id = '" + served.matchId + "'"), 1);
    EXPECT_TRUE(served.userId.empty());
  }
}

TEST(ServerSeed, AStagePlayersAlreadyFillIsSeededOnlyWhenForced) {
  ServerProcess server;
  std::string why;
  ASSERT_TRUE(server.Start(&why)) << why;
  const PlayerMatchRecord run = HonestRun(Id("player"), Id("run"), 3, 3, true, 100, false);
  ASSERT_TRUE(IsAck(server.Send(0, PlayerMatchRecordToJson(run))));

  const std::string args = "--stages 2-3 --per-stage 5 --data " + server.dataDir();
  const Ran refused = Seed(args);
  EXPECT_EQ(refused.code, 2) << refused.output;
  EXPECT_NE(refused.output.find("already served at stage(s) 3;"), std::string::npos) << refused.output;
  // Stage 2 was free, yet nothing was stored there either: one occupied stage refuses the whole
  // range.
  EXPECT_EQ(server.Count("uploads"), 1);

  const Ran forced = Seed(args + " --force");
  ASSERT_EQ(forced.code, 0) << forced.output;
  // The shipped corpus has a few runs a stage, fewer than asked.
  EXPECT_NE(forced.output.find("of 5 available"), std::string::npos) << forced.output;
  EXPECT_GT(server.Count("uploads", "user_ip = 'seed' AND match_stage = 3"), 0);
  EXPECT_EQ(server.Count("uploads", "user_ip <> 'seed'"), 1);
  // The running server serves what was seeded beside it.
  const auto reply = ReplyData(server.Send(1, WebRecordToJson(GetCompetitorData{{}, Id("asker"), 2, 2, 2})));
  ASSERT_TRUE(reply);
  PlayerMatchRecord served;
  ASSERT_TRUE(PlayerMatchRecordFromJson(*reply, served, nullptr));
  // Stage 2 has no player's run, so only a seeded one can answer here; at stage 3 the player's own
  // could be drawn.
  EXPECT_EQ(served.nickname.rfind("Bot 2-", 0), 0u) << served.nickname;

  // A range that is not accepted ends with the same code 2 as an occupied stage, so the code alone
  // does not tell them apart.
  const Ran bad = Seed("--stages 0-60 --data " + server.dataDir());
  EXPECT_EQ(bad.code, 2) << bad.output;
}

}  // namespace
