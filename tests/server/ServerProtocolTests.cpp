// The game server over HTTP: refusals, the five request types, the time and configuration
// files, the update gate. One real server serves every test of this file.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <ctime>
#include <thread>

#include <nlohmann/json.hpp>

#include "QuillCommonDll/WebCommonDefine.h"
#include "QuillCommonDll/WebEquipment.h"
#include "QuillCommonDll/WebRequests.h"
#include "QuillCommonDll/WebSigning.h"
#include "server/Form.h"
#include "server/ServerHarness.h"

namespace ringfall::server::testing {
namespace {

// Fixture that starts one server process before the first test and shares it with the rest, so the
// database fills up as the tests run. Tests stay apart by using their own user ids and, where the
// pool of opponents matters, a stage of their own: 33 has to stay without uploads, and 7 holds
// nothing but implausible runs. A new test should pick an unused name and stage, and compare
// whole-table counts before and after rather than with a fixed number.
class ServerProtocol : public ::testing::Test {
 protected:
  // googletest calls this once, before the first test. The outcome is stored instead of asserted
  // here, so that SetUp can report the reason in the tests themselves.
  static void SetUpTestSuite() {
    server_ = new ServerProcess();
    std::string why;
    started_ = server_->Start(&why);
    why_ = why;
  }
  // Runs once after the last test. S() dereferences server_, so nothing may call it from here on.
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  // A fatal failure in SetUp makes googletest skip the test body, so no test goes on to talk to a
  // server that is not up.
  void SetUp() override { ASSERT_TRUE(started_) << "the server did not start: " << why_; }

  const ServerProcess& S() const { return *server_; }
  // Total rows over six tables, compared before and after requests that must store nothing. It
  // sees inserts and deletes, but not a row updated in place.
  std::int64_t AllRows() const {
    std::int64_t n = 0;
    for (const char* t : {"players", "uploads", "issues", "day_scores", "country_scores", "analytics"})
      n += S().Count(t);
    return n;
  }
  // Writes a run the way a first upload sends it: the three names listed are left out of the JSON,
  // because the server fills those members in itself.
  static std::string UploadJson(const PlayerMatchRecord& r) {
    return PlayerMatchRecordToJson(r, {"recordDateTime", "userIp", "lockString"});
  }

  // Static because googletest builds a new fixture object for each test while the server must
  // outlive them; inline lets the definitions stay inside the class.
  static inline ServerProcess* server_ = nullptr;
  static inline bool started_ = false;
  static inline std::string why_;
};

// Posts a table of malformed requests and expects an empty body for each. A refusal normally still
// has status 200, so the empty body is what marks it; the oversized body is the one case with its
// own status, 413.
TEST_F(ServerProtocol, BadRequestsAreRefusedAndWriteNothing) {
  const std::string rankData = WebRecordToJson(GetRankData{{}, Id("bad-requests")});
  // A well-formed request that the cases below cut up and alter. Its check is the last field, so
  // everything after "check=" (6 characters) is the check itself.
  const std::string good = FormBody(2, rankData);
  const std::string check = good.substr(good.rfind("check=") + 6);
  std::string flipped = check;
  // Picks a replacement that is sure to differ from the first character: 'A' becomes 'B', and
  // anything else becomes 'A'.
  flipped[0] = flipped[0] == 'A' ? 'B' : 'A';
  auto lower = check;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Forty nested lists, 41 levels with the object put around them next, beside a well-formed id.
  // The JSON is valid and short, so neither syntax nor size is the reason to refuse it.
  std::string deep = std::string(40, '[') + std::string(40, ']');
  deep = R"({"userId":")" + Id("deep") + R"(","x":)" + deep + "}";

  PlayerMatchRecord run = HonestRun("refused", "m1", 5, 5, true, 120, false);
  // Copies the run before changing it, so no case sees the change of another. FormBody signs the
  // text after the change, which means the check is right and the refusal has to come from the
  // content.
  auto upload = [&](auto change) {
    PlayerMatchRecord r = run;
    change(r);
    return FormBody(0, UploadJson(r));
  };
  struct Case {
    const char* what;
    std::string body;
    std::string contentType = "application/x-www-form-urlencoded";
    int status = 200;
  };
  const Case cases[] = {
      {"not a form", good, "application/json"},
      {"a broken escape", "requestType=2&version=13&Signature=&data=%G1&check=" + check},
      {"no check", good.substr(0, good.rfind("&check="))},
      {"no Signature", "requestType=2&version=13&data=x&check=" + check},
      {"data twice", good + "&data=" + rankData},
      {"a check one digit off", good.substr(0, good.rfind("check=") + 6) + flipped},
      {"a lower-case check", good.substr(0, good.rfind("check=") + 6) + lower},
      {"signed with another key", FormBody(2, rankData, "13", "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF")},
      {"an unknown request type", FormBody(7, rankData)},
      {"a version without a key", FormBody(2, rankData, "99", kKey13)},
      {"a version that is no number", FormBody(2, rankData, "13a", kKey13)},
      {"data that is not JSON", FormBody(2, "{\"userId\":")},
      {"data that is a list", FormBody(2, "[1]")},
      {"data nested deeply", FormBody(2, deep)},
      {"a body over 64 KiB", FormBody(4, std::string(65537, 'x')), "application/x-www-form-urlencoded", 413},
      {"a rank request without an id", FormBody(2, R"({"requestOrResponseType":0})")},
      {"an id that is SQL", FormBody(2, WebRecordToJson(GetRankData{{}, "' OR 1=1; DROP TABLE players; --"}))},
      {"a competitor at stage 0", FormBody(1, WebRecordToJson(GetCompetitorData{{}, Id("c"), 0, 1, 1}))},
      {"a competitor at stage 51", FormBody(1, WebRecordToJson(GetCompetitorData{{}, Id("c"), 51, 1, 1}))},
      {"an upload at stage 0", upload([](PlayerMatchRecord& r) { r.matchStage = 0; })},
      {"an upload with one snapshot", upload([](PlayerMatchRecord& r) { r.fd.resize(1); })},
      {"an upload with a lower-case id", upload([](PlayerMatchRecord& r) {
         for (char& c : r.userId) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
       })},
      {"an upload with a piece that is no equipment", upload([](PlayerMatchRecord& r) { r.eq[1] = "[]"; })},
      {"an upload with a name that is SQL", upload([](PlayerMatchRecord& r) { r.nickname = "' OR '1'='1"; })},
      {"an upload with a name of 16", upload([](PlayerMatchRecord& r) { r.nickname = std::string(16, 'n'); })},
      {"an upload with no name", upload([](PlayerMatchRecord& r) { r.nickname.clear(); })},
      {"an upload from no country", upload([](PlayerMatchRecord& r) { r.cid = 64; })},
      {"an upload with hp as a fraction", FormBody(0, [&] {
         // The fraction is spliced into the finished JSON text: "hp":120, becomes "hp":120.5, in
         // the first place hp occurs. This needs a comma after the value, so hp must not become
         // the last member of its object.
         std::string j = UploadJson(run);
         const auto at = j.find(',', j.find("\"hp\":"));
         return j.insert(at, ".5");
       }())},
      {"an event of a type no event has", FormBody(4, R"({"analyticsType":8,"userId":")" + Id("a") +
                                                          R"(","channelId":"Skelvo","version":"1"})")},
      {"an event of an unknown channel", FormBody(4, R"({"analyticsType":0,"userId":")" + Id("a") +
                                                         R"(","channelId":"Nowhere","version":"1"})")},
  };
  // Counted after the bodies are built and before the first post, so a difference at the end can
  // come only from the refused requests.
  const std::int64_t before = AllRows();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const HttpResult r = S().Post("/GameAnalysis.aspx", c.body, c.contentType);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.body, "");
  }
  EXPECT_EQ(AllRows(), before);
  // The id shaped like SQL was neither executed nor stored: the players table still answers
  // queries and holds no such id.
  EXPECT_EQ(S().Count("players", "user_id LIKE '%DROP%'"), 0);
}

TEST_F(ServerProtocol, ChecksAreOverDecodedValuesWhateverTheFieldOrder) {
  const std::string id = Id("shuffled");
  // A space travels as '+', a plus as %2B; the check is over what they decode to.
  const std::string data = WebRecordToJson(ChangePlayerCityRequestData{{}, id, 5, "a b+c"});
  // Computed over the plain values, with the space in "sig value" and the plus in the name, before
  // any form encoding. A server that checked the raw body text would get a different result.
  const std::string check = quill::RequestCheck("3", "13", "sig value", data, kKey13);
  const std::string body = "check=" + check + "&data=" + EncodeFormValue(data) + "&Signature=sig+value" +
                           "&version=13&requestType=3";
  // Guards the test itself: a plus sent unescaped would decode to a space, and the plus case would
  // not be covered.
  ASSERT_NE(body.find("%2B"), std::string::npos);
  EXPECT_TRUE(IsAck(S().Post("/GameAnalysis.aspx", body)));
  // Both characters must come back as they were: the space from its '+' and the plus from its %2B.
  EXPECT_EQ(*S().Text("SELECT nickname FROM players WHERE user_id = '" + id + "'"), "a b+c");
  EXPECT_EQ(*S().Text("SELECT last_signature FROM players WHERE user_id = '" + id + "'"), "sig value");
}

TEST_F(ServerProtocol, TheEndpointTakesOnlyPostsAndNeverRedirects) {
  // Not const, because the map's operator[] needs a mutable map. A missing header then reads as an
  // empty string, and the comparison fails instead of throwing.
  HttpResult get = S().Get("/GameAnalysis.aspx");
  EXPECT_EQ(get.status, 405);
  EXPECT_EQ(get.headers["Allow"], "POST");
  EXPECT_EQ(S().Get("/gameanalysis.aspx").status, 404);
  // Paths match exactly: another letter case or a trailing slash gives 404, not a redirect to the
  // right address.
  EXPECT_EQ(S().Post("/GameAnalysis.aspx/", FormBody(2, "{}")).status, 404);
}

TEST_F(ServerProtocol, TimeConfigurationAndProbeAnswerPlainGets) {
  // Clock readings on both sides bracket the server's answer. With readings of 1000 and 1001, a t
  // from 29800 to 29801 passes, since 28800 seconds are eight hours.
  const std::int64_t before = std::time(nullptr);
  HttpResult time = S().Get("/GetServerTime.aspx");
  const std::int64_t after = std::time(nullptr);
  ASSERT_EQ(time.status, 200);
  EXPECT_EQ(time.headers["Cache-Control"], "no-store");
  // rfind with position 0 can match only at the start, so this tests for a prefix. The number then
  // begins at index 2.
  ASSERT_EQ(time.body.rfind("t=", 0), 0u) << time.body;
  const std::int64_t t = std::stoll(time.body.substr(2));
  // Already in UTC+8 terms: the game adds nothing to this one.
  EXPECT_GE(t, before + 28800);
  EXPECT_LE(t, after + 28800);

  const HttpResult xml = S().Get("/checktime?otype=xml");
  ASSERT_EQ(xml.status, 200);
  const auto open = xml.body.find("<root><t>");
  ASSERT_EQ(open, 0u) << xml.body;
  // "<root><t>" is 9 characters long, and stoll stops at the tag after the digits. Unlike t above,
  // this is plain Unix time without the eight hours.
  const std::int64_t unix = std::stoll(xml.body.substr(9));
  EXPECT_GE(unix, before);
  // The reading in after was taken before this request was sent, so the clock may have moved on by
  // a second.
  EXPECT_LE(unix, after + 1);

  const HttpResult config = S().Get("/ServerConfig.txt");
  ASSERT_EQ(config.status, 200);
  // With exceptions turned off, text that does not parse gives a discarded value, which is no
  // object; the next assertion then fails and prints the body.
  const auto j = nlohmann::json::parse(config.body, nullptr, false);
  ASSERT_TRUE(j.is_object()) << config.body;
  EXPECT_TRUE(j.contains("antiAddictionChannelVersionDatas"));
  EXPECT_TRUE(j.contains("weChatChannelVersionDatas"));

  EXPECT_EQ(S().Get("/ping").status, 204);
}

TEST_F(ServerProtocol, AnUploadIsStoredOnceWithTheServersOwnMembers) {
  PlayerMatchRecord run = HonestRun("uploader", "m1", 4, 6, true, 150.25, false);
  // A retry sends the members the first try left out; the server overrides them.
  run.recordDateTime = "2001-01-01T00:00:00";
  run.userIp = "10.9.8.7";
  run.lockString = "";
  // Nothing is left out this time, unlike in UploadJson, so the made-up time and address do reach
  // the server.
  const std::string data = PlayerMatchRecordToJson(run);
  EXPECT_TRUE(IsAck(S().Send(0, data)));
  EXPECT_TRUE(IsAck(S().Send(0, data)));  // the retry after a lost answer
  const std::string where = "match_id = '" + run.matchId + "'";
  // Fatal on purpose: the queries below dereference their result, which needs the row to be there.
  ASSERT_EQ(S().Count("uploads", where), 1);
  EXPECT_EQ(*S().Text("SELECT user_ip FROM uploads WHERE " + where), "127.0.0.1");
  EXPECT_EQ(*S().Text("SELECT lock_string FROM uploads WHERE " + where), "");
  PlayerMatchRecord stored;
  // The server's own members must be in the stored JSON as well as in the columns, while the
  // snapshots and skd come through unchanged.
  ASSERT_TRUE(PlayerMatchRecordFromJson(*S().Text("SELECT record_json FROM uploads WHERE " + where), stored, nullptr));
  EXPECT_NE(stored.recordDateTime, "2001-01-01T00:00:00");
  EXPECT_EQ(stored.userIp, "127.0.0.1");
  EXPECT_EQ(stored.fd, run.fd);
  EXPECT_EQ(stored.skd, run.skd);

  // Two copies arriving together still make one row.
  const std::string twin = UploadJson(HonestRun("uploader", "m2", 4, 6, true, 99, false));
  // Each thread writes one result of its own, and both are read only after the joins, so they need
  // no lock.
  HttpResult a, b;
  std::thread first([&] { a = S().Send(0, twin); });
  std::thread second([&] { b = S().Send(0, twin); });
  first.join();
  second.join();
  EXPECT_TRUE(IsAck(a));
  EXPECT_TRUE(IsAck(b));
  EXPECT_EQ(S().Count("uploads", "match_id = '" + Id("uploader/m2") + "'"), 1);
}

// Uploads arriving together are committed together: each is stored and acknowledged on its own
// (a repeat among them changes nothing), and each is served at once.
TEST_F(ServerProtocol, UploadsArrivingTogetherAreEachStoredAndServed) {
  constexpr int kSenders = 24;
  // Sized before the threads start, so each writes to its own element and the vector never
  // reallocates under them.
  std::vector<HttpResult> answers(kSenders + 1);
  std::vector<std::thread> senders;
  // The bound is inclusive: i runs from 0 to 24, making 25 senders, and number 24 takes the name
  // together-0 again.
  for (int i = 0; i <= kSenders; ++i)
    senders.emplace_back([this, i, &answers] {
      // The last sender repeats the first one's run.
      const std::string who = "together-" + std::to_string(i == kSenders ? 0 : i);
      answers[static_cast<std::size_t>(i)] = S().Send(0, UploadJson(HonestRun(who, "m", 21, 21, true, 80, false)));
    });
  for (std::thread& t : senders) t.join();
  for (int i = 0; i <= kSenders; ++i) EXPECT_TRUE(IsAck(answers[static_cast<std::size_t>(i)])) << i;
  // 25 posts leave 24 rows. An empty lock_string marks a run that may be served; the implausible
  // runs below get a non-empty one.
  EXPECT_EQ(S().Count("uploads", "match_stage = 21 AND lock_string = ''"), kSenders);
  const auto served = ReplyData(S().Send(1, WebRecordToJson(GetCompetitorData{{}, Id("asker-21"), 21, 21, 21})));
  ASSERT_TRUE(served);
  PlayerMatchRecord run;
  ASSERT_TRUE(PlayerMatchRecordFromJson(*served, run, nullptr));
  // The senders' names all begin with the same six letters, so this holds whichever of their runs
  // is served. The two escaped bytes are a no-break space in UTF-8.
  EXPECT_EQ(run.nickname, "Player\xC2\xA0togeth") << run.nickname;
}

TEST_F(ServerProtocol, ImplausibleRunsAreKeptButNeitherServedNorScored) {
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas in the table cannot capture anything; they work on
    // the run handed to them.
    void (*change)(PlayerMatchRecord&);
  };
  const Case cases[] = {
      {"starting hp off the pieces' sum", [](PlayerMatchRecord& r) { r.fd[0].hp += 1; }},
      {"a piece below the stage", [](PlayerMatchRecord& r) {
         // The pieces are held as JSON text, so one is parsed, set a stage below the run (6 for a
         // run at 7) and written back.
         WebEquipment e;
         WebEquipmentFromJson(r.eq[2], e, nullptr);
         e.equipmentStage = r.matchStage - 1;
         r.eq[2] = WebEquipmentToJson(e);
       }},
      {"three pieces", [](PlayerMatchRecord& r) {
         r.eq.pop_back();
         r.fd[0].hp = -1;  // recomputed below
       }},
      {"time running back", [](PlayerMatchRecord& r) { r.fd[2].t = r.fd[1].t - 1; }},
      {"hit points rising above the start", [](PlayerMatchRecord& r) { r.fd[1].hp = r.fd[0].hp + 100; }},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A separate player for each case, so the day_scores check below sees the result of that one
    // run.
    const std::string user = "implausible" + std::to_string(n++);
    PlayerMatchRecord run = HonestRun(user, "m", 7, 7, true, 100, true);
    c.change(run);
    // -1 is the mark left by the three-piece case. Its starting hp is rebuilt as 50 plus the bonus
    // of the remaining pieces; otherwise the run would also fail on the hp sum, and the missing
    // piece would not be tested.
    if (run.fd[0].hp == -1) {
      std::vector<WebEquipment> pieces;
      for (const auto& text : run.eq) {
        WebEquipment e;
        WebEquipmentFromJson(text, e, nullptr);
        pieces.push_back(e);
      }
      run.fd[0].hp = 50 + WebCommonDefine::GetEquipEquipmentHpBonus(pieces);
    }
    // It did meet an opponent that fell, so only the run's own shape stands between it and points.
    ASSERT_TRUE(ReplyData(S().Send(1, WebRecordToJson(GetCompetitorData{{}, run.userId, 7, 7, 7}))));
    // An implausible run is acknowledged like an honest one; the difference shows only in the
    // stored row, which is locked and has no points.
    EXPECT_TRUE(IsAck(S().Send(0, UploadJson(run))));
    const std::string where = "match_id = '" + run.matchId + "'";
    EXPECT_EQ(S().Count("uploads", where + " AND lock_string <> '' AND points = 0"), 1);
    EXPECT_EQ(S().Count("day_scores", "user_id = '" + run.userId + "'"), 0);
  }
  // A later player at that stage is handed none of them.
  const std::string asker = Id("asks-after-implausible");
  for (int i = 0; i < 8; ++i) {
    const auto reply = ReplyData(S().Send(1, WebRecordToJson(GetCompetitorData{{}, asker, 7, 7, 7})));
    ASSERT_TRUE(reply);
    PlayerMatchRecord opponent;
    ASSERT_TRUE(PlayerMatchRecordFromJson(*reply, opponent, nullptr));
    // The uploads at this stage are all locked, so whoever is served must have a match id that has
    // no row.
    EXPECT_EQ(S().Count("uploads", "match_id = '" + opponent.matchId + "'"), 0) << "served a kept run";
  }
}

TEST_F(ServerProtocol, AnEmptyPoolGivesABotAtTheStageAsked) {
  const std::string user = Id("lonely");
  // No test uploads at stage 33. The other two numbers are the ends of the int range, and must
  // neither upset the request nor move the bot away from the stage asked for.
  const auto reply = ReplyData(S().Send(1, WebRecordToJson(GetCompetitorData{{}, user, 33, INT32_MAX, INT32_MIN})));
  ASSERT_TRUE(reply);
  PlayerMatchRecord bot;
  ASSERT_TRUE(PlayerMatchRecordFromJson(*reply, bot, nullptr));
  EXPECT_EQ(bot.matchStage, 33);
  // A bot keeps to limits that uploads are held to as well: at least two snapshots, a country
  // below 64 and a name that is not empty.
  EXPECT_GE(bot.fd.size(), 2u);
  EXPECT_GT(bot.fd[0].hp, 0);
  EXPECT_GE(bot.cid, 0);
  EXPECT_LT(bot.cid, 64);
  EXPECT_FALSE(bot.nickname.empty());
  // Handing out a bot is recorded as an issued opponent too, just as for a real run.
  EXPECT_EQ(S().Count("issues", "user_id = '" + user + "' AND match_stage = 33"), 1);
}

TEST_F(ServerProtocol, OpponentsAreOtherPlayersRunsWithoutTheirIdsAndAWinOverOneScores) {
  PlayerMatchRecord first = HonestRun("opponent-a", "m1", 12, 12, false, 200, false);
  ASSERT_TRUE(IsAck(S().Send(0, UploadJson(first))));

  // The uploader itself never meets its own run.
  for (int i = 0; i < 5; ++i) {
    const auto own = ReplyData(S().Send(1, WebRecordToJson(GetCompetitorData{{}, first.userId, 12, 12, 12})));
    ASSERT_TRUE(own);
    // Searches the raw reply text, so the match id would be found under whatever member it
    // appeared.
    EXPECT_EQ(own->find(first.matchId), std::string::npos);
  }

  const std::string asker = Id("opponent-b");
  const auto reply = ReplyData(S().Send(1, WebRecordToJson(GetCompetitorData{{}, asker, 12, 12, 13})));
  ASSERT_TRUE(reply);
  PlayerMatchRecord served;
  ASSERT_TRUE(PlayerMatchRecordFromJson(*reply, served, nullptr));
  // The served run keeps its match id, while the uploader's user id and address are blanked.
  EXPECT_EQ(served.matchId, first.matchId);
  EXPECT_EQ(served.matchStage, 12);
  EXPECT_EQ(served.nickname, first.nickname);
  EXPECT_EQ(served.fd, first.fd);
  EXPECT_EQ(served.eq.size(), 4u);
  EXPECT_EQ(served.userId, "");
  EXPECT_EQ(served.userIp, "");
  EXPECT_EQ(served.lockString, "");
  EXPECT_TRUE(served.skd.empty());
  EXPECT_TRUE(served.rc.empty());
  EXPECT_EQ(reply->find("127.0.0.1"), std::string::npos);

  // The asker finishes and so beats the fallen opponent: stage + 9 points, for it and its country.
  PlayerMatchRecord win = HonestRun("opponent-b", "m1", 12, 13, true, 260, true);
  // The opponent was issued to asker, so the winning run has to carry that same id to be matched
  // with it.
  ASSERT_EQ(win.userId, asker);
  ASSERT_TRUE(IsAck(S().Send(0, UploadJson(win))));
  const auto rank = ReplyData(S().Send(2, WebRecordToJson(GetRankData{{}, asker})));
  ASSERT_TRUE(rank);
  RankResponse r;
  ASSERT_TRUE(WebRecordFromJson(*rank, r, nullptr));
  // Stage 12 plus 9 gives 21.
  EXPECT_EQ(r.pScore, 21);
  EXPECT_GE(r.pRank, 1);
  // pRank counts from 1, so the player's row is at pRank - 1; the list must be at least that long
  // before it is indexed.
  ASSERT_GE(r.pRankList.size(), static_cast<std::size_t>(r.pRank));
  EXPECT_EQ(r.pRankList[r.pRank - 1].userId, asker);
  EXPECT_EQ(r.pRankList[r.pRank - 1].score, 21);
  ASSERT_TRUE(r.cityRankScores.contains(3));
  // At least, not exactly: the database is shared, and players from other tests may have scored
  // for the same country.
  EXPECT_GE(r.cityRankScores[3].score, 21);
  EXPECT_EQ(r.yd.size(), 10u);
  EXPECT_EQ(r.yr, 0);
  // Nobody else's real id leaves the server.
  EXPECT_EQ(rank->find(first.userId), std::string::npos);

  // Claiming a win over the same opponent again from a slower run that fell is not believed.
  PlayerMatchRecord claimed = HonestRun("opponent-b", "m2", 12, 13, false, 150, true);
  ASSERT_TRUE(IsAck(S().Send(0, UploadJson(claimed))));
  // The victory flag in an upload does not earn points by itself; the run is stored and scores 0.
  EXPECT_EQ(S().Count("uploads", "match_id = '" + claimed.matchId + "' AND points = 0"), 1);
}

TEST_F(ServerProtocol, EqualScoresRankByWhoReachedThemFirst) {
  // tie-early scores first, tie-late second, both at stage 2 (11 points).
  for (const std::string& name : {std::string("tie-early"), std::string("tie-late")}) {
    // The order matters: an opponent is issued before the win over it is uploaded, and the first
    // player is done before the second begins. Sending these in parallel would leave the tie
    // without a known first.
    const std::string id = Id(name);
    ASSERT_TRUE(ReplyData(S().Send(1, WebRecordToJson(GetCompetitorData{{}, id, 2, 2, 2}))));
    ASSERT_TRUE(IsAck(S().Send(0, UploadJson(HonestRun(name, "m", 2, 2, true, 90, true)))));
  }
  for (const std::string& name : {std::string("tie-early"), std::string("tie-late")}) {
    RankResponse r;
    ASSERT_TRUE(WebRecordFromJson(*ReplyData(S().Send(2, WebRecordToJson(GetRankData{{}, Id(name)}))), r, nullptr));
    // Stops here when the player is unranked, since a rank of 0 would index before the start of
    // the list.
    ASSERT_GT(r.pRank, 0);
    EXPECT_EQ(r.pRankList[r.pRank - 1].userId, Id(name)) << name;
    if (name == "tie-late") {
      // If tie-late is fifth, its own row is at index 3 + 1 and this reads index 3, the row above.
      EXPECT_EQ(r.pRankList[r.pRank - 2].score, r.pScore);  // the one just above holds the same score
    }
  }
}

TEST_F(ServerProtocol, CountryAndNicknameChangesShowInTheRanking) {
  const std::string id = Id("renamer");
  ASSERT_TRUE(ReplyData(S().Send(1, WebRecordToJson(GetCompetitorData{{}, id, 1, 1, 1}))));
  // The win at stage 1 puts the player into the ranking; without a score there would be no row to
  // show the new name in.
  ASSERT_TRUE(IsAck(S().Send(0, UploadJson(HonestRun("renamer", "m", 1, 1, true, 80, true)))));
  ASSERT_TRUE(IsAck(S().Send(3, WebRecordToJson(ChangePlayerCityRequestData{{}, id, 17, "New\xC2\xA0Name"}))));
  EXPECT_EQ(*S().Text("SELECT cid FROM players WHERE user_id = '" + id + "'"), "17");
  // A name the game's own filter refuses, and a country that does not exist, change nothing.
  ASSERT_TRUE(IsAck(S().Send(3, WebRecordToJson(ChangePlayerCityRequestData{{}, id, 99, "a=b"}))));
  // The refused change was still acknowledged, so only the stored values tell that it had no
  // effect.
  EXPECT_EQ(*S().Text("SELECT cid FROM players WHERE user_id = '" + id + "'"), "17");
  EXPECT_EQ(*S().Text("SELECT nickname FROM players WHERE user_id = '" + id + "'"), "New\xC2\xA0Name");
  RankResponse r;
  ASSERT_TRUE(WebRecordFromJson(*ReplyData(S().Send(2, WebRecordToJson(GetRankData{{}, id}))), r, nullptr));
  ASSERT_GT(r.pRank, 0);
  // The row shows the name and country as changed afterwards, not those the run was uploaded with.
  EXPECT_EQ(r.pRankList[r.pRank - 1].name, "New\xC2\xA0Name");
  EXPECT_EQ(r.pRankList[r.pRank - 1].cid, 17);
}

TEST_F(ServerProtocol, NamesHoldingPairCharactersStillParseOnTheClient) {
  // A name from before the filter, straight in the store.
  const std::string id = Id("old-name");
  ASSERT_TRUE(ReplyData(S().Send(1, WebRecordToJson(GetCompetitorData{{}, id, 3, 3, 3}))));
  ASSERT_TRUE(IsAck(S().Send(0, UploadJson(HonestRun("old-name", "m", 3, 3, true, 80, true)))));
  // Written straight to the database, because request type 3 refuses a name with '=' in it.
  ASSERT_TRUE(S().Exec("UPDATE players SET nickname = 'a&b=c<!DOCTYPE html>' WHERE user_id = '" + id + "'"));
  // Another player asks, so the row arrives as part of the list and is looked up by name; other
  // players' real ids are not sent.
  const HttpResult rank = S().Send(2, WebRecordToJson(GetRankData{{}, Id("someone-else")}));
  const auto data = ReplyData(rank);
  ASSERT_TRUE(data) << rank.body;
  RankResponse r;
  ASSERT_TRUE(WebRecordFromJson(*data, r, nullptr));
  bool found = false;
  for (const auto& row : r.pRankList) found = found || row.name == "a&b=c<!DOCTYPE html>";
  EXPECT_TRUE(found);
}

TEST_F(ServerProtocol, AnalyticsEventsAreStoredWithNumericBooleansTolerated) {
  const std::string id = Id("analyst");
  const std::string data = R"({"analyticsType":4,"userId":")" + id +
                           R"(","ft":1767225600,"channelId":"GooglePlay","version":"1.2.3","sysl":10,"setl":6,)"
                           R"("matchStage":3,"endRoundId":9,"isVectory":1,"isForcedEnd":0,"requestOrResponseType":0})";
  EXPECT_TRUE(IsAck(S().Send(4, data)));
  EXPECT_EQ(S().Count("analytics", "user_id = '" + id + "' AND analytics_type = 4 AND channel = 'GooglePlay'"), 1);
  const auto stored = S().Text("SELECT record_json FROM analytics WHERE user_id = '" + id + "'");
  ASSERT_TRUE(stored);
  // 1 went in and true is stored, so the record is written out anew rather than saved as received.
  EXPECT_NE(stored->find(R"("isVectory":true)"), std::string::npos);
}

TEST_F(ServerProtocol, OutdatedClientsGetTheUpdateReplySignedWithTheirKeyForEveryType) {
  const std::string id = Id("outdated");
  const std::int64_t before = AllRows();
  // Indexed by request type in the loop below, so the order must stay 0 to 4: upload, competitor,
  // ranking, change of name and country, event.
  const std::string records[] = {
      UploadJson(HonestRun("outdated", "m", 2, 2, true, 80, false)),
      WebRecordToJson(GetCompetitorData{{}, id, 2, 2, 2}),
      WebRecordToJson(GetRankData{{}, id}),
      WebRecordToJson(ChangePlayerCityRequestData{{}, id, 1, "Old"}),
      R"({"analyticsType":0,"userId":")" + id + R"(","channelId":"Skelvo","version":"0.9"})",
  };
  for (int type = 0; type < 5; ++type) {
    SCOPED_TRACE(type);
    const HttpResult r = S().Send(type, records[type], "12", kKey12);
    // The reply must fail under the current key and verify under the old one, the key an outdated
    // client holds.
    EXPECT_FALSE(ReplyData(r, kKey13).has_value());
    const auto data = ReplyData(r, kKey12);
    ASSERT_TRUE(data) << r.body;
    NeedUpdateVersionResponse update;
    ASSERT_TRUE(NeedUpdateVersionResponseFromJson(*data, update, nullptr));
    EXPECT_EQ(update.requestOrResponseType, 1);
    // The text contains '&', '=' and angle brackets, which have to survive the form reply
    // unchanged.
    EXPECT_EQ(update.updateLogString, "New & better = <b>");
  }
  // The update reply replaces the normal handling: even the well-formed upload and event leave no
  // row.
  EXPECT_EQ(AllRows(), before);
}

}  // namespace
}  // namespace ringfall::server::testing
