#include "battle/PreSkillBaseItem.h"
#include "battle/MapController.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "battle/BattleWorld.h"
#include "battle/GameManager.h"
#include "battle/PlayerController.h"
#include "battle/PreMonsterItem.h"
#include "battle/SkillBase.h"
#include "battle/SoundController.h"
#include "core/GameDatas.h"
#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"

namespace {

constexpr float kTargetSearchRadius = 10;
constexpr float kHeroArrivalDistance = 0.01f;

engine::LayerMask MonsterMask() { return engine::LayerBit(GameDatas::MonsterObjectLayer); }

// d' = d - 2 (d . n) n, normalised.
engine::Vec2 Mirror(engine::Vec2 d, engine::Vec2 n) {
  return (d - n * (2 * engine::Vec2::Dot(d, n))).Normalized();
}

// The angle between two directions in degrees, 0..180.
float AngleBetween(engine::Vec2 a, engine::Vec2 b) {
  float diff = std::fabs(battle::AngleOf(a) - battle::AngleOf(b));
  if (diff > 180) diff = 360 - diff;
  return diff;
}

// Area hits walk a query's result while every hit may kill a monster, end the round and stop
// the skills; a nested query (another projectile's, from inside such a chain) must not reuse
// the list being walked. The lists are kept between calls, so a hit allocates nothing once
// they have grown.
class ScratchHandles {
 public:
  ScratchHandles() : list_(Take()) {}
  ~ScratchHandles() { --Depth(); }
  ScratchHandles(const ScratchHandles&) = delete;
  ScratchHandles& operator=(const ScratchHandles&) = delete;
  std::vector<engine::Handle>& get() { return list_; }

 private:
  // A deque: a deeper chain adds a list without moving the ones outer calls are walking.
  static std::deque<std::vector<engine::Handle>>& Pool() {
    static std::deque<std::vector<engine::Handle>> pool;
    return pool;
  }
  static std::size_t& Depth() {
    static std::size_t depth = 0;
    return depth;
  }
  static std::vector<engine::Handle>& Take() {
    auto& pool = Pool();
    if (Depth() == pool.size()) pool.emplace_back();
    return pool[Depth()++];
  }
  std::vector<engine::Handle>& list_;
};

void RemoveFirst(std::vector<engine::Handle>& list, engine::Handle h) {
  auto it = std::find(list.begin(), list.end(), h);
  if (it != list.end()) list.erase(it);
}

}  // namespace

// [SECTION] Data

const SkillLevelData& PreSkillBaseItem::LevelData() const { return skillBase->GetSkillLevelData(); }
const SkillData& PreSkillBaseItem::Data() const { return skillBase->GetSkillData(); }

PreMonsterItem* PreSkillBaseItem::MonsterOf(const engine::Scene& scene, engine::Handle h) {
  // The arena's own index first: a component search per candidate is most of a crowded
  // frame's targeting.
  if (GameManager* gm = GameManager::gameManagerInsta; gm && gm->mapController) {
    if (!scene.Get(h)) return nullptr;
    return gm->mapController->MonsterOf(h);
  }
  engine::GameObject* o = scene.Get(h);
  if (!o) return nullptr;
  if (auto* m = o->GetComponent<PreMonsterItem>()) return m;
  if (engine::GameObject* parent = scene.Get(o->parent())) return parent->GetComponent<PreMonsterItem>();
  return nullptr;
}

engine::Handle PreSkillBaseItem::HeroPicture() const {
  GameManager* gm = GameManager::gameManagerInsta;
  return gm && gm->playerController ? gm->playerController->playerImageTransfrom : engine::Handle{};
}

engine::Vec2 PreSkillBaseItem::HeroPosition() const {
  GameManager* gm = GameManager::gameManagerInsta;
  return gm && gm->playerController ? gm->playerController->HeroPosition() : engine::Vec2{};
}

bool PreSkillBaseItem::IsTouching(engine::Handle monster) const {
  return !monster.IsNull() && std::find(touchingMonsters.begin(), touchingMonsters.end(), monster) != touchingMonsters.end();
}

bool PreSkillBaseItem::IsFlying() const { return moveTask_ && engine().tasks().IsRunning(moveTask_); }
bool PreSkillBaseItem::IsDotAttacking() const { return dotTask_ && engine().tasks().IsRunning(dotTask_); }

void PreSkillBaseItem::FaceDirection(engine::Vec2 d) {
  if (faceAxis == enSkillFaceAxis::None || d.LengthSquared() == 0) return;
  const float angle = battle::AngleOf(d);
  gameObject().SetLocalRotation(faceAxis == enSkillFaceAxis::Right ? angle : angle - 90);
}

// [SECTION] Start

void PreSkillBaseItem::SetData(SkillBase& owner, int currentIndex, int sumIndex) {
  skillBase = &owner;
  const SkillData& data = owner.GetSkillData();
  const SkillLevelData& row = owner.GetSkillLevelData();
  level.moveType = data.skillMoveType;
  level.attackType = data.skillAttackType;
  level.afterAttack = data.skillMoveAfterAttack;
  level.maxAttackCount = row.maxAttackCount();
  level.moveSpeed = row.moveSpeed;
  level.attackRadius = row.attackRadius();
  level.attackLengthOfTime = row.attackLengthOfTime();
  level.dotAttackSpace = row.dotAttackSpace();
  skillMoveSpeed = level.moveSpeed;
  StartMove(currentIndex, sumIndex);
}

void PreSkillBaseItem::StartMove(int currentIndex, int sumIndex) {
  // The volley's projectiles fan out evenly around the hero, the first straight to the right.
  const float a = sumIndex > 0 ? 360.0f / static_cast<float>(sumIndex) * static_cast<float>(currentIndex) : 0.0f;
  direction = battle::DirectionOf(a);
  FaceDirection(direction);

  const engine::Handle self = owner();
  switch (level.moveType) {
    case enSkillMoveType::FollowPlayer:
      engine().StartTask(self, FollowIe());
      if (level.attackType == enSkillAttackType::DotAttack) StartDotAttack();
      break;
    case enSkillMoveType::MoveByDirection:
      moveTask_ = engine().StartTask(self, MoveIe());
      break;
    case enSkillMoveType::MoveByTarget:
      SetLockTarget(GetMinDistanceMonster(sumIndex));
      moveTask_ = engine().StartTask(self, MoveIe());
      break;
    case enSkillMoveType::MoveToTarget: {
      const engine::Handle target = GetMinDistanceMonster(sumIndex);
      PreMonsterItem* monster = MonsterOf(scene(), target);
      if (!monster) {
        DestroySkill();
        return;
      }
      SetLockTarget(target);
      gameObject().SetPosition(scene().Get(target)->position());
      DoAttackMonster(*monster, true);
      break;
    }
    case enSkillMoveType::RotatePlayer:
      engine().StartTask(self, RotateIe());
      break;
  }
}

void PreSkillBaseItem::SetLockTarget(engine::Handle target) {
  lockTarget = target;
  if (engine::GameObject* t = scene().Get(target)) direction = (t->position() - gameObject().position()).Normalized();
}

// [SECTION] Target choice

engine::Handle PreSkillBaseItem::GetMinDistanceMonster(int sumIndex) {
  engine::PhysicsWorld* physics = engine::PhysicsWorld::Of(engine());
  if (!physics || !skillBase) return {};
  const engine::Vec2 at = gameObject().position();
  const engine::Scene& sc = scene();
  const float sector = sumIndex > 0 ? 180.0f / static_cast<float>(sumIndex) : 360.0f;
  const int skillId = skillBase->skillId;

  // Each pass keeps the capture to two words, so the query's callback never allocates.
  struct Pass {
    const PreSkillBaseItem* self;
    float sector;
    int skillId;
    int kind;  // 0 sector, 1 not yet targeted by this skill, 2 any
  } pass{this, sector, skillId, 0};
  const Pass* p = &pass;
  auto accept = [p, &sc](engine::Handle h) {
    const PreMonsterItem* m = MonsterOf(sc, h);
    if (!m || !m->isBecameVisible) return false;
    switch (p->kind) {
      case 0: {
        const engine::GameObject* o = sc.Get(h);
        return p->sector >= 360 || AngleBetween(o->position() - p->self->gameObject().position(), p->self->direction) <= p->sector;
      }
      case 1: return !m->IsBeLockedBySkill(p->skillId);
      default: return true;
    }
  };
  engine::Handle found;
  for (pass.kind = 0; pass.kind < 3 && found.IsNull(); ++pass.kind)
    found = physics->FindClosest(at, kTargetSearchRadius, MonsterMask(), accept);
  if (PreMonsterItem* m = MonsterOf(sc, found)) m->beLockedSkillBaseItemList.push_back(owner());
  return found;
}

// [SECTION] Movement

engine::Task PreSkillBaseItem::MoveIe() {
  // The game manager's curve is read in place each frame (a copy could allocate).
  static const EasingCurve kNoCurve;
  GameManager* gm = GameManager::gameManagerInsta;
  const EasingCurve& curve = gm ? gm->skillMoveCurve : kNoCurve;
  const engine::Time& time = engine().time();
  double t0 = -1;
  while (true) {
    co_await engine::EndOfFrame();
    if (t0 < 0) t0 = time.time;
    const float k = GameManager::EvaluateCurve(curve, static_cast<float>(time.time - t0));
    const float step = skillMoveSpeed * time.deltaTime * k;

    // A target that died mid-flight reads as none: the projectile flies on along its direction.
    if (!lockTarget.IsNull() && !scene().Get(lockTarget)) {
      lockTarget = {};
      FaceDirection(direction);
    }
    if (IsTouching(lockTarget))
      if (PreMonsterItem* m = MonsterOf(scene(), lockTarget)) {
        DoAttackMonster(*m, true);
        if (destroyed_ || !IsFlying()) co_return;
      }

    engine::GameObject& self = gameObject();
    const engine::Vec2 at = self.position();
    engine::GameObject* target = scene().Get(lockTarget);
    if (!target) {
      self.SetPosition(at + direction * step);
      continue;
    }
    const bool returning = lockTarget == HeroPicture();
    if (returning) direction = (target->position() - at).Normalized();
    const engine::Vec2 to = target->position() - at;
    const float distance = to.Length();
    if (distance <= step) {
      self.SetPosition(target->position());
    } else {
      self.SetPosition(at + to * (step / distance));
      if (!returning) FaceDirection(to);
    }
    if (direction.LengthSquared() == 0) {
      DestroySkill();
      co_return;
    }
    if (returning && (target->position() - self.position()).Length() < kHeroArrivalDistance) {
      DestroySkill();
      co_return;
    }
  }
}

engine::Task PreSkillBaseItem::FollowIe() {
  while (true) {
    co_await engine::EndOfFrame();
    gameObject().SetPosition(HeroPosition());
  }
}

engine::Task PreSkillBaseItem::RotateIe() {
  // The projectile hangs on a pivot at the hero picture's centre, so turning the pivot carries
  // it round the hero wherever the hero walks.
  const engine::Handle hero = HeroPicture();
  engine::GameObject& pivot = scene().Create("RotatePlayerIe", scene().Get(hero) ? hero : gameObject().parent());
  pivot.SetLocalPosition({});
  temporaryObjects.push_back(pivot.handle());
  const engine::Handle pivotHandle = pivot.handle();
  gameObject().SetParent(pivotHandle);
  gameObject().SetLocalPosition(direction * level.attackRadius);

  const engine::Time& time = engine().time();
  const double start = time.time;
  while (true) {
    co_await engine::NextFrame();
    engine::GameObject* p = scene().Get(pivotHandle);
    if (!p) co_return;  // the hero picture went, and the projectile with it
    p->SetLocalRotation(p->local().rotation + level.moveSpeed * time.deltaTime);
    if (level.attackLengthOfTime > 0 && time.time - start >= level.attackLengthOfTime) {
      DestroySkill();
      co_return;
    }
  }
}

void PreSkillBaseItem::StopMove() {
  if (moveTask_) engine().StopTask(moveTask_);
  moveTask_ = {};
}

// [SECTION] Contacts

void PreSkillBaseItem::OnTriggerEnter(const engine::TriggerContact& c) {
  if (destroyed_ || !skillBase) return;
  if (c.otherLayer == GameDatas::MonsterObjectLayer) {
    PreMonsterItem* monster = MonsterOf(scene(), c.other);
    if (!monster) return;
    if (!IsTouching(c.other)) touchingMonsters.push_back(c.other);
    DoAttackMonster(*monster, true);
    return;
  }
  if (c.otherLayer != GameDatas::WallObjectLayer) return;
  const enSkillMoveAfterAttack after = level.afterAttack;
  if ((after == enSkillMoveAfterAttack::AttackRebound || after == enSkillMoveAfterAttack::WallRebound) &&
      !scene().Get(lockTarget)) {
    // A wall counts as a hit; a limit of 0 is not "unlimited" here, so such a projectile goes at
    // its first wall.
    ++attackCount;
    if (attackCount >= level.maxAttackCount) {
      DestroySkill();
      return;
    }
    if (SoundController* sound = SoundController::Instance()) sound->PlaySound(enSoundType::MonsterBeAttack);
    direction = Mirror(direction, c.normal);
    FaceDirection(direction);
  } else if (after == enSkillMoveAfterAttack::ReturnPlayer) {
    SetLockTarget(HeroPicture());
  }
}

void PreSkillBaseItem::OnTriggerExit(const engine::TriggerContact& c) {
  if (c.other.IsNull()) {
    // A monster being destroyed leaves without a name: drop every entry that no longer lives.
    std::erase_if(touchingMonsters, [this](engine::Handle h) { return !scene().Get(h); });
    return;
  }
  if (c.otherLayer == GameDatas::MonsterObjectLayer) RemoveFirst(touchingMonsters, c.other);
}

void PreSkillBaseItem::OnBecameInvisible() { DestroySkill(); }

// [SECTION] Hits

bool PreSkillBaseItem::DoAttackMonster(PreMonsterItem& monsterItem, bool isDestroySkillGo) {
  if (destroyed_ || !skillBase) return false;
  const int max = level.maxAttackCount;
  if (max > 0 && attackCount >= max) return false;
  switch (level.attackType) {
    case enSkillAttackType::SingleMonster:
      if (!monsterItem.DoBeAttack(skillBase->GetDamage())) return false;
      break;
    case enSkillAttackType::MultMonster:
      DoSkillMultAttack();
      break;
    case enSkillAttackType::DotAttack:
      StartDotAttack();
      isDestroySkillGo = false;  // the damage ticks decide when it goes
      break;
  }
  // The hit may have ended the round, which destroys every projectile.
  if (destroyed_) return true;
  ++attackCount;

  engine::Handle next;
  if (max > 0 && attackCount >= max) {
    if (isDestroySkillGo) DestroySkill();
  } else {
    switch (level.afterAttack) {
      case enSkillMoveAfterAttack::AttackRebound:
        direction = Mirror(direction, (gameObject().position() - monsterItem.gameObject().position()).Normalized());
        FaceDirection(direction);
        break;
      case enSkillMoveAfterAttack::StopMove:
        StopMove();
        break;
      case enSkillMoveAfterAttack::MoveByTarget:
        next = GetMinDistanceMonster(0);
        break;
      default:
        break;
    }
  }
  // Flying home stays flying home.
  if (!lockTarget.IsNull() && lockTarget == HeroPicture()) return true;
  if (PreMonsterItem* target = MonsterOf(scene(), lockTarget)) RemoveFirst(target->beLockedSkillBaseItemList, owner());
  SetLockTarget(next);
  return true;
}

void PreSkillBaseItem::DoSkillMultAttack() {
  engine::PhysicsWorld* physics = engine::PhysicsWorld::Of(engine());
  if (!physics || !skillBase) return;
  ScratchHandles scratch;
  std::vector<engine::Handle>& hits = scratch.get();
  physics->OverlapCircle(gameObject().position(), level.attackRadius, MonsterMask(), hits);
  const int max = level.maxAttackCount;
  for (engine::Handle h : hits) {
    if (max > 0 && attackCount >= max) break;
    PreMonsterItem* m = MonsterOf(scene(), h);
    if (!m) continue;  // killed by an earlier hit of this same sweep
    if (m->DoBeAttack(skillBase->GetDamage())) ++attackCount;
    if (destroyed_) return;
  }
}

void PreSkillBaseItem::StartDotAttack() {
  if (IsDotAttacking()) return;
  dotTask_ = engine().StartTask(owner(), SkillDotAttackIe());
}

engine::Task PreSkillBaseItem::SkillDotAttackIe() {
  float elapsed = 0;
  while (true) {
    DoSkillMultAttack();
    if (destroyed_) co_return;
    co_await engine::Seconds(level.dotAttackSpace);
    elapsed += level.dotAttackSpace;
    const bool timeUp = level.attackLengthOfTime > 0 && elapsed >= level.attackLengthOfTime;
    const bool hitsUsed = level.maxAttackCount > 0 && attackCount >= level.maxAttackCount;
    if (timeUp || hitsUsed) {
      DestroySkill();
      co_return;
    }
  }
}

// [SECTION] Destruction

void PreSkillBaseItem::Unlink() {
  if (unlinked_) return;
  unlinked_ = true;
  if (skillBase) RemoveFirst(skillBase->skillItemList, owner());
  engine::Scene& sc = scene();
  if (PreMonsterItem* target = MonsterOf(sc, lockTarget)) std::erase(target->beLockedSkillBaseItemList, owner());
  for (engine::Handle h : temporaryObjects) sc.Destroy(h);
  temporaryObjects.clear();
}

void PreSkillBaseItem::DestroySkill() {
  if (destroyed_) return;
  destroyed_ = true;
  Unlink();
  scene().Destroy(owner());
}

void PreSkillBaseItem::OnDestroy() {
  // Destroyed along with something else (its pivot, the hero picture, the whole arena).
  destroyed_ = true;
  Unlink();
}
