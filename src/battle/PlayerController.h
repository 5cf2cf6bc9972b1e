// The hero: reads the movement input (the on-screen joystick by mouse or touch, W/A/S/D and
// the arrows, a gamepad's left stick), moves at a fixed speed, keeps the four arena walls
// sized to the view, takes damage, dies and heals. It never attacks: skills do.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/Scene.h"
#include "engine/core/Task.h"

namespace engine {
class Input;
}

class PlayerController : public engine::Component {
 public:
  // [SECTION] Scene data
  engine::Handle playerImageTransfrom;  // the hero's picture: its world position is the hero's
  engine::Handle upWall, downWall, leftWall, rightWall;  // children of the view-following parent
  engine::Input* input = nullptr;  // this frame's input; null = no player input (bots, tests)

  // [SECTION] State
  engine::Vec2 moveDirction;
  bool isMove = false;
  // A bot or a test steers instead of the input when set: the wanted direction (any length;
  // zero stands still), read once per movement step.
  std::function<engine::Vec2()> steering;

  void DoGameStart();
  void DoGameOver();
  void OnPlayerControllerBkPointerDown();
  void OnPlayerControllerBkPointerUp();
  void DoBeAttack(std::int64_t dmage);
  void DoRecovery(float hpRate);
  void RefreshWall();

  // The hero's world position (the picture's).
  engine::Vec2 HeroPosition() const;

 private:
  engine::Task MoveIe();
  engine::TaskId moveTask_;
};
