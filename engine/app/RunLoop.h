// The main loop shared by the windowed game and headless runs. Each frame:
//   1. the app collects input (platform events or the script) and measures the frame's time;
//   2. F3 flips the FPS overlay, F11 fullscreen;
//   3. the output is cleared and Engine::Frame runs every stage (drawing included);
//   4. the overlay is drawn on top, the app presents and the frame limiter waits.
// It ends before the next frame once quit is asked (window closed, App::Quit), or after
// maxFrames.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "engine/core/Math.h"

namespace engine {

class App;
class Engine;

struct RunOptions {
  std::uint64_t maxFrames = 0;  // 0: until quit
  // Cleared before each frame when there is a renderer; unset leaves clearing to the game.
  std::optional<Color> clearColor = Color::Black();
  // Called once when the loop ends because quit was asked (the game says goodbye to its
  // server), not when it stops after maxFrames.
  std::function<void()> onQuit;
};

// Returns the number of frames run.
std::uint64_t RunLoop(Engine& engine, App& app, const RunOptions& options = {});

}  // namespace engine
