// A headless game screen for the overlay tests: an engine on a 1/60 s step, the SDL renderer
// drawing offscreen at a third of the 1080 x 1920 reference, this frame's input and the UI, on
// a fresh game (clock, seed, memory store) with the shipped texts.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/GameDatas.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/ImageCompare.h"
#include "engine/render/Offscreen.h"
#include "engine/ui/UI.h"
#include "engine/ui/UISystem.h"
#include "localization/Localization_Text.h"
#include "platform/InterfaceManager.h"
#include "rules/Dialogs.h"
#include "support/TestEnv.h"

namespace screenstest {

inline constexpr int kLanguageEnglish = 10;
inline constexpr int kLanguageSimplifiedChinese = 40;

class ScreensWorld : public ::testing::Test {
 protected:
  ScreensWorld() {
    testenv::ResetGame();
    engine.time().fixedStep = 1.0f / 60;
    renderer = engine::CreateOffscreenRenderer(360, 640);
    ui = std::make_unique<engine::ui::UISystem>(engine, renderer.get(), &input);
    ui->SetTextResolver([](std::string_view key) { return Localization_Text::ByKey(key); });
    engine.AddSystem(ui.get());
  }
  ~ScreensWorld() override {
    // The overlays die with this engine: nothing may route to them afterwards.
    Dialogs::Reset();
    InterfaceManager::Reset();
    engine.RemoveSystem(ui.get());
  }

  template <typename F>
  void FrameWith(F&& feed) {
    input.BeginFrame();
    feed(input);
    engine.Frame(0);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) FrameWith([](engine::Input&) {});
  }
  void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }
  void Key(engine::Key k) {
    FrameWith([&](engine::Input& in) { in.OnKey(k, true); });
    FrameWith([&](engine::Input& in) { in.OnKey(k, false); });
  }
  // A click at the middle of the element's box on the screen.
  void Click(engine::GameObject& o) {
    const engine::RectF r = o.GetComponent<engine::ui::RectTransform>()->screenRect();
    const engine::Vec2 p{r.x + r.w / 2, r.y + r.h / 2};
    FrameWith([&](engine::Input& in) { in.OnPointer({engine::PointerEvent::Type::Down, 0, p}); });
    FrameWith([&](engine::Input& in) { in.OnPointer({engine::PointerEvent::Type::Up, 0, p}); });
  }
  // A click at a screen point (the dimmed background of a box).
  void ClickAt(engine::Vec2 p) {
    FrameWith([&](engine::Input& in) { in.OnPointer({engine::PointerEvent::Type::Down, 0, p}); });
    FrameWith([&](engine::Input& in) { in.OnPointer({engine::PointerEvent::Type::Up, 0, p}); });
  }

  // Draws one frame over `background` (a stand-in for the screen behind an overlay) and compares
  // it with tests/fixtures/screens/<name>.png. RINGFALL_UPDATE_SCREENSHOTS=1 rewrites it; look
  // at it before keeping it.
  void ExpectDrawnAsStored(const std::string& name, engine::Color background = {40, 60, 90, 255}) {
    renderer->Clear(background);
    engine.Frame(0);
    engine::Image shot;
    ASSERT_TRUE(renderer->ReadPixels(shot));
    // A font or FreeType update may move a few antialiased text pixels; boxes must not move.
    engine::CompareOptions options;
    options.channelTolerance = 2;
    options.maxDifferingShare = 0.003;
    const auto r = engine::CompareWithStored(shot, std::string(RINGFALL_SCREENS_FIXTURES_DIR) + "/" + name + ".png",
                                             RINGFALL_TEST_OUTPUT_DIR, options);
    EXPECT_TRUE(r.match) << r.message;
  }

  engine::Engine engine;
  std::unique_ptr<engine::Renderer> renderer;
  engine::Input input;
  std::unique_ptr<engine::ui::UISystem> ui;
};

}  // namespace screenstest
