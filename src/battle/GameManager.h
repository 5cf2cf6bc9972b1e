// The single game controller: start-up, the three kinds of battle, the battle's status
// machine, rounds, the game over and the anti-cheat checks. Every battle component reaches the
// screens, the arena controllers and the running battle through GameManager::gameManagerInsta.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "battle/ZhanDouDatas.h"
#include "engine/core/Scene.h"
#include "engine/core/Task.h"

namespace engine {
class Camera;
class PhysicsWorld;
class Renderer;
class SpriteSystem;
class TemplateLibrary;
namespace ui {
class RectTransform;
class UISystem;
}  // namespace ui
}  // namespace engine

class GameOverPanel;
class GamePanel;
class MapController;
class PlayerController;
class PromptPanel;
class SelectPanel;
class SelectSkillPanel;
class SetPanel;
class SkillInfoPanel;
class SoundController;
class StartPanel;

// NULL_ is the no-battle status ("NULL" is a macro in C++).
enum class enGameStatus : unsigned char { NULL_ = 0, Game = 1, SelectSkill = 2 };

// The game's shared easing curves, over 0..1 (values past 1 hold the end value).
using EasingCurve = std::function<float(float)>;

class GameManager : public engine::Component {
 public:
  GameManager() { gameManagerInsta = this; }
  ~GameManager() override {
    if (gameManagerInsta == this) gameManagerInsta = nullptr;
  }
  GameManager(const GameManager&) = delete;
  GameManager& operator=(const GameManager&) = delete;

  static inline GameManager* gameManagerInsta = nullptr;

  // [SECTION] Scene wiring (set once by the scene builder; tests may leave screens null)
  engine::Renderer* renderer = nullptr;       // null in a run with no pictures at all
  engine::PhysicsWorld* physics = nullptr;
  engine::SpriteSystem* sprites = nullptr;
  engine::ui::UISystem* ui = nullptr;
  engine::Camera* gameSceneCamera = nullptr;
  engine::ui::RectTransform* canvas = nullptr;  // the battle screens' canvas root
  MapController* mapController = nullptr;
  PlayerController* playerController = nullptr;
  SoundController* soundController = nullptr;
  GamePanel* gamePanel = nullptr;
  SelectSkillPanel* selectSkillPanel = nullptr;
  GameOverPanel* gameOverPanel = nullptr;
  SkillInfoPanel* skillInfoPanel = nullptr;
  SetPanel* setPanel = nullptr;
  StartPanel* mainPanel = nullptr;  // the start screen until the lobby exists
  PromptPanel* promptPanel = nullptr;
  SelectPanel* selectPanel = nullptr;
  EasingCurve animationCurve;  // screen pop-ups and number animations
  EasingCurve skillMoveCurve;  // projectile speed over flight time
  static float EvaluateCurve(const EasingCurve& curve, float t) { return curve ? curve(t) : 1.0f; }

  // [SECTION] State
  enGameStatus gameStatus = enGameStatus::NULL_;
  // Kept after the battle ends (the game-over screen reads it) until the next one starts.
  std::unique_ptr<ZhanDouBaseDatas> zhanDouBaseDatas;

  // [SECTION] Battle flow
  void DoStartGameLevel(int levelId);
  void DoStartMatch(int matchStage, PlayerMatchRecord playerMatchRecord);
  bool DoStartTrial();
  void DoStartZhanDou();
  void DoRoundStart();
  void DoRoundOver();
  void DoAdAddGem(int startRoundId, int endRoundId);
  void DoGameOver(bool isForcedEnd);
  void ChangeGameStatus(enGameStatus status);

  // Runs the start-up steps that follow the scene's creation (profile read, its message and
  // the damaged-save notice, music, the start screen, the anti-cheat task).
  void DoStartUp();

  // [SECTION] Anti-cheat
  // Compares battle time with the platform's elapsed counter; headless runs drive both from
  // the simulated clock.
  bool speedCheatFlagged = false;

  // Where the last battle's end is reported (the headless bot's result line, tests).
  std::function<void(bool isForcedEnd)> onGameOver;

  // Seams to Parts that come later; each defaults to doing nothing.
  static inline std::function<void(int type, const std::string& canShu)> analyticsHook;
  static inline std::function<void(const MatchZhanDouDatas&, bool isVictory)> uploadMatchRecordHook;

  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Task GameTimeIe();
  engine::TaskId gameTimeTask_;
};
