// The windowed app on SDL2: a portrait window (resizable, HiDPI aware, icon from the
// assets), its renderer, the input pump (keyboard, mouse, touch, game controllers, text
// input), SDL2_mixer audio (silent when there is no sound device), the screen kept awake, a
// frame limiter and fullscreen. Including this pulls in no SDL header.
//
//   std::string error;
//   auto app = engine::sdl::SdlApp::Create(engine::AppConfig{}, &error);
//   if (!app) { engine::LogError(error); return 1; }
//   engine::Engine engine;
//   engine::RunLoop(engine, *app);
#pragma once

#include <memory>
#include <string>

#include "engine/app/App.h"

struct SDL_Window;

namespace engine::sdl {

class SdlApp final : public App {
 public:
  // Null with the reason when no window (or no renderer on it) can be made.
  static std::unique_ptr<SdlApp> Create(const AppConfig& config, std::string* error = nullptr);
  ~SdlApp() override;

  Input& input() override;
  Audio& audio() override;
  Renderer* renderer() override;
  int DrawableWidth() const override;
  int DrawableHeight() const override;

  float BeginFrame() override;
  void EndFrame() override;

  bool OpenUrl(std::string_view url) override;
  void SetFullscreen(bool on) override;
  bool IsFullscreen() const override;
  std::uint64_t RandomSeed() const override;

  void SetTargetFps(int fps);
  // Whether presenting waits for the display (then the limiter only steps in when the target
  // is below the display's rate).
  bool VsyncActive() const;
  SDL_Window* window() const;

  struct Impl;

 private:
  explicit SdlApp(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine::sdl
