/*
 * Drives the engine frame by frame from a sorted list of scripted actions instead of a window.
 * SetScript orders the actions by due frame; BeginFrame then feeds those now due through Apply
 * into the input object, or to the window listeners for focus and minimize events. Screenshot
 * actions are just queued there, because the picture exists once the frame has been drawn;
 * EndFrame presents and then writes them. The script position and the frame counter are the state
 * these steps share, and one fixed step serves both the engine's clock and the conversion of times
 * to frames.
 */
#include "engine/headless/HeadlessApp.h"

#include <algorithm>
#include <filesystem>

#include "engine/Log.h"
#include "engine/app/OpenUrl.h"
#include "engine/core/Engine.h"
#include "engine/render/Offscreen.h"
#include "engine/render/Renderer.h"

namespace engine {

HeadlessApp::HeadlessApp(HeadlessConfig config) : config_(std::move(config)), audio_(config_.checkSoundFiles) {
  // Written as a negated test so that NaN is replaced too, along with zero and negative steps.
  // Time::Advance takes a step that is not above 0 as unset, and DueFrame would put each timed
  // action on frame 0.
  if (!(config_.fixedStep > 0)) config_.fixedStep = 1.0f / 60;
  if (config_.render) {
    renderer_ = config_.rendererFactory ? config_.rendererFactory(config_.width, config_.height)
                                        : CreateOffscreenRenderer(config_.width, config_.height);
    // The run goes on without a renderer: EndFrame skips presenting and SaveScreenshot logs and
    // returns false.
    if (!renderer_) LogError("headless: no renderer could be made; screenshots will fail");
  }
}

HeadlessApp::~HeadlessApp() = default;

void HeadlessApp::SetScript(InputScript script) {
  script_ = script.actions();
  const double step = config_.fixedStep;
  // Sorting by due frame lets "frame" and "time" actions mix: at 1/60 s, "time 0.5" lands beside
  // "frame 30". The sort must be stable, or a key's down and up written for the same frame could
  // swap.
  std::stable_sort(script_.begin(), script_.end(), [step](const ScriptAction& a, const ScriptAction& b) {
    return a.DueFrame(step) < b.DueFrame(step);
  });
  next_ = 0;
  // Actions already past were due before this script existed; they do not replay.
  while (next_ < script_.size() && script_[next_].DueFrame(step) < frame_) ++next_;
}

// With the fixed step set, Time::Advance ignores the real seconds it is given.
void HeadlessApp::Start(Engine& engine) { engine.time().fixedStep = config_.fixedStep; }

float HeadlessApp::BeginFrame() {
  // Comes before the script's actions, so that they arrive inside the new input frame.
  input_.BeginFrame();
  const double step = config_.fixedStep;
  while (next_ < script_.size() && script_[next_].DueFrame(step) <= frame_) Apply(script_[next_++]);
  // Counted after the actions are applied, so the first call handles frame 0. While that frame
  // runs, frameIndex() already gives 1.
  ++frame_;
  return config_.fixedStep;
}

void HeadlessApp::Apply(const ScriptAction& a) {
  using K = ScriptAction::Kind;
  switch (a.kind) {
    case K::KeyDown: input_.OnKey(a.key, true); break;
    case K::KeyUp: input_.OnKey(a.key, false); break;
    case K::PointerDown: input_.OnPointer({PointerEvent::Type::Down, a.pointerId, a.position, 0}); break;
    case K::PointerMove: input_.OnPointer({PointerEvent::Type::Move, a.pointerId, a.position, 0}); break;
    case K::PointerUp: input_.OnPointer({PointerEvent::Type::Up, a.pointerId, a.position, 0}); break;
    case K::Wheel: input_.OnPointer({PointerEvent::Type::Wheel, 0, a.position, a.wheel}); break;
    case K::Stick: {
      // Scripts give the value after the dead zone; only the length is kept in range.
      const float length = a.stick.Length();
      // Each axis may reach 1 in a script, so a corner is too long: (1, 1) has length 1.414 and
      // becomes about (0.707, 0.707).
      input_.SetLeftStick(length > 1 ? a.stick * (1 / length) : a.stick);
      break;
    }
    case K::PadDown: input_.OnPad(a.pad, true); break;
    case K::PadUp: input_.OnPad(a.pad, false); break;
    case K::Text:
      // Like the platform, committed text only reaches the game while a field asked for it.
      if (input_.TextInputActive())
        input_.OnText(a.text);
      else
        LogWarning("headless: text \"" + a.text + "\" typed while no input field has focus; ignored");
      break;
    // Dropped without a warning when no field has focus, unlike text.
    case K::Composition:
      if (input_.TextInputActive()) input_.SetComposition(a.text);
      break;
    case K::FocusLost: SimulateWindowEvent(WindowEvent::FocusLost); break;
    case K::FocusGained: SimulateWindowEvent(WindowEvent::FocusGained); break;
    case K::Minimized: SimulateWindowEvent(WindowEvent::Minimized); break;
    case K::Restored: SimulateWindowEvent(WindowEvent::Restored); break;
    case K::Quit: input_.RequestQuit(); break;
    case K::Screenshot: pendingShots_.push_back(a.text); break;
  }
}

void HeadlessApp::SimulateWindowEvent(WindowEvent event) {
  // As the window does: what was held when the focus went is let go.
  if (event == WindowEvent::FocusLost || event == WindowEvent::Minimized) input_.ReleaseAll();
  NotifyWindow(event);
}

void HeadlessApp::EndFrame() {
  if (renderer_) renderer_->Present();
  std::vector<std::string> shots;
  // The queue is emptied before saving, so each request is tried once and a failed one is not
  // repeated in the next frame.
  shots.swap(pendingShots_);
  for (const std::string& path : shots) SaveScreenshot(path);
}

bool HeadlessApp::OpenUrl(std::string_view url) {
  const std::string reason = CheckWebUrl(url);
  if (!reason.empty()) {
    // At most the first 200 characters are logged, and a refused address is not added to
    // openedUrls_.
    LogWarning("not opening \"" + std::string(url.substr(0, 200)) + "\": " + reason);
    return false;
  }
  openedUrls_.emplace_back(url);
  return true;
}

bool HeadlessApp::SaveScreenshot(const std::string& path) {
  if (!renderer_) {
    LogError("headless: no screenshot " + path + ": the run was made without rendering (HeadlessConfig.render)");
    return false;
  }
  Image image;
  if (!renderer_->ReadPixels(image)) {
    LogError("headless: no screenshot " + path + ": the output could not be read");
    return false;
  }
  // Passing an error code keeps create_directories from throwing. The code is not read; the save
  // below reports its own failure.
  std::error_code ec;
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  // A bare file name has no parent folder, so there is nothing to create.
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  std::string error;
  if (!image.SavePng(path, &error)) {
    LogError("headless: no screenshot " + path + ": " + error);
    return false;
  }
  return true;
}

}  // namespace engine
