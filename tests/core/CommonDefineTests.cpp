/*
 * Pins down the text formats and arithmetic that saves and web messages depend on: the digit
 * scramble, the number, date and JSON texts, the rounding and the random draws. Saved fields go
 * through the scramble on each write and read, which is why its damaged forms are tested both
 * directly and through the record getters. The fixture resets the game first; tests that need a
 * known random sequence seed it themselves.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "core/CommonDefine.h"
#include "core/GameRandom.h"
#include "core/GameTables.h"
#include "core/ProfileRecords.h"
#include "QuillCommonDll/WebCommonDefine.h"
#include "QuillCommonDll/WebDataBase.h"
#include "QuillCommonDll/WebEquipment.h"
#include "support/TestEnv.h"

namespace {

class CommonDefineTest : public ::testing::Test {
 protected:
  void SetUp() override { testenv::ResetGame(); }
};

TEST_F(CommonDefineTest, ScrambleRoundTripsAndKeepsOddBytes) {
  for (const std::string source : {"0", "-1", "1234567", "3.1415927", "{\"a\":[1,2,3]}"}) {
    const std::string scrambled = CommonDefine::EnCrypt(source);
    // Each source byte becomes three decimal digits, so "-1" gives six digits, and its second
    // group is 049, the plain code of the character 1.
    ASSERT_EQ(scrambled.size(), source.size() * 3) << source;
    EXPECT_EQ(CommonDefine::DeCrypt(scrambled), source);
    // The key's UTF-16 form has a zero in every odd byte, so odd source bytes pass unchanged.
    for (std::size_t i = 1; i < source.size(); i += 2) {
      const int group = std::stoi(scrambled.substr(i * 3, 3));
      EXPECT_EQ(group, static_cast<unsigned char>(source[i])) << source << " byte " << i;
    }
  }
}

TEST_F(CommonDefineTest, DecryptOfMalformedTexts) {
  EXPECT_EQ(CommonDefine::EnCrypt(""), "");
  EXPECT_EQ(CommonDefine::DeCrypt(""), "");
  EXPECT_EQ(CommonDefine::DeCrypt("0123"), "");  // length not a multiple of 3
  // Both texts have a valid length, so they get past the check that returns an empty text: one
  // group holds a letter, the other exceeds the largest byte, 255.
  EXPECT_THROW(CommonDefine::DeCrypt("25a"), quill::ScrambleFormatError);
  EXPECT_THROW(CommonDefine::DeCrypt("256"), quill::ScrambleFormatError);
}

// The game and the shared library each have their own codec, so a change to one must keep the
// other able to read its output, in both directions.
TEST_F(CommonDefineTest, GameAndSharedCopiesReadEachOther) {
  const std::string s = CommonDefine::EnCrypt("42");
  EXPECT_EQ(WebCommonDefine::DeCrypt(s), "42");
  EXPECT_EQ(CommonDefine::DeCrypt(WebCommonDefine::EnCrypt("-7")), "-7");
}

TEST_F(CommonDefineTest, ScrambledPropertiesUseTheirEmptyDefaults) {
  // Nothing has been written to these records yet, so the getters answer with defaults that differ
  // by field and even by type: patStar is 0 in RolePatData but 1 in PatUpStarData.
  RoleEnCryptData role;
  EXPECT_EQ(role.passGameLevel(), -1);
  EXPECT_EQ(role.equipmentSoul(), 0);
  EXPECT_EQ(role.playerTiLi(), 0);
  role.passGameLevel(0);
  EXPECT_EQ(role.passGameLevel(), 0);  // written 0 reads 0, not the empty default -1
  EXPECT_NE(role.passGameLevel_, "0");  // and is never held in the clear

  RolePatData pet;
  EXPECT_EQ(pet.patLevel(), 1);
  EXPECT_EQ(pet.patTiLi(), 10);
  EXPECT_EQ(pet.food(), 10);
  EXPECT_EQ(pet.patStar(), 0);

  PatUpStarData star;
  EXPECT_EQ(star.patStar(), 1);

  SkillLevelData level;
  // Floating values are held as text as well, so enough digits must be written for the same number
  // to come back.
  level.skillSpace(0.1f);
  EXPECT_FLOAT_EQ(level.skillSpace(), 0.1f);
  level.skillAttack(12.345678901234);
  EXPECT_DOUBLE_EQ(level.skillAttack(), 12.345678901234);
}

// Damage must not pass for an unset field: the getter throws instead of answering with the
// default. The second text unscrambles properly, but abc is not a number.
TEST_F(CommonDefineTest, PropertyReportsADamagedField) {
  RoleEnCryptData role;
  role.playerGold_ = "12";  // not a multiple of three: decodes to nothing
  EXPECT_THROW(role.playerGold(), quill::ScrambleFormatError);
  role.playerGold_ = CommonDefine::EnCrypt("abc");
  EXPECT_THROW(role.playerGold(), quill::ScrambleFormatError);
}

TEST_F(CommonDefineTest, NumberTexts) {
  struct Case {
    std::string got, want;
  };
  // The short form cuts and does not round: 12,345 gives 12k, and 9,999,999 stays 9999k until
  // 10,000,000 turns to 10m. The grouped form of a double keeps at most two decimals, with ties to
  // even, so 0.125 gives 0.12, and drops trailing zeros. Times cut the fraction of a second and
  // let the hours grow past two digits; the width given to IntToString is a minimum.
  const Case cases[] = {
      {CommonDefine::NumberToString2(9999), "9999"},
      {CommonDefine::NumberToString2(10000), "10k"},
      {CommonDefine::NumberToString2(12345), "12k"},
      {CommonDefine::NumberToString2(9'999'999), "9999k"},
      {CommonDefine::NumberToString2(10'000'000), "10m"},
      {CommonDefine::NumberToString(-1'234'567LL), "-1,234,567"},
      {CommonDefine::NumberToString(40LL), "40"},
      {CommonDefine::NumberToString(12345LL), "12,345"},
      {CommonDefine::NumberToString(98765432LL), "98,765,432"},
      {CommonDefine::NumberToString(999LL), "999"},
      {CommonDefine::NumberToString(1000LL), "1,000"},
      {CommonDefine::NumberToString(0LL), "0"},
      {CommonDefine::NumberToString(1234.5), "1,234.5"},
      {CommonDefine::NumberToString(0.125), "0.12"},
      {CommonDefine::NumberToString(2.0), "2"},
      {CommonDefine::NumberToString(0.05), "0.05"},
      {CommonDefine::NumberToString(-1234.56), "-1,234.56"},
      {CommonDefine::TimeToString(3661), "01:01:01"},
      {CommonDefine::TimeToString(360000), "100:00:00"},
      {CommonDefine::TimeToString(59.9), "00:00:59"},
      {CommonDefine::IntToString(7, 3), "007"},
      {CommonDefine::IntToString(1234, 2), "1234"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST_F(CommonDefineTest, RoundHalfEvenMatchesTheGameRounding) {
  // 0.125 and 0.375 are exact in binary, so they are true ties: 12.5 hundredths go down to 12 and
  // 37.5 go up to 38, the even neighbour each time.
  EXPECT_DOUBLE_EQ(CommonDefine::RoundHalfEven(0.125, 2), 0.12);
  EXPECT_DOUBLE_EQ(CommonDefine::RoundHalfEven(0.375, 2), 0.38);
  EXPECT_DOUBLE_EQ(CommonDefine::RoundHalfEven(2.5), 2.0);
  EXPECT_DOUBLE_EQ(CommonDefine::RoundHalfEven(3.5), 4.0);
  EXPECT_DOUBLE_EQ(CommonDefine::RoundHalfEven(-2.5), -2.0);
}

TEST_F(CommonDefineTest, DatesAreExactAndCultureFree) {
  const DateTime t = CommonDefine::StringToDateTime("2024/02/29 23:59:59");
  EXPECT_EQ(CommonDefine::DateTimeToString(t), "2024/02/29 23:59:59");
  EXPECT_EQ(CommonDefine::DateTimeToString(CommonDefine::InitDateTimeSFM(t)), "2024/02/29 00:00:00");
  // Parsing accepts one fixed layout and real dates only: 2023 had no 29 February, the hour 24
  // does not exist, and a missing zero or a trailing space is refused as well.
  for (const char* bad : {"2023/02/29 00:00:00", "2024-02-29 00:00:00", "2024/2/29 00:00:00", "2024/02/29 24:00:00",
                          "2024/02/29 00:00:00 ", ""})
    EXPECT_THROW(CommonDefine::StringToDateTime(bad), std::invalid_argument) << bad;
  EXPECT_EQ(CommonDefine::GetTimeStamp(CommonDefine::GetTime(1'700'000'000)), 1'700'000'000);
  EXPECT_EQ(CommonDefine::DateTimeToString(CommonDefine::GetTime(0)), "1970/01/01 00:00:00");
  EXPECT_EQ(CommonDefine::GetTimeStamp(DateTime::FromCivil(1970, 1, 1).AddSeconds(1.5)), 2);  // half to even
  EXPECT_EQ(DateTime::MinValue().ToStoredText(), "0001/01/01 00:00:00");
  EXPECT_EQ(DateTime::ParseIso(t.ToIso()), t);
  // The minimum date has to survive the round trip too, year 0001 with its leading zeros included.
  EXPECT_EQ(DateTime::ParseIso(DateTime::MinValue().ToIso()), DateTime::MinValue());
}

TEST_F(CommonDefineTest, Md5IsUpperCaseHex) {
  // The digest of empty input is widely known, so it fixes both the algorithm and the upper case
  // of the letters.
  EXPECT_EQ(CommonDefine::MD5Code(""), "D41D8CD98F00B204E9800998ECF8427E");
  EXPECT_EQ(CommonDefine::MD5Code("PassGameLevelKey2"), CommonDefine::MD5Code(std::string("PassGameLevelKey") + "2"));
}

TEST_F(CommonDefineTest, RandomIntIsInclusiveAndSeedReproducesIt) {
  std::array<int, 3> seen{};
  for (int i = 0; i < 3000; ++i) {
    const int v = CommonDefine::RandomInt(-1, 1);
    ASSERT_GE(v, -1);
    ASSERT_LE(v, 1);
    // Moves -1..1 to the indexes 0..2. The range checks above must stay fatal, or a stray value
    // would write outside the array.
    ++seen[v + 1];
  }
  // Each value is expected about 1000 times in 3000 draws, with a spread near 26, so a floor of
  // 800 catches a lost end of the range without failing by chance.
  for (int n : seen) EXPECT_GT(n, 800);
  EXPECT_EQ(CommonDefine::RandomInt(5, 5), 5);

  auto draw = [] {
    std::vector<int> v;
    for (int i = 0; i < 20; ++i) v.push_back(CommonDefine::RandomInt(0, 1'000'000));
    return v;
  };
  GameRandom::Seed(99);
  const auto a = draw();
  GameRandom::Seed(99);
  EXPECT_EQ(draw(), a);
}

// RandomHit draws k in 1..1,000,000; these cases pin the boundaries by forcing k.
TEST_F(CommonDefineTest, RandomHitBoundaries) {
  // An empty list gives 0, the same index as a hit on the first rate.
  EXPECT_EQ(CommonDefine::RandomHit(std::span<const double>()), 0);
  for (int i = 0; i < 200; ++i) {
    EXPECT_FALSE(CommonDefine::RandomHit(0.0));
    EXPECT_TRUE(CommonDefine::RandomHit(1.0));
  }
  // Find seeds whose first draw lands in each band and check the index.
  const std::array<double, 2> rates = {0.2, 0.3};
  for (std::uint64_t seed = 0; seed < 400; ++seed) {
    // Seeding twice with the same number lets the test read k first and then have RandomHit draw
    // that same k. This holds as long as RandomHit makes this very draw first.
    GameRandom::Seed(seed);
    const int k = CommonDefine::RandomInt(1, 1'000'000);
    GameRandom::Seed(seed);
    const int index = CommonDefine::RandomHit(rates);
    // The rates stack up: 0.2 covers k up to 200,000 and 0.3 the next 300,000, up to 500,000. A
    // larger k hits neither and falls back to index 0, so callers cannot tell it from a first hit
    // when the rates add up to less than 1.
    const int want = k <= 200'000 ? 0 : k <= 500'000 ? 1 : 0;
    EXPECT_EQ(index, want) << "k=" << k;
  }
}

TEST_F(CommonDefineTest, RotatePosition) {
  // The angle is in degrees and turns from the x axis towards y, so radius 2 at 90 degrees lands
  // on (0, 2).
  const Vector3 p = CommonDefine::GetRotatePosition(2, 90);
  EXPECT_NEAR(p.x, 0, 1e-6);
  EXPECT_NEAR(p.y, 2, 1e-6);
  EXPECT_EQ(p.z, 0);
}

TEST_F(CommonDefineTest, EquipmentJsonKeepsMemberOrderAndRoundTrips) {
  WebEquipment e;
  e.equipmentId = 7;
  e.equipmentType = enEquipmentType::Armor;
  e.equipmentQuality = enEquipmentQuality::ZhuoYue;
  e.equipmentStage = 3;
  e.enhanceLevel(4);
  e.isEquip = true;
  e.extraBonusList = {{2, enExtraBonusType::FinalDamage, 0}};
  e.inlayGems = {{0, 3}, {2, 6}};
  const std::string json = WebEquipmentToJson(e);
  // The closing quote in each name matters: without it, a search for enhanceLevel would stop at
  // the earlier enhanceLevel_.
  const char* order[] = {"\"equipmentId\"", "\"equipmentType\"", "\"equipmentQuality\"", "\"equipmentStage\"",
                         "\"enhanceLevel_\"", "\"rechargeLevel_\"", "\"recastCount_\"", "\"isEquip\"", "\"isLock\"",
                         "\"extraBonusList\"", "\"inlayGems\"", "\"enhanceLevel\"", "\"rechargeLevel\"",
                         "\"recastCount\""};
  std::size_t last = 0;
  for (const char* member : order) {
    const std::size_t at = json.find(member);
    ASSERT_NE(at, std::string::npos) << member;
    EXPECT_GE(at, last) << member << " out of order in " << json;
    last = at;
  }
  EXPECT_NE(json.find("\"inlayGems\":{\"0\":3,\"2\":6}"), std::string::npos) << json;
  EXPECT_NE(json.find("\"enhanceLevel\":4"), std::string::npos) << json;

  WebEquipment back;
  std::string error;
  ASSERT_TRUE(WebEquipmentFromJson(json, back, &error)) << error;
  EXPECT_EQ(back, e);

  // A failed read must leave its target alone; the id 99 would be lost if members were stored
  // before the whole text had been accepted.
  for (const char* bad : {"", "[]", "{\"equipmentId\":\"x\"}", "{\"equipmentType\":9}", "{\"inlayGems\":{\"a\":1}}",
                          "{\"extraBonusList\":[1]}"}) {
    WebEquipment untouched;
    untouched.equipmentId = 99;
    EXPECT_FALSE(WebEquipmentFromJson(bad, untouched, &error)) << bad;
    EXPECT_EQ(untouched.equipmentId, 99) << bad;
  }
}

}  // namespace

namespace {

TEST(WebDataBase, EveryReplyIsReadFarEnoughToSeeAnUpdateRequest) {
  WebDataBase base;
  std::string error;
  // Members the base type does not know, such as rankList, are skipped and not refused, so the
  // type of a reply can be read before its full layout is known.
  ASSERT_TRUE(WebDataBaseFromJson(R"({"rankList":[1,2],"requestOrResponseType":1,"extra":"x"})", base, &error)) << error;
  EXPECT_EQ(base.requestOrResponseType, 1);
  NeedUpdateVersionResponse update;
  ASSERT_TRUE(NeedUpdateVersionResponseFromJson(R"({"updateLogString":"New rings\r\n","requestOrResponseType":1})",
                                                update, &error));
  EXPECT_EQ(update.updateLogString, "New rings\r\n");
  NeedUpdateVersionResponse back;
  ASSERT_TRUE(NeedUpdateVersionResponseFromJson(NeedUpdateVersionResponseToJson(update), back, &error));
  EXPECT_EQ(back.updateLogString, update.updateLogString);
  EXPECT_FALSE(WebDataBaseFromJson("not json", base, &error));

  // The flag turns the meaning of the list around: false drops the listed names and keeps the
  // others, true keeps the listed names alone.
  const LimitPropsContractResolver exclude{{"userIp", "recordDateTime"}, false};
  EXPECT_FALSE(exclude.Keeps("userIp"));
  EXPECT_TRUE(exclude.Keeps("matchId"));
  const LimitPropsContractResolver only{{"userId"}, true};
  EXPECT_TRUE(only.Keeps("userId"));
  EXPECT_FALSE(only.Keeps("matchId"));
}

}  // namespace
