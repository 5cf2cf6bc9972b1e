// The whole game scene drawn offscreen at a third of the 1080 x 1920 reference, in one
// language per test instance, with a comparison against the pictures in tests/fixtures/screens.
// RINGFALL_UPDATE_SCREENSHOTS=1 rewrites them; look at each before keeping it.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "battle/GameManager.h"
#include "platform/app/GameScene.h"
#include "core/GameDatas.h"
#include "engine/audio/SilentAudio.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/ImageCompare.h"
#include "../screens/TextContrast.h"
#include "engine/render/Offscreen.h"
#include "engine/render/SpriteSystem.h"
#include "engine/sdl/SdlText.h"
#include "engine/ui/UISystem.h"
#include "localization/Localization_Text.h"
#include "platform/InterfaceManager.h"
#include "rules/Dialogs.h"
#include "rules/GameCore.h"
#include "GameSceneRig.h"
#include "support/TestEnv.h"

namespace drawnscene {

struct Language {
  int code;
  const char* suffix;  // of the stored pictures' names
};

class DrawnSceneWorld : public ::testing::TestWithParam<Language>, protected gamescene::GameSceneRig {
 protected:
  void SetUp() override {
    if (engine::sdl::FindFontFile().empty()) GTEST_SKIP() << "no CJK font installed (fonts-wqy-microhei)";
    testenv::ResetGame();
    GameDatas::settingData.language = GetParam().code;
    testenv::LoadShippedTables();
    auto drawing = engine::CreateOffscreenRenderer(360, 640);
    ASSERT_TRUE(drawing);
    BuildScene(std::move(drawing));
    ASSERT_TRUE(scene) << scene.error;
    scene.gameManager->DoStartUp();
    Frames(1);
  }
  void TearDown() override { TearDownScene(); }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      input.BeginFrame();
      engine.Frame(0);
    }
  }
  void Seconds(double s) { Frames(static_cast<int>(std::lround(s / kStep))); }
  bool RunUntil(const std::function<bool()>& done, double limit) {
    for (int i = 0, n = static_cast<int>(limit / kStep); i < n && !done(); ++i) Frames(1);
    return done();
  }
  // Frames that nobody looks at need not be drawn: a whole level is minutes of battle.
  void Drawing(bool on) { ui->drawEnabled = sprites->drawEnabled = on; }

  void ExpectLooksAsStored(const std::string& name) {
    Frames(1);
    engine::Image shot;
    ASSERT_TRUE(renderer->ReadPixels(shot));
    // A font or FreeType update may move a few antialiased text pixels; boxes must not move.
    engine::CompareOptions options;
    options.channelTolerance = 2;
    options.maxDifferingShare = 0.004;
    const std::string file = name + "_" + GetParam().suffix;
    const auto r = engine::CompareWithStored(shot, std::string(RINGFALL_SCREENS_FIXTURES_DIR) + "/" + file + ".png",
                                             RINGFALL_TEST_OUTPUT_DIR, options);
    EXPECT_TRUE(r.match) << r.message;
    // Every text on the screens reads on what is drawn behind it (the arena included).
    if (GameManager::gameManagerInsta && GameManager::gameManagerInsta->canvas) {
      engine::GameObject& top = screenstest::TopOf(engine, GameManager::gameManagerInsta->canvas->gameObject());
      EXPECT_EQ(screenstest::Unreadable(screenstest::MeasureTextContrast(engine, *renderer, top)), "") << file;
    }
  }
};

inline void PrintTo(const Language& l, std::ostream* os) { *os << l.suffix; }
inline std::string LanguageName(const ::testing::TestParamInfo<Language>& info) { return info.param.suffix; }

}  // namespace drawnscene
