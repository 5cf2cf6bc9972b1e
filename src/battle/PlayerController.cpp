#include "battle/PlayerController.h"

#include <algorithm>
#include <string>

#include "battle/BattleWorld.h"
#include "battle/GameManager.h"
#include "battle/MapController.h"
#include "battle/PreMonsterItem.h"
#include "battle/SoundController.h"
#include "core/GameDatas.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/ui/UI.h"
#include "engine/ui/UISystem.h"
#include "screens/battle/GamePanel.h"

namespace {
// Below this length a direction is no direction (a stick resting, W and S together).
constexpr float kMinDirectionLength = 1e-5f;
constexpr float kMinMoveSquared = 1e-10f;
constexpr float kWalkFramesPerSecond = 8;
constexpr float kIdleFramesPerSecond = 1;

enum Facing { kDown = 0, kUp = 1, kLeft = 2, kRight = 3 };
const char* const kFacingNames[] = {"down", "up", "left", "right"};

engine::Vec2 UnitOrZero(engine::Vec2 v) {
  return v.Length() > kMinDirectionLength ? v.Normalized() : engine::Vec2{};
}

GamePanel* Hud() {
  GameManager* gm = GameManager::gameManagerInsta;
  return gm ? gm->gamePanel : nullptr;
}

bool InGame() {
  GameManager* gm = GameManager::gameManagerInsta;
  return gm && gm->gameStatus == enGameStatus::Game;
}
}  // namespace

engine::Vec2 PlayerController::HeroPosition() const {
  if (engine::GameObject* image = scene().Get(playerImageTransfrom)) return image->position();
  return gameObject().position();
}

// [SECTION] Battle start and end

void PlayerController::DoGameStart() {
  if (engine::GameObject* image = scene().Get(playerImageTransfrom)) {
    image->SetActive(true);
    image->SetLocalRotation(0);
  }
  isMove = false;
  moveDirction = {};
  animationShown_ = false;
  RefreshAnimation({});
  RefreshWall();
  // A new battle must not open with the view gliding in from where the last one ended.
  if (GameManager* gm = GameManager::gameManagerInsta; gm && gm->gameSceneCamera) gm->gameSceneCamera->SnapToTarget();
  if (moveTask_) engine().StopTask(moveTask_);
  moveTask_ = engine().StartTask(owner(), MoveIe());
}

void PlayerController::DoGameOver() {
  if (moveTask_) engine().StopTask(moveTask_);
  moveTask_ = {};
  isMove = false;
  moveDirction = {};
  if (engine::GameObject* image = scene().Get(playerImageTransfrom)) image->SetActive(false);
}

// [SECTION] The joystick

engine::ui::RectTransform* PlayerController::JoystickBase() const {
  GamePanel* hud = Hud();
  return hud ? hud->yanGanBkTransfrom : nullptr;
}

engine::ui::RectTransform* PlayerController::JoystickKnob() const {
  GamePanel* hud = Hud();
  return hud ? hud->yanGanTransfrom : nullptr;
}

void PlayerController::OnPlayerControllerBkPointerDown() {
  if (engine::ui::RectTransform* base = JoystickBase()) {
    if (!joystickRestKnown_) {
      joystickRest_ = base->anchoredPosition;
      joystickRestKnown_ = true;
    }
    // The base jumps under the finger: the offset of the pointer from the base's centre, in
    // the base's own canvas units, moves it there.
    if (input) base->anchoredPosition += base->ScreenToLocal(input->PointerPosition());
    if (engine::ui::RectTransform* knob = JoystickKnob()) knob->anchoredPosition = {};
  }
  isMove = true;
}

void PlayerController::OnPlayerControllerBkPointerUp() {
  isMove = false;
  if (engine::ui::RectTransform* base = JoystickBase(); base && joystickRestKnown_) base->anchoredPosition = joystickRest_;
  if (engine::ui::RectTransform* knob = JoystickKnob()) knob->anchoredPosition = {};
}

engine::Vec2 PlayerController::ReadJoystick() {
  engine::ui::RectTransform* base = JoystickBase();
  if (!base || !input) return {};
  engine::Vec2 v = base->ScreenToLocal(input->PointerPosition());
  const float length = v.Length();
  if (length > kJoystickRadius) v = v * (kJoystickRadius / length);
  if (engine::ui::RectTransform* knob = JoystickKnob()) knob->anchoredPosition = v;
  // The canvas runs y down, the arena y up; how far the knob is pushed does not matter.
  return UnitOrZero({v.x, -v.y});
}

// [SECTION] Movement

engine::Vec2 PlayerController::ReadDirection() {
  if (steering) return UnitOrZero(steering());
  if (!input) return {};
  engine::Vec2 d;
  // A message box or window over the fight (the quit question, a skill's details) takes the
  // arrows, the d-pad and the stick for its focus, so they do not walk the hero while the
  // player picks a button. W/A/S/D move no focus: they keep steering, as the finger does, so
  // a keyboard player reading a skill's details mid-fight can still dodge.
  const GameManager* gm = GameManager::gameManagerInsta;
  const bool windowOver = gm && gm->ui && gm->ui->TopmostModalPanel();
  auto held = [&](engine::Key a, engine::Key b, engine::PadButton pad) {
    return input->KeyHeld(a) || (!windowOver && (input->KeyHeld(b) || input->PadHeld(pad)));
  };
  if (held(engine::Key::A, engine::Key::Left, engine::PadButton::DPadLeft)) d += {-1, 0};
  if (held(engine::Key::D, engine::Key::Right, engine::PadButton::DPadRight)) d += {1, 0};
  if (held(engine::Key::W, engine::Key::Up, engine::PadButton::DPadUp)) d += {0, 1};
  if (held(engine::Key::S, engine::Key::Down, engine::PadButton::DPadDown)) d += {0, -1};
  d = UnitOrZero(d);
  if (d.LengthSquared() == 0 && !windowOver) d = UnitOrZero(input->LeftStick());
  // A finger on the joystick steers instead of the keys.
  if (isMove && input->PointerHeld()) d = ReadJoystick();
  return d;
}

engine::Task PlayerController::MoveIe() {
  while (true) {
    co_await engine::EndOfFrame();
    // A window resized mid-battle changes the visible width the side walls must bound.
    if (GameManager* gm = GameManager::gameManagerInsta; gm && gm->gameSceneCamera) {
      const engine::Camera& cam = *gm->gameSceneCamera;
      if (cam.viewportWidth() != viewportW_ || cam.viewportHeight() != viewportH_) RefreshWall();
    }
    if (!InGame()) {
      moveDirction = {};
      RefreshAnimation({});
      continue;
    }
    const engine::Vec2 d = ReadDirection();
    moveDirction = d;
    if (d.LengthSquared() >= kMinMoveSquared) {
      engine::GameObject& self = gameObject();
      self.SetPosition(self.position() + d * (GameDatas::PlayerMoveSpeed * engine().time().deltaTime));
      if (GameManager* gm = GameManager::gameManagerInsta; gm && gm->mapController)
        gm->mapController->CheckMap(owner());
    }
    RefreshAnimation(d);
  }
}

// [SECTION] Walls

void PlayerController::RefreshWall() {
  float s = 5;
  int width = 1080, height = 1920;
  if (GameManager* gm = GameManager::gameManagerInsta; gm && gm->gameSceneCamera) {
    s = gm->gameSceneCamera->orthographicSize;
    width = gm->gameSceneCamera->viewportWidth();
    height = gm->gameSceneCamera->viewportHeight();
  }
  viewportW_ = width;
  viewportH_ = height;
  if (height <= 0) return;
  const float visibleWidth = 2 * s * static_cast<float>(width) / static_cast<float>(height);
  auto place = [&](engine::Handle h, engine::Vec2 scale, const engine::Vec2* at) {
    if (engine::GameObject* wall = scene().Get(h)) {
      wall->SetLocalScale(scale);
      if (at) wall->SetLocalPosition(*at);
    }
  };
  place(upWall, {visibleWidth, 1}, nullptr);
  place(downWall, {visibleWidth, 1}, nullptr);
  const engine::Vec2 left{-(visibleWidth / 2 + 0.5f), 0}, right{visibleWidth / 2 + 0.5f, 0};
  place(leftWall, {1, 2 * s}, &left);
  place(rightWall, {1, 2 * s}, &right);
}

// [SECTION] Damage and healing

void PlayerController::DoBeAttack(std::int64_t dmage) {
  GameManager* gm = GameManager::gameManagerInsta;
  if (!gm || gm->gameStatus != enGameStatus::Game || !gm->zhanDouBaseDatas) return;
  ZhanDouBaseDatas& state = *gm->zhanDouBaseDatas;
  if (GamePanel* hud = gm->gamePanel) hud->ShowHit(playerImageTransfrom, true);
  if (SoundController* sound = SoundController::Instance()) sound->PlaySound(enSoundType::PlayerBeAttack);
  // The hero's own numbers show whatever the damage-number setting says.
  if (GamePanel* hud = gm->gamePanel) hud->ShowShangHaiShuZhi(HeroPosition(), dmage, enShuZhiType::PlayerBeAttack);
  state.currentPlayerHp(std::max<std::int64_t>(state.currentPlayerHp() - dmage, 0));
  if (GamePanel* hud = gm->gamePanel) hud->RefreshPlayerHp();
  if (state.currentPlayerHp() <= 0) gm->DoGameOver(false);
}

void PlayerController::DoRecovery(float hpRate) {
  GameManager* gm = GameManager::gameManagerInsta;
  if (!gm || gm->gameStatus != enGameStatus::Game || !gm->zhanDouBaseDatas) return;
  ZhanDouBaseDatas& state = *gm->zhanDouBaseDatas;
  if (state.currentPlayerHp() <= 0) return;
  const float product = static_cast<float>(state.maxPlayerHp) * hpRate;
  const std::int64_t heal = static_cast<std::int32_t>(product);
  if (GamePanel* hud = gm->gamePanel) hud->ShowShangHaiShuZhi(HeroPosition(), heal, enShuZhiType::Recovery);
  state.currentPlayerHp(std::min(state.currentPlayerHp() + heal, state.maxPlayerHp));
  if (GamePanel* hud = gm->gamePanel) hud->RefreshPlayerHp();
}

// [SECTION] Animation

void PlayerController::LoadAnimations() {
  animationsLoaded_ = true;
  for (int f = 0; f < 4; ++f) {
    const std::string facing = kFacingNames[f];
    idleFrames_[f] = battle::LoadArtSprite("Hero/idle_" + facing);
    walkFrames_[f] = battle::LoadArtSequence("Hero/walk_" + facing + "_");
  }
}

void PlayerController::RefreshAnimation(engine::Vec2 direction) {
  engine::GameObject* image = scene().Get(playerImageTransfrom);
  if (!image) return;
  auto* animator = image->GetComponent<engine::SpriteAnimator>();
  if (!animator) return;
  if (!animationsLoaded_) LoadAnimations();
  const bool walking = direction.LengthSquared() >= kMinMoveSquared;
  int facing = facing_;
  if (walking) {
    if (std::abs(direction.x) >= std::abs(direction.y))
      facing = direction.x < 0 ? kLeft : kRight;
    else
      facing = direction.y < 0 ? kDown : kUp;
  }
  if (animationShown_ && walking == walking_ && facing == facing_) return;
  walking_ = walking;
  facing_ = facing;
  animationShown_ = true;
  if (walking && !walkFrames_[facing].empty()) {
    animator->framesPerSecond = kWalkFramesPerSecond;
    animator->SetFrames(walkFrames_[facing]);
  } else if (idleFrames_[facing]) {
    animator->framesPerSecond = kIdleFramesPerSecond;
    animator->SetFrames({idleFrames_[facing]});
  }
}
