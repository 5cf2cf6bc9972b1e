#include "battle/BossSkills.h"

#include <algorithm>
#include <cmath>

#include "battle/BattleWorld.h"
#include "battle/GameManager.h"
#include "battle/PlayerController.h"
#include "battle/PreMonsterItem.h"
#include "battle/ZhanDouDatas.h"
#include "core/CommonDefine.h"
#include "core/GameDatas.h"
#include "engine/core/Engine.h"

namespace {

// Bullets draw over the hero (so a hit is seen) and under the skills' effects; the floor
// marker lies on the floor, under drops and monsters.
constexpr std::int16_t kBulletOrder = 25;
constexpr std::int16_t kWarningOrder = 3;

// Contact circles inside the glow of the art: a graze of the glow does not hurt.
constexpr float kOrbRadius = 0.12f;
constexpr float kShardRadius = 0.1f;
constexpr float kOrbFramesPerSecond = 10;
constexpr float kShardFramesPerSecond = 12;

// The marker picture is 2.01 units across.
constexpr float kWarningPictureRadius = 2.01f / 2;
constexpr float kWarningPulsesPerSecond = 3;
constexpr float kWarningMinAlpha = 0.3f;
constexpr float kWarningMaxAlpha = 0.85f;
constexpr int kCrossMarkersPerArm = 4;
constexpr float kCrossMarkerRadius = 0.3f;

GameManager* Gm() { return GameManager::gameManagerInsta; }

// Waits counted from one starting moment, so a run of short waits (the volley's 0.02 s gaps,
// shorter than a frame) keeps its total however the frames fall: a wait whose moment has
// already passed does not wait at all.
class PatternClock {
 public:
  explicit PatternClock(const engine::Time& time) : time_(time), at_(time.time) {}

  struct Wait {
    double seconds;
    bool await_ready() const noexcept { return seconds <= 0; }
    void await_suspend(engine::Task::Handle h) const { engine::Seconds(seconds).await_suspend(h); }
    void await_resume() const noexcept {}
  };
  Wait After(double seconds) {
    at_ += seconds;
    return Wait{at_ - time_.time};
  }

 private:
  const engine::Time& time_;
  double at_;
};

}  // namespace

// [SECTION] Bullets

void PreBossSkillItem::StartMove(engine::Vec2 direction) {
  isBecameInvisibleDestory = true;
  const engine::Vec2 unit = direction.Normalized();
  if (unit.LengthSquared() > 0) gameObject().SetLocalRotation(battle::AngleOf(unit));
  if (moveTask_) engine().StopTask(moveTask_);
  moveTask_ = engine().StartTask(owner(), MoveIe(unit * kFlySpeed));
}

engine::Task PreBossSkillItem::MoveIe(engine::Vec2 velocity) {
  while (true) {
    engine::GameObject& self = gameObject();
    self.SetPosition(self.position() + velocity * engine().time().deltaTime);
    co_await engine::NextFrame();
  }
}

void PreBossSkillItem::OnTriggerEnter(const engine::TriggerContact& c) {
  if (c.otherLayer != GameDatas::PlayerObjectLayer) return;
  // The hero counts the hit only while fighting; a flying bullet is spent either way.
  if (GameManager* gm = Gm(); gm && gm->playerController) gm->playerController->DoBeAttack(skillAttack);
  if (isBecameInvisibleDestory) scene().Destroy(owner());
}

void PreBossSkillItem::OnBecameInvisible() {
  if (isBecameInvisibleDestory) scene().Destroy(owner());
}

// [SECTION] Rules

BossSkillCaster::CastOrder BossSkillCaster::CastOrderOf(const ZhanDouBaseDatas& state) {
  static constexpr CastOrder kOrders[6] = {{1, 2, 3}, {1, 3, 2}, {2, 1, 3}, {2, 3, 1}, {3, 1, 2}, {3, 2, 1}};
  if (state.zhanDouType == enZhanDouType::Trial) return kOrders[0];
  const int s = ((state.GetLevelId() / 10) % 6 + 6) % 6;
  return kOrders[s];
}

std::int64_t BossSkillCaster::PatternDamage(const ZhanDouBaseDatas& state, int pattern) {
  const bool rings = pattern == kSpinningRings;
  std::int64_t damage = state.GetMonsterAttack(rings ? enMonsterType::SmallBoss : enMonsterType::BigBoss);
  // A new player's first bosses teach the patterns without ending the run.
  if (state.zhanDouType == enZhanDouType::GameLevel) {
    const int levelId = state.GetLevelId();
    if (rings && levelId < 4) damage = 1;
    if (!rings && levelId <= 3) damage = levelId + 1;
  }
  return damage;
}

std::int64_t BossSkillCaster::Damage(int pattern) const {
  GameManager* gm = Gm();
  return gm && gm->zhanDouBaseDatas ? PatternDamage(*gm->zhanDouBaseDatas, pattern) : 0;
}

// [SECTION] The boss skill task

BossSkillCaster* BossSkillCaster::StartBossSkill(PreMonsterItem& boss) {
  engine::GameObject& object = boss.gameObject();
  if (auto* running = object.GetComponent<BossSkillCaster>()) return running;
  auto& caster = object.AddComponent<BossSkillCaster>();
  caster.boss_ = &boss;
  caster.engine().StartTask(object.handle(), caster.BossSkillTaskIe());
  return &caster;
}

engine::Task BossSkillCaster::BossSkillTaskIe() {
  // 1. A first pause after the boss appears; its last moment shows where the first cast will
  // come.
  PatternClock pause(engine().time());
  co_await pause.After(kFirstPause - kWarningLead);
  // 2. Where in the stage's order the casting begins.
  castIndex = CommonDefine::RandomInt(0, 2);
  if (GameManager* gm = Gm(); gm && gm->zhanDouBaseDatas) castOrder = CastOrderOf(*gm->zhanDouBaseDatas);
  ShowWarning(castOrder[castIndex % 3]);
  co_await pause.After(kWarningLead);

  while (true) {
    // 3. Only a boss the player can see casts.
    while (!boss_->isBecameVisible) co_await engine::NextFrame();
    // 4. The next pattern of the order.
    HideWarning();
    StartPattern(castOrder[castIndex % 3]);
    // 5. It runs to its end.
    while (bossSkillIe) co_await engine::NextFrame();
    // 6. A rest, the next pattern's marker in its last moment, and one frame.
    PatternClock rest(engine().time());
    co_await rest.After(kRest - kWarningLead);
    ++castIndex;
    ShowWarning(castOrder[castIndex % 3]);
    co_await rest.After(kWarningLead);
    co_await engine::NextFrame();
  }
}

void BossSkillCaster::StartPattern(int pattern) {
  // Bullets of earlier casts that are gone leave the list, so it holds what lives.
  std::erase_if(boss_->bossSkillGoList, [this](engine::Handle h) { return !scene().Get(h); });
  runningPattern = pattern;
  switch (pattern) {
    case kSpiralVolley: bossSkillIe = engine().StartTask(owner(), BossSkill1()); break;
    case kSpinningRings: bossSkillIe = engine().StartTask(owner(), BossSkill2()); break;
    case kRotatingCross: bossSkillIe = engine().StartTask(owner(), BossSkill3()); break;
    default: bossSkillIe = {}; break;
  }
  if (!bossSkillIe) runningPattern = 0;
}

// [SECTION] The patterns

engine::Task BossSkillCaster::BossSkill1() {
  const std::int64_t damage = Damage(kSpiralVolley);
  const std::vector<engine::Sprite> frames = battle::LoadArtSequence("BossBullets/shard_");
  GameManager* gm = Gm();
  const engine::Handle arena = gm ? gm->owner() : engine::Handle{};
  PatternClock clock(engine().time());
  for (int wave = 0; wave < kVolleyWaves; ++wave) {
    // A wave: bullets one after another around the full circle, from wherever the boss is
    // when each leaves.
    for (int i = 0; i < kVolleyBullets; ++i) {
      const float direction = kVolleyStepDegrees * static_cast<float>(i);
      PreBossSkillItem& bullet =
          CreateBullet(arena, gameObject().position(), direction, damage, frames, kShardFramesPerSecond, kShardRadius);
      bullet.StartMove(battle::DirectionOf(direction));
      co_await clock.After(kVolleyBulletGap);
    }
    co_await clock.After(kVolleyWavePause);
  }
  co_await clock.After(kVolleyTail);
  bossSkillIe = {};
  runningPattern = 0;
}

engine::Task BossSkillCaster::BossSkill2() {
  // Four rings close around the boss: the way out is to keep away from it.
  std::vector<Placement> placements;
  for (int ring = 0; ring < kRingCount; ++ring)
    for (int j = 0; j < kBulletsPerRing; ++j) {
      const float angle = kVolleyStepDegrees * static_cast<float>(j);
      const float radius = kRingFirstRadius + kRingGap * static_cast<float>(ring);
      placements.push_back({battle::DirectionOf(angle) * radius, angle});
    }
  co_await SpinPivot("BossSkill2", std::move(placements), kRingDegreesPerSecond, Damage(kSpinningRings));
  bossSkillIe = {};
  runningPattern = 0;
}

engine::Task BossSkillCaster::BossSkill3() {
  // Four long arms sweep the screen; only close to the boss is there room under them.
  std::vector<Placement> placements;
  for (const float angle : {0.0f, 90.0f, 180.0f, 270.0f})
    for (int i = 0; i < kCrossBulletsPerArm; ++i) {
      const float distance = kCrossFirstDistance + kCrossGap * static_cast<float>(i);
      placements.push_back({battle::DirectionOf(angle) * distance, angle});
    }
  co_await SpinPivot("BossSkill3", std::move(placements), kCrossDegreesPerSecond, Damage(kRotatingCross));
  bossSkillIe = {};
  runningPattern = 0;
}

engine::Task BossSkillCaster::SpinPivot(const char* pivotName, std::vector<Placement> placements,
                                        float degreesPerSecond, std::int64_t damage) {
  engine::GameObject& pivot = scene().Create(pivotName, owner());
  const engine::Handle pivotHandle = pivot.handle();
  const std::vector<engine::Sprite> frames = battle::LoadArtSequence("BossBullets/orb_");
  for (const Placement& p : placements)
    CreateBullet(pivotHandle, p.at, p.facing, damage, frames, kOrbFramesPerSecond, kOrbRadius);

  double turned = 0;
  const double start = engine().time().time;
  while (engine().time().time - start < kPivotSeconds) {
    co_await engine::NextFrame();
    engine::GameObject* spinning = scene().Get(pivotHandle);
    if (!spinning) break;
    turned += static_cast<double>(degreesPerSecond) * engine().time().deltaTime;
    spinning->SetLocalRotation(static_cast<float>(std::fmod(turned, 360.0)));
  }
  // The pivot takes its bullets with it.
  scene().Destroy(pivotHandle);
}

PreBossSkillItem& BossSkillCaster::CreateBullet(engine::Handle parent, engine::Vec2 localAt, float facing,
                                                std::int64_t damage, const std::vector<engine::Sprite>& frames,
                                                float framesPerSecond, float radius) {
  engine::GameObject& o = scene().Create("PreBossSkillItem", parent);
  o.SetLocalPosition(localAt);
  o.SetLocalRotation(facing);
  auto& sr = o.AddComponent<engine::SpriteRenderer>();
  sr.orderInLayer = kBulletOrder;
  if (!frames.empty()) {
    sr.sprite = frames.front();
    if (frames.size() > 1) {
      auto& animator = o.AddComponent<engine::SpriteAnimator>();
      animator.framesPerSecond = framesPerSecond;
      animator.loop = true;
      animator.SetFrames(frames);
    }
  }
  o.AddComponent<engine::CircleTrigger>(radius, battle::kBossBulletLayer);
  auto& item = o.AddComponent<PreBossSkillItem>();
  item.skillAttack = damage;
  boss_->bossSkillGoList.push_back(o.handle());
  return item;
}

// [SECTION] The floor marker of the coming cast

void BossSkillCaster::ShowWarning(int pattern) {
  HideWarning();
  const engine::Sprite picture = battle::LoadArtSprite("BossBullets/warning");
  engine::GameObject& warning = scene().Create("BossSkillWarning", owner());
  warningObject = warning.handle();
  auto marker = [&](engine::Vec2 at, float radius) {
    engine::GameObject& m = scene().Create("Marker", warningObject);
    m.SetLocalPosition(at);
    m.SetLocalScale({radius / kWarningPictureRadius, radius / kWarningPictureRadius});
    auto& sr = m.AddComponent<engine::SpriteRenderer>();
    sr.sprite = picture;
    sr.orderInLayer = kWarningOrder;
  };
  switch (pattern) {
    case kSpiralVolley:
      // The volley leaves from the boss itself.
      marker({}, kRingFirstRadius);
      break;
    case kSpinningRings:
      marker({}, kRingFirstRadius + kRingGap * (kRingCount - 1) + kOrbRadius * 2);
      break;
    case kRotatingCross:
      // Spots along each arm, from its first bullet to its last.
      for (const float angle : {0.0f, 90.0f, 180.0f, 270.0f})
        for (int k = 0; k < kCrossMarkersPerArm; ++k) {
          const float last = kCrossFirstDistance + kCrossGap * (kCrossBulletsPerArm - 1);
          const float distance =
              kCrossFirstDistance + (last - kCrossFirstDistance) * static_cast<float>(k) / (kCrossMarkersPerArm - 1);
          marker(battle::DirectionOf(angle) * distance, kCrossMarkerRadius);
        }
      break;
    default: break;
  }
  engine().StartTask(warningObject, PulseIe(warningObject));
}

void BossSkillCaster::HideWarning() {
  scene().Destroy(warningObject);
  warningObject = {};
}

engine::Task BossSkillCaster::PulseIe(engine::Handle marker) {
  const double start = engine().time().time;
  while (engine::GameObject* warning = scene().Get(marker)) {
    const double phase = (engine().time().time - start) * kWarningPulsesPerSecond;
    const float wave = 0.5f - 0.5f * static_cast<float>(std::cos(phase * 2 * 3.14159265358979));
    const float alpha = kWarningMinAlpha + (kWarningMaxAlpha - kWarningMinAlpha) * wave;
    for (engine::Handle child : warning->children())
      if (engine::GameObject* m = scene().Get(child))
        if (auto* sr = m->GetComponent<engine::SpriteRenderer>())
          sr->tint.a = static_cast<std::uint8_t>(std::lround(alpha * 255));
    co_await engine::NextFrame();
  }
}
