// The request sender against a stand-in server on loopback: the signed form, the reading and
// verifying of replies, what the player sees for each failure, the upload's retry, the update
// prompt, and the analytics records.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "FakeGameServer.h"
#include "QuillCommonDll/PlayerMatchRecord.h"
#include "QuillCommonDll/WebRequests.h"
#include "QuillCommonDll/WebSigning.h"
#include "core/BuildSettings.h"
#include "core/CommonDefine.h"
#include "core/GameDatas.h"
#include "engine/core/Engine.h"
#include "engine/net/HttpClient.h"
#include "localization/Localization_Text.h"
#include "online/WebController.h"
#include "rules/Dialogs.h"
#include "core/Equipment.h"
#include "support/ProfileFixtures.h"
#include "support/TestEnv.h"

namespace {

using Outcome = WebController::ReplyOutcome;
using Server = onlinetest::FakeGameServer;

// Signs in both directions: the fixture installs it as the game's key and Signed puts it behind
// the reply's data. The checks written out as literals further down were worked out with this key,
// so changing it means working them out again.
const char* kKey = "0123456789ABCDEF0123456789ABCDEF";
const char* kUser = "86C7B7F53E317AEB35D02BB7FEAF48EE";

// The body's fields in the order they came, decoded as a form parser would.
std::vector<std::pair<std::string, std::string>> DecodeForm(const std::string& body) {
  // A plus becomes a space and %XX becomes one byte, so "%C2%A0" yields two chars. A percent sign
  // without two characters after it is kept as it stands; two that don't start with a hex digit
  // make std::stoi throw.
  auto decode = [](const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
      if (s[i] == '+') {
        out += ' ';
      } else if (s[i] == '%' && i + 2 < s.size()) {
        out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
        i += 2;
      } else {
        out += s[i];
      }
    }
    return out;
  };
  std::vector<std::pair<std::string, std::string>> fields;
  std::size_t from = 0;
  // The bound includes body.size() so that an empty last piece still counts: "a=1&" gives two
  // fields and an empty body gives one empty pair. The loop ends because the last piece sets from
  // to size + 1.
  while (from <= body.size()) {
    std::size_t amp = body.find('&', from);
    if (amp == std::string::npos) amp = body.size();
    const std::string piece = body.substr(from, amp - from);
    const std::size_t eq = piece.find('=');
    // Splitting comes before decoding, so an encoded "%26" or "%3D" inside a value can't be taken
    // for a separator. Only the first equals sign splits; a piece without one becomes a name with
    // an empty value.
    fields.emplace_back(decode(piece.substr(0, eq)), decode(eq == std::string::npos ? "" : piece.substr(eq + 1)));
    from = amp + 1;
  }
  return fields;
}

// A reply as our server signs it.
std::string Signed(const std::string& data) { return "data=" + data + "&check=" + CommonDefine::MD5Code(data + kKey); }

// Lets a test hand HandleReply a completed answer directly, with no server or frames involved.
engine::HttpResult Answered(std::string body) {
  engine::HttpResult r;
  r.status = 200;
  r.body = std::move(body);
  return r;
}

// Each test gets its own server, engine and client. A test queues replies on the server, calls a
// WebController sender, runs frames through AllAnswered, then looks at the boxes shown and at the
// records the two hooks collected.
class WebControllerTest : public ::testing::Test {
 protected:
  WebControllerTest() {
    ::setenv("no_proxy", "127.0.0.1,localhost", 1);
    ::setenv("NO_PROXY", "127.0.0.1,localhost", 1);
    testenv::ResetGame();
    // The settings are copied, changed and set back whole, so the fields not named here keep their
    // values. The server's address is known only at run time, which is why it is filled in here.
    BuildSettings s = BuildSettings::Get();
    s.requestSignKey = kKey;
    s.serverBaseUrl = server.BaseUrl();
    s.storePageUrl = "https://store.invalid/ringfall";
    BuildSettings::Set(s);
    e.time().fixedStep = 1.0f / 60;
    // Request tasks are started under the owner object's handle. AllAnswered counts running tasks
    // by that same handle, so starting them under another one would make it return too early.
    WebController::Install(&http, [this](engine::Task t) { e.StartTask(owner.handle(), std::move(t)); });
    WebController::doStartMatchHook = [this](const PlayerMatchRecord& r) { competitors.push_back(r); };
    WebController::doGetRankDataHook = [this](const RankResponse& r) { rankReplies.push_back(r); };
  }
  // The destructor's body runs before the members are destroyed, so the reset happens while the
  // client, the engine and the lists that the hooks point into still exist.
  ~WebControllerTest() override { testenv::ResetGame(); }

  // Frames until `done`, bounded by wall time as a guard against a hang, not a measurement.
  bool FramesUntil(const std::function<bool()>& done) {
    // The condition is tested before the first frame, so one that already holds runs no frames at
    // all. Running out of time gives false, which the callers turn into a failed assertion.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
      if (std::chrono::steady_clock::now() > limit) return false;
      // Waiting on the client before the frame lets an arriving answer in, so the frame that
      // follows can hand it to the waiting task.
      http.Wait(10);
      e.Frame(0);
    }
    return true;
  }
  // Both conditions are needed: an answer may have arrived while the task that handles it has yet
  // to finish. Call it after sending, since with nothing pending it is true at once.
  bool AllAnswered() {
    return FramesUntil([this] { return http.InFlight() == 0 && e.tasks().RunningCount(owner.handle()) == 0; });
  }

  // This is the live list, and an answered box stays in it until Dialogs::Reset, so tests count
  // upwards: 1, 2, 3. Fetch an element again after running frames, because a new box may move the
  // vector's storage.
  std::vector<Dialogs::Select>& boxes() { return Dialogs::ShownSelects(); }

  onlinetest::FakeGameServer server;  // first: it outlives the client
  engine::Engine e;
  // Built on the engine, so it must be declared after it; members are destroyed in reverse order,
  // which takes the client down before the engine and the server.
  engine::HttpClient http{e};
  engine::GameObject& owner = e.scene().Create("GameManager");
  std::vector<PlayerMatchRecord> competitors;
  std::vector<RankResponse> rankReplies;
};

// [SECTION] The form

TEST_F(WebControllerTest, TheFormCarriesItsFieldsInOrderWithTheCheckOverTheRawValues) {
  const std::string data = std::string("{\"userId\":\"") + kUser + "\",\"requestOrResponseType\":0}";
  const engine::FormFields form = WebController::MakeRequestForm(enRequestType::GetRankData, data);
  // Fields are compared in order, and the order matters beyond this test: the check is computed
  // over the first four as they come and is itself the last.
  const engine::FormFields expected = {{"requestType", "2"},
                                       {"version", "13"},
                                       {"Signature", ""},
                                       {"data", data},
                                       {"check", "7300442011E3136C4D28EB2ED63D88C9"}};
  EXPECT_EQ(form, expected);
  // The literal above fixes the check's value independently of this function; comparing with
  // RequestCheck as well shows that the form and the shared signing code agree.
  EXPECT_EQ(form.back().second, quill::RequestCheck("2", "13", "", data, kKey));

  // Through the wire a name with a no-break space and a plus arrives encoded, and the server's
  // check over the decoded values is the one the game made over the raw ones.
  const std::string nick = "{\"nickname\":\"A\xC2\xA0" "B+C\",\"requestOrResponseType\":0}";
  server.SetDefaultBody(Signed("{\"requestOrResponseType\":0}"));
  ASSERT_TRUE(WebController::Send(enRequestType::ChangePlayerCityId, nick));
  ASSERT_TRUE(AllAnswered());
  ASSERT_EQ(server.bodies().size(), 1u);
  const std::string body = server.bodies()[0];
  // The no-break space is the two UTF-8 bytes C2 A0. The plus has to travel as %2B, because a bare
  // plus would be decoded as a space and the server's check would then cover a different name.
  EXPECT_NE(body.find("%C2%A0"), std::string::npos) << body;
  EXPECT_NE(body.find("%2B"), std::string::npos) << body;
  const auto fields = DecodeForm(body);
  ASSERT_EQ(fields.size(), 5u);
  std::string signedText;
  // Name, value and key are joined for each of the four fields, so the text starts with
  // "requestType3", the key, "version13" and the key again. The fifth field is left out because it
  // holds the resulting MD5.
  for (std::size_t i = 0; i < 4; ++i) signedText += fields[i].first + fields[i].second + kKey;
  EXPECT_EQ(fields[0], (std::pair<std::string, std::string>{"requestType", "3"}));
  EXPECT_EQ(fields[3].second, nick);
  EXPECT_EQ(fields[4], (std::pair<std::string, std::string>{"check", CommonDefine::MD5Code(signedText)}));
  EXPECT_TRUE(boxes().empty());
}

// [SECTION] Reading a reply

TEST_F(WebControllerTest, AReplyParsesOnlyAsACleanListOfMembers) {
  using Members = std::map<std::string, std::string>;
  // An expected nullopt means the whole reply is refused; no partial list of members comes back.
  struct Case {
    const char* name;
    std::string body;
    std::optional<Members> expected;
  };
  const Members two = {{"data", "{\"a\":1}"}, {"check", "ABC"}};
  // An unescaped ampersand in {"n":"A&B"} leaves the piece B"} with no equals sign, and an
  // unescaped equals sign gives its piece a second one; both sink the reply. A repeated key does
  // too, even with the same value. Text after the line break that ends the members is ignored, and
  // values are not percent-decoded: %41 stays %41.
  const std::vector<Case> cases = {
      {"the two members", "data={\"a\":1}&check=ABC", two},
      {"with the page after it", "data={\"a\":1}&check=ABC\r\n<!DOCTYPE html>\r\n<html>&=&=</html>", two},
      {"a blank line first", "\r\n\r\ndata={\"a\":1}&check=ABC", two},
      {"an empty line before the page", "data={\"a\":1}&check=ABC\r\n\r\n<!DOCTYPE html><p>x</p>", two},
      {"values as they stand", "data=%41 b&check= x", Members{{"data", "%41 b"}, {"check", " x"}}},
      {"an ampersand inside the JSON", "data={\"n\":\"A&B\"}&check=ABC", std::nullopt},
      {"an equals sign inside the JSON", "data={\"n\":\"A=B\"}&check=ABC", std::nullopt},
      {"a key twice", "data=1&data=1&check=ABC", std::nullopt},
      {"a piece without a value", "data&check=ABC", std::nullopt},
      {"nothing before the page", "<!DOCTYPE html><html></html>", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WebController::JieXiReponse(c.body), c.expected);
  }
}

// Every way a reply can come back, for each kind of request: what reaches the waiting
// screen and what the player is shown.
TEST_F(WebControllerTest, EachReplyAndFailureEndsInItsOwnDialog) {
  enum class Box { None, UploadRetry, NetworkError, Update };
  engine::HttpResult unavailable;
  unavailable.status = 503;
  unavailable.message = "HTTP/1.1 503 Service Unavailable";
  engine::HttpResult timedOut;
  timedOut.error = engine::HttpErrorKind::Timeout;
  const std::string ok = "{\"requestOrResponseType\":0}";
  // The upper-case MD5 of the ok text followed by kKey, written out so that this case doesn't
  // depend on Signed.
  const std::string okCheck = "2D63F026FAD3A2E480F610A9B87E3ED9";
  const std::string update = "{\"requestOrResponseType\":1,\"updateLogString\":\"New arenas\"}";
  // The same digits in lower case, to show that the check is compared with regard to case.
  std::string lower = okCheck;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));

  struct Case {
    const char* name;
    enRequestType type;
    engine::HttpResult result;
    Outcome outcome;
    Box box;
  };
  using T = enRequestType;
  // The outcome depends on the request as well as the fault. An empty body is NoReply for an
  // upload but a network error for a competitor request. A refused analytics event is Failed
  // without a box. A wrong check on an upload, a country change or an analytics reply ends
  // silently in NoReply. An update request is obeyed whatever asked for it, but only once its
  // check holds: the same text with another text's check prompts nothing.
  const std::vector<Case> cases = {
      {"verified, nothing used", T::ChangePlayerCityId, Answered("data=" + ok + "&check=" + okCheck), Outcome::Used, Box::None},
      {"upload refused by the server", T::UploadPlayerMatchRecord, unavailable, Outcome::Failed, Box::UploadRetry},
      {"upload with a reply that is no record", T::UploadPlayerMatchRecord, Answered(Signed("[1,2]")), Outcome::Failed,
       Box::UploadRetry},
      {"upload with a reply lacking its check", T::UploadPlayerMatchRecord, Answered("data=" + ok), Outcome::Failed,
       Box::UploadRetry},
      {"upload with a lower-case check", T::UploadPlayerMatchRecord, Answered("data=" + ok + "&check=" + lower),
       Outcome::NoReply, Box::None},
      {"upload with an empty body", T::UploadPlayerMatchRecord, Answered(""), Outcome::NoReply, Box::None},
      {"rank request timed out", T::GetRankData, timedOut, Outcome::Failed, Box::NetworkError},
      {"rank reply with a line feed after its check", T::GetRankData,
       Answered("data=" + ok + "&check=" + okCheck + "\n"), Outcome::Failed, Box::NetworkError},
      {"rank reply with an ampersand in a name", T::GetRankData, Answered(Signed("{\"nickname\":\"A&B\"}")),
       Outcome::Failed, Box::NetworkError},
      {"competitor reply that is no record", T::GetMatchCompetitorData, Answered(Signed("{\"fd\":7}")), Outcome::Failed,
       Box::NetworkError},
      {"competitor with an empty body", T::GetMatchCompetitorData, Answered(""), Outcome::Failed, Box::NetworkError},
      {"analytics refused", T::NewPlayerAnalytics, unavailable, Outcome::Failed, Box::None},
      {"country change with a forged check", T::ChangePlayerCityId, Answered("data=" + ok + "&check=" + std::string(32, 'A')),
       Outcome::NoReply, Box::None},
      {"update asked by an analytics reply", T::NewPlayerAnalytics, Answered(Signed(update)), Outcome::UpdatePrompted,
       Box::Update},
      {"update asked by a competitor reply", T::GetMatchCompetitorData, Answered(Signed(update)),
       Outcome::UpdatePrompted, Box::Update},
      {"update asked with a forged check", T::NewPlayerAnalytics, Answered("data=" + update + "&check=" + okCheck),
       Outcome::NoReply, Box::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Boxes and collected records outlive a case, so they are emptied before the next one;
    // otherwise the counts below would include earlier cases.
    Dialogs::Reset();
    competitors.clear();
    rankReplies.clear();
    int retries = 0;
    // The last argument is the action behind the upload box's second button. HandleReply must not
    // run it by itself, which the count of 0 after the cancel button confirms.
    EXPECT_EQ(WebController::HandleReply(c.type, c.result, [&] { ++retries; }), c.outcome);
    EXPECT_TRUE(competitors.empty());
    EXPECT_TRUE(rankReplies.empty());
    if (c.box == Box::None) {
      EXPECT_TRUE(boxes().empty());
      continue;
    }
    ASSERT_EQ(boxes().size(), 1u);
    const Dialogs::Select& box = boxes()[0];
    EXPECT_TRUE(box.closeOnBackground);
    EXPECT_FALSE(box.isShowAdFlg);
    switch (c.box) {
      case Box::UploadRetry:
        EXPECT_EQ(box.text, Localization_Text::ChongChuanSaiChangJiLuText());
        EXPECT_EQ(box.buttons, (std::vector<std::string>{Localization_Text::QuXiaoShangChuanButtonText(),
                                                          Localization_Text::ChongXinShangChuanButtonText()}));
        box.onButton(0);
        EXPECT_EQ(retries, 0);
        box.onButton(1);
        EXPECT_EQ(retries, 1);
        break;
      case Box::NetworkError:
        EXPECT_EQ(box.text, Localization_Text::WangLuoYiChangText());
        EXPECT_EQ(box.buttons, std::vector<std::string>{Localization_Text::QueDingButtonText()});
        break;
      case Box::Update:
        // The server's updateLogString is appended to the localized text after one blank line.
        EXPECT_EQ(box.text, Localization_Text::GengXinTiShiText() + "\r\n\r\nNew arenas");
        EXPECT_EQ(box.buttons, std::vector<std::string>{Localization_Text::QuGengXinButtonText()});
        break;
      case Box::None: break;
    }
  }
}

// [SECTION] Through the stand-in server

TEST_F(WebControllerTest, VerifiedRepliesReachTheWaitingScreens) {
  PlayerMatchRecord rival;
  rival.matchId = "M-7";
  rival.nickname = "Rival";
  rival.matchStage = 12;
  // Plain Signed is enough here because this record's texts hold no ampersand or equals sign. The
  // page behind it checks that trailing text doesn't spoil a verified reply.
  server.Queue(Server::Reply(200, Signed(PlayerMatchRecordToJson(rival)) + "\r\n<!DOCTYPE html><html></html>"));
  // Our server escapes what would split the reply, so a name may hold any of it.
  RankResponse rank;
  PlayerRankResponseItem first;
  first.userId = kUser;
  first.name = "A&B=C<!DOCTYPE html>";
  first.score = 900;
  rank.pRankList = {first};
  rank.cityRankScores[86].score = 900;
  rank.pRank = 1;
  rank.yd = "2026/03/13";
  // Signed would put the name into the body raw, and its ampersand would split the reply;
  // SignedReplyBody escapes it, and the comparison below shows that the name comes back unchanged.
  server.Queue(Server::Reply(200, quill::SignedReplyBody(WebRecordToJson(rank), kKey)));
  // The queued replies are handed out in order, so the first request is answered completely before
  // the second goes out; sent together, they could receive each other's reply.
  ASSERT_TRUE(WebController::Send(enRequestType::GetMatchCompetitorData, "{\"requestOrResponseType\":0}"));
  ASSERT_TRUE(AllAnswered());
  ASSERT_TRUE(WebController::Send(enRequestType::GetRankData, "{\"requestOrResponseType\":0}"));
  ASSERT_TRUE(AllAnswered());
  ASSERT_EQ(competitors.size(), 1u);
  EXPECT_EQ(competitors[0], rival);
  EXPECT_EQ(rankReplies, std::vector<RankResponse>{rank});
  EXPECT_TRUE(boxes().empty());
}

// A moved endpoint (the post is not resent as an empty GET) and a reply far larger than any
// record are failures the player is told of.
TEST_F(WebControllerTest, ARedirectOrAnOversizedReplyIsAFailure) {
  // The padding alone is as long as the limit, so the JSON and the check around it push the body
  // over. It is correctly signed, which leaves its size as the reason for the failure.
  const std::string huge = Signed("{\"requestOrResponseType\":0,\"pad\":\"" +
                                  std::string(WebController::kMaxReplyBytes, 'x') + "\"}");
  const std::vector<std::pair<const char*, Server::Answer>> cases = {
      {"redirected", Server::Redirect("/GameAnalysis.aspx")},
      {"oversized", Server::Reply(200, huge)},
  };
  for (const auto& [name, answer] : cases) {
    SCOPED_TRACE(name);
    Dialogs::Reset();
    server.Queue(answer);
    ASSERT_TRUE(WebController::Send(enRequestType::GetRankData, "{\"requestOrResponseType\":0}"));
    ASSERT_TRUE(AllAnswered());
    EXPECT_TRUE(rankReplies.empty());
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text, Localization_Text::WangLuoYiChangText());
  }
  // No GET at the new address and two posts in all, one per case: the redirect is neither followed
  // nor answered by posting again.
  EXPECT_EQ(server.gets("/GameAnalysis.aspx"), 0);
  EXPECT_EQ(server.bodies().size(), 2u);
}

TEST_F(WebControllerTest, ARequestThatOutlastsItsTimeOutShowsTheNetworkDialog) {
  EXPECT_EQ(WebController::requestTimeoutSeconds, 20.0);
  // Shortened because the default of 20 seconds equals the time FramesUntil allows, so the guard
  // could give up before the request does.
  WebController::requestTimeoutSeconds = 0.3;
  server.Queue(Server::Held());
  ASSERT_TRUE(WebController::Send(enRequestType::GetRankData, "{\"requestOrResponseType\":0}"));
  ASSERT_TRUE(AllAnswered());
  // The held request is let go only after the timeout has been handled, so a late answer can't
  // compete with it.
  server.Release();
  EXPECT_TRUE(rankReplies.empty());
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].text, Localization_Text::WangLuoYiChangText());
}

// A failed upload goes out again whole when the player asks, as often as it fails; cancelling
// drops the run for good.
TEST_F(WebControllerTest, AFailedUploadIsResentWholeOnlyWhenThePlayerAsks) {
  PlayerMatchRecord run;
  run.matchId = "20260314120000-ABC";
  run.userId = kUser;
  run.matchStage = 3;
  run.fd = {{0, 90, 0, 0}, {12.5, 70, 1, 4}};
  // Queued replies are used up before the default body, so the first two uploads fail and the
  // third succeeds.
  server.Queue(Server::Reply(503, "busy"));
  server.Queue(Server::Reply(503, "still busy"));
  server.SetDefaultBody(Signed("{\"requestOrResponseType\":0}"));

  ASSERT_TRUE(WebController::UploadPlayerMatchRecord(run));
  ASSERT_TRUE(AllAnswered());
  ASSERT_EQ(boxes().size(), 1u);
  // Reads the i-th body the server received; field 3 is the data, after requestType, version and
  // Signature. The calls to at() throw if a body or field is absent.
  auto dataOf = [&](std::size_t i) { return nlohmann::json::parse(DecodeForm(server.bodies().at(i)).at(3).second); };
  const nlohmann::json first = dataOf(0);
  // The first upload leaves these three members out, whereas the resend below does contain
  // lockString. The two JSON texts therefore differ, and the resend is compared as a parsed record
  // instead.
  EXPECT_FALSE(first.contains("recordDateTime"));
  EXPECT_FALSE(first.contains("userIp"));
  EXPECT_FALSE(first.contains("lockString"));
  EXPECT_EQ(first["matchId"], run.matchId);

  boxes()[0].onButton(1);  // Retry: fails again and asks again
  ASSERT_TRUE(AllAnswered());
  ASSERT_EQ(server.bodies().size(), 2u);
  ASSERT_EQ(boxes().size(), 2u);
  PlayerMatchRecord resent;
  ASSERT_TRUE(PlayerMatchRecordFromJson(dataOf(1).dump(), resent, nullptr));
  EXPECT_EQ(resent, run);
  EXPECT_TRUE(dataOf(1).contains("lockString"));

  boxes()[1].onButton(1);  // Retry: now it lands, and nothing more is asked
  ASSERT_TRUE(AllAnswered());
  EXPECT_EQ(server.bodies().size(), 3u);
  EXPECT_EQ(boxes().size(), 2u);

  // Another failed run, cancelled: it is never sent again.
  server.Queue(Server::Reply(503, "busy"));
  ASSERT_TRUE(WebController::UploadPlayerMatchRecord(run));
  ASSERT_TRUE(AllAnswered());
  ASSERT_EQ(boxes().size(), 3u);
  boxes()[2].onButton(0);
  // Thirty frames at the fixed step of 1/60 are half a second of game time for an unwanted resend
  // to start. The expected 4 bodies are the three from the first run plus this one failed attempt.
  for (int i = 0; i < 30; ++i) e.Frame(0);
  EXPECT_EQ(server.bodies().size(), 4u);
}

TEST_F(WebControllerTest, WithNoServerInstalledARequestIsDroppedQuietly) {
  // Undoes the constructor's Install. Both senders must then report false and, unlike a failed
  // upload, offer no retry box.
  WebController::Reset();
  EXPECT_FALSE(WebController::SendNewPlayerAnalytics(0, {}));
  EXPECT_FALSE(WebController::UploadPlayerMatchRecord(PlayerMatchRecord{}));
  EXPECT_TRUE(boxes().empty());
  EXPECT_TRUE(server.bodies().empty());
}

// [SECTION] The update prompt

TEST_F(WebControllerTest, TheUpdatePromptEndsAShowingTutorialAndOpensTheStorePage) {
  std::vector<std::string> opened;
  // This hook and the one in the loop capture locals by reference, so neither may be called after
  // the test body ends.
  WebController::openUrlHook = [&](const std::string& address) { opened.push_back(address); };
  // The pass with a tutorial comes last on purpose: the read from the store at the end expects the
  // End that this pass saved.
  for (const bool tutorialShowing : {false, true}) {
    SCOPED_TRACE(tutorialShowing ? "tutorial showing" : "no tutorial");
    Dialogs::Reset();
    opened.clear();
    GameDatas::currentZhiDao = enZhiDao::SelectLevel;
    int hidden = 0;
    // The hook's return value tells the prompt whether a tutorial was on screen, and that decides
    // whether the step moves to End. It is asked exactly once in both passes.
    WebController::hideZhiDaoPanelHook = [&] {
      ++hidden;
      return tutorialShowing;
    };
    server.Queue(Server::Reply(200, Signed("{\"requestOrResponseType\":1,\"updateLogString\":\"v2\"}")));
    ASSERT_TRUE(WebController::SendNewPlayerAnalytics(0, {}));
    ASSERT_TRUE(AllAnswered());
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(GameDatas::currentZhiDao, tutorialShowing ? enZhiDao::End : enZhiDao::SelectLevel);
    ASSERT_EQ(boxes().size(), 1u);
    boxes()[0].onButton(0);
    EXPECT_EQ(opened, std::vector<std::string>{"https://store.invalid/ringfall"});
  }
  // The end of the tutorial was saved, not only set.
  GameDatas::currentZhiDao = enZhiDao::SelectLevel;
  // The value in memory was just set back to SelectLevel, so End can only come from the store.
  GameDatas::ReadCurrentZhiDao();
  EXPECT_EQ(GameDatas::currentZhiDao, enZhiDao::End);
}

// [SECTION] Analytics

TEST_F(WebControllerTest, AnalyticsRecordsCarryTheirMembersWithFlagsAsBooleans) {
  GameDatas::firstOpenDateTime = 1767225600;
  GameDatas::settingData.language = 41;
  struct Case {
    int type;
    std::vector<std::int64_t> values;
    nlohmann::json own;  // the members beyond the common ones
  };
  const nlohmann::json noEq = nlohmann::json::array();
  // Values are taken by position, with the meaning set by the type: for type 2, {42, 9, 0, 1, 1}
  // becomes levelId 42, endRoundId 9, isVectory false, isFe true and isCe true. Types 3 and 4 name
  // their first value matchStage instead of levelId.
  const std::vector<Case> cases = {
      {0, {}, nlohmann::json::object()},
      {10, {}, nlohmann::json::object()},
      {12, {}, nlohmann::json::object()},
      {1, {42}, {{"levelId", 42}, {"eq", noEq}}},
      {17, {42, 3, 6}, {{"levelId", 42}, {"rid", 3}, {"sc", 6}}},
      {2, {42, 9, 0, 1, 1}, {{"levelId", 42}, {"endRoundId", 9}, {"isVectory", false}, {"isFe", true}, {"isCe", true}}},
      {3, {7}, {{"matchStage", 7}, {"eq", noEq}}},
      {4, {7, 9, 1, 0}, {{"matchStage", 7}, {"endRoundId", 9}, {"isVectory", true}, {"isForcedEnd", false}}},
      {5, {}, {{"eq", noEq}}},
      {6, {15, 1}, {{"endRoundId", 15}, {"isForcedEnd", true}}},
  };
  const std::string userId = CommonDefine::GetUserId(-1);
  for (const Case& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.type));
    const nlohmann::json j = nlohmann::json::parse(WebController::NewPlayerAnalyticsJson(c.type, c.values));
    nlohmann::json expected = c.own;
    expected["analyticsType"] = c.type;
    expected["userId"] = userId;
    expected["ft"] = 1767225600;
    expected["channelId"] = "Skelvo";
    // Copied from the actual record because it varies with the machine. A missing member still
    // fails: the fallback of -1 would then stand in expected but not in the record.
    expected["sysl"] = j.value("sysl", -1);  // the device's own language
    expected["version"] = j.value("version", std::string("?"));
    expected["setl"] = 41;
    expected["requestOrResponseType"] = 0;
    // Whole objects are compared, so an extra member fails as well as a missing one. JSON true and
    // 1 are unequal here, so a flag written as a number would be caught.
    EXPECT_EQ(j, expected);
    EXPECT_FALSE(j["version"].get<std::string>().empty());
  }
  BuildSettings s = BuildSettings::Get();
  s.channelId = 8;
  BuildSettings::Set(s);
  // The channel's name follows the setting in force at the time of the call, so the record changes
  // as soon as the new settings are set.
  EXPECT_EQ(nlohmann::json::parse(WebController::NewPlayerAnalyticsJson(0, {}))["channelId"], "GooglePlay");
}

// The events that carry the worn equipment carry exactly what a match record does: each worn
// piece's own JSON text, in the order of the equipment list.
TEST_F(WebControllerTest, EquipmentEventsCarryTheWornPiecesAsTheMatchRecordDoes) {
  testenv::LoadShippedTables();
  testenv::MakeEquippedProfile();
  std::vector<std::string> worn;
  // The loop variable hides the fixture's engine, which is also named e. Empty slots and unworn
  // pieces are skipped, and the list's order is kept because the comparison below depends on it.
  for (const EquipmentPtr& e : GameDatas::playerEquipmentList)
    if (e && e->isEquip) worn.push_back(EquipmentToJson(*e));
  // Requiring four pieces keeps the comparison from passing on two empty lists.
  ASSERT_EQ(worn.size(), 4u);
  for (const int type : {1, 3, 5}) {
    SCOPED_TRACE("type " + std::to_string(type));
    const nlohmann::json j = nlohmann::json::parse(WebController::NewPlayerAnalyticsJson(type, {7}));
    // Reading the member as strings also checks its shape: nested objects in place of JSON text
    // would make the conversion throw.
    EXPECT_EQ(j["eq"].get<std::vector<std::string>>(), worn);
  }
}

}  // namespace
