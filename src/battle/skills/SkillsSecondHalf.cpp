#include "battle/skills/SkillsSecondHalf.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "battle/BattleWorld.h"
#include "battle/PreMonsterItem.h"
#include "battle/SkillBase.h"
#include "battle/SoundController.h"
#include "battle/skills/SkillCatalogue.h"
#include "battle/skills/SkillParts.h"
#include "core/GameDatas.h"
#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Sprite.h"

namespace {

using skillparts::MakePicture;
using skillparts::PlaySkillSound;

// Drawing orders around the arena's: floor 1, monsters 10 to 13, hero 20, projectiles 30.
constexpr std::int16_t kRippleOrder = 9;       // water on the ground, under the monsters
constexpr std::int16_t kGroundBurstOrder = 29;  // under the bolt, over the monsters it struck
constexpr std::int16_t kEffectOrder = 31;       // over the projectile that made it

constexpr float kTargetSearchRadius = 10;

engine::LayerMask MonsterMask() { return engine::LayerBit(GameDatas::MonsterObjectLayer); }

// A one-shot effect at world position `at`, under the game manager (so it outlives the
// projectile that made it by the few frames it plays), `side` units across (0: the art's size).
void PlayEffect(engine::Scene& scene, engine::Handle parent, const char* framesPrefix, float framesPerSecond,
                engine::Vec2 at, float side, std::int16_t orderInLayer) {
  std::vector<engine::Sprite> frames = battle::LoadArtSequence(framesPrefix);
  if (frames.empty()) return;
  engine::GameObject& go = MakePicture(scene, parent, "SkillEffect", std::move(frames), framesPerSecond, false,
                                       orderInLayer);
  go.SetPosition(at);
  auto* sr = go.GetComponent<engine::SpriteRenderer>();
  const engine::Vec2 art = sr->DrawSize();
  if (side > 0 && art.x > 0) sr->size = art * (side / art.x);
  if (auto* animator = go.GetComponent<engine::SpriteAnimator>())
    animator->endAction = engine::SpriteAnimator::EndAction::Destroy;
  else
    scene.Destroy(go.handle());  // a single picture is no effect to play
}

// The angle between two directions in degrees, 0..180.
float AngleBetween(engine::Vec2 a, engine::Vec2 b) {
  float diff = std::fabs(battle::AngleOf(a) - battle::AngleOf(b));
  if (diff > 180) diff = 360 - diff;
  return diff;
}

void Stun(engine::Scene& scene, engine::Handle monster, float seconds) {
  if (PreMonsterItem* m = PreSkillBaseItem::MonsterOf(scene, monster)) m->SetDecelerateRate(1, seconds);
}

// Takes every entry of `self` off the list of the monster it locked.
void UnlockFrom(engine::Scene& scene, engine::Handle monster, engine::Handle self) {
  if (PreMonsterItem* m = PreSkillBaseItem::MonsterOf(scene, monster)) std::erase(m->beLockedSkillBaseItemList, self);
}

}  // namespace

// [SECTION] 10, 11, 18, 19: pictures that face their flight

void Skill10_PreFeiBiaoItem::Start() {
  if (!skillBase || IsDestroyed()) return;
  FaceDirection(direction);
  PlaySkillSound(enSoundType::FeiJian);
}

void Skill11_PreZuQiuItem::Start() {
  if (!skillBase || IsDestroyed()) return;
  FaceDirection(direction);
  PlaySkillSound(enSoundType::FeiJian);
}

void Skill18_PreXuanZhuanFuItem::Start() {
  if (!skillBase || IsDestroyed()) return;
  // The axe is drawn flying towards its picture's up.
  faceAxis = enSkillFaceAxis::Up;
  FaceDirection(direction);
}

void Skill19_PreLiuXingChuiItem::Start() {
  if (!skillBase || IsDestroyed()) return;
  // On its orbit pivot, so the ball stays pointing away from the hero as the pivot turns.
  faceAxis = enSkillFaceAxis::Right;
  FaceDirection(direction);
}

// [SECTION] 12: the falling thunder

void Skill12_PreLuoLeiItem::Start() {
  if (!skillBase || IsDestroyed()) return;
  PlaySkillSound(enSoundType::LeiJi);
}

bool Skill12_PreLuoLeiItem::DoAttackMonster(PreMonsterItem& monsterItem, bool isDestroySkillGo) {
  (void)isDestroySkillGo;  // the bolt goes when the stun ends, whatever the hit did
  if (IsDestroyed() || !skillBase) return false;
  if (struck_) return true;
  struck_ = true;
  const engine::Handle monster = monsterItem.owner();
  const engine::Vec2 at = monsterItem.gameObject().position();
  PreSkillBaseItem::DoAttackMonster(monsterItem, false);
  // The hit may have ended the round, which takes every projectile away.
  if (IsDestroyed()) return true;
  Stun(scene(), monster, kStunSeconds);
  ShowStrike(at);
  engine().StartTask(owner(), DestroyLaterIe());
  return true;
}

void Skill12_PreLuoLeiItem::ShowStrike(engine::Vec2 at) {
  (void)at;  // the bolt stands on its monster: the burst goes under the bolt
  PlayEffect(scene(), gameObject().parent(), "PreSkillItems/12/fx_", 16, gameObject().position(),
             kBurstSizePerRadius * level.attackRadius, kGroundBurstOrder);
}

engine::Task Skill12_PreLuoLeiItem::DestroyLaterIe() {
  co_await engine::Seconds(kDestroyDelay);
  DestroySkill();
}

// [SECTION] 16: the frost flute

void Skill16_PreXueDiZiItem::Start() {
  if (!skillBase || IsDestroyed()) return;
  engine().StartTask(owner(), SpinIe());
}

engine::Task Skill16_PreXueDiZiItem::SpinIe() {
  const engine::Time& time = engine().time();
  while (true) {
    co_await engine::NextFrame();
    engine::GameObject& self = gameObject();
    self.SetLocalRotation(std::fmod(self.local().rotation + kSpinSpeed * time.deltaTime, 360.0f));
  }
}

engine::Handle Skill16_PreXueDiZiItem::GetMinDistanceMonster(int sumIndex) {
  engine::PhysicsWorld* physics = engine::PhysicsWorld::Of(engine());
  if (!physics || !skillBase) return {};
  const engine::Scene& sc = scene();
  const engine::Vec2 at = gameObject().position();
  const engine::Vec2 dir = direction;
  const float sector = sumIndex > 0 ? 180.0f / static_cast<float>(sumIndex) : 360.0f;
  // The passes' state sits in one struct and the callback captures two pointers, so the query
  // allocates nothing (the flute searches at every launch, in crowds).
  struct Pass {
    engine::Vec2 at, dir;
    float sector;
    int skillId;
    int kind;  // 0 within the projectile's sector, 1 not yet targeted by this skill, 2 any
  } pass{at, dir, sector, skillBase->skillId, 0};
  const Pass* p = &pass;
  auto acceptBoss = [p, &sc](engine::Handle h) {
    const PreMonsterItem* m = MonsterOf(sc, h);
    if (!m || !m->isBecameVisible) return false;
    if (m->monsterType != enMonsterType::SmallBoss && m->monsterType != enMonsterType::BigBoss) return false;
    switch (p->kind) {
      case 0: return p->sector >= 360 || AngleBetween(sc.Get(h)->position() - p->at, p->dir) <= p->sector;
      case 1: return !m->IsBeLockedBySkill(p->skillId);
      default: return true;
    }
  };
  engine::Handle found;
  for (pass.kind = 0; pass.kind < 3 && found.IsNull(); ++pass.kind)
    found = physics->FindClosest(at, kTargetSearchRadius, MonsterMask(), acceptBoss);
  if (found.IsNull()) return PreSkillBaseItem::GetMinDistanceMonster(sumIndex);
  if (PreMonsterItem* m = MonsterOf(sc, found)) m->beLockedSkillBaseItemList.push_back(owner());
  return found;
}

bool Skill16_PreXueDiZiItem::DoAttackMonster(PreMonsterItem& monsterItem, bool isDestroySkillGo) {
  if (HasStruck() || IsDestroyed()) return Skill12_PreLuoLeiItem::DoAttackMonster(monsterItem, isDestroySkillGo);
  // The flute freezes with its monster rather than flying on past it for the rest of its time.
  StopMove();
  return Skill12_PreLuoLeiItem::DoAttackMonster(monsterItem, isDestroySkillGo);
}

void Skill16_PreXueDiZiItem::ShowStrike(engine::Vec2 at) {
  PlayEffect(scene(), gameObject().parent(), "PreSkillItems/16/fx_", 18, at, 0, kEffectOrder);
}

// [SECTION] 13 and 15: hammer strikes

void Skill13_PreZhenDiChuiItem::Awake() {
  // The hammer is the projectile's own picture, standing on the end of its handle; the trigger
  // is round, so turning the object changes nothing but the picture.
  chuiZiFlgTransfrom = owner();
  engine::GameObject& wave = MakePicture(scene(), owner(), "ChuiJiBo", battle::LoadArtSequence(WaveFrames()), 20,
                                         false, kEffectOrder);
  chuiJiBoSpriteRenderer = wave.GetComponent<engine::SpriteRenderer>();
  wave.SetActive(false);
}

float Skill13_PreZhenDiChuiItem::HammerAngle() const {
  const engine::GameObject* hammer = scene().Get(chuiZiFlgTransfrom);
  return hammer ? hammer->local().rotation : 0;
}

void Skill13_PreZhenDiChuiItem::SetHammerAngle(float degrees) {
  if (engine::GameObject* hammer = scene().Get(chuiZiFlgTransfrom)) hammer->SetLocalRotation(degrees);
  // The wave hangs under the hammer's object but lies flat on the ground.
  if (chuiJiBoSpriteRenderer) chuiJiBoSpriteRenderer->gameObject().SetLocalRotation(-degrees);
}

void Skill13_PreZhenDiChuiItem::ShowWave() {
  if (!chuiJiBoSpriteRenderer) return;
  const float side = kWaveSizePerRadius * level.attackRadius;
  chuiJiBoSpriteRenderer->size = {side, side};
  engine::GameObject& wave = chuiJiBoSpriteRenderer->gameObject();
  wave.SetActive(true);
  if (auto* animator = wave.GetComponent<engine::SpriteAnimator>()) animator->Play();
  // A newer wave keeps its own time.
  if (hideWaveTask_) engine().StopTask(hideWaveTask_);
  hideWaveTask_ = engine().StartTask(owner(), HideWaveIe(kWaveSeconds + delayDestory));
}

void Skill13_PreZhenDiChuiItem::HideWave() {
  if (chuiJiBoSpriteRenderer) chuiJiBoSpriteRenderer->gameObject().SetActive(false);
}

engine::Task Skill13_PreZhenDiChuiItem::HideWaveIe(double delay) {
  co_await engine::Seconds(delay);
  hideWaveTask_ = {};
  HideWave();
}

bool Skill13_PreZhenDiChuiItem::DoAttackMonster(PreMonsterItem& monsterItem, bool isDestroySkillGo) {
  (void)monsterItem;  // the strikes find their monsters themselves
  (void)isDestroySkillGo;
  if (IsDestroyed() || !skillBase) return false;
  if (striking_) return true;
  striking_ = true;
  engine().StartTask(owner(), StrikeIe());
  return true;
}

engine::Task Skill13_PreZhenDiChuiItem::StrikeIe() {
  HideWave();
  engine::PhysicsWorld* physics = engine::PhysicsWorld::Of(engine());
  const engine::Time& time = engine().time();
  while (true) {
    // Strike: whoever is within reach as the hammer rises is held there and takes the blow.
    PlaySkillSound(soundType);
    struck_.clear();
    if (physics) physics->OverlapCircle(gameObject().position(), level.attackRadius, MonsterMask(), struck_);
    std::erase_if(struck_, [this](engine::Handle h) { return !MonsterOf(scene(), h); });
    for (engine::Handle h : struck_) Stun(scene(), h, kStunSeconds);

    float angle = 0;
    SetHammerAngle(angle);
    while (angle < kSwingAngle) {
      co_await engine::NextFrame();
      angle = std::min(kSwingAngle, angle + kSwingSpeed * time.deltaTime);
      SetHammerAngle(angle);
    }

    ShowWave();
    co_await engine::Seconds(kCrushDelay);
    // Walk a copy: a blow that ends the round takes this projectile (and its list) away.
    const std::vector<engine::Handle> crushed = struck_;
    for (engine::Handle h : crushed) {
      PreMonsterItem* m = MonsterOf(scene(), h);
      if (!m) continue;  // died since the swing began
      m->DoBeAttack(skillBase->GetDamage());
      if (IsDestroyed()) co_return;
    }

    co_await engine::Seconds(kStrikeRest);
    ++attackCount;
    if (attackCount >= level.maxAttackCount) break;
  }
  co_await engine::Seconds(delayDestory);
  DestroySkill();
}

void Skill15_PreYanYueDaoItem::SetData(SkillBase& owner, int currentIndex, int sumIndex) {
  soundType = enSoundType::YanYueDao;
  delayDestory = 0;
  Skill13_PreZhenDiChuiItem::SetData(owner, currentIndex, sumIndex);
}

// [SECTION] 14: chain lightning

void Skill14_PreYuLeiItem::Awake() {
  engine::GameObject& arc = MakePicture(scene(), owner(), "LeiFlg", battle::LoadArtSequence("PreSkillItems/14/fx_"),
                                        20, true, kEffectOrder);
  leiFlgGo = arc.handle();
  arc.SetActive(false);
}

engine::SpriteRenderer* Skill14_PreYuLeiItem::OwnPicture() const {
  return gameObject().GetComponent<engine::SpriteRenderer>();
}

void Skill14_PreYuLeiItem::SetData(SkillBase& owner, int currentIndex, int sumIndex) {
  // The first link comes down from the hero, where the bolt is made.
  linkFrom_ = gameObject().position();
  PreSkillBaseItem::SetData(owner, currentIndex, sumIndex);
}

bool Skill14_PreYuLeiItem::DoAttackMonster(PreMonsterItem& monsterItem, bool isDestroySkillGo) {
  (void)isDestroySkillGo;  // the chain decides when the bolt goes
  if (IsDestroyed() || !skillBase) return false;
  if (chaining_) return true;
  chaining_ = true;
  engine().StartTask(owner(), ChainIe(monsterItem.owner()));
  return true;
}

void Skill14_PreYuLeiItem::ShowLightning(engine::Vec2 from, engine::Vec2 to) {
  if (engine::SpriteRenderer* own = OwnPicture()) own->tint.a = 255;
  engine::GameObject* arc = scene().Get(leiFlgGo);
  if (!arc) return;
  const engine::Vec2 span = to - from;
  const float length = span.Length();
  auto* sr = arc->GetComponent<engine::SpriteRenderer>();
  if (length < 1e-3f || !sr) {
    arc->SetActive(false);  // struck where it stands: no arc to draw
    return;
  }
  // The arc's picture is one unit between the middles of its left and right sides.
  const engine::Vec2 art = sr->sprite.WorldSize();
  sr->size = {length, art.y};
  arc->SetActive(true);
  arc->SetPosition((from + to) * 0.5f);
  arc->SetLocalRotation(battle::AngleOf(span));
}

void Skill14_PreYuLeiItem::HideLightning() {
  if (engine::SpriteRenderer* own = OwnPicture()) own->tint.a = 0;
  if (engine::GameObject* arc = scene().Get(leiFlgGo)) arc->SetActive(false);
}

engine::Task Skill14_PreYuLeiItem::ChainIe(engine::Handle monster) {
  while (true) {
    PlaySkillSound(enSoundType::LeiJi);
    ShowLightning(linkFrom_, gameObject().position());
    ++links_;
    if (PreMonsterItem* m = MonsterOf(scene(), monster)) {
      PreSkillBaseItem::DoAttackMonster(*m, false);
      if (IsDestroyed()) co_return;  // the strike ended the round
      Stun(scene(), monster, kStunSeconds);
    }
    co_await engine::Seconds(kShowSeconds);
    HideLightning();
    co_await engine::Seconds(kGapSeconds);

    if (attackCount >= level.maxAttackCount) break;
    // The hit may have picked a next monster already; the jump chooses afresh, from here.
    UnlockFrom(scene(), lockTarget, owner());
    lockTarget = {};
    const engine::Handle next = GetMinDistanceMonster(0);
    engine::GameObject* target = scene().Get(next);
    if (!target) break;
    SetLockTarget(next);
    linkFrom_ = gameObject().position();
    gameObject().SetPosition(target->position());
    monster = next;
  }
  DestroySkill();
}

// [SECTION] 17: the trident

void Skill17_PreSanChaJiItem::Awake() {
  // The trident drops onto the spot, so it is drawn by a child that can start above it; the
  // projectile's own picture stays, transparent, for the screen to watch.
  engine::GameObject& root = scene().Create("SanChaJiRoot", owner());
  auto& sr = root.AddComponent<engine::SpriteRenderer>();
  if (engine::SpriteRenderer* own = gameObject().GetComponent<engine::SpriteRenderer>()) {
    sr.sprite = own->sprite;
    sr.pivot = own->pivot;
    sr.orderInLayer = own->orderInLayer;
    own->tint.a = 0;
  }
  root.SetLocalPosition({0, kDropHeight});
  root.SetActive(false);  // until it falls
  sanChaJiRoot = root.handle();
  preQuanGo = SkillRipple::MakeRingTemplate(*this, "PreSkillItems/17/ring", kRippleOrder);
}

void Skill17_PreSanChaJiItem::Start() {
  if (!skillBase || IsDestroyed()) return;
  PlaySkillSound(enSoundType::SanChaJi);
}

bool Skill17_PreSanChaJiItem::DoAttackMonster(PreMonsterItem& monsterItem, bool isDestroySkillGo) {
  (void)isDestroySkillGo;  // the damage ticks decide when it goes
  if (IsDestroyed() || !skillBase) return false;
  if (dropping_) return true;
  dropping_ = true;
  Stun(scene(), monsterItem.owner(), kStunSeconds);
  engine().StartTask(owner(), DropIe());
  return true;
}

engine::Task Skill17_PreSanChaJiItem::DropIe() {
  const engine::Time& time = engine().time();
  float height = kDropHeight;
  if (engine::GameObject* root = scene().Get(sanChaJiRoot)) {
    root->SetLocalPosition({0, height});
    root->SetActive(true);
  }
  while (height > 0) {
    co_await engine::NextFrame();
    height = std::max(0.0f, height - kDropSpeed * time.deltaTime);
    if (engine::GameObject* root = scene().Get(sanChaJiRoot)) root->SetLocalPosition({0, height});
  }
  landed_ = true;
  PlayEffect(scene(), gameObject().parent(), "PreSkillItems/17/fx_", 18, gameObject().position(), 0, kEffectOrder);
  SkillRipple::Start(*this, preQuanGo, quanGoList, kRingInterval);
  StartDotAttack();
}

// [SECTION] The catalogue's second half

SkillItemMaker SkillClassOfSecondHalf(int skillId) {
  switch (skillId) {
    case 10: return &MakeSkillItem<Skill10_PreFeiBiaoItem>;
    case 11: return &MakeSkillItem<Skill11_PreZuQiuItem>;
    case 12: return &MakeSkillItem<Skill12_PreLuoLeiItem>;
    case 13: return &MakeSkillItem<Skill13_PreZhenDiChuiItem>;
    case 14: return &MakeSkillItem<Skill14_PreYuLeiItem>;
    case 15: return &MakeSkillItem<Skill15_PreYanYueDaoItem>;
    case 16: return &MakeSkillItem<Skill16_PreXueDiZiItem>;
    case 17: return &MakeSkillItem<Skill17_PreSanChaJiItem>;
    case 18: return &MakeSkillItem<Skill18_PreXuanZhuanFuItem>;
    case 19: return &MakeSkillItem<Skill19_PreLiuXingChuiItem>;
    default: return nullptr;
  }
}
