// A player for unattended runs (headless battles, benchmarks, recorded reference runs). It
// sits on the game manager's object and, like a person holding the phone, only ever uses what
// the screens offer: it steers the hero through the hero's steering hook, presses the skill
// selection screen's buttons and answers the message boxes. It never calls a rule itself, so
// every price, refusal and saved value is the one a player would meet.
//
// It is deterministic: it draws no random numbers and reads no clock; the same battle seed
// gives the same run.
//
//   BattleBot& bot = BattleBot::Attach(*GameManager::gameManagerInsta);
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "core/GameTables.h"
#include "engine/core/Scene.h"

class GameManager;
class PreMonsterItem;
class PreSelectSkillItem;

class BattleBot : public engine::Component {
 public:
  // Adds the bot to the game manager's object (once; a second call returns the first bot).
  static BattleBot& Attach(GameManager& gameManager);

  // [SECTION] Tuning
  struct Tuning {
    float senseRadius = 4.5f;      // monsters and bullets farther away are ignored
    float dropRadius = 6.0f;       // drops farther away are not fetched
    float hurtHpRate = 0.6f;       // below this share of the hit points, food is fetched
    float trialRestoreHpRate = 0.5f;  // below this share, a trial buys hit points back
    int actionGapFrames = 6;       // frames between two presses, as a person taps
    int refreshesPerVisit = 30;    // a safety net: coins and free refreshes run out long before
    int directions = 24;           // headings weighed when steering
    // Off: the bot only steers; the skill selection and the message boxes are left to
    // whoever else plays (a test tapping them as a person would).
    bool pressesScreens = true;
  };
  Tuning tuning;

  // [SECTION] Steering
  // The heading the bot wants now, from the monsters, bullets and drops around the hero
  // (unit length, or zero to stand). Also what the hero's steering hook returns this frame.
  engine::Vec2 ComputeSteering();
  engine::Vec2 wantedDirection() const { return wanted_; }

  // How much a monster of `type` is worth running from (its contact damage doubles each
  // second, so the strong ones weigh far more).
  static float DangerOf(enMonsterType type);

  // [SECTION] Skill selection
  // The value of buying `skillId` now (0 = useless: maxed, refused, no free slot, disabled).
  float ValueOfOffer(int skillId) const;

  // [SECTION] What it did (for result lines and tests)
  struct Counters {
    int purchases = 0;
    int refreshes = 0;
    int restores = 0;
    int roundsStarted = 0;
    int dialogsAnswered = 0;
  };
  const Counters& counters() const { return counters_; }

  void Update() override;
  void OnDestroy() override;

 private:
  GameManager* Manager() const;
  PreMonsterItem* MonsterOf(const engine::GameObject& o) const;
  void HookSteering();
  bool AnswerDialogs();
  bool PlaySelection();
  int ChooseButton(const std::string& text, std::size_t buttonCount);
  bool ShouldRestore() const;
  int CoinsToKeep() const;
  PreSelectSkillItem* BestEntry(float& value) const;

  engine::Vec2 wanted_;
  engine::Vec2 lastHeading_{1, 0};
  // The round's kills and the battle time they last grew at: a fight where nothing dies for a
  // while means the owned skills cannot reach what the bot keeps away from.
  int seenKills_ = -1;
  int seenRound_ = -1;
  double lastKillTime_ = 0;
  float orbitSign_ = 1;
  std::uint64_t nextActionFrame_ = 0;
  std::uint64_t screenSeenFrame_ = 0;
  bool screenWasShowing_ = false;
  int refreshesThisVisit_ = 0;
  bool restoreAsked_ = false;
  bool hooked_ = false;
  engine::Handle heroObject_;
  std::set<int> refusedSkillIds_;  // taps the screen refused on this offer
  PreSelectSkillItem* lastTapped_ = nullptr;  // compared only, never followed
  int lastTappedId_ = 0;
  std::size_t recordedSelectsSeen_ = 0;
  Counters counters_;
  std::vector<engine::Handle> near_;
};
