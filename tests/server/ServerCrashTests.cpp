// What an acknowledgement promises: a server killed outright in the middle of a stream of
// uploads still has every upload it acknowledged when it comes back on the same folder.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "QuillCommonDll/PlayerMatchRecord.h"
#include "server/ServerHarness.h"

namespace ringfall::server::testing {
namespace {

TEST(ServerCrash, EveryAcknowledgedUploadSurvivesAKill) {
  ServerProcess server;
  std::string why;
  ASSERT_TRUE(server.Start(&why)) << "the server did not start: " << why;

  std::mutex mutex;
  std::vector<std::string> acknowledged;
  std::atomic<bool> stop{false};
  std::vector<std::thread> senders;
  for (int s = 0; s < 3; ++s) {
    senders.emplace_back([&, s] {
      for (int i = 0; !stop; ++i) {
        const PlayerMatchRecord run =
            HonestRun("crash-" + std::to_string(s), "m" + std::to_string(i), 1 + i % 50, 50, true, 90 + i, false);
        const HttpResult r = server.Send(0, PlayerMatchRecordToJson(run, {"recordDateTime", "userIp", "lockString"}));
        if (r.status == 0) return;  // the server is gone
        if (IsAck(r)) {
          std::lock_guard lock(mutex);
          acknowledged.push_back(run.matchId);
        }
      }
    });
  }
  // Kill once enough uploads were acknowledged, while the senders are still sending.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (std::chrono::steady_clock::now() < deadline) {
    {
      std::lock_guard lock(mutex);
      if (acknowledged.size() >= 40) break;
    }
    std::this_thread::yield();
  }
  server.Kill();
  stop = true;
  for (auto& t : senders) t.join();
  ASSERT_GE(acknowledged.size(), 40u) << server.Log();

  ASSERT_TRUE(server.Start(&why)) << "the server did not start again: " << why;
  for (const std::string& id : acknowledged)
    EXPECT_EQ(server.Count("uploads", "match_id = '" + id + "'"), 1) << id;
  // And it serves again on the recovered file.
  EXPECT_EQ(server.Get("/ping").status, 204);
  EXPECT_EQ(server.Terminate(), 0) << server.Log();
}

}  // namespace
}  // namespace ringfall::server::testing
