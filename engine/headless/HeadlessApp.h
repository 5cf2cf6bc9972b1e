// The app for runs with no window and no sound: tests of game flows, tools, and screenshots.
// Every frame lasts exactly the fixed step, input comes from a script, audio is silent (and
// records what was asked), and the random seed is fixed, so a run repeats exactly. With
// `render`, frames are drawn by the offscreen renderer and can be saved as PNG.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/App.h"
#include "engine/audio/SilentAudio.h"
#include "engine/headless/InputScript.h"
#include "engine/input/Input.h"

namespace engine {

struct HeadlessConfig {
  int width = 540, height = 960;  // the output, in pixels
  float fixedStep = 1.0f / 60;    // seconds of every frame
  std::uint64_t seed = 1;
  bool render = false;            // make an offscreen renderer (screenshots)
  bool checkSoundFiles = true;    // the silent audio still reports missing clips
  // Makes the renderer when `render` is set; the default is the offscreen software renderer.
  std::function<std::unique_ptr<Renderer>(int width, int height)> rendererFactory;
};

class HeadlessApp : public App {
 public:
  explicit HeadlessApp(HeadlessConfig config = {});
  ~HeadlessApp() override;

  // Replaces the script; actions are due relative to the first frame this app runs.
  void SetScript(InputScript script);

  Input& input() override { return input_; }
  Audio& audio() override { return audio_; }
  SilentAudio& silentAudio() { return audio_; }
  Renderer* renderer() override { return renderer_.get(); }
  int DrawableWidth() const override { return config_.width; }
  int DrawableHeight() const override { return config_.height; }

  // Puts the engine on the fixed step.
  void Start(Engine& engine) override;
  // Applies the actions due in this frame; returns the step.
  float BeginFrame() override;
  // Presents, then takes the screenshots the script asked for in this frame.
  void EndFrame() override;

  // Never opens anything: the address is checked like the real app does and remembered.
  bool OpenUrl(std::string_view url) override;
  const std::vector<std::string>& openedUrls() const { return openedUrls_; }
  void SetFullscreen(bool on) override { fullscreen_ = on; }
  bool IsFullscreen() const override { return fullscreen_; }
  std::uint64_t RandomSeed() const override { return config_.seed; }

  // What the platform reports when the window loses or gets back the focus, or is minimized
  // and restored: the listeners are told at once (scripts do it at their frame).
  void SimulateWindowEvent(WindowEvent event);

  // Writes the current output as a PNG; false with a logged reason (no renderer, unwritable).
  bool SaveScreenshot(const std::string& path);

  // Frames begun so far (the next frame's number in the script).
  std::uint64_t frameIndex() const { return frame_; }
  float step() const { return config_.fixedStep; }

 private:
  void Apply(const ScriptAction& a);

  HeadlessConfig config_;
  Input input_;
  SilentAudio audio_;
  std::unique_ptr<Renderer> renderer_;
  std::vector<ScriptAction> script_;  // sorted by due frame, stable
  std::size_t next_ = 0;              // first action not applied yet
  std::vector<std::string> pendingShots_;
  std::vector<std::string> openedUrls_;
  std::uint64_t frame_ = 0;
  bool fullscreen_ = false;
};

}  // namespace engine
