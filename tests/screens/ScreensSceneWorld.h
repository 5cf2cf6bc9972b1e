// The screens world with the game's whole scene built on it, as the game builds it: every
// screen in its place over the arena, for tests of how the screens reach and cover each other.
#pragma once

#include "ScreensWorld.h"
#include "engine/audio/SilentAudio.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/SpriteSystem.h"
#include "platform/app/GameScene.h"
#include "platform/app/Seams.h"

namespace screenstest {

class ScreensSceneWorld : public ScreensWorld {
 protected:
  ScreensSceneWorld() : physics(engine), sprites(engine, *renderer), audio(false) {
    testenv::LoadShippedTables();
    GameDatas::localPlayerDataVersion = GameDatas::PlayerDataVersion;
    engine.AddSystem(&sprites);
    scene = battle::BuildGameScene({&engine, &physics, &sprites, ui.get(), renderer.get(), &audio, &input});
    Dialogs::Reset();
  }
  ~ScreensSceneWorld() override {
    // The scene's screens installed hooks that must not outlive them.
    ringfall::ResetSeams();
    engine.scene().DestroyAll();
    engine.RemoveSystem(&sprites);
  }

  engine::PhysicsWorld physics;
  engine::SpriteSystem sprites;
  engine::SilentAudio audio;
  battle::GameScene scene;
};

}  // namespace screenstest
