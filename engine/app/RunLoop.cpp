/*
 * Drives the app and the engine one frame at a time until quit is asked or the frame limit is
 * reached. BeginFrame supplies the delta that Engine::Frame consumes, and the overlay is drawn
 * between that and EndFrame to land on top.
 */
#include "engine/app/RunLoop.h"

#include "engine/app/App.h"
#include "engine/app/FpsOverlay.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"

namespace engine {

std::uint64_t RunLoop(Engine& engine, App& app, const RunOptions& options) {
  app.Start(engine);
  FpsOverlay overlay;
  std::uint64_t frames = 0;
  while (!app.QuitRequested()) {
    if (options.maxFrames && frames >= options.maxFrames) break;
    const float dt = app.BeginFrame();
    if (app.QuitRequested()) break;  // the window closed: no frame after it

    Input& input = app.input();
    if (input.KeyWentDown(Key::F3)) app.SetFpsOverlayVisible(!app.FpsOverlayVisible());
    if (input.KeyWentDown(Key::F11)) app.SetFullscreen(!app.IsFullscreen());

    Renderer* renderer = app.renderer();
    if (renderer && options.clearColor) renderer->Clear(*options.clearColor);
    engine.Frame(dt);
    // Read after Frame, which advances the clock; unscaled time keeps the readout independent of
    // the time scale.
    overlay.AddFrame(engine.time().unscaledDeltaTime);
    if (renderer && app.FpsOverlayVisible()) overlay.Draw(*renderer);
    app.EndFrame();
    ++frames;
  }
  // Quit asked during the last permitted frame still counts as a quit.
  if (app.QuitRequested() && options.onQuit) options.onQuit();
  return frames;
}

}  // namespace engine
