// A headless arena for battle tests: a fresh game with the shipped tables, an engine on a
// 1/60 s step with its physics world and sprite system, a recording renderer (540 x 960) that
// knows the real size of every shipped picture, this frame's input, and the arena built as the
// game builds it (game manager, map controller, hero, camera and walls, layer pairs).
//
//   class MyTest : public arenatest::ArenaWorld {};
//   TEST_F(MyTest, X) {
//     StartLevel(0);                                   // status Game, no screens
//     PreMonsterItem& m = PutMonster(enMonsterType::SmallMonster, {1, 0});
//     Seconds(0.5);
//   }
//
// No screens exist: gm().gamePanel and the other screen pointers stay null, so the arena code
// runs its no-HUD paths, unless the test calls AddHud() (the battle HUD on a 1080 x 1920
// canvas, the drop list and the joystick with it).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>

#include "battle/ArenaScene.h"
#include "battle/GameManager.h"
#include "battle/MapController.h"
#include "battle/PlayerController.h"
#include "battle/PreMonsterItem.h"
#include "battle/ZhanDouDatas.h"
#include "core/GameDatas.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RecordingRenderer.h"
#include "engine/render/SpriteSystem.h"
#include "engine/ui/UI.h"
#include "engine/ui/UISystem.h"
#include "localization/Localization_Text.h"
#include "platform/InterfaceManager.h"
#include "rules/Dialogs.h"
#include "screens/battle/GamePanel.h"
#include "support/TestEnv.h"

namespace arenatest {

// Tells `renderer` about every PNG under `assetsDir` with its size from the file's header, so
// pictures load at their real size and "until one is missing" sequences end where the art does.
inline void AddShippedPictures(engine::RecordingRenderer& renderer, const std::filesystem::path& assetsDir) {
  namespace fs = std::filesystem;
  for (const auto& entry : fs::recursive_directory_iterator(assetsDir)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".png") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    unsigned char header[24] = {};
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) continue;
    // The PNG signature (8 bytes), the IHDR chunk's length and name (8), then width and height
    // as big-endian 32-bit numbers.
    auto be32 = [&](int at) {
      return (std::uint32_t{header[at]} << 24) | (std::uint32_t{header[at + 1]} << 16) |
             (std::uint32_t{header[at + 2]} << 8) | std::uint32_t{header[at + 3]};
    };
    if (header[1] != 'P' || header[2] != 'N' || header[3] != 'G') continue;
    std::string path = fs::relative(entry.path(), assetsDir).generic_string();
    path.resize(path.size() - 4);  // resource paths carry no extension
    renderer.AddPicture(path, {static_cast<float>(be32(16)), static_cast<float>(be32(20))});
  }
}

class ArenaWorld : public ::testing::Test {
 protected:
  static constexpr float kStep = 1.0f / 60;

  ArenaWorld() : renderer(540, 960) {
    testenv::ResetGame();
    testenv::LoadShippedTables();
    AddShippedPictures(renderer, testenv::SourceAssetsDir());
    engine.time().fixedStep = kStep;
    physics = std::make_unique<engine::PhysicsWorld>(engine);
    sprites = std::make_unique<engine::SpriteSystem>(engine, renderer);
    engine.AddSystem(sprites.get());  // the physics world adds itself
    arena = battle::BuildArenaScene(engine, *physics, *sprites, &renderer, &input);
    // One frame so the camera has its viewport and the sprites their first visibility check.
    Frames(1);
  }
  ~ArenaWorld() override {
    Dialogs::Reset();
    InterfaceManager::Reset();
    // Scene objects go before the systems they are registered with.
    engine.scene().DestroyAll();
    if (ui) engine.RemoveSystem(ui.get());
    ui.reset();
    engine.RemoveSystem(sprites.get());
    sprites.reset();
    physics.reset();
  }

  GameManager& gm() { return *arena.gameManager; }
  MapController& map() { return *arena.mapController; }
  PlayerController& hero() { return *arena.playerController; }
  ZhanDouBaseDatas& state() { return *gm().zhanDouBaseDatas; }

  // The battle HUD as the game builds it, shown, wired into the game manager; fails the test
  // when its layout does not build.
  GamePanel& AddHud() {
    if (!ui) {
      ui = std::make_unique<engine::ui::UISystem>(engine, &renderer, &input);
      ui->SetTextResolver([](std::string_view key) { return Localization_Text::ByKey(key); });
      engine.AddSystem(ui.get());
    }
    engine::GameObject& canvasObject = ui->CreateCanvas("Canvas", 0);
    auto* canvas = canvasObject.GetComponent<engine::ui::UICanvas>();
    canvas->scaleMode = engine::ui::UICanvas::ScaleMode::ScaleWithScreenSize;
    canvas->referenceResolution = {1080, 1920};
    gm().ui = ui.get();
    gm().canvas = canvasObject.GetComponent<engine::ui::RectTransform>();
    gm().gamePanel = GamePanel::Create(*ui, canvasObject.handle());
    EXPECT_NE(gm().gamePanel, nullptr) << "the battle HUD's layout did not build";
    if (gm().gamePanel) gm().gamePanel->gameObject().SetActive(true);
    return *gm().gamePanel;
  }

  // [SECTION] Starting a battle without the screens
  // The battle state of story level `levelId`, the hero at the origin and shown, in `status`.
  void StartLevel(int levelId, enGameStatus status = enGameStatus::Game) {
    gm().zhanDouBaseDatas = std::make_unique<GameLevelZhanDouDatas>(levelId);
    BeginBattle(status);
  }
  void StartTrial(int startRound, enGameStatus status = enGameStatus::Game) {
    gm().zhanDouBaseDatas = std::make_unique<TrialZhanDouDatas>(startRound);
    BeginBattle(status);
  }
  void StartMatch(int matchStage, enGameStatus status = enGameStatus::Game) {
    gm().zhanDouBaseDatas = std::make_unique<MatchZhanDouDatas>(matchStage, PlayerMatchRecord{});
    BeginBattle(status);
  }
  // What the battle start does for the arena: hero at the origin, floor laid, hero shown.
  void BeginBattle(enGameStatus status) {
    if (auto* h = engine.scene().Get(arena.hero)) h->SetPosition({0, 0});
    map().DoGameStart();
    hero().DoGameStart();
    gm().gameStatus = status;
  }

  // [SECTION] Time
  // One frame with `feed` filling its input.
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
  // Frames with `keys` held for the whole time.
  void HoldKeys(std::initializer_list<engine::Key> keys, int frames) {
    for (engine::Key k : keys) input.OnKey(k, true);
    for (int i = 0; i < frames; ++i) {
      input.BeginFrame();
      engine.Frame(0);
    }
    for (engine::Key k : keys) input.OnKey(k, false);
  }

  // [SECTION] Monsters
  // A monster of `type` made by the spawner's own path, then moved to `at` (world units).
  PreMonsterItem& PutMonster(enMonsterType type, engine::Vec2 at, int bigMonsterSpriteIndex = 0) {
    PreMonsterItem* m = map().DoCreateMonster(type, 0, 1, bigMonsterSpriteIndex);
    EXPECT_NE(m, nullptr);
    m->gameObject().SetPosition(at);
    return *m;
  }
  engine::Vec2 HeroPosition() { return hero().HeroPosition(); }

  engine::RecordingRenderer renderer;
  engine::Engine engine;
  std::unique_ptr<engine::PhysicsWorld> physics;
  std::unique_ptr<engine::SpriteSystem> sprites;
  engine::Input input;
  std::unique_ptr<engine::ui::UISystem> ui;
  battle::ArenaScene arena;
};

}  // namespace arenatest
