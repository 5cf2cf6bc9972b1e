// A small dialog built from a layout file, drawn by the SDL renderer offscreen at a third of
// the reference size, and compared with the picture stored in tests/fixtures/ui.
// RINGFALL_UPDATE_SCREENSHOTS=1 rewrites the stored picture; look at it before keeping it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/ImageCompare.h"
#include "engine/render/Offscreen.h"
#include "engine/sdl/SdlText.h"
#include "engine/ui/UISystem.h"

namespace {

using namespace engine;
using namespace engine::ui;

Image RenderDialog() {
  Engine engine;
  engine.time().fixedStep = 1.0f / 60;
  auto renderer = CreateOffscreenRenderer(360, 640);
  if (!renderer) return {};
  Input input;
  UISystem ui(engine, renderer.get(), &input);
  engine.AddSystem(&ui);
  GameObject& canvas = ui.CreateCanvas();

  std::ifstream in(RINGFALL_UI_FIXTURES_DIR "/screenshot_panel.json", std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  std::string error;
  auto doc = LayoutDocument::Parse(ss.str(), "screenshot_panel.json", &error);
  if (!doc) {
    ADD_FAILURE() << error;
    return {};
  }
  const LayoutResult r = doc->Build(engine.scene(), canvas.handle(), {});
  if (!r) {
    ADD_FAILURE() << r.error;
    return {};
  }
  // The pad's focus frame on the button.
  ui.SetFocus(Find(*engine.scene().Get(r.root), "Box/Ok")->handle(), true);
  renderer->Clear({0, 0, 0, 255});
  engine.Frame(0);
  Image shot;
  renderer->ReadPixels(shot);
  return shot;
}

TEST(UiScreenshot, TheDialogLooksAsStored) {
  if (sdl::FindFontFile().empty()) GTEST_SKIP() << "no CJK font installed (fonts-wqy-microhei)";
  const Image shot = RenderDialog();
  ASSERT_EQ(shot.width, 360);
  // A font or FreeType update may move a few antialiased text pixels; boxes must not move.
  CompareOptions options;
  options.channelTolerance = 2;
  options.maxDifferingShare = 0.003;
  const CompareResult r =
      CompareWithStored(shot, RINGFALL_UI_FIXTURES_DIR "/dialog.png", RINGFALL_TEST_OUTPUT_DIR, options);
  EXPECT_TRUE(r.match) << r.message;
}

}  // namespace
