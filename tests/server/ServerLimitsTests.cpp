// Rate limits with the shipped per-address limit and a per-player limit too slow to refill
// while the test runs.
#include <gtest/gtest.h>

#include "QuillCommonDll/WebRequests.h"
#include "server/ServerHarness.h"

namespace ringfall::server::testing {
namespace {

TEST(ServerLimits, ABurstFromOnePlayerIsCutWhileOthersOnTheSameAddressAreServed) {
  ServerProcess server(std::string(R"({"signKeys":{"13":")") + kKey13 + R"("},"cryptKey":")" + kCryptKey +
                       R"(","rateLimits":{"1":{"perSecond":0.0001,"burst":3}}})");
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
}

TEST(ServerLimits, ABrokenConfigurationStopsTheStartWithItsReason) {
  ServerProcess server(R"({"signKeys":)");
  std::string why;
  EXPECT_FALSE(server.Start(&why));
  EXPECT_NE(why.find("config.json"), std::string::npos) << why;
}

}  // namespace
}  // namespace ringfall::server::testing
