// The whole game scene on a headless engine at a fixed step, as the game builds it: physics,
// sprites, the UI with the shipped texts, and every screen. For the fixtures that play through
// the real screens; each prepares the profile first, then builds the scene and starts up.
#pragma once

#include <memory>
#include <utility>

#include "battle/GameManager.h"
#include "platform/app/GameScene.h"
#include "engine/audio/SilentAudio.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteSystem.h"
#include "engine/ui/UISystem.h"
#include "localization/Localization_Text.h"
#include "platform/InterfaceManager.h"
#include "rules/Dialogs.h"
#include "rules/GameCore.h"

namespace gamescene {

struct GameSceneRig {
  static constexpr float kStep = 1.0f / 60;

  GameSceneRig() = default;
  GameSceneRig(const GameSceneRig&) = delete;
  GameSceneRig& operator=(const GameSceneRig&) = delete;
  ~GameSceneRig() { TearDownScene(); }

  // Builds the scene drawing on `drawing`; `scene` tells whether it built (and why not).
  void BuildScene(std::unique_ptr<engine::Renderer> drawing) {
    renderer = std::move(drawing);
    engine.time().fixedStep = kStep;
    physics = std::make_unique<engine::PhysicsWorld>(engine);
    sprites = std::make_unique<engine::SpriteSystem>(engine, *renderer);
    engine.AddSystem(sprites.get());
    ui = std::make_unique<engine::ui::UISystem>(engine, renderer.get(), &input);
    engine.AddSystem(ui.get());
    ui->SetTextResolver([](std::string_view key) { return Localization_Text::ByKey(key); });
    scene = battle::BuildGameScene({&engine, physics.get(), sprites.get(), ui.get(), renderer.get(), &audio, &input});
  }

  // The scene goes, with the hooks and overlays that reach into it. Safe to call twice, and
  // before the scene was built.
  void TearDownScene() {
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
  ZhanDouBaseDatas& state() { return *gm().zhanDouBaseDatas; }

  engine::Engine engine;
  std::unique_ptr<engine::Renderer> renderer;
  engine::SilentAudio audio{false};
  engine::Input input;
  std::unique_ptr<engine::PhysicsWorld> physics;
  std::unique_ptr<engine::SpriteSystem> sprites;
  std::unique_ptr<engine::ui::UISystem> ui;
  battle::GameScene scene;
};

}  // namespace gamescene
