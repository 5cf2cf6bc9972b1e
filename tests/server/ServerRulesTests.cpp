// The server's rules below the HTTP layer: days, the form reader, nicknames, the run judge.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "QuillCommonDll/PlayerMatchRecord.h"
#include "QuillCommonDll/WebEquipment.h"
#include "server/Config.h"
#include "server/Form.h"
#include "server/GameDays.h"
#include "server/OpponentPool.h"
#include "server/RateLimiter.h"
#include "server/ServerHarness.h"
#include "server/Validation.h"

namespace ringfall::server::testing {
namespace {

TEST(ServerDays, TheDayTurnsAtMidnightUtcPlusEightWhateverTheHostZone) {
  // 2027-01-02 15:59:59.900 UTC is still the 2nd in UTC+8 terms; 16:00:00.000 is the 3rd.
  constexpr std::int64_t kBoundary = 1798905600000;  // 2027-01-02T16:00:00Z
  struct Case {
    std::int64_t ms;
    const char* day;
    const char* previous;
  };
  const Case cases[] = {
      {kBoundary - 100, "2027/01/02", "2027/01/01"},
      {kBoundary, "2027/01/03", "2027/01/02"},
      {kBoundary + 1000, "2027/01/03", "2027/01/02"},
      {1767196800000, "2026/01/01", "2025/12/31"},  // 2025-12-31T16:00:00Z, across a year
      {1709136000000, "2024/02/29", "2024/02/28"},  // 2024-02-28T16:00:00Z, a leap day
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ms);
    EXPECT_EQ(DayId(c.ms), c.day);
    EXPECT_EQ(PreviousDayId(c.ms), c.previous);
  }
  EXPECT_EQ(Utc8IsoText(kBoundary - 100), "2027-01-02T23:59:59");
  EXPECT_EQ(Utc8IsoText(kBoundary), "2027-01-03T00:00:00");
}

TEST(ServerForm, DecodesEscapesAndPlusesAndRefusesBrokenOnes) {
  const auto pairs = DecodeForm("a=1+2&b=%2B%C2%A0&c=&d&=e&f=x%3dy");
  ASSERT_TRUE(pairs);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"a", "1 2"}, {"b", "+\xC2\xA0"}, {"c", ""}, {"d", ""}, {"", "e"}, {"f", "x=y"}};
  EXPECT_EQ(*pairs, expected);
  for (const char* bad : {"a=%", "a=%4", "a=%G0", "%zz=1"}) EXPECT_FALSE(DecodeForm(bad)) << bad;
  const std::string text = "名 a+b&c=d*-._~";
  const auto round = DecodeForm("x=" + EncodeFormValue(text));
  ASSERT_TRUE(round);
  EXPECT_EQ(round->at(0).second, text);
}

TEST(ServerRules, NicknamesFollowTheGamesOwnFilter) {
  struct Case {
    std::string name;
    bool ok;
  };
  const Case cases[] = {
      {"a", true},
      {std::string(15, 'x'), true},
      {std::string(16, 'x'), false},
      {"", false},
      {"名字名字名字名字名字名字名字名字", false},  // 16 characters
      {"名字名字名字名字名字名字名字名", true},
      {"a\xC2\xA0" "b", true},
      {"a,b", false},
      {"a*b", false},
      {"a&b", false},
      {"a=b", false},
      {"a\nb", false},
      {"\xFF\xFE", false},  // not UTF-8
      {"\xF0\x9F\x98\x80" + std::string(13, 'x'), true},   // a face is two units
      {"\xF0\x9F\x98\x80" + std::string(14, 'x'), false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsNickname(c.name), c.ok) << c.name;
}

TEST(ServerRules, DepthCountsNestingOutsideTexts) {
  EXPECT_FALSE(DeeperThan(R"({"a":[{"b":1}]})", 3));
  EXPECT_TRUE(DeeperThan(R"({"a":[{"b":[1]}]})", 3));
  EXPECT_FALSE(DeeperThan(R"({"a":"[[[[[[[[[[\"{{{{{"})", 1));
}

TEST(ServerRules, AnHonestRunPassesAndItsStagesAreRead) {
  const PlayerMatchRecord run = HonestRun("judge", "m", 5, 9, true, 100, true);
  const UploadVerdict v = JudgeUpload(run, 64);
  EXPECT_FALSE(v.refused) << v.why;
  EXPECT_EQ(v.lockString, "") << v.why;
  EXPECT_EQ(v.minEquipStage, 9);
  EXPECT_EQ(v.maxEquipStage, 9);
  EXPECT_EQ(StartingHp(run), run.fd[0].hp);
}

TEST(ServerRules, RateLimiterRefillsAtItsRate) {
  RateLimiter limiter;
  const RateLimit limit{1, 2};
  const auto t0 = RateLimiter::Clock::time_point{} + std::chrono::hours(1);
  EXPECT_TRUE(limiter.Allow("k", limit, t0));
  EXPECT_TRUE(limiter.Allow("k", limit, t0));
  EXPECT_FALSE(limiter.Allow("k", limit, t0));
  EXPECT_TRUE(limiter.Allow("other", limit, t0));
  EXPECT_FALSE(limiter.Allow("k", limit, t0 + std::chrono::milliseconds(900)));
  EXPECT_TRUE(limiter.Allow("k", limit, t0 + std::chrono::milliseconds(1950)));
}

TEST(ServerConfig, TheServedConfigurationMustBeAnObjectKeyedByChannelNames) {
  const auto dir = std::filesystem::temp_directory_path() / ("ringfall-config-test-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  struct Case {
    const char* file;
    bool ok;
  };
  const Case cases[] = {
      {R"({"antiAddictionChannelVersionDatas":{"GooglePlay":{"version":3,"setData":1}},"future":1})", true},
      {R"({"weChatChannelVersionDatas":{}})", true},
      {R"({"weChatChannelVersionDatas":{"Googleplay":{"version":3}}})", false},
      {R"({"weChatChannelVersionDatas":[]})", false},
      {R"([])", false},
      {R"({"antiAddictionChannelVersionDatas":)", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::ofstream(dir / "ServerConfig.txt") << c.file;
    std::ofstream(dir / "config.json") << R"({"signKeys":{"13":"K"},"serverConfigFile":")" +
                                              (dir / "ServerConfig.txt").string() + R"("})";
    Config config;
    std::string error;
    EXPECT_EQ(LoadConfig("", (dir / "config.json").string(), config, &error), c.ok) << error;
    if (c.ok) {
      EXPECT_EQ(config.signKeys.at(13), "K");
    } else {
      EXPECT_NE(error.find("serverConfigFile"), std::string::npos) << error;
    }
  }
  std::filesystem::remove_all(dir);
}

// The opponents' pool: which runs a choice may fall on. Every draw is tried (a pick that
// counts up through the window), so a run the rules leave out would show.
constexpr std::int64_t kNow = 1'000'000;
constexpr std::int64_t kSince = kNow - 100;

TEST(OpponentPoolRules, TheWindowWidensLeavesOutOwnOldAndRecentRunsAndKeepsEachPlayersLatest) {
  // The ids a choice can come to, over many draws.
  auto reachable = [](OpponentPool& pool, const std::string& asker, int lo, int hi,
                      const std::vector<std::string>& recent) {
    std::set<std::int64_t> ids;
    std::size_t next = 0;
    for (int i = 0; i < 400; ++i)
      if (auto id = pool.Choose(7, 13, asker, kSince, lo, hi, recent, [&next](std::size_t n) { return next++ % n; }))
        ids.insert(*id);
    return ids;
  };
  OpponentPool pool;
  auto put = [&pool](const std::string& user, std::int64_t id, int lo, int hi, std::int64_t at = kNow) {
    pool.Put(7, 13, user, {id, "match-" + std::to_string(id), lo, hi, at});
  };
  // Four runs worn at exactly 7-7, one near (7-8), one far (1-1), one too old, and the asker's.
  for (int i = 1; i <= 4; ++i) put("player-" + std::to_string(i), i, 7, 7);
  put("near", 5, 7, 8);
  put("far", 6, 1, 1);
  put("old", 7, 7, 7, kSince - 1);
  put("asker", 8, 7, 7);
  // A player's older run is not kept over the latest, nor does it come back.
  put("player-1", 11, 7, 7);
  put("player-1", 9, 7, 7);

  struct Case {
    const char* what;
    int lo, hi;
    std::vector<std::string> recent;
    std::set<std::int64_t> expected;
  } cases[] = {
      // Four at distance 0 are too few: the window widens to 1 and takes the near one in.
      {"widened to five", 7, 7, {}, {2, 3, 4, 5, 11}},
      {"recent ones left out", 7, 7, {"match-2", "match-3"}, {4, 5, 11}},
      {"unless that empties the window", 7, 7, {"match-2", "match-3", "match-4", "match-5", "match-11"},
       {2, 3, 4, 5, 11}},
      // From 1-1 only the far run is at 0; the window widens until five are in.
      {"far asker", 1, 1, {}, {2, 3, 4, 5, 6, 11}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(reachable(pool, "asker", c.lo, c.hi, c.recent), c.expected);
  }
  // Nothing at another stage or version; the asker alone gets nothing.
  EXPECT_FALSE(pool.Choose(8, 13, "asker", kSince, 7, 7, {}, [](std::size_t) { return 0; }));
  EXPECT_FALSE(pool.Choose(7, 12, "asker", kSince, 7, 7, {}, [](std::size_t) { return 0; }));
  OpponentPool lonely;
  lonely.Put(7, 13, "asker", {1, "m", 7, 7, kNow});
  EXPECT_FALSE(lonely.Choose(7, 13, "asker", kSince, 7, 7, {}, [](std::size_t) { return 0; }));
}

}  // namespace
}  // namespace ringfall::server::testing
