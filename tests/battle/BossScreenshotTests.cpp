// The big boss casting as the player sees it, drawn offscreen at a third of the 1080 x 1920
// reference over the battle HUD: the floor marker before the cross, then the spiral volley,
// the spinning rings and the rotating cross, in English and Traditional Chinese, compared with
// tests/fixtures/screens. RINGFALL_UPDATE_SCREENSHOTS=1 rewrites them; look at each before
// keeping it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "battle/BossSkills.h"
#include "battle/GameManager.h"
#include "battle/GameScene.h"
#include "battle/MapController.h"
#include "battle/PlayerController.h"
#include "battle/PreMonsterItem.h"
#include "core/CommonDefine.h"
#include "core/GameDatas.h"
#include "core/GameRandom.h"
#include "engine/audio/SilentAudio.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/ImageCompare.h"
#include "engine/render/Offscreen.h"
#include "engine/render/SpriteSystem.h"
#include "engine/sdl/SdlText.h"
#include "engine/ui/UISystem.h"
#include "localization/Localization_Text.h"
#include "platform/InterfaceManager.h"
#include "rules/Dialogs.h"
#include "rules/GameCore.h"
#include "screens/battle/SelectSkillPanel.h"
#include "screens/lobby/StartPanel.h"
#include "support/TestEnv.h"

namespace {

struct Language {
  int code;
  const char* suffix;
};

class BossScreenshot : public ::testing::TestWithParam<Language> {
 protected:
  static constexpr float kStep = 1.0f / 60;

  void SetUp() override {
    if (engine::sdl::FindFontFile().empty()) GTEST_SKIP() << "no CJK font installed (fonts-wqy-microhei)";
    testenv::ResetGame();
    GameDatas::settingData.language = GetParam().code;
    testenv::LoadShippedTables();
    engine.time().fixedStep = kStep;
    renderer = engine::CreateOffscreenRenderer(360, 640);
    ASSERT_TRUE(renderer);
    physics = std::make_unique<engine::PhysicsWorld>(engine);
    sprites = std::make_unique<engine::SpriteSystem>(engine, *renderer);
    engine.AddSystem(sprites.get());
    ui = std::make_unique<engine::ui::UISystem>(engine, renderer.get(), &input);
    engine.AddSystem(ui.get());
    ui->SetTextResolver([](std::string_view key) { return Localization_Text::ByKey(key); });
    scene = battle::BuildGameScene({&engine, physics.get(), sprites.get(), ui.get(), renderer.get(), &audio, &input});
    ASSERT_TRUE(scene) << scene.error;
    scene.gameManager->DoStartUp();
    Frames(1);
  }
  void TearDown() override {
    GameCore::refreshCoinTextHook = nullptr;
    Dialogs::Reset();
    InterfaceManager::Reset();
    engine.scene().DestroyAll();
    if (ui) engine.RemoveSystem(ui.get());
    if (sprites) engine.RemoveSystem(sprites.get());
    ui.reset();
    sprites.reset();
    physics.reset();
  }

  GameManager& gm() { return *scene.gameManager; }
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

  // A big boss above the hero, held where it stands so the picture is steady, whose first
  // cast is `pattern` (the level casts 1, 2, 3 and the caster draws where to begin).
  PreMonsterItem* BossAboutToCast(int pattern) {
    PreMonsterItem* boss = gm().mapController->DoCreateMonster(enMonsterType::BigBoss, 0, 1, 0);
    if (!boss) return nullptr;
    boss->gameObject().SetPosition(gm().playerController->HeroPosition() + engine::Vec2{0, 2.2f});
    boss->decelerateRate = 1;
    for (std::uint64_t seed = 1;; ++seed) {
      GameRandom::Seed(seed);
      if (CommonDefine::RandomInt(0, 2) == pattern - 1) {
        GameRandom::Seed(seed);
        break;
      }
    }
    return boss;
  }
  void RemoveBoss(PreMonsterItem* boss) {
    gm().mapController->RemoveMonster(boss);
    engine.scene().Destroy(boss->owner());
    Frames(1);
  }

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
  }

  engine::Engine engine;
  std::unique_ptr<engine::Renderer> renderer;
  engine::SilentAudio audio{false};
  engine::Input input;
  std::unique_ptr<engine::PhysicsWorld> physics;
  std::unique_ptr<engine::SpriteSystem> sprites;
  std::unique_ptr<engine::ui::UISystem> ui;
  battle::GameScene scene;
};

TEST_P(BossScreenshot, TheBigBossCastsEachPattern) {
  // The first level's battle with its HUD, fighting, with nothing spawned but the boss.
  ASSERT_TRUE(gm().mainPanel->StartLevel(0));
  gm().selectSkillPanel->HidePanel();
  gm().ChangeGameStatus(enGameStatus::Game);

  struct Shot {
    int pattern;
    double into;  // seconds into the cast
    const char* name;
  };
  const Shot shots[] = {
      {BossSkillCaster::kSpiralVolley, 2.3, "boss_volley"},
      {BossSkillCaster::kSpinningRings, 0.5, "boss_rings"},
      {BossSkillCaster::kRotatingCross, 0.4, "boss_cross"},
  };
  for (const Shot& s : shots) {
    SCOPED_TRACE(s.name);
    PreMonsterItem* boss = BossAboutToCast(s.pattern);
    ASSERT_NE(boss, nullptr);
    BossSkillCaster* caster = boss->gameObject().GetComponent<BossSkillCaster>();
    ASSERT_NE(caster, nullptr);
    if (s.pattern == BossSkillCaster::kRotatingCross) {
      // Half a second into the marker: the spots along the arms to come.
      ASSERT_TRUE(RunUntil([&] { return engine.scene().Get(caster->warningObject) != nullptr; }, 11));
      Seconds(0.5);
      ExpectLooksAsStored("boss_warning");
    }
    ASSERT_TRUE(RunUntil([&] { return caster->runningPattern != 0; }, 11));
    ASSERT_EQ(caster->runningPattern, s.pattern);
    Seconds(s.into);
    ExpectLooksAsStored(s.name);
    RemoveBoss(boss);
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, BossScreenshot,
                         ::testing::Values(Language{10, "en"}, Language{41, "zh_hant"}),
                         [](const auto& info) { return std::string(info.param.suffix); });

}  // namespace
