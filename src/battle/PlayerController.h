// The hero: reads the movement input (the on-screen joystick by mouse or touch, W/A/S/D and
// the arrows, a gamepad's left stick), moves at a fixed speed, keeps the four arena walls
// sized to the view, takes damage, dies and heals. It never attacks: skills do.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Task.h"
#include "engine/render/Sprite.h"

namespace engine {
class Input;
namespace ui {
class RectTransform;
}
}  // namespace engine

class PlayerController : public engine::Component {
 public:
  // The hero draws over every monster (their orders are 10 to 13) and the drops.
  static constexpr std::int16_t kHeroSortingOrder = 20;
  // How far the joystick knob may leave the base's centre, in canvas units.
  static constexpr float kJoystickRadius = 150;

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
  // This frame's wanted direction (unit length or zero), from the first source that gives one.
  engine::Vec2 ReadDirection();
  // The joystick knob follows the held pointer; the direction it gives (zero when not dragged).
  engine::Vec2 ReadJoystick();
  engine::ui::RectTransform* JoystickBase() const;
  engine::ui::RectTransform* JoystickKnob() const;
  // Walk or stand facing the way of the last move; the picture itself never turns.
  void RefreshAnimation(engine::Vec2 direction);
  void LoadAnimations();

  engine::TaskId moveTask_;
  int viewportW_ = 0, viewportH_ = 0;  // the view the walls were sized for
  bool joystickRestKnown_ = false;
  engine::Vec2 joystickRest_;
  // By facing: down, up, left, right.
  std::array<std::vector<engine::Sprite>, 4> walkFrames_;
  std::array<engine::Sprite, 4> idleFrames_;
  bool animationsLoaded_ = false;
  int facing_ = 0;
  bool walking_ = false;
  bool animationShown_ = false;
};
