// Frame pacing on a simulated clock: the rate holds on average, late frames are made up, and
// a stall does not cause a burst.
#include <gtest/gtest.h>

#include <vector>

#include "engine/app/FrameLimiter.h"

namespace {

// Runs frames that each take `work[i]` seconds, sleeping as told; returns each frame's start.
std::vector<double> RunFrames(engine::FrameLimiter& limiter, const std::vector<double>& work) {
  std::vector<double> starts;
  double t = 0;
  for (double w : work) {
    starts.push_back(t);
    t += w;
    t += limiter.SleepFor(t);
  }
  starts.push_back(t);
  return starts;
}

TEST(FrameLimiter, HoldsTheRateWithoutDrift) {
  engine::FrameLimiter limiter(60);
  const std::vector<double> starts = RunFrames(limiter, std::vector<double>(600, 0.004));
  // After the first frame every frame starts exactly one period after the one before.
  for (std::size_t i = 2; i < starts.size(); ++i) EXPECT_NEAR(starts[i] - starts[i - 1], 1.0 / 60, 1e-9) << i;
  EXPECT_NEAR(starts.back() - starts[1], 599.0 / 60, 1e-6);
}

TEST(FrameLimiter, ALateFrameIsMadeUpByTheNextOnes) {
  engine::FrameLimiter limiter(50);  // 20 ms a frame
  std::vector<double> work(20, 0.005);
  work[5] = 0.030;  // one slow frame, 10 ms over
  const std::vector<double> starts = RunFrames(limiter, work);
  // The slow frame's successor starts late and gets no sleep...
  EXPECT_NEAR(starts[6] - starts[5], 0.030, 1e-9);
  // ...but the one after is back on the grid: the average rate holds.
  for (std::size_t i = 7; i < starts.size(); ++i) EXPECT_NEAR(starts[i] - starts[1], (i - 1) * 0.020, 1e-9) << i;
}

TEST(FrameLimiter, AStallStartsOverInsteadOfRushing) {
  engine::FrameLimiter limiter(60);
  std::vector<double> work(10, 0.004);
  work[3] = 1.0;  // a breakpoint, a dragged window
  const std::vector<double> starts = RunFrames(limiter, work);
  // No frame after the stall runs back to back to catch up sixty missed frames.
  for (std::size_t i = 5; i < starts.size(); ++i) EXPECT_NEAR(starts[i] - starts[i - 1], 1.0 / 60, 1e-9) << i;
}

TEST(FrameLimiter, NoTargetNeverSleeps) {
  engine::FrameLimiter limiter(0);
  EXPECT_EQ(limiter.SleepFor(0.0), 0.0);
  EXPECT_EQ(limiter.SleepFor(0.001), 0.0);
  limiter.SetTarget(-5);
  EXPECT_EQ(limiter.SleepFor(1.0), 0.0);
}

}  // namespace
