// What killed monsters leave and what fetches it: food and coin drops, the pet companion that
// fetches coins near the hero, and the coin picture that flies to the HUD's coin counter.
#pragma once

#include "engine/core/Scene.h"
#include "engine/core/Task.h"
#include "engine/physics/Triggers.h"

enum class enDiaoLuoWuType : unsigned char { NULL_ = 0, Food = 1, Coin = 2, Gold = 3 };

class PreDiaoLuoWuItem : public engine::Component, public engine::TriggerListener {
 public:
  enDiaoLuoWuType diaoLuoWuType = enDiaoLuoWuType::NULL_;

  void SetData(enDiaoLuoWuType type);
  void DoPickupDiaoLuoWu();

  void OnTriggerEnter(const engine::TriggerContact& c) override;
  void OnDestroy() override;  // leaves the HUD's drop list
};

class PreGamePatItem : public engine::Component {
 public:
  engine::Handle patImageGo;
  engine::Handle targetTransfrom;

  void Start() override;

 private:
  engine::Task MoveIe();
};

// Makes a drop of `type` at `worldPosition` under the game manager and lists it on the HUD.
PreDiaoLuoWuItem* CreateDiaoLuoWu(enDiaoLuoWuType type, engine::Vec2 worldPosition);
// Makes the pet companion at `worldPosition`.
PreGamePatItem* CreateGamePat(engine::Vec2 worldPosition);
