// Rate limits with the shipped per-address limit and a per-player limit too slow to refill
// while the test runs.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

#include "QuillCommonDll/WebRequests.h"
#include "QuillCommonDll/PlayerMatchRecord.h"
#include "server/ServerHarness.h"

namespace ringfall::server::testing {
namespace {

TEST(ServerLimits, ABurstFromOnePlayerIsCutWhileOthersOnTheSameAddressAreServed) {
  ServerProcess server(std::string(R"({"signKeys":{"13":")") + kKey13 + R"("},"cryptKey":")" + kCryptKey +
                       R"(","readTimeoutSeconds":1,"rateLimits":{"1":{"perSecond":0.0001,"burst":3}}})");
  std::string why;
  ASSERT_TRUE(server.Start(&why)) << "the server did not start: " << why;
  const std::string greedy = WebRecordToJson(GetCompetitorData{{}, Id("greedy"), 4, 4, 4});
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(ReplyData(server.Send(1, greedy))) << i;
  const HttpResult cut = server.Send(1, greedy);
  EXPECT_EQ(cut.status, 429);
  EXPECT_EQ(cut.body, "");
  // Two more players behind the same address are not held back by the first.
  for (const char* other : {"patient-1", "patient-2"})
    EXPECT_TRUE(ReplyData(server.Send(1, WebRecordToJson(GetCompetitorData{{}, Id(other), 4, 4, 4})))) << other;
  // The cut request was not recorded as an issued opponent.
  EXPECT_EQ(server.Count("issues", "user_id = '" + Id("greedy") + "'"), 3);

  // A sender that stops halfway through its headers is hung up on, not waited for.
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(server.port()));
  inet_pton(AF_INET, server.host().c_str(), &address.sin_addr);
  ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  const std::string partial = "POST /GameAnalysis.aspx HTTP/1.1\r\nHost: x\r\nContent-Length: 10\r\n";
  ASSERT_EQ(send(fd, partial.data(), partial.size(), 0), static_cast<ssize_t>(partial.size()));
  const auto start = std::chrono::steady_clock::now();
  pollfd p{fd, POLLIN, 0};
  ASSERT_EQ(poll(&p, 1, 60000), 1) << "the server kept the stalled connection open";
  char byte;
  EXPECT_LE(recv(fd, &byte, 1, 0), 0);  // closed without an answer
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
  close(fd);
}

TEST(ServerLimits, ARepeatedUploadIsAcknowledgedOverTheLimitAndUsesNoneOfIt) {
  ServerProcess server(std::string(R"({"signKeys":{"13":")") + kKey13 + R"("},"cryptKey":")" + kCryptKey +
                       R"(","rateLimits":{"0":{"perSecond":0.0001,"burst":2}}})");
  std::string why;
  ASSERT_TRUE(server.Start(&why)) << "the server did not start: " << why;
  auto upload = [&](const char* match) {
    const PlayerMatchRecord run = HonestRun("limited", match, 5, 5, true, 90, false);
    return server.Send(0, PlayerMatchRecordToJson(run, {"recordDateTime", "userIp", "lockString"}));
  };
  struct Step {
    const char* match;
    bool acknowledged;  // else 429
  };
  const Step steps[] = {
      {"first", true},
      {"first", true},   // a retry of a stored run costs nothing...
      {"second", true},  // ...so the allowance still holds a second run
      {"third", false},
      {"first", true},   // over the limit, a stored run is still acknowledged
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.match);
    const HttpResult r = upload(step.match);
    if (step.acknowledged) {
      EXPECT_TRUE(IsAck(r)) << r.status << " " << r.body;
    } else {
      EXPECT_EQ(r.status, 429);
    }
  }
  EXPECT_EQ(server.Count("uploads"), 2);
}

TEST(ServerLimits, ABrokenConfigurationStopsTheStartWithItsReason) {
  ServerProcess server(R"({"signKeys":)");
  std::string why;
  EXPECT_FALSE(server.Start(&why));
  EXPECT_NE(why.find("config.json"), std::string::npos) << why;
}

}  // namespace
}  // namespace ringfall::server::testing
