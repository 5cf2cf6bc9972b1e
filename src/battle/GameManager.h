// The single game controller: start-up, the three kinds of battle, the battle's status
// machine, rounds, the game over and the anti-cheat checks. Every battle component reaches the
// screens, the arena controllers and the running battle through GameManager::gameManagerInsta.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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
class OldPlayerPanel;
class PatPanel;
class PlayerController;
class PromptPanel;
class SelectPanel;
class SelectSkillPanel;
class SetPanel;
class SkillInfoPanel;
class SoundController;
class TalentPanel;
class TuJianPanel;
class AchievPanel;
class StartTanBaoPanel;
class MainPanel;
class StartLevelPanel;
class TrialPanel;
class EquipmentPanel;
class EquipmentInfoPanel;
class EnhancePanel;
class RecastPanel;
class InlayPanel;
class InitNetworkPanel;
class RankPanel;
class SelectShengFenPanel;
class ZhiDaoPanel;
class MatchPanel;
class StartMatchPanel;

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
  OldPlayerPanel* oldPlayerPanel = nullptr;  // the settings screen's weapon gift
  // [SECTION] The lobby and its start screens
  MainPanel* mainPanel = nullptr;
  StartLevelPanel* startLevelPanel = nullptr;
  TrialPanel* trialPanel = nullptr;
  PromptPanel* promptPanel = nullptr;
  SelectPanel* selectPanel = nullptr;
  // The long-term progress screens the lobby opens.
  TalentPanel* talentPanel = nullptr;
  TuJianPanel* tuJianPanel = nullptr;
  AchievPanel* achievPanel = nullptr;
  // The pet screen and its hunt start screen.
  PatPanel* patPanel = nullptr;
  StartTanBaoPanel* startTanBaoPanel = nullptr;
  // The equipment screen and the detail window of one piece.
  EquipmentPanel* equipmentPanel = nullptr;
  EquipmentInfoPanel* equipmentInfoPanel = nullptr;
  // The enhance, recast and inlay screens the detail window opens.
  EnhancePanel* enhancePanel = nullptr;
  RecastPanel* recastPanel = nullptr;
  InlayPanel* inlayPanel = nullptr;
  // The match screen and the opponent's presentation.
  MatchPanel* matchPanel = nullptr;
  StartMatchPanel* startMatchPanel = nullptr;
  // The start-up screen that waits for the network, the time and the server configuration.
  InitNetworkPanel* initNetworkPanel = nullptr;
  // The daily rankings (over the lobby or the match screen) and the country choice over them.
  RankPanel* rankPanel = nullptr;
  SelectShengFenPanel* selectShengFenPanel = nullptr;
  // The tutorial's guide, drawn over every screen it guides.
  ZhiDaoPanel* zhiDaoPanel = nullptr;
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

  // The application is quitting (the window closed): the goodbye analytics. Nothing is saved.
  void DoQuitGame();

  // Monsters of round `roundId` of the battle's own table: the level's (a match's level), or
  // the trial's with its last row repeating.
  static int RoundMonsterCountOfBattle(const ZhanDouBaseDatas& datas, int roundId);

  // [SECTION] Anti-cheat
  // The speed detector compares the battle time counted with the platform's elapsed counter
  // over windows of kSpeedWindowSeconds; two windows in a row with more battle time than the
  // counter allows flag the profile. Headless runs drive both from the simulated clock, so a
  // fast simulation never flags.
  static constexpr int kSpeedWindowSeconds = 30;
  bool speedCheatFlagged = false;
  // The integrity checks of a battle state: hit points within the maximum, coins no more than
  // the rounds so far could have paid, skills that exist with levels and experience a
  // purchase can reach. Empty when sound, else what is wrong.
  static std::string CheckBattleIntegrity(const ZhanDouBaseDatas& datas);
  // Sets the anti-cheat flag and saves it; `why` goes to the log.
  static void FlagCheat(const std::string& why);
  // Battle time counted by the battle-time task since start-up (all battles).
  double countedBattleTime() const { return countedBattleTime_; }

  // Told at game over before the arena is cleared (the final state is still there), and after
  // the game-over screen shows (the headless runner's result line, tests).
  std::function<void(bool isForcedEnd)> onBattleEnding;
  std::function<void(bool isForcedEnd)> onGameOver;

  // [SECTION] Seams to Parts that come later; each defaults to doing nothing.
  // Analytics events: the type's number and its values in order (booleans as 0/1).
  struct AnalyticsType {
    static constexpr int EnterGame = 0, StartGameLevel = 1, EndGameLevel = 2, StartMatch = 3, EndMatch = 4,
                         StartTrial = 5, EndTrial = 6, OpenEquipmentPanel = 7, OpenPetPanel = 9, OpenMatchPanel = 10,
                         OpenRankPanel = 11, QuitGame = 12, StartGameLevelRound = 17;
  };
  static inline std::function<void(int type, const std::vector<std::int64_t>& canShuList)> analyticsHook;
  // A screen's opening event, which carries no values.
  static void SendScreenAnalytics(int type) {
    if (analyticsHook) analyticsHook(type, {});
  }
  // The match upload (not called for a forced leave).
  static inline std::function<void(const MatchZhanDouDatas&, bool isVictory)> uploadMatchRecordHook;
  // The start-up network screen: calls `doNetworkEnable` once the network is usable. Unset:
  // at once.
  static inline std::function<void(std::function<void()> doNetworkEnable)> initNetworkHook;
  // The tutorial check of the lobby.
  static inline std::function<void()> checkZhiDaoHook;

  void Awake() override;
  void OnDestroy() override;

 private:
  void SendAnalytics(int type, std::vector<std::int64_t> canShuList = {}) const;
  void OnAntiAddictionSuccess();
  void GameOverLevel(bool isForcedEnd);
  void GameOverMatch(bool isForcedEnd);
  void GameOverTrial(bool isForcedEnd);
  void ShowAdAddGemOffer(int startRoundId, int endRoundId, int gemCount);
  // The toast that must stay: the prompt panel for `seconds` when there is one.
  void ShowPrompt(const std::string& text, bool isError, float seconds = 1.0f) const;
  engine::Task GameTimeIe();
  engine::Task SpeedCheckIe();
  engine::TaskId gameTimeTask_;
  engine::TaskId speedCheckTask_;
  double countedBattleTime_ = 0;
  bool inScene_ = false;  // Awake ran: the controller sits on an object and can run tasks
};
