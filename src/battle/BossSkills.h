// The big boss's bullet patterns. Ten seconds after it appears the boss starts casting, one
// after another, a spiral volley, spinning rings and a rotating cross, in an order fixed by
// the stage, resting 5 s after each and casting only while it is on screen. A moment before
// each cast a pulsing floor marker shows where the bullets will come, so a player who reads it
// can step out of the rings or in under the cross. Bullets hurt the hero on contact; all of a
// boss's bullets go with it.
//
//   BossSkillCaster::StartBossSkill(boss);   // PreMonsterItem::SetData does this for a BigBoss
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Task.h"
#include "engine/physics/Triggers.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteSystem.h"

class PreMonsterItem;
class ZhanDouBaseDatas;

// One boss bullet: a flying one (the spiral volley) goes when it leaves the screen or hits
// the hero; one fixed to a turning pivot (rings, cross) stays for its pattern and hurts again
// each time the hero walks back into it.
class PreBossSkillItem : public engine::Component, public engine::TriggerListener, public engine::VisibilityListener {
 public:
  std::int64_t skillAttack = 0;
  bool isBecameInvisibleDestory = false;

  // Flies in `direction` (any length; zero stands still) at kFlySpeed, facing its way; a
  // second call turns it.
  void StartMove(engine::Vec2 direction);

  static constexpr float kFlySpeed = 1.8f;  // world units per second

  void OnTriggerEnter(const engine::TriggerContact& c) override;
  void OnBecameInvisible() override;

 private:
  engine::Task MoveIe(engine::Vec2 velocity);
  engine::TaskId moveTask_;
};

// The boss skill task and its three patterns, on the big boss's own object (so they end with
// it).
class BossSkillCaster : public engine::Component {
 public:
  enum Pattern : int { kSpiralVolley = 1, kSpinningRings = 2, kRotatingCross = 3 };
  using CastOrder = std::array<int, 3>;

  // [SECTION] Rules
  // The order the three patterns come in: by the stage's tens in story levels and matches,
  // always 1, 2, 3 in the trial.
  static CastOrder CastOrderOf(const ZhanDouBaseDatas& state);
  // What one bullet of `pattern` deals; the first story levels hit softer.
  static std::int64_t PatternDamage(const ZhanDouBaseDatas& state, int pattern);

  // [SECTION] Timings and shapes (world units, degrees, seconds)
  static constexpr double kFirstPause = 10;
  static constexpr double kRest = 5;
  // How long before a cast its floor marker shows (taken out of the pause before it).
  static constexpr double kWarningLead = 1;
  static constexpr int kVolleyWaves = 10;
  static constexpr int kVolleyBullets = 20;
  static constexpr float kVolleyStepDegrees = 18;
  static constexpr double kVolleyBulletGap = 0.02;
  static constexpr double kVolleyWavePause = 0.1;
  static constexpr double kVolleyTail = 2;
  static constexpr int kRingCount = 4;
  static constexpr int kBulletsPerRing = 20;
  static constexpr float kRingFirstRadius = 0.7f;
  static constexpr float kRingGap = 0.3f;
  static constexpr float kRingDegreesPerSecond = 100;
  static constexpr int kCrossBulletsPerArm = 20;
  static constexpr float kCrossFirstDistance = 2.0f;
  static constexpr float kCrossGap = 0.3f;
  static constexpr float kCrossDegreesPerSecond = 150;
  static constexpr double kPivotSeconds = 3;

  // Adds the caster to `boss`'s object and starts its task (once; a second call returns the
  // first caster).
  static BossSkillCaster* StartBossSkill(PreMonsterItem& boss);

  // [SECTION] State
  CastOrder castOrder{1, 2, 3};
  // Which entry of castOrder comes next (mod 3); drawn at random before the first cast.
  int castIndex = 0;
  // The pattern running now; empty between patterns (each pattern clears it as it ends).
  engine::TaskId bossSkillIe;
  int runningPattern = 0;  // 0 when none
  // The floor marker of the coming cast, while it shows.
  engine::Handle warningObject;

 private:
  engine::Task BossSkillTaskIe();
  engine::Task BossSkill1();
  engine::Task BossSkill2();
  engine::Task BossSkill3();
  // Patterns 2 and 3: `placements` (local position and facing) on a pivot named `pivotName`
  // at the boss's centre, turning at `degreesPerSecond` for kPivotSeconds.
  struct Placement {
    engine::Vec2 at;
    float facing = 0;
  };
  engine::Task SpinPivot(const char* pivotName, std::vector<Placement> placements, float degreesPerSecond,
                         std::int64_t damage);

  void StartPattern(int pattern);
  void ShowWarning(int pattern);
  void HideWarning();
  engine::Task PulseIe(engine::Handle marker);
  // A bullet under `parent` at `localAt`, facing `facing` degrees, counted in the boss's list.
  PreBossSkillItem& CreateBullet(engine::Handle parent, engine::Vec2 localAt, float facing, std::int64_t damage,
                                 const std::vector<engine::Sprite>& frames, float framesPerSecond, float radius);
  std::int64_t Damage(int pattern) const;

  PreMonsterItem* boss_ = nullptr;  // on this same object
};
