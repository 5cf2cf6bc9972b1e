// Game time. Scaled time stops at timeScale 0 (a paused battle); real time and the UI go on.
#pragma once

#include <cstdint>

namespace engine {

struct Time {
  float deltaTime = 0;          // scaled seconds of this frame
  float unscaledDeltaTime = 0;  // real seconds of this frame
  float timeScale = 1;          // 0 pauses every scaled timer
  double time = 0;              // scaled seconds since the engine started
  double realtimeSinceStartup = 0;
  std::uint64_t frameCount = 0;
  // When set, every frame lasts exactly this many real seconds whatever the clock says
  // (headless runs and tests), so a seed and a script reproduce a run.
  float fixedStep = 0;

  // Called once at the start of each frame with the real seconds since the last one.
  void Advance(float realSeconds) {
    unscaledDeltaTime = fixedStep > 0 ? fixedStep : realSeconds;
    // A long stall (a debugger, a dragged window) must not make everything jump at once.
    if (unscaledDeltaTime > 0.25f) unscaledDeltaTime = 0.25f;
    if (unscaledDeltaTime < 0) unscaledDeltaTime = 0;
    deltaTime = unscaledDeltaTime * timeScale;
    time += deltaTime;
    realtimeSinceStartup += unscaledDeltaTime;
    ++frameCount;
  }
};

}  // namespace engine
