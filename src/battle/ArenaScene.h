// The arena part of the battle scene: the "GameManager" object with its controller, the map
// controller with its nine floor tiles, the hero ("PlayerController" with its picture
// "PlayerImage"), the arena camera following the hero picture with the four walls as its
// children, and the trigger layer pairs the battle listens for. The screens are added by the
// caller on top of this.
//
//   engine::PhysicsWorld physics(engine);
//   engine::SpriteSystem sprites(engine, renderer);
//   battle::ArenaScene arena = battle::BuildArenaScene(engine, physics, sprites, &renderer, &input);
#pragma once

#include "engine/core/Handle.h"

namespace engine {
class Camera;
class Engine;
class Input;
class PhysicsWorld;
class Renderer;
class SpriteSystem;
}  // namespace engine

class GameManager;
class MapController;
class PlayerController;

namespace battle {

// Half the arena camera's visible height in world units (10 units of arena are seen top to
// bottom on every phone).
inline constexpr float kArenaOrthographicSize = 5;
// The hero's contact circle (the picture is 0.30 x 0.54 units).
inline constexpr float kHeroColliderRadius = 0.15f;

struct ArenaScene {
  GameManager* gameManager = nullptr;
  MapController* mapController = nullptr;
  PlayerController* playerController = nullptr;
  engine::Camera* camera = nullptr;
  engine::Handle gameManagerObject, mapControllerObject, mapRoot;
  engine::Handle hero, heroImage, cameraObject;
  engine::Handle upWall, downWall, leftWall, rightWall;
};

// Builds the arena into `engine`, whose physics world and sprite system already exist. When
// `existing` is given its object is used as the "GameManager" object (it must sit at the world
// origin); otherwise one is made. `renderer` may be null (no pictures: a rules run), `input`
// too (nothing steers but the hero's `steering` hook). Fills the game manager's arena fields:
// mapController, playerController, gameSceneCamera, physics, sprites and renderer.
ArenaScene BuildArenaScene(engine::Engine& engine, engine::PhysicsWorld& physics, engine::SpriteSystem& sprites,
                           engine::Renderer* renderer, engine::Input* input = nullptr,
                           GameManager* existing = nullptr);

// Turns on the trigger pairs of the battle: hero-monster, hero-drop, skill-monster,
// skill-wall and boss bullet-hero.
void SetBattleLayerPairs(engine::PhysicsWorld& physics);

}  // namespace battle
