#include "battle/skills/SkillsFirstHalf.h"

#include <algorithm>
#include <cmath>

#include "battle/BattleWorld.h"
#include "battle/PreMonsterItem.h"
#include "battle/SoundController.h"
#include "battle/skills/SkillCatalogue.h"
#include "battle/skills/SkillParts.h"
#include "core/GameDatas.h"
#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Triggers.h"
#include "engine/render/Sprite.h"

namespace {

using skillparts::MakePicture;
using skillparts::PlaySkillSound;

// Drawing orders around the arena's: the sigil lies at -10 under the hero (20) and the
// monsters (10 to 13); projectiles fly at 30.
constexpr std::int16_t kRippleOrder = -9;       // over the sigil it spreads from
constexpr std::int16_t kBurningGroundOrder = 5;  // on the ground, under the monsters it burns
constexpr std::int16_t kBlastOrder = 31;         // over everything the bomb flew over

// Turns `target` about z by *degreesPerSecond every frame (read each frame: the wheel changes
// its speed while it spins). The angle stays within one turn, so a long-lived spinner keeps its
// precision.
engine::Task SpinIe(engine::Scene& scene, engine::Handle target, const float* degreesPerSecond,
                    const engine::Time& time) {
  while (true) {
    co_await engine::NextFrame();
    engine::GameObject* o = scene.Get(target);
    if (!o) co_return;
    o->SetLocalRotation(std::fmod(o->local().rotation + *degreesPerSecond * time.deltaTime, 360.0f));
  }
}

engine::SpriteRenderer* PictureOf(const engine::Scene& scene, engine::Handle h) {
  engine::GameObject* o = scene.Get(h);
  return o ? o->GetComponent<engine::SpriteRenderer>() : nullptr;
}

std::uint8_t AlphaByte(float alpha) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(alpha, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

// [SECTION] The ripple of rings

engine::Handle SkillRipple::MakeRingTemplate(PreSkillBaseItem& item, std::string_view picturePath,
                                             std::int16_t orderInLayer) {
  engine::GameObject& go = MakePicture(item.scene(), item.owner(), "QuanGo", {battle::LoadArtSprite(picturePath)}, 0,
                                       false, orderInLayer);
  // Only copies are drawn.
  go.GetComponent<engine::SpriteRenderer>()->enabled = false;
  return go.handle();
}

namespace {

engine::Task SpawnRingsIe(PreSkillBaseItem& item, engine::Handle ringTemplate, std::vector<SkillRippleRing>& rings,
                          double interval) {
  while (true) {
    const engine::SpriteRenderer* pattern = PictureOf(item.scene(), ringTemplate);
    // Gone, or going at the frame's end: a ring made now would outlive it.
    if (!pattern || item.IsDestroyed() || item.gameObject().destroyed()) co_return;
    engine::GameObject& ring = item.scene().Create("Quan", item.owner());
    auto& sr = ring.AddComponent<engine::SpriteRenderer>();
    sr.sprite = pattern->sprite;
    sr.size = pattern->DrawSize();
    sr.pivot = pattern->pivot;
    sr.orderInLayer = pattern->orderInLayer;
    sr.tint = pattern->tint;
    sr.tint.a = 255;  // copies are opaque
    rings.push_back({ring.handle(), 1});
    co_await engine::Seconds(interval);
  }
}

engine::Task GrowRingsIe(PreSkillBaseItem& item, engine::Handle ringTemplate, std::vector<SkillRippleRing>& rings) {
  const engine::Time& time = item.engine().time();
  while (true) {
    co_await engine::NextFrame();
    const engine::SpriteRenderer* pattern = PictureOf(item.scene(), ringTemplate);
    if (!pattern) co_return;
    // Over a ring's two seconds of life it widens from the template's width to 2.2 x reach.
    const float growth =
        (SkillRipple::kFinalWidthPerRadius * item.level.attackRadius - pattern->DrawSize().x) / 2 * time.deltaTime;
    const float fade = SkillRipple::kFadePerSecond * time.deltaTime;
    bool anyFaded = false;
    for (SkillRippleRing& ring : rings) {
      ring.alpha -= fade;
      anyFaded = anyFaded || ring.alpha <= 0;
      if (engine::SpriteRenderer* sr = PictureOf(item.scene(), ring.go)) {
        sr->size = sr->size + engine::Vec2{growth, growth};
        sr->tint.a = AlphaByte(ring.alpha);
      }
    }
    if (anyFaded && !rings.empty()) {
      item.scene().Destroy(rings.front().go);
      rings.erase(rings.begin());
    }
  }
}

}  // namespace

void SkillRipple::Start(PreSkillBaseItem& item, engine::Handle ringTemplate, std::vector<SkillRippleRing>& rings,
                        double interval) {
  engine::SpriteRenderer* pattern = PictureOf(item.scene(), ringTemplate);
  if (!pattern) return;
  pattern->tint.a = 0;
  item.engine().StartTask(item.owner(), GrowRingsIe(item, ringTemplate, rings));
  item.engine().StartTask(item.owner(), SpawnRingsIe(item, ringTemplate, rings, interval));
}

// [SECTION] 0: the sigil

void Skill0_PreShangHaiZhenItem::Awake() {
  preQuanGo = SkillRipple::MakeRingTemplate(*this, "PreSkillItems/0/ring", kRippleOrder);
}

void Skill0_PreShangHaiZhenItem::Start() {
  if (!skillBase) return;
  SkillRipple::Start(*this, preQuanGo, quanGoList, kRingInterval);
}

// [SECTION] 1, 2, 5, 7: pictures that face their flight

void Skill1_PreFeiJianItem::Start() {
  if (!skillBase) return;
  FaceDirection(direction);
  PlaySkillSound(enSoundType::FeiJian);
}

void Skill2_PreZhuGeLianLuItem::Start() {
  if (!skillBase) return;
  FaceDirection(direction);
  PlaySkillSound(enSoundType::FeiJian);
}

void Skill5_PreMeiHuaZhenItem::Start() {
  if (!skillBase) return;
  FaceDirection(direction);
  PlaySkillSound(enSoundType::FeiJian);
}

void Skill7_PrePoTianItem::Start() {
  if (!skillBase) return;
  FaceDirection(direction);
  PlaySkillSound(enSoundType::PoTian);
}

// [SECTION] 3, 6: spinning pictures
// The spinning picture is the projectile's own: the screen's "left the view" reaches the
// components beside a picture, so the picture stays on the object that must hear it. Turning
// that object changes nothing else: its trigger is round and it flies in world space.

void Skill3_PreXuanZhuanBiaoItem::Awake() { xuanZhuanBiaoTransfrom = owner(); }

void Skill3_PreXuanZhuanBiaoItem::Start() {
  if (!skillBase) return;
  engine().StartTask(owner(), SpinIe(scene(), xuanZhuanBiaoTransfrom, &kSpinSpeed, engine().time()));
  PlaySkillSound(enSoundType::HuiXuanBiao);
}

void Skill6_PrePanLongGunItem::Awake() { xuanZhuanTransfrom = owner(); }

void Skill6_PrePanLongGunItem::Start() {
  if (!skillBase) return;
  engine().StartTask(owner(), SpinIe(scene(), xuanZhuanTransfrom, &kSpinSpeed, engine().time()));
  PlaySkillSound(enSoundType::PanLongGun);
}

// [SECTION] 4: the wheel

void Skill4_PreRiYueLunItem::Awake() { sr = gameObject().GetComponent<engine::SpriteRenderer>(); }

void Skill4_PreRiYueLunItem::Start() {
  if (!skillBase) return;
  const float side = 2.5f * level.attackRadius;
  if (sr) sr->size = {side, side};
  // The wheel touches what it can grind: a body wider than its reach would stop it short of a
  // monster that stands still, grinding nothing.
  if (auto* body = gameObject().GetComponent<engine::CircleTrigger>()) body->SetRadius(level.attackRadius);
  rotateSpeed = defaultRotateSpeed;
  engine().StartTask(owner(), SpinIe(scene(), owner(), &rotateSpeed, engine().time()));
  engine().StartTask(owner(), CheckMonsterIe());
  PlaySkillSound(enSoundType::FeiJian);
}

bool Skill4_PreRiYueLunItem::AnyMonsterInReach() {
  engine::PhysicsWorld* physics = engine::PhysicsWorld::Of(engine());
  if (!physics) return false;
  physics->OverlapCircle(gameObject().position(), level.attackRadius, engine::LayerBit(GameDatas::MonsterObjectLayer),
                         reach_);
  const engine::Scene& sc = scene();
  return std::any_of(reach_.begin(), reach_.end(), [&sc](engine::Handle h) { return MonsterOf(sc, h) != nullptr; });
}

engine::Task Skill4_PreRiYueLunItem::CheckMonsterIe() {
  while (true) {
    co_await engine::NextFrame();
    if (IsDestroyed()) co_return;
    if (AnyMonsterInReach()) {
      // It stays where it met them, for the rest of its life.
      StopMove();
      StartDotAttack();
      // The first tick may have ended the round, which takes every projectile away.
      if (IsDestroyed()) co_return;
      ChangeRotateSpeed(attackRotateSpeed, 0);
    } else if (IsDotAttacking()) {
      engine().StopTask(dotTask_);
      dotTask_ = {};
      ChangeRotateSpeed(defaultRotateSpeed, kSlowDownDelay);
    }
  }
}

void Skill4_PreRiYueLunItem::ChangeRotateSpeed(float speed, double delay) {
  if (speedTask_) engine().StopTask(speedTask_);
  speedTask_ = {};
  if (delay <= 0) {
    rotateSpeed = speed;
    return;
  }
  speedTask_ = engine().StartTask(owner(), ChangeRotateSpeedIe(speed, delay));
}

bool Skill4_PreRiYueLunItem::HasPendingSpeedChange() const {
  return speedTask_ && engine().tasks().IsRunning(speedTask_);
}

engine::Task Skill4_PreRiYueLunItem::ChangeRotateSpeedIe(float speed, double delay) {
  co_await engine::Seconds(delay);
  rotateSpeed = speed;
  speedTask_ = {};
}

// [SECTION] 8: the wind blade

void Skill8_PreZhuiFengItem::Start() {
  if (!skillBase) return;
  FaceDirection(direction);
  gameObject().SetLocalScale({level.attackRadius, level.attackRadius});
  PlaySkillSound(enSoundType::PoTian);
}

bool Skill8_PreZhuiFengItem::DoAttackMonster(PreMonsterItem& monsterItem, bool isDestroySkillGo) {
  // Where the blade is and how it flies before the hit: the hit may use it up.
  const engine::Transform2D blade = gameObject().world();
  const engine::Vec2 up = direction;
  const engine::Handle monster = monsterItem.owner();
  if (!PreSkillBaseItem::DoAttackMonster(monsterItem, isDestroySkillGo)) return false;
  if (!scene().Get(monster)) return true;  // the hit killed it

  const engine::Vec2 right = battle::DirectionOf(blade.rotation);
  const engine::Vec2 toMonster = monsterItem.gameObject().position() - blade.position;
  const bool onTheLeft = up.x * toMonster.y - up.y * toMonster.x > 0;
  monsterItem.DoPushAway(onTheLeft ? -right : right, std::fabs(blade.scale.x));
  return true;
}

// [SECTION] 9: the incendiary bomb

void Skill9_PreRanShaoDanItem::Awake() {
  spriteRenderer = gameObject().GetComponent<engine::SpriteRenderer>();
  engine::GameObject& ring = MakePicture(scene(), owner(), "RanShaoQuan", battle::LoadArtSequence("PreSkillItems/9/area_"),
                                         12, true, kBurningGroundOrder);
  ranShaoQuanSpriteRenderer = ring.GetComponent<engine::SpriteRenderer>();
  ring.SetActive(false);  // until the blast
}

void Skill9_PreRanShaoDanItem::Start() {
  if (!skillBase) return;
  PlaySkillSound(enSoundType::FeiJian);
}

void Skill9_PreRanShaoDanItem::ShowBlast() {
  if (spriteRenderer) spriteRenderer->tint.a = 0;
  PlaySkillSound(enSoundType::BaoZha);
  // The burst covers the ground it sets alight.
  engine::GameObject& blast =
      MakePicture(scene(), owner(), "BaoZha", battle::LoadArtSequence("PreSkillItems/9/fx_"), 18, false, kBlastOrder);
  if (auto* animator = blast.GetComponent<engine::SpriteAnimator>())
    animator->endAction = engine::SpriteAnimator::EndAction::Destroy;
  if (auto* blastSr = blast.GetComponent<engine::SpriteRenderer>()) {
    const float side = kBurningSizePerRadius * level.attackRadius;
    const engine::Vec2 art = blastSr->DrawSize();
    if (art.x > 0) blastSr->size = art * (side / art.x);
  }
}

engine::Task Skill9_PreRanShaoDanItem::SkillDotAttackIe() {
  ShowBlast();
  co_await engine::NextFrame();
  if (ranShaoQuanSpriteRenderer) {
    const float side = kBurningSizePerRadius * level.attackRadius;
    ranShaoQuanSpriteRenderer->size = {side, side};
    ranShaoQuanSpriteRenderer->gameObject().SetActive(true);
  }
  co_await PreSkillBaseItem::SkillDotAttackIe();
}

// [SECTION] The catalogue's first half

SkillItemMaker SkillClassOfFirstHalf(int skillId) {
  switch (skillId) {
    case 0: return &MakeSkillItem<Skill0_PreShangHaiZhenItem>;
    case 1: return &MakeSkillItem<Skill1_PreFeiJianItem>;
    case 2: return &MakeSkillItem<Skill2_PreZhuGeLianLuItem>;
    case 3: return &MakeSkillItem<Skill3_PreXuanZhuanBiaoItem>;
    case 4: return &MakeSkillItem<Skill4_PreRiYueLunItem>;
    case 5: return &MakeSkillItem<Skill5_PreMeiHuaZhenItem>;
    case 6: return &MakeSkillItem<Skill6_PrePanLongGunItem>;
    case 7: return &MakeSkillItem<Skill7_PrePoTianItem>;
    case 8: return &MakeSkillItem<Skill8_PreZhuiFengItem>;
    case 9: return &MakeSkillItem<Skill9_PreRanShaoDanItem>;
    default: return nullptr;
  }
}
