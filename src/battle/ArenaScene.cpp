#include "battle/ArenaScene.h"

#include "battle/BattleWorld.h"
#include "battle/GameManager.h"
#include "battle/MapController.h"
#include "battle/PlayerController.h"
#include "core/GameDatas.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteSystem.h"

namespace battle {

namespace {
// The up and down walls lie half their thickness beyond the top and bottom of the view.
constexpr float kWallThickness = 1;

engine::Handle MakeWall(engine::Scene& scene, const char* name, engine::Handle parent, engine::Vec2 at) {
  engine::GameObject& wall = scene.Create(name, parent);
  wall.SetLocalPosition(at);
  wall.AddComponent<engine::BoxTrigger>(engine::Vec2{kWallThickness, kWallThickness}, GameDatas::WallObjectLayer);
  return wall.handle();
}
}  // namespace

void SetBattleLayerPairs(engine::PhysicsWorld& physics) {
  engine::LayerMatrix& layers = physics.layers();
  layers.Set(GameDatas::PlayerObjectLayer, GameDatas::MonsterObjectLayer);
  layers.Set(GameDatas::PlayerObjectLayer, GameDatas::DiaoLuoWuLayer);
  layers.Set(kSkillLayer, GameDatas::MonsterObjectLayer);
  layers.Set(kSkillLayer, GameDatas::WallObjectLayer);
  layers.Set(kBossBulletLayer, GameDatas::PlayerObjectLayer);
}

ArenaScene BuildArenaScene(engine::Engine& engine, engine::PhysicsWorld& physics, engine::SpriteSystem& sprites,
                           engine::Renderer* renderer, engine::Input* input, GameManager* existing) {
  engine::Scene& scene = engine.scene();
  ArenaScene a;

  // The controller first: every arena picture loads through its renderer.
  engine::GameObject* gmObject = existing ? &existing->gameObject() : &scene.Create("GameManager");
  a.gameManager = existing ? existing : &gmObject->AddComponent<GameManager>();
  a.gameManagerObject = gmObject->handle();
  GameManager& gm = *a.gameManager;
  gm.renderer = renderer;
  gm.physics = &physics;
  gm.sprites = &sprites;
  SetBattleLayerPairs(physics);

  // The floor: the map controller lays its tiles under its root at each battle start.
  engine::GameObject& mapObject = scene.Create("MapController", a.gameManagerObject);
  engine::GameObject& mapRoot = scene.Create("MapRoot", mapObject.handle());
  a.mapControllerObject = mapObject.handle();
  a.mapRoot = mapRoot.handle();
  MapController& map = mapObject.AddComponent<MapController>();
  map.mapRootTransfrom = a.mapRoot;
  a.mapController = &map;
  gm.mapController = &map;

  // The hero: the controller object moves, its picture carries the contact circle. Hidden
  // until a battle starts.
  engine::GameObject& heroObject = scene.Create("PlayerController", a.gameManagerObject);
  engine::GameObject& heroImage = scene.Create("PlayerImage", heroObject.handle());
  a.hero = heroObject.handle();
  a.heroImage = heroImage.handle();
  auto& heroSprite = heroImage.AddComponent<engine::SpriteRenderer>();
  heroSprite.sprite = LoadArtSprite("Hero/idle_down");
  heroSprite.orderInLayer = PlayerController::kHeroSortingOrder;
  heroImage.AddComponent<engine::SpriteAnimator>();
  heroImage.AddComponent<engine::CircleTrigger>(kHeroColliderRadius, GameDatas::PlayerObjectLayer);
  heroImage.SetActive(false);
  PlayerController& player = heroObject.AddComponent<PlayerController>();
  player.playerImageTransfrom = a.heroImage;
  player.input = input;
  a.playerController = &player;
  gm.playerController = &player;

  // The camera keeps the hero picture in the middle of the view; the walls travel with it.
  engine::GameObject& cameraObject = scene.Create("GameSceneCamera", a.gameManagerObject);
  a.cameraObject = cameraObject.handle();
  engine::Camera& camera = cameraObject.AddComponent<engine::Camera>();
  camera.orthographicSize = kArenaOrthographicSize;
  camera.background = engine::Color{38, 52, 40, 255};
  if (renderer) camera.SetViewportSize(renderer->OutputWidth(), renderer->OutputHeight());
  camera.Follow(a.heroImage);
  camera.SnapToTarget();
  sprites.SetMainCamera(&camera);
  a.camera = &camera;
  gm.gameSceneCamera = &camera;

  const float wallY = kArenaOrthographicSize + kWallThickness / 2;
  a.upWall = MakeWall(scene, "UpWall", a.cameraObject, {0, wallY});
  a.downWall = MakeWall(scene, "DownWall", a.cameraObject, {0, -wallY});
  a.leftWall = MakeWall(scene, "LeftWall", a.cameraObject, {});
  a.rightWall = MakeWall(scene, "RightWall", a.cameraObject, {});
  player.upWall = a.upWall;
  player.downWall = a.downWall;
  player.leftWall = a.leftWall;
  player.rightWall = a.rightWall;
  player.RefreshWall();
  return a;
}

}  // namespace battle
