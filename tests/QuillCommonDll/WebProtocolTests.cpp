// The records and signing both the game and its server use: the wire texts must match the
// form the other side reads, byte for byte where a check is computed over them.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "QuillCommonDll/WebRequests.h"
#include "QuillCommonDll/WebSigning.h"

namespace {

// Holds the signing helpers and the JSON records to fixed texts, so a change to the wire form
// fails here before the game and server disagree. The signing tests take one key through the
// request check, the signed reply body and the reading of that body, with some digests written out
// as literals. The record tests write a record, read it back and compare, then feed the reader
// hand-written JSON that it must accept or refuse. The tests share only the key and user
// constants, so they can run in any order.
constexpr const char* kKey = "0123456789ABCDEF0123456789ABCDEF";
constexpr const char* kUser = "86C7B7F53E317AEB35D02BB7FEAF48EE";

TEST(WebSigning, RequestCheckCoversEachFieldNameValueAndKeyInOrder) {
  GetRankData rank;
  rank.userId = kUser;
  const std::string data = WebRecordToJson(rank);
  // Member order matters as much as the values, because the check below is computed over this
  // exact text.
  EXPECT_EQ(data, std::string(R"({"userId":")") + kUser + R"(","requestOrResponseType":0})");
  // A literal digest anchors the hash itself; the comparison further down calls Md5Upper on both
  // sides and proves only the layout: name, value, key for each field.
  EXPECT_EQ(quill::RequestCheck("2", "13", "", data, kKey), "7300442011E3136C4D28EB2ED63D88C9");
  // The check is over the raw values: a no-break space and a plus are hashed as themselves.
  const std::string nick = "a\xC2\xA0+b";
  EXPECT_EQ(quill::RequestCheck("3", "13", "", nick, kKey),
            quill::Md5Upper("requestType3" + std::string(kKey) + "version13" + kKey + "Signature" + kKey + "data" +
                            nick + kKey));
}

TEST(WebSigning, ReplyVerifiesOnlyWhenTheCheckMatchesExactly) {
  const std::string ack = R"({"requestOrResponseType":0})";
  const std::string good = "data=" + ack + "&check=2D63F026FAD3A2E480F610A9B87E3ED9";
  EXPECT_EQ(quill::SignedReplyBody(ack, kKey), good);
  struct Case {
    const char* what;
    std::string body;
    bool verifies;
  };
  // The comparison is exact, so hex in the other case fails. Text from a CRLF on is dropped, which
  // keeps the a=b&c of the page tail from counting as further pairs, whereas a lone line feed
  // stays part of the check and spoils it. Pairs are found by name, so their order is free, but a
  // name given twice refuses the reply.
  const Case cases[] = {
      {"as signed", good, true},
      {"lower-case check", "data=" + ack + "&check=2d63f026fad3a2e480f610a9b87e3ed9", false},
      {"a lone line feed after it", good + "\n", false},
      {"CRLF, an empty line and a page tail", good + "\r\n\r\n<!DOCTYPE html><html>a=b&c</html>", true},
      {"pairs in the other order", "check=2D63F026FAD3A2E480F610A9B87E3ED9&data=" + ack, true},
      {"a raw ampersand inside the data", R"(data={"name":"a&b"}&check=2D63F026FAD3A2E480F610A9B87E3ED9)", false},
      {"a repeated name", good + "&data=" + ack, false},
      {"no check", "data=" + ack, false},
      {"empty body", "", false},
      {"check of another key", quill::SignedReplyBody(ack, "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto data = quill::VerifiedReplyData(c.body, kKey);
    EXPECT_EQ(data.has_value(), c.verifies);
    if (c.verifies) {
      EXPECT_EQ(*data, ack);
    }
  }
}

TEST(WebSigning, NamesWithPairCharactersSurviveTheReplyReader) {
  RankResponse rank;
  PlayerRankResponseItem row;
  row.cid = 3;
  row.score = 19;
  row.userId = kUser;
  row.name = "x&y=z<!DOCTYPE html>";
  rank.pRankList.push_back(row);
  rank.yd = "2027/01/02";
  const std::string body = quill::SignedReplyBody(WebRecordToJson(rank), kKey);
  EXPECT_EQ(body.find('<'), std::string::npos);
  // The only ampersand allowed is the one between data and check, and the two equals signs follow
  // those two names. A raw copy of the player's name would raise the counts to 2 and 3 and break
  // the split into pairs.
  EXPECT_EQ(std::count(body.begin(), body.end(), '&'), 1);
  EXPECT_EQ(std::count(body.begin(), body.end(), '='), 2);
  const auto data = quill::VerifiedReplyData(body, kKey);
  ASSERT_TRUE(data.has_value());
  RankResponse back;
  std::string error;
  ASSERT_TRUE(WebRecordFromJson(*data, back, &error)) << error;
  EXPECT_EQ(back, rank);
}

TEST(WebSigning, ConstantTimeEqualsComparesWholeTexts) {
  EXPECT_TRUE(quill::ConstantTimeEquals("ABC", "ABC"));
  EXPECT_FALSE(quill::ConstantTimeEquals("ABC", "ABD"));
  // A shared prefix is not enough: texts of different length differ.
  EXPECT_FALSE(quill::ConstantTimeEquals("ABC", "ABCD"));
  EXPECT_FALSE(quill::ConstantTimeEquals("", "A"));
  EXPECT_TRUE(quill::ConstantTimeEquals("", ""));
}

// Reads into a default record, so a member lost on the way shows only when the caller gave it a
// value other than its default. The ASSERT leaves just this helper, and the calling test goes on.
template <class R>
void ExpectRoundTrip(const R& r) {
  R back{};
  std::string error;
  ASSERT_TRUE(WebRecordFromJson(WebRecordToJson(r), back, &error)) << error;
  EXPECT_EQ(back, r);
}

TEST(WebRequests, EveryRecordReadsBackWhatItWrote) {
  GetCompetitorData competitor;
  competitor.userId = kUser;
  competitor.matchStage = 12;
  // The two limits of the 32-bit range must pass the reader unclipped, even with the minimum above
  // the maximum.
  competitor.minEquipStage = INT32_MAX;  // nothing worn
  competitor.maxEquipStage = INT32_MIN;
  ExpectRoundTrip(competitor);

  ChangePlayerCityRequestData city;
  city.userId = kUser;
  city.cid = 63;
  city.nickName = "名字\xC2\xA0X";
  ExpectRoundTrip(city);

  RankResponse rank;
  rank.pRankList.resize(2);
  rank.pRankList[0].name = "first";
  rank.pRankList[0].score = 40;
  rank.pRankList[1].cid = -1;
  // The map's number key travels as a JSON member name, so it has to be turned into text and back.
  rank.cityRankScores[7].cid = 7;
  rank.cityRankScores[7].score = 88;
  rank.pScore = 21;
  rank.pRank = 2;
  rank.yd = "2027/01/02";
  rank.yr = 5;
  ExpectRoundTrip(rank);

  for (int n = 0; n <= kMaxAnalyticsType; ++n) {
    // These two numbers have no record; the reader refuses them too, as the last test checks.
    if (n == 8 || n == 16) continue;
    SCOPED_TRACE(n);
    AnyAnalytics event = MakeAnalytics(static_cast<enAnalyticsType>(n));
    NewPlayerAnalytics& common = AnalyticsCommon(event);
    common.userId = kUser;
    common.ft = 1767225600;
    common.channelId = "GooglePlay";
    common.version = "1.4.2";
    common.sysl = 40;
    common.setl = 41;
    // Each record type has its own extra members, so the generic lambda sets those that the
    // current one has and skips the rest at compile time.
    std::visit([](auto& e) {
      // The strings hold JSON themselves, so their quotes must survive being escaped inside the
      // outer text.
      if constexpr (requires { e.eq; }) e.eq = {R"({"equipmentId":3})", "{}"};
      if constexpr (requires { e.isVectory; }) e.isVectory = true;
      if constexpr (requires { e.endRoundId; }) e.endRoundId = 9;
    }, event);
    AnyAnalytics back;
    std::string error;
    ASSERT_TRUE(WebRecordFromJson(WebRecordToJson(event), back, &error)) << error;
    EXPECT_EQ(back, event);
  }
}

TEST(WebRequests, AnalyticsWireFormKeepsItsSpellingsAndWritesBooleans) {
  AnyAnalytics event = MakeAnalytics(enAnalyticsType::EndMatch);
  auto& end = std::get<EndMatchAnalytics>(event);
  end.userId = "U";
  end.ft = 5;
  end.channelId = "Skelvo";
  end.version = "1.0";
  end.sysl = 10;
  end.setl = 6;
  end.matchStage = 3;
  end.endRoundId = 9;
  end.isVectory = true;
  // Compares the whole text: type first, common members next, the record's own after them.
  // isForcedEnd was not set above and is still written, as false.
  EXPECT_EQ(WebRecordToJson(event),
            R"({"analyticsType":4,"userId":"U","ft":5,"channelId":"Skelvo","version":"1.0","sysl":10,"setl":6,)"
            R"("matchStage":3,"endRoundId":9,"isVectory":true,"isForcedEnd":false,"requestOrResponseType":0})");

  AnyAnalytics level = MakeAnalytics(enAnalyticsType::EndGameLevel);
  std::string text = WebRecordToJson(level);
  // Only the names are looked for here, so order and values are free.
  for (const char* name : {"\"levelId\"", "\"endRoundId\"", "\"isVectory\"", "\"isFe\"", "\"isCe\""})
    EXPECT_NE(text.find(name), std::string::npos) << name;
  AnyAnalytics round = MakeAnalytics(enAnalyticsType::StartGameLevelRound);
  text = WebRecordToJson(round);
  for (const char* name : {"\"levelId\"", "\"rid\"", "\"sc\""}) EXPECT_NE(text.find(name), std::string::npos) << name;
}

TEST(WebRequests, ReaderKeepsDefaultsIgnoresUnknownsAndNamesTheBadMember) {
  struct Case {
    const char* json;
    bool ok;
    const char* errorMentions;
  };
  // Unknown members and nulls are accepted, but numbers are not converted: "4" and 4.5 are
  // refused, and 4294967296 is 2^32, which would become 0 if cut to 32 bits. The error gives the
  // path down to the bad element, such as pRankList[0].name.
  const Case cases[] = {
      {R"({"pScore":4,"future":{"x":[1,2]}})", true, ""},
      {R"({"pRankList":null,"cityRankScores":null,"yd":null})", true, ""},
      {R"({"pScore":"4"})", false, "pScore"},
      {R"({"pScore":4.5})", false, "pScore"},
      {R"({"pRank":4294967296})", false, "pRank"},
      {R"({"pRankList":[{"name":7}]})", false, "pRankList[0].name"},
      {R"({"pRankList":[3]})", false, "pRankList[0]"},
      {R"({"cityRankScores":{"x":{"cid":1}}})", false, "cityRankScores"},
      {R"({"cityRankScores":[]})", false, "cityRankScores"},
      {R"([1,2])", false, "object"},
      {R"({"pScore":)", false, "JSON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    RankResponse r;
    // Values set beforehand show whether a refused text changed the record.
    r.yd = "kept";
    r.pRankList.resize(1);
    std::string error;
    EXPECT_EQ(WebRecordFromJson(c.json, r, &error), c.ok);
    if (c.ok) {
      // A null may leave the old text or empty it; either passes.
      EXPECT_TRUE(r.yd == "kept" || r.yd.empty());
    } else {
      EXPECT_NE(error.find(c.errorMentions), std::string::npos) << error;
      EXPECT_EQ(r.yd, "kept");  // unchanged on failure
      EXPECT_EQ(r.pRankList.size(), 1u);
    }
  }
}

TEST(WebRequests, AnalyticsReaderPicksTheRecordByTypeAndToleratesNumericBooleans) {
  AnyAnalytics event;
  std::string error;
  ASSERT_TRUE(WebRecordFromJson(R"({"analyticsType":6,"endRoundId":4,"isForcedEnd":1})", event, &error)) << error;
  ASSERT_TRUE(std::holds_alternative<EndTrialAnalytics>(event));
  EXPECT_TRUE(std::get<EndTrialAnalytics>(event).isForcedEnd);
  EXPECT_EQ(std::get<EndTrialAnalytics>(event).endRoundId, 4);

  // The event still holds the record read before, so the reader must replace it. Type 10 has no
  // record of its own: it uses the common one, and its number alone tells it apart.
  ASSERT_TRUE(WebRecordFromJson(R"({"analyticsType":10,"levelId":3})", event, &error)) << error;
  EXPECT_TRUE(std::holds_alternative<NewPlayerAnalytics>(event));
  EXPECT_EQ(AnalyticsCommon(event).analyticsType, enAnalyticsType::OpenMatchPanel);

  // Covers numbers without a record, a type that is missing or is a string, a boolean other than 0
  // or 1, and a setl of 256, one past what a byte holds.
  for (const char* bad : {R"({"analyticsType":8})", R"({"analyticsType":16})", R"({"analyticsType":18})",
                          R"({"analyticsType":-1})", R"({"userId":"u"})", R"({"analyticsType":"4"})",
                          R"({"analyticsType":4,"isVectory":2})", R"({"analyticsType":0,"setl":256})"}) {
    SCOPED_TRACE(bad);
    // Cleared each time so that a message from an earlier case cannot satisfy the check below.
    error.clear();
    EXPECT_FALSE(WebRecordFromJson(bad, event, &error));
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
