#include "engine/app/FrameLimiter.h"

namespace engine {

void FrameLimiter::SetTarget(int fps) {
  fps_ = fps > 0 ? fps : 0;
  period_ = fps_ > 0 ? 1.0 / fps_ : 0;
  started_ = false;
}

double FrameLimiter::SleepFor(double now) {
  if (fps_ <= 0) return 0;
  if (!started_) {
    started_ = true;
    deadline_ = now;
  }
  deadline_ += period_;
  const double wait = deadline_ - now;
  if (wait < -period_) {
    // More than a whole frame behind (a stall, a breakpoint): pace from now on.
    deadline_ = now;
    return 0;
  }
  return wait > 0 ? wait : 0;
}

}  // namespace engine
