/*
 * Runs a monster from spawn to removal, using the battle data, map controller and HUD reached
 * through the GameManager singleton. SetData comes first, since it sets the kind, health, picture
 * and contact circle that the other methods read. DoChase then moves the monster step by step,
 * while tasks started on its object deal contact damage, time out slows and carry out pushes.
 * DoBeAttack takes health away and hands the final hit to DoDie, which pays out, takes the monster
 * off the map's list and then checks whether the round is over. OnDestroy clears up the bar,
 * bullets and list entry however the monster went.
 */
#include "battle/PreMonsterItem.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "battle/BattleWorld.h"
#include "battle/BossSkills.h"
#include "battle/GameManager.h"
#include "battle/MapController.h"
#include "battle/Pickups.h"
#include "battle/PlayerController.h"
#include "battle/PreSkillBaseItem.h"
#include "battle/SkillBase.h"
#include "battle/SoundController.h"
#include "battle/ZhanDouDatas.h"
#include "QuillCommonDll/ScrambleCodec.h"
#include "core/CommonDefine.h"
#include "core/GameDatas.h"
#include "engine/core/Engine.h"
#include "engine/render/Sprite.h"
#include "localization/Localization_Text.h"
#include "rules/Dialogs.h"
#include "screens/battle/GamePanel.h"
#include "screens/lobby/PromptPanel.h"

namespace {
// Closer than this the monster stands still, because turning the offset into a direction divides
// by the distance.
constexpr float kMinChaseDistance = 1e-5f;
constexpr float kSmallBossBaoZouTime = 45.0f;
constexpr float kBossFramesPerSecond = 6;
constexpr float kBossPromptSeconds = 2;
// A push covers its distance in a tenth of a second.
constexpr float kPushSeconds = 0.1f;
constexpr float kDeathPuffFramesPerSecond = 18;
constexpr float kHpAnchorGap = 0.15f;

GameManager* Gm() { return GameManager::gameManagerInsta; }

// Also requires the battle data, so a caller that got true may dereference both the manager and
// zhanDouBaseDatas.
bool InGame() {
  GameManager* gm = Gm();
  return gm && gm->gameStatus == enGameStatus::Game && gm->zhanDouBaseDatas;
}

// A share as the toast shows it: 0.16 -> "16" (no grouping, no trailing zeros).
std::string PercentText(double share) { return quill::FormatDouble(CommonDefine::RoundHalfEven(share * 100, 2)); }

// Replaces one occurrence at most; a text without the placeholder comes back unchanged.
std::string ReplaceFirst(std::string text, std::string_view what, const std::string& with) {
  if (auto at = text.find(what); at != std::string::npos) text.replace(at, what.size(), with);
  return text;
}

// Boss reward toasts stay 2 s; without the toast screen they go to the shared dialogs.
void ShowBossPrompt(const std::string& text, bool isError) {
  GameManager* gm = Gm();
  if (gm && gm->promptPanel)
    gm->promptPanel->ShowPanel(text, isError, kBossPromptSeconds);
  else
    Dialogs::ShowPrompt(text, isError);
}

void PlaySound(enSoundType type) {
  if (SoundController* sound = SoundController::Instance()) sound->PlaySound(type);
}

// The contact damage doubles every second; it stops growing where a 64-bit number ends.
std::int64_t SaturatingMultiply(std::int64_t a, std::int64_t b) {
  // Zero and negative factors skip the limit test, which divides by b and holds for positive
  // numbers only.
  if (a <= 0 || b <= 0) return a * b;
  // Dividing the limit finds the overflow before it happens; testing the product afterwards would
  // be too late, as signed overflow is undefined.
  if (a > std::numeric_limits<std::int64_t>::max() / b) return std::numeric_limits<std::int64_t>::max();
  return a * b;
}
}  // namespace

PreMonsterItem::Shape PreMonsterItem::ShapeOf(enMonsterType monsterType) {
  switch (monsterType) {
    case enMonsterType::SmallMonster: return {0.12f, {0, 0}};
    case enMonsterType::BigMonster: return {0.15f, {0.01f, 0}};
    case enMonsterType::SmallBoss: return {0.2f, {0.02f, -0.05f}};
    case enMonsterType::BigBoss: return {0.4f, {-0.1f, -0.05f}};
  }
  // Reached only by a value outside the four kinds, which gets the small monster's radius,
  // centred.
  return {0.12f, {}};
}

// [SECTION] Set-up

void PreMonsterItem::SetData(enMonsterType type, int index, int sumCount, int bigMonsterSpriteIndex) {
  monsterType = type;
  GameManager* gm = Gm();
  engine::GameObject& self = gameObject();

  // On a ring around the hero: evenly spaced by index, each at its own distance.
  const engine::Vec2 hero = gm && gm->playerController ? gm->playerController->HeroPosition() : engine::Vec2{};
  // With 8 monsters, index 2 stands at 360 / 8 * 2 = 90 degrees. A count of 0 would divide by
  // zero, so it gives angle 0.
  const float angle = sumCount > 0 ? 360.0f / static_cast<float>(sumCount) * static_cast<float>(index) : 0.0f;
  // Drawn in tenths of a unit: a roll of 73 puts the monster 7.3 units from the hero.
  const float radius = static_cast<float>(CommonDefine::RandomInt(50, 100)) / 10.0f;
  self.SetPosition(hero + battle::DirectionOf(angle) * radius);

  // Without battle data health stays 0, and DoBeAttack then refuses every hit.
  monsterHp = gm && gm->zhanDouBaseDatas ? gm->zhanDouBaseDatas->GetMonsterHp(type) : 0;

  if (!monsterSr) monsterSr = self.GetComponent<engine::SpriteRenderer>();
  if (!circleCollider) circleCollider = self.GetComponent<engine::CircleTrigger>();
  static const std::vector<engine::Sprite> kNoSprites;
  const std::vector<engine::Sprite>& sprites =
      gm && gm->mapController ? gm->mapController->MonsterSprites(type) : kNoSprites;

  if (monsterSr) {
    // With no pictures for this kind the renderer keeps the sprite it has.
    if (!sprites.empty()) {
      std::size_t k = 0;
      // The index wraps round the list: 5 with 3 pictures picks picture 2. A negative index, or
      // another kind of monster, takes the first.
      if (type == enMonsterType::BigMonster && bigMonsterSpriteIndex >= 0)
        k = static_cast<std::size_t>(bigMonsterSpriteIndex) % sprites.size();
      monsterSr->sprite = sprites[k];
    }
    // Bosses draw over big monsters, big monsters over small ones.
    monsterSr->orderInLayer = static_cast<std::int16_t>(static_cast<int>(type) + 10);
  }
  if (circleCollider) {
    const Shape shape = ShapeOf(type);
    circleCollider->SetRadius(shape.radius);
    circleCollider->SetOffset(shape.offset);
  }
  // Facing right, as the art does (a pooled monster may come back mirrored).
  if (monsterSr) monsterSr->flipX = false;

  const bool isBoss = type == enMonsterType::SmallBoss || type == enMonsterType::BigBoss;
  // A single picture needs no animator; the sprite set above is enough.
  if (isBoss && sprites.size() > 1) {
    auto& animator = self.AddComponent<engine::SpriteAnimator>();
    animator.framesPerSecond = kBossFramesPerSecond;
    animator.loop = true;
    animator.SetFrames(sprites);
  }

  // The HP bar sits just above the picture's top edge.
  for (engine::Handle child : self.children())
    if (engine::GameObject* c = scene().Get(child); c && c->name() == "HpPosition") hpPosition = child;
  // This has to follow the sprite choice, because the height comes from the picture being drawn.
  // The anchor is a child, so its offset is local and moves with the monster.
  if (engine::GameObject* anchor = scene().Get(hpPosition)) {
    const float pictureHeight = monsterSr ? monsterSr->DrawSize().y : 0;
    anchor->SetLocalPosition({0, pictureHeight * 0.5f + kHpAnchorGap});
  }

  GamePanel* hud = gm ? gm->gamePanel : nullptr;
  if (isBoss && hud) {
    monsterHpSliderItem = hud->CreateMonsterHpSlider(*this);
    // The handle is kept beside the raw pointer because only the handle can tell later whether the
    // bar's object still lives; HpBar relies on it.
    if (monsterHpSliderItem) hpBarObject_ = monsterHpSliderItem->owner();
  }
  if (type == enMonsterType::BigBoss) {
    BossSkillCaster::StartBossSkill(*this);
    if (hud) hud->ShowBossJingBao();
  }
}

// [SECTION] Visibility

void PreMonsterItem::OnBecameVisible() {
  isBecameVisible = true;
  // Only the first sighting is stamped. Leaving the screen and coming back does not restart the
  // berserk clock that IsBaoZou reads.
  if (becameVisibleTime < 0) becameVisibleTime = static_cast<float>(engine().time().time);
}

void PreMonsterItem::OnBecameInvisible() { isBecameVisible = false; }

bool PreMonsterItem::IsBaoZou() const {
  GameManager* gm = Gm();
  if (!gm || !gm->zhanDouBaseDatas || gm->zhanDouBaseDatas->zhanDouType != enZhanDouType::Trial) return false;
  // A monster that has never been on screen has no start time and cannot be berserk, however long
  // it has existed.
  if (becameVisibleTime < 0) return false;
  const float limit = monsterType == enMonsterType::SmallBoss ? kSmallBossBaoZouTime : GameDatas::TrialMonsterBaoZouTime;
  return engine().time().time - static_cast<double>(becameVisibleTime) >= limit;
}

// [SECTION] Chase

float PreMonsterItem::ChaseSpeed() const {
  // The order of these tests matters: berserk overrides both the off-screen pace and any slow, and
  // an off-screen monster ignores slows too.
  if (IsBaoZou()) return GameDatas::MonsterBaoZouMoveSpeed;
  // Off screen a monster keeps the hero's pace, so none is left behind for good.
  if (!isBecameVisible) return GameDatas::PlayerMoveSpeed;
  const float base =
      monsterType == enMonsterType::SmallMonster ? GameDatas::SmallMonsterMoveSpeed : GameDatas::MonsterMoveSpeed;
  // A rate of 0.3 leaves 70% of the speed, and 1 stops the monster, which is how DoPushAway holds
  // it in place.
  return base * (1 - decelerateRate);
}

void PreMonsterItem::DoChase(engine::Vec2 heroPosition, float deltaTime) {
  // DoPushAway refuses a berserk monster, but one may turn berserk in the middle of a push; the
  // push is then cut short so that the chase alone moves it.
  if (pushTask_ && IsBaoZou()) StopPush();
  const float speed = ChaseSpeed();
  engine::GameObject& self = gameObject();
  const engine::Vec2 here = self.position();
  const engine::Vec2 toHero = heroPosition - here;
  const float distance = toHero.Length();
  engine::Vec2 step;
  // On top of the hero the step stays zero, so the monster does not move and is turned to face
  // right.
  if (distance >= kMinChaseDistance) {
    step = toHero * (1.0f / distance);
    self.SetPosition(here + step * (speed * deltaTime));
  }
  // The art faces right; moving left mirrors it, and the contact circle with it: an
  // off-centre circle stays on the same part of the body whichever way the monster walks.
  const bool left = step.x < 0;
  // The collider is touched only when the facing changes, not on each chase step.
  if (monsterSr && monsterSr->flipX != left) {
    monsterSr->flipX = left;
    const Shape shape = ShapeOf(monsterType);
    if (circleCollider && shape.offset.x != 0)
      circleCollider->SetOffset({left ? -shape.offset.x : shape.offset.x, shape.offset.y});
  }
}

// [SECTION] Hits

bool PreMonsterItem::DoBeAttack(const DamageData& damageData) {
  // The health test keeps a monster from dying twice: its object lasts until the frame's end, so
  // further hits can still arrive. InGame covers the dereferences below and those in DoDie.
  if (!isBecameVisible || monsterHp <= 0 || !InGame()) return false;
  GameManager& gm = *Gm();
  ZhanDouBaseDatas& state = *gm.zhanDouBaseDatas;
  GamePanel* hud = gm.gamePanel;
  const engine::Vec2 at = gameObject().position();

  // Health may drop below zero, and the damage total uses that: 30 health hit for 50 leaves -20,
  // so 50 - 20 = 30 is credited to the skill.
  monsterHp -= damageData.damage;
  if (hud && GameDatas::settingData.isOpenShangHaiShuZi)
    hud->ShowShangHaiShuZhi(at, damageData.damage,
                            damageData.isCirt ? enShuZhiType::CritDamage : enShuZhiType::CommonDamage);
  if (hud && GameDatas::settingData.isOpenShangHaiTeXiao) hud->ShowHit(owner(), false);
  // The lightning, hammer and moon-blade skills have their own hit sounds.
  if (damageData.skillId != 12 && damageData.skillId != 13 && damageData.skillId != 14)
    PlaySound(enSoundType::MonsterBeAttack);
  // Only the part of the hit that the monster still had counts as damage dealt.
  state.skillDamages[damageData.skillId] += damageData.damage + std::min<std::int64_t>(monsterHp, 0);
  // True means the hit landed, whether or not it killed. Projectiles use the result to decide
  // whether an attack is used up.
  if (monsterHp > 0) return true;

  DoDie();
  return true;
}

// Relies on DoBeAttack having checked the manager and battle data. The reward and drop are settled
// while the monster is still listed; the round check waits until it is off the list.
void PreMonsterItem::DoDie() {
  GameManager& gm = *Gm();
  ZhanDouBaseDatas& state = *gm.zhanDouBaseDatas;
  GamePanel* hud = gm.gamePanel;
  const engine::Vec2 at = gameObject().position();
  const int roundId = state.currentRoundId();
  // Rounds count from 0, so in a level of 10 the last one has id 9.
  const bool lastRound = roundId == state.GetLevelRoundCount() - 1;

  state.killMonsterCountInRound(state.killMonsterCountInRound() + 1);
  if (hud) hud->RefreshMonsterCount();

  // The big boss pays by how quickly it fell (the level its HP bar shows).
  if (monsterType == enMonsterType::BigBoss && state.zhanDouType != enZhanDouType::Trial) {
    PlaySound(enSoundType::KillBoss);
    // Without its bar (no HUD) a boss has no reward level.
    const PreMonsterHpSliderItem* bar = HpBar();
    const int x = bar ? bar->currentJiangLiJiBei : -1;
    // The coin, soul and equipment tables below are read with at(), which throws on a missing key,
    // so each needs an entry for any level listed here that can reach it.
    const bool rewarded = GameDatas::bigBossRewardLevelTimes.count(x) != 0;
    const std::string level = std::to_string(x);
    if (!rewarded) {
      ShowBossPrompt(Localization_Text::WuEWaiJiangLiText(), true);
    } else if (!lastRound) {
      const int coins = GameDatas::bigBossRewardLevelCoins.at(x);
      state.playerCoin(state.playerCoin() + coins);
      if (hud) hud->RefreshPlayerCoin();
      ShowBossPrompt(
          ReplaceFirst(ReplaceFirst(Localization_Text::BossCoinJiangLiText(), "*1", level), "*2", std::to_string(coins)),
          false);
    } else if (state.zhanDouType == enZhanDouType::Match) {
      const double soul = GameDatas::bigBossRewardLevelSouls.at(x);
      static_cast<MatchZhanDouDatas&>(state).equipmentSoulEWaiBiLi = static_cast<float>(soul);
      ShowBossPrompt(ReplaceFirst(Localization_Text::BossWuHunJiangLiText(), "*", level) +
                         PercentText(soul) + "%",
                     false);
    } else {
      const double rate = GameDatas::bigBossRewardLevelEquipmentRates.at(x);
      // Trial is excluded by the outer test and Match by the branch before, so the cast depends on
      // the remaining type using the game-level data.
      static_cast<GameLevelZhanDouDatas&>(state).chuanShuoEWaiDiaoLv = static_cast<float>(rate);
      ShowBossPrompt(ReplaceFirst(Localization_Text::BossZhuangBeiJiangLiText(), "*", level) +
                         PercentText(rate) + "%",
                     false);
    }
  }

  // One roll decides the drop.
  enDiaoLuoWuType drop = enDiaoLuoWuType::Food;
  double chance = 0;
  switch (monsterType) {
    case enMonsterType::BigBoss: chance = 1; break;
    case enMonsterType::SmallBoss:
      drop = enDiaoLuoWuType::Coin;
      if (state.zhanDouType == enZhanDouType::Trial)
        chance = GameDatas::TrialSmallBossCoinRate;
      else
        chance = roundId == 0 ? 1.0 : lastRound ? 0.0 : GameDatas::SmallBossCoinRate;
      break;
    case enMonsterType::SmallMonster:
    case enMonsterType::BigMonster: {
      const int count = state.GetRoundMonsterCount();
      // With 50 monsters in the round each has a 0.02 chance, so a round yields about one food
      // drop from ordinary monsters, whatever its size.
      chance = count > 0 ? 1.0f / static_cast<float>(count) : 0.0f;
      break;
    }
  }
  if (CommonDefine::RandomHit(chance)) CreateDiaoLuoWu(drop, at);

  ShowDeathPuff();
  // Off the list before anything else can walk it; the object (and its HP bar) go at the
  // frame's end.
  if (gm.mapController) gm.mapController->RemoveMonster(this);
  scene().Destroy(owner());

  // The kill was counted at the top, so the last monster of the round triggers this itself.
  if (state.killMonsterCountInRound() >= state.GetRoundMonsterCount()) {
    gm.DoRoundOver();
  } else if (state.zhanDouType == enZhanDouType::Match && gm.mapController &&
             gm.mapController->monsterItemList.size() == 1 &&
             gm.mapController->monsterItemList.front()->monsterType == enMonsterType::BigBoss) {
    // Saves a match when this kill leaves the big boss as the only monster. The dead one is
    // already off the list, so a size of 1 means the boss alone.
    static_cast<MatchZhanDouDatas&>(state).SaveFightData();
  }
}

void PreMonsterItem::ShowDeathPuff() {
  GameManager* gm = Gm();
  if (!gm || !gm->mapController) return;
  const std::vector<engine::Sprite>& frames = gm->mapController->DeathPuffSprites();
  if (frames.empty()) return;
  // Parented to the manager's object rather than the monster, which is about to be destroyed and
  // would take the puff with it.
  engine::GameObject& puff = scene().Create("DeathPuff", gm->owner());
  puff.SetPosition(gameObject().position());
  auto& sr = puff.AddComponent<engine::SpriteRenderer>();
  sr.orderInLayer = 14;
  auto& animator = puff.AddComponent<engine::SpriteAnimator>();
  animator.framesPerSecond = kDeathPuffFramesPerSecond;
  animator.loop = false;
  // The puff removes itself after its last frame, which needs loop to be false; nothing here keeps
  // a handle to it.
  animator.endAction = engine::SpriteAnimator::EndAction::Destroy;
  animator.SetFrames(frames);
}

// [SECTION] Contact with the hero

void PreMonsterItem::OnTriggerEnter(const engine::TriggerContact& c) {
  // A running task means the hero is already being hurt, so a repeated enter must not start a
  // second stream of damage.
  if (c.otherLayer != GameDatas::PlayerObjectLayer || attackTask_) return;
  attackTask_ = engine().StartTask(owner(), AttackPlayerIe());
}

void PreMonsterItem::OnTriggerExit(const engine::TriggerContact& c) {
  if (c.otherLayer != GameDatas::PlayerObjectLayer) return;
  if (attackTask_) engine().StopTask(attackTask_);
  attackTask_ = {};
  // Leaving resets the doubling, so the next contact starts from the plain attack again.
  contactRate_ = 1;
}

// The first hit falls at once, then one each second: an attack of 5 deals 5, 10, 20, 40. The loop
// has no end of its own; OnTriggerExit stops it.
engine::Task PreMonsterItem::AttackPlayerIe() {
  contactRate_ = 1;
  while (true) {
    GameManager* gm = Gm();
    if (gm && gm->playerController && gm->zhanDouBaseDatas) {
      const std::int64_t damage = SaturatingMultiply(gm->zhanDouBaseDatas->GetMonsterAttack(monsterType), contactRate_);
      // Doubled before the hit goes out, so contactDamageRate already names the following hit
      // while the hero handles this one.
      contactRate_ = SaturatingMultiply(contactRate_, 2);
      gm->playerController->DoBeAttack(damage);
    }
    co_await engine::Seconds(1);
  }
}

// [SECTION] Slow and push

void PreMonsterItem::SetDecelerateRate(float rate, float decelerateTime) {
  if (monsterType == enMonsterType::BigBoss) return;
  // Each slow gets its own id because slows can overlap. The newest rate replaces the old one at
  // once, but the list shows whether any timer is still running.
  const int id = ++decelerateId;
  decelerateIdList.push_back(id);
  decelerateRate = rate;
  engine().StartTask(owner(), DecelerateIe(id, decelerateTime));
}

engine::Task PreMonsterItem::DecelerateIe(int id, float time) {
  co_await engine::Seconds(time);
  std::erase(decelerateIdList, id);
  // The rate clears only when the last timer ends. A slow of 0.5 for 3 s, followed after 1 s by
  // 0.2 for 1 s, stays at 0.2 until the 3 s are over.
  if (decelerateIdList.empty()) decelerateRate = 0;
}

void PreMonsterItem::DoPushAway(engine::Vec2 direction, float pushDistance) {
  if (monsterType == enMonsterType::BigBoss || IsBaoZou()) return;
  // A full slow for 1 s stops the on-screen chase from working against the push, and leaves the
  // monster standing for the rest of that second.
  SetDecelerateRate(1, 1);
  // Ends an earlier push first, since two running together would add their movement and pushTask_
  // could only stop the newer.
  StopPush();
  pushTask_ = engine().StartTask(owner(), PushIe(direction, pushDistance));
}

void PreMonsterItem::StopPush() {
  if (pushTask_) engine().StopTask(pushTask_);
  pushTask_ = {};
}

engine::Task PreMonsterItem::PushIe(engine::Vec2 direction, float pushDistance) {
  const engine::Vec2 unit = direction.Normalized();
  // No way to go (or nowhere to go): the slow alone applies.
  if (unit.LengthSquared() > 0 && pushDistance > 0) {
    const engine::Vec2 start = gameObject().position();
    const float speed = pushDistance / kPushSeconds;
    // Distance is measured from the start point each frame, so the last step may overshoot
    // slightly. A push of 1 unit runs at 10 units per second, or 0.2 per frame at 50 frames per
    // second.
    while ((gameObject().position() - start).Length() < pushDistance) {
      engine::GameObject& self = gameObject();
      self.SetPosition(self.position() + unit * (speed * engine().time().deltaTime));
      co_await engine::NextFrame();
    }
  }
  // Clears the id on a normal finish, so DoChase and StopPush do not take a finished push for a
  // running one.
  pushTask_ = {};
}

// [SECTION] Lookups

bool PreMonsterItem::IsBeLockedBySkill(int skillId) const {
  for (engine::Handle h : beLockedSkillBaseItemList) {
    engine::GameObject* o = scene().Get(h);
    // The list may still name projectiles that are gone; they are passed over, not removed.
    if (!o) continue;
    auto* item = o->GetComponent<PreSkillBaseItem>();
    if (item && item->skillBase && item->skillBase->skillId == skillId) return true;
  }
  return false;
}

// [SECTION] Going

PreMonsterHpSliderItem* PreMonsterItem::HpBar() const {
  // The raw pointer is returned only while the handle still resolves, because the bar can be
  // destroyed before the monster.
  return monsterHpSliderItem && scene().Get(hpBarObject_) ? monsterHpSliderItem : nullptr;
}

void PreMonsterItem::OnDestroy() {
  // Bullets and bar are separate objects, so they have to be destroyed by handle here.
  for (engine::Handle h : bossSkillGoList) scene().Destroy(h);
  bossSkillGoList.clear();
  scene().Destroy(hpBarObject_);
  hpBarObject_ = {};
  monsterHpSliderItem = nullptr;
  // DoDie has already done this for a killed monster; here it covers one destroyed in another way,
  // so the map's list keeps no dangling pointer.
  if (GameManager* gm = Gm(); gm && gm->mapController) gm->mapController->RemoveMonster(this);
}
