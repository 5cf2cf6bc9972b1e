// The server's rules below the HTTP layer: days, the form reader, nicknames, the run judge.
#include <gtest/gtest.h>

#include "QuillCommonDll/PlayerMatchRecord.h"
#include "QuillCommonDll/WebEquipment.h"
#include "server/Form.h"
#include "server/GameDays.h"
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

}  // namespace
}  // namespace ringfall::server::testing
