// What killed monsters leave and what fetches it: food and coin drops, the pet companion that
// fetches coins near the hero, and the coin picture that flies to the HUD's coin counter.
#pragma once

#include "engine/core/Scene.h"
#include "engine/core/Task.h"
#include "engine/physics/Triggers.h"

namespace engine {
class SpriteRenderer;
}

enum class enDiaoLuoWuType : unsigned char { NULL_ = 0, Food = 1, Coin = 2, Gold = 3 };

class PreDiaoLuoWuItem : public engine::Component, public engine::TriggerListener {
 public:
  // Drops draw under every monster and the hero.
  static constexpr std::int16_t kSortingOrder = 5;
  static constexpr float kColliderRadius = 0.15f;

  engine::SpriteRenderer* diaoLuoWuSpriteRenderer = nullptr;
  enDiaoLuoWuType diaoLuoWuType = enDiaoLuoWuType::NULL_;

  void SetData(enDiaoLuoWuType type);
  // Food heals, a coin adds one battle coin; a second pickup of the same drop does nothing.
  void DoPickupDiaoLuoWu();

  void OnTriggerEnter(const engine::TriggerContact& c) override;
  void OnDestroy() override;  // leaves the HUD's drop list
};

class PreGamePatItem : public engine::Component {
 public:
  static constexpr float kMoveSpeed = 2.4f;     // world units per second
  static constexpr float kReachDistance = 0.1f;  // close enough to sit on the hero or take a coin
  static constexpr std::int16_t kSortingOrder = 19;

  engine::Handle patImageGo;
  engine::Handle targetTransfrom;
  // The pet's pickup radius around the hero, fixed when it first steps.
  float pickupRadius = 0;

  void Start() override;

 private:
  engine::Task MoveIe();
  void ShowAnimation(int which);  // 0 idle, 1 run, 2 fetch (a coin in its mouth)
  int shownAnimation_ = -1;
  bool carrying_ = false;
};

// Makes a drop of `type` at `worldPosition` under the game manager and lists it on the HUD.
PreDiaoLuoWuItem* CreateDiaoLuoWu(enDiaoLuoWuType type, engine::Vec2 worldPosition);
// Makes the pet companion at `worldPosition`.
PreGamePatItem* CreateGamePat(engine::Vec2 worldPosition);
