// The skills at run time: the launch task that fires a skill's volleys while a round runs, and
// the making of one projectile (its object, picture, trigger and class).
#include <array>
#include <cstdint>
#include <string>

#include "battle/BattleWorld.h"
#include "battle/GameManager.h"
#include "battle/MapController.h"
#include "battle/PlayerController.h"
#include "battle/PreSkillBaseItem.h"
#include "battle/SkillBase.h"
#include "battle/skills/SkillCatalogue.h"
#include "core/GameTables.h"
#include "engine/core/Engine.h"
#include "engine/render/Sprite.h"

// [SECTION] Looks

namespace {

constexpr int kSkillCount = 20;

// How one skill's projectile looks: its picture sequence "PreSkillItems/<id>/<k>", the rate it
// plays at, where the picture sits on the object, which axis points along the flight, and the
// radius of its trigger (the picture's body, in world units at the art's 200 pixels per unit).
struct SkillLook {
  float framesPerSecond;  // 0: a single picture
  bool loop;
  engine::Vec2 pivot;
  enSkillFaceAxis face;
  float triggerRadius;
  bool underHero;  // the aura lies on the ground beneath the hero
};

// Pictures drawn along +x use half their length plus half their width, averaged, so the point
// and the shaft both touch; spinning pictures sweep a circle of half their length; pictures
// standing on a bottom pivot (strikes, hammer, glaive, trident) touch around that point.
constexpr std::array<SkillLook, kSkillCount> kLooks{{
    /* 0 Pulse Sigil         */ {10, true, {0.5f, 0.5f}, enSkillFaceAxis::None, 0.83f, true},
    /* 1 Flying Blades       */ {0, false, {0.5f, 0.5f}, enSkillFaceAxis::Right, 0.27f, false},
    /* 2 Repeating Crossbow  */ {0, false, {0.5f, 0.5f}, enSkillFaceAxis::Right, 0.21f, false},
    /* 3 Boomerang           */ {0, false, {0.5f, 0.5f}, enSkillFaceAxis::None, 0.28f, false},
    /* 4 Sun-Moon Wheel      */ {16, true, {0.5f, 0.5f}, enSkillFaceAxis::None, 0.67f, false},
    /* 5 Plum Blossom Needles*/ {0, false, {0.5f, 0.5f}, enSkillFaceAxis::Right, 0.19f, false},
    /* 6 Dragon Staff        */ {0, false, {0.5f, 0.5f}, enSkillFaceAxis::None, 0.5f, false},
    /* 7 Skybreaker          */ {14, true, {0.5f, 0.5f}, enSkillFaceAxis::Right, 0.34f, false},
    /* 8 Gale Blade          */ {14, true, {0.5f, 0.5f}, enSkillFaceAxis::Up, 0.43f, false},
    /* 9 Firebomb            */ {12, true, {0.5f, 0.5f}, enSkillFaceAxis::None, 0.31f, false},
    /* 10 Darts              */ {0, false, {0.5f, 0.5f}, enSkillFaceAxis::Right, 0.16f, false},
    /* 11 Kickball           */ {14, true, {0.5f, 0.5f}, enSkillFaceAxis::Right, 0.23f, false},
    /* 12 Falling Thunder    */ {20, false, {0.5f, 0.19f}, enSkillFaceAxis::None, 0.62f, false},
    /* 13 Quake Hammer       */ {0, false, {0.5f, 0.07f}, enSkillFaceAxis::None, 0.58f, false},
    /* 14 Chain Lightning    */ {20, true, {0.5f, 0.5f}, enSkillFaceAxis::None, 0.52f, false},
    /* 15 Crescent Glaive    */ {0, false, {0.5f, 0.04f}, enSkillFaceAxis::None, 0.68f, false},
    /* 16 Frost Flute        */ {0, false, {0.5f, 0.5f}, enSkillFaceAxis::None, 0.35f, false},
    /* 17 Trident            */ {0, false, {0.5f, 0.03f}, enSkillFaceAxis::None, 0.22f, false},
    /* 18 Whirling Axes      */ {24, true, {0.5f, 0.5f}, enSkillFaceAxis::Up, 0.37f, false},
    /* 19 Meteor Hammer      */ {0, false, {0.5f, 0.5f}, enSkillFaceAxis::Right, 0.29f, false},
}};

// Projectiles fly over the monsters; the aura lies under the hero.
constexpr std::int16_t kProjectileOrder = 30;
constexpr std::int16_t kUnderHeroOrder = -10;

const SkillLook& LookOf(int skillId) {
  static constexpr SkillLook kFallback{0, false, {0.5f, 0.5f}, enSkillFaceAxis::None, 0.25f, false};
  return skillId >= 0 && skillId < kSkillCount ? kLooks[static_cast<std::size_t>(skillId)] : kFallback;
}


}  // namespace

SkillItemMaker SkillItemClassFor(int skillId) {
  if (SkillItemMaker m = SkillClassOfFirstHalf(skillId)) return m;
  if (SkillItemMaker m = SkillClassOfSecondHalf(skillId)) return m;
  return &MakeSkillItem<PreSkillBaseItem>;
}

PreSkillBaseItem* CreateSkillItem(SkillBase& skill, int index, int count) {
  (void)index;
  (void)count;
  GameManager* gm = GameManager::gameManagerInsta;
  if (!gm) return nullptr;
  engine::Scene& scene = gm->scene();
  const std::string id = std::to_string(skill.skillId);
  engine::GameObject& go = scene.Create("PreSkillItem" + id, gm->gameObject().handle());
  go.SetPosition(gm->playerController ? gm->playerController->HeroPosition() : gm->gameObject().position());

  const SkillLook& look = LookOf(skill.skillId);
  auto& sr = go.AddComponent<engine::SpriteRenderer>();
  sr.pivot = look.pivot;
  sr.orderInLayer = look.underHero ? kUnderHeroOrder : kProjectileOrder;
  const std::string prefix = "PreSkillItems/" + id + "/";
  if (look.framesPerSecond > 0) {
    auto& animator = go.AddComponent<engine::SpriteAnimator>();
    animator.framesPerSecond = look.framesPerSecond;
    animator.loop = look.loop;
    animator.SetFrames(battle::LoadArtSequence(prefix));
  } else {
    sr.sprite = battle::LoadArtSprite(prefix + "0");
  }
  go.AddComponent<engine::CircleTrigger>(look.triggerRadius, battle::kSkillLayer);

  PreSkillBaseItem& item = SkillItemClassFor(skill.skillId)(go);
  item.skillBase = &skill;
  item.faceAxis = look.face;
  return &item;
}

// [SECTION] The launch task

class SkillRuntime {
 public:
  static engine::TaskId& LaunchTask(SkillBase& skill) { return skill.launchTask_; }
  static const engine::TaskId& LaunchTask(const SkillBase& skill) { return skill.launchTask_; }
  static engine::Task LaunchIe(SkillBase& skill, GameManager& gm);
  static constexpr engine::TaskId kStarting{~std::uint64_t{0}};

 private:
  // Another live projectile of the skill already homes on the monster `item` picked.
  static bool TargetTakenByAnother(const SkillBase& skill, const PreSkillBaseItem& item);
};

bool SkillRuntime::TargetTakenByAnother(const SkillBase& skill, const PreSkillBaseItem& item) {
  const engine::Scene& scene = item.scene();
  if (!PreSkillBaseItem::MonsterOf(scene, item.lockTarget)) return false;
  for (engine::Handle h : skill.skillItemList) {
    if (h == item.owner()) continue;
    const engine::GameObject* o = scene.Get(h);
    const PreSkillBaseItem* other = o ? o->GetComponent<PreSkillBaseItem>() : nullptr;
    if (other && other->lockTarget == item.lockTarget) return true;
  }
  return false;
}

engine::Task SkillRuntime::LaunchIe(SkillBase& skill, GameManager& gm) {
  const SkillData& data = skill.GetSkillData();
  const enSkillMoveType moveType = data.skillMoveType;
  // Skills that fly at monsters wait until there is one to see; the aura and the orbit fire
  // at once.
  if (moveType != enSkillMoveType::FollowPlayer && moveType != enSkillMoveType::RotatePlayer)
    while (!(gm.mapController && gm.mapController->AnyMonsterVisible())) co_await engine::EndOfFrame();

  // The level row is read once: a level bought mid-round shows from the next round.
  const SkillLevelData& row = skill.GetSkillLevelData();
  const int count = row.launchCount();
  const float space = row.skillSpace();
  const float moveSpeed = row.moveSpeed;
  const bool aimed = moveType == enSkillMoveType::MoveByTarget || moveType == enSkillMoveType::MoveToTarget;

  while (true) {
    for (int i = 0; i < count; ++i) {
      PreSkillBaseItem* item = CreateSkillItem(skill, i, count);
      if (!item) continue;
      const engine::Handle h = item->owner();
      // On the list before SetData, so a projectile that finds nothing to hit takes itself off.
      skill.skillItemList.push_back(h);
      item->SetData(skill, i, count);
      // Its hit may have ended the round, which stopped this skill.
      if (!skill.launchTask_) co_return;
      if (!aimed || !gm.scene().Get(h) || !TargetTakenByAnother(skill, *item)) continue;
      // Projectiles aimed at the same monster leave 0.1 s apart rather than as one.
      item->skillMoveSpeed = 0;
      co_await engine::Seconds(0.1);
      if (gm.scene().Get(h)) item->skillMoveSpeed = moveSpeed;
    }
    if (space <= 0) co_return;  // one volley per round
    co_await engine::Seconds(space);
  }
}

// [SECTION] SkillBase's runtime

void SkillBase::StartSkill() {
  GameManager* gm = GameManager::gameManagerInsta;
  if (!gm) return;
  if (launchTask_) gm->engine().StopTask(launchTask_);
  // The task's first volley runs inside StartTask, before its id is known: a stop from inside
  // that volley (the hit that ends the round) clears this mark, which the task checks.
  launchTask_ = SkillRuntime::kStarting;
  // On the game manager, so the volleys go on whatever happens to the projectiles.
  launchTask_ = gm->engine().StartTask(gm->gameObject().handle(), SkillRuntime::LaunchIe(*this, *gm));
}

void SkillBase::StopSkill() {
  GameManager* gm = GameManager::gameManagerInsta;
  if (!gm) {
    launchTask_ = {};
    skillItemList.clear();
    return;
  }
  if (launchTask_) gm->engine().StopTask(launchTask_);
  launchTask_ = {};
  engine::Scene& scene = gm->scene();
  // DestroySkill takes each off the list; walk a copy.
  const std::vector<engine::Handle> items = skillItemList;
  for (engine::Handle h : items)
    if (engine::GameObject* o = scene.Get(h))
      if (auto* item = o->GetComponent<PreSkillBaseItem>()) item->DestroySkill();
  skillItemList.clear();
}

bool SkillBase::IsRunning() const {
  GameManager* gm = GameManager::gameManagerInsta;
  const engine::TaskId id = SkillRuntime::LaunchTask(*this);
  return gm && id && gm->engine().tasks().IsRunning(id);
}
