// Paces frames to a target rate. It keeps a deadline for each frame rather than sleeping a
// fixed amount, so a frame that took longer is made up by the next ones and the rate holds on
// average; after a long stall it starts over instead of rushing through a burst of frames.
// Pure arithmetic on the times it is given: the caller owns the clock and the sleeping.
#pragma once

namespace engine {

class FrameLimiter {
 public:
  explicit FrameLimiter(int targetFps = 60) { SetTarget(targetFps); }
  // 0 or less: no limit.
  void SetTarget(int fps);
  int target() const { return fps_; }

  // Called when a frame is done, with the clock's time in seconds; returns how long to sleep
  // before the next frame begins (0 when late).
  double SleepFor(double now);

 private:
  int fps_ = 0;
  double period_ = 0;
  double deadline_ = 0;
  bool started_ = false;
};

}  // namespace engine
