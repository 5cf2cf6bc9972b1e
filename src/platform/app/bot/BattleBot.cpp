#include "platform/app/bot/BattleBot.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "battle/BattleWorld.h"
#include "battle/GameManager.h"
#include "battle/MapController.h"
#include "battle/Pickups.h"
#include "battle/PlayerController.h"
#include "battle/PreMonsterItem.h"
#include "battle/ZhanDouDatas.h"
#include "core/GameDatas.h"
#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/ui/UI.h"
#include "rules/Dialogs.h"
#include "rules/GameCoreSkill.h"
#include "screens/battle/GamePanel.h"
#include "screens/battle/SelectSkillPanel.h"
#include "screens/lobby/SelectPanel.h"

namespace {

using engine::Vec2;

// A heading turned by `radians` counter-clockwise.
Vec2 Rotated(Vec2 v, float radians) {
  const float c = std::cos(radians), s = std::sin(radians);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// The contact circle of each kind, so a boss's edge counts rather than its centre.
float ContactRadiusOf(enMonsterType type) {
  switch (type) {
    case enMonsterType::SmallMonster: return 0.12f;
    case enMonsterType::BigMonster: return 0.15f;
    case enMonsterType::SmallBoss: return 0.2f;
    case enMonsterType::BigBoss: return 0.4f;
  }
  return 0.15f;
}

// A boss bullet hurts as much as touching a small boss and flies faster than anything.
constexpr float kBulletDanger = 6;
// How far ahead the bot judges a heading: the hero walks this long before it can turn away.
constexpr float kLookAheadSeconds = 0.6f;
// How far the hero looks for a monster to bring into view, and how strongly it walks there.
constexpr float kSeekRadius = 40;
constexpr float kEngageWeight = 3;
// The gap a crowd in view is kept at: near enough for the skills that strike around the hero,
// far enough to turn away before contact.
constexpr float kComfortGap = 1.5f;
constexpr float kCloseInWeight = 1.0f;
constexpr double kStallSeconds = 20;
constexpr float kStallEngageWeight = 6;
// How much of the view counts as in view (a picture half out is hit less often), and what a
// monster's danger costs for each unit it stands outside.
constexpr float kViewMargin = 0.85f;
constexpr float kViewWeight = 0.3f;
// Turn rate of the idle stroll: circles of about two units, so the hero stays where the next
// loop will stand around it and walks past the drops it leaves.
constexpr float kStrollRadiansPerSecond = 0.6f;

struct Threat {
  Vec2 at;
  float danger;
  float radius;
  bool monster;  // skills can hit it (a bullet they cannot)
};

}  // namespace

// [SECTION] Attaching

BattleBot& BattleBot::Attach(GameManager& gameManager) {
  if (auto* bot = gameManager.gameObject().GetComponent<BattleBot>()) return *bot;
  BattleBot& bot = gameManager.gameObject().AddComponent<BattleBot>();
  bot.HookSteering();
  return bot;
}

GameManager* BattleBot::Manager() const { return gameObject().GetComponent<GameManager>(); }

void BattleBot::HookSteering() {
  GameManager* gm = Manager();
  if (!gm || !gm->playerController) return;
  PlayerController& hero = *gm->playerController;
  if (hooked_ && heroObject_ == hero.owner()) return;
  hero.steering = [this] { return wanted_; };
  heroObject_ = hero.owner();
  hooked_ = true;
}

void BattleBot::OnDestroy() {
  // The hero may already be gone at scene teardown: reach it through its handle only.
  if (!hooked_) return;
  if (engine::GameObject* o = scene().GetEvenIfDestroying(heroObject_))
    if (auto* hero = o->GetComponent<PlayerController>()) hero->steering = nullptr;
  hooked_ = false;
}

void BattleBot::Update() {
  GameManager* gm = Manager();
  if (!gm) return;
  HookSteering();
  wanted_ = gm->gameStatus == enGameStatus::Game ? ComputeSteering() : Vec2{};

  const std::uint64_t frame = engine().time().frameCount;
  const bool selecting = gm->gameStatus == enGameStatus::SelectSkill && gm->selectSkillPanel &&
                         gm->selectSkillPanel->IsShowing();
  if (selecting && !screenWasShowing_) {
    // A new visit: look at the offer for a moment before the first tap.
    refreshesThisVisit_ = 0;
    refusedSkillIds_.clear();
    lastTapped_ = nullptr;
    nextActionFrame_ = std::max(nextActionFrame_, frame + 2 * static_cast<std::uint64_t>(tuning.actionGapFrames));
  }
  screenWasShowing_ = selecting;

  if (frame < nextActionFrame_ || !tuning.pressesScreens) return;
  bool acted = AnswerDialogs();
  if (!acted && selecting) acted = PlaySelection();
  if (acted) nextActionFrame_ = frame + static_cast<std::uint64_t>(std::max(1, tuning.actionGapFrames));
}

// [SECTION] Steering

float BattleBot::DangerOf(enMonsterType type) {
  switch (type) {
    case enMonsterType::SmallMonster: return 1;
    case enMonsterType::BigMonster: return 2.5f;
    case enMonsterType::SmallBoss: return 5;
    case enMonsterType::BigBoss: return 10;
  }
  return 1;
}

Vec2 BattleBot::ComputeSteering() {
  GameManager* gm = Manager();
  if (!gm || !gm->playerController) return {};
  const Vec2 hero = gm->playerController->HeroPosition();
  const float dt = engine().time().deltaTime;
  const engine::PhysicsWorld* physics = engine::PhysicsWorld::Of(engine());
  const engine::LayerMask monsterMask = engine::LayerBit(GameDatas::MonsterObjectLayer);

  // What is close enough to matter, from the trigger world (never the whole monster list).
  std::vector<Threat> threats;
  bool monsterInView = false;
  Vec2 nearestMonster;
  float nearestGap = 1e9f;
  if (physics) {
    physics->OverlapCircle(hero, tuning.senseRadius, monsterMask | engine::LayerBit(battle::kBossBulletLayer), near_);
    for (engine::Handle h : near_) {
      engine::GameObject* o = scene().Get(h);
      if (!o) continue;
      if (PreMonsterItem* monster = MonsterOf(*o)) {
        if (!monster->IsAlive()) continue;
        monsterInView = monsterInView || monster->isBecameVisible;
        threats.push_back({o->position(), DangerOf(monster->monsterType), ContactRadiusOf(monster->monsterType), true});
        const float gap = (o->position() - hero).Length() - threats.back().radius;
        if (gap < nearestGap) {
          nearestGap = gap;
          nearestMonster = o->position();
        }
      } else {
        threats.push_back({o->position(), kBulletDanger, 0.1f, false});
      }
    }
  }

  // Skills only hit what is on screen, and a monster off screen keeps pace with the hero: one
  // that is only ever run from is never killed and the round never ends. With nothing in view,
  // walk towards the nearest monster until it is.
  Vec2 engageHeading;
  float engageWeight = 0;
  if (physics && !monsterInView) {
    const engine::Handle nearest = physics->FindClosest(hero, kSeekRadius, monsterMask, [this](engine::Handle h) {
      const engine::GameObject* o = scene().Get(h);
      const PreMonsterItem* m = o ? MonsterOf(*o) : nullptr;
      return m && m->IsAlive();
    });
    if (const engine::GameObject* o = scene().Get(nearest)) {
      engageHeading = (o->position() - hero).Normalized();
      engageWeight = kEngageWeight;
    }
  } else if (nearestGap < 1e8f && nearestGap > kComfortGap) {
    // In view but out of reach of the skills that strike around the hero: close in a little.
    engageHeading = (nearestMonster - hero).Normalized();
    engageWeight = kCloseInWeight * std::min(1.0f, (nearestGap - kComfortGap) / kComfortGap);
  }
  // Nothing has died for a while: the skills owned reach less far than the bot keeps away (a
  // hero with only auras and orbits). Walk into the nearest monster until one dies.
  if (const ZhanDouBaseDatas* battle = gm->zhanDouBaseDatas.get()) {
    const int kills = battle->killMonsterCountInRound();
    if (kills != seenKills_ || battle->currentRoundId() != seenRound_) {
      seenKills_ = kills;
      seenRound_ = battle->currentRoundId();
      lastKillTime_ = battle->gameTime;
    } else if (battle->gameTime - lastKillTime_ > kStallSeconds && nearestGap < 1e8f) {
      engageHeading = (nearestMonster - hero).Normalized();
      engageWeight = kStallEngageWeight;
    }
  }

  // The drop worth walking to: coins always, food only when hurt (food at full health is
  // wasted, and a later wound will want it).
  Vec2 dropHeading;
  float dropPull = 0;
  if (gm->gamePanel && gm->zhanDouBaseDatas) {
    const ZhanDouBaseDatas& battle = *gm->zhanDouBaseDatas;
    const float hpRate = battle.maxPlayerHp > 0
                             ? static_cast<float>(battle.currentPlayerHp()) / static_cast<float>(battle.maxPlayerHp)
                             : 1.0f;
    const bool hurt = hpRate < tuning.hurtHpRate;
    float bestScore = 0;
    for (PreDiaoLuoWuItem* drop : gm->gamePanel->diaoLuoWuItemItemList) {
      if (!drop) continue;
      float pull = 0;
      if (drop->diaoLuoWuType == enDiaoLuoWuType::Coin) pull = 1.0f;
      if (drop->diaoLuoWuType == enDiaoLuoWuType::Food && hurt) pull = 1.5f + 2.0f * (1.0f - hpRate);
      if (pull <= 0) continue;
      const Vec2 offset = drop->gameObject().position() - hero;
      const float distance = offset.Length();
      if (distance > tuning.dropRadius || distance < 1e-4f) continue;
      const float score = pull / (1.0f + distance);
      if (score > bestScore) {
        bestScore = score;
        dropHeading = offset * (1.0f / distance);
        dropPull = pull;
      }
    }
  }

  if (threats.empty() && dropPull <= 0) {
    if (engageWeight > 0) {
      lastHeading_ = engageHeading;
      return engageHeading;
    }
    // Nothing anywhere near: stroll in a circle, so the hero is never still when a loop arrives.
    lastHeading_ = Rotated(lastHeading_, orbitSign_ * kStrollRadiansPerSecond * dt).Normalized();
    if (lastHeading_.LengthSquared() < 0.5f) lastHeading_ = {1, 0};
    return lastHeading_;
  }

  // Circle around the crowd rather than straight away from it: running straight ends with the
  // crowd stretched into a wall behind and the next loop in front.
  Vec2 crowd;
  for (const Threat& t : threats) {
    const Vec2 offset = t.at - hero;
    const float d2 = std::max(offset.LengthSquared(), 0.01f);
    crowd += offset * (t.danger / d2);
  }
  Vec2 orbit;
  if (crowd.LengthSquared() > 1e-8f) {
    const Vec2 toward = crowd.Normalized();
    orbit = Vec2{-toward.y, toward.x} * orbitSign_;
  }

  // The view follows the hero; skills hit only what it shows. It is tall and narrow, so a
  // crowd kept above or below stays in it at a safe distance, beside the hero it drops out.
  Vec2 halfView{2.8f, 5.0f};
  if (gm->gameSceneCamera) halfView = {gm->gameSceneCamera->ViewWidth() * 0.5f, gm->gameSceneCamera->ViewHeight() * 0.5f};
  halfView = halfView * kViewMargin;

  const int n = std::max(8, tuning.directions);
  const float reach = GameDatas::PlayerMoveSpeed * kLookAheadSeconds;
  float bestScore = -1e30f;
  Vec2 best = lastHeading_;
  for (int k = 0; k < n; ++k) {
    const float angle = 2.0f * std::numbers::pi_v<float> * static_cast<float>(k) / static_cast<float>(n);
    const Vec2 heading{std::cos(angle), std::sin(angle)};
    // Danger where the heading takes the hero, and on the way there.
    float danger = 0;
    float outOfView = 0;
    const Vec2 end = hero + heading * reach;
    for (const Threat& t : threats) {
      for (float share : {0.5f, 1.0f}) {
        const Vec2 at = hero + heading * (reach * share);
        const float gap = std::max((t.at - at).Length() - t.radius, 0.0f);
        danger += t.danger / (gap * gap + 0.25f);
      }
      if (t.monster) {
        const Vec2 o = t.at - end;
        const float out = std::max(std::fabs(o.x) - halfView.x, 0.0f) + std::max(std::fabs(o.y) - halfView.y, 0.0f);
        outOfView += t.danger * std::min(out, 1.0f);
      }
    }
    float score = -danger - kViewWeight * outOfView;
    score += 2.0f * dropPull * Vec2::Dot(heading, dropHeading);
    score += engageWeight * Vec2::Dot(heading, engageHeading);
    score += 0.6f * Vec2::Dot(heading, orbit);
    score += 0.3f * Vec2::Dot(heading, lastHeading_);  // no dithering between two headings
    if (score > bestScore) {
      bestScore = score;
      best = heading;
    }
  }
  lastHeading_ = best;
  return best;
}

PreMonsterItem* BattleBot::MonsterOf(const engine::GameObject& o) const {
  // The trigger sits on the monster's object or on a child of it; the arena's index finds it
  // without a component search.
  if (GameManager* gm = GameManager::gameManagerInsta; gm && gm->mapController)
    return gm->mapController->MonsterOf(o.handle());
  if (auto* m = o.GetComponent<PreMonsterItem>()) return m;
  if (const engine::GameObject* parent = scene().Get(o.parent())) return parent->GetComponent<PreMonsterItem>();
  return nullptr;
}

// [SECTION] Skill selection

float BattleBot::ValueOfOffer(int skillId) const {
  GameManager* gm = Manager();
  if (!gm || !gm->zhanDouBaseDatas) return 0;
  const ZhanDouBaseDatas& battle = *gm->zhanDouBaseDatas;
  if (refusedSkillIds_.count(skillId)) return 0;
  if (battle.zhanDouType == enZhanDouType::GameLevel) {
    auto level = GameDatas::skillLimitDatas.find(battle.GetLevelId());
    if (level != GameDatas::skillLimitDatas.end()) {
      auto limit = level->second.find(skillId);
      if (limit != level->second.end() && limit->second == enSkillLimitType::Disable) return 0;
    }
  }
  double power = 1;
  if (auto it = battle.skillBonus.find(skillId); it != battle.skillBonus.end()) power = it->second;
  auto owned = battle.playerSkills.find(skillId);
  if (owned != battle.playerSkills.end()) {
    if (owned->second.skillLevel() >= GameDatas::MaxSkillLevel) return 0;
    // Growing an owned skill makes what already fires stronger; close to the next level
    // pays sooner.
    const int need = std::max(1, owned->second.GetUpgradeExp() - owned->second.skillExp());
    return static_cast<float>(20 + 5 * power + 2.0 / need);
  }
  if (static_cast<int>(battle.playerSkills.size()) >= GameCoreSkill::GetMaxSelectSkillCount()) return 0;
  return static_cast<float>(15 + 5 * power);
}

PreSelectSkillItem* BattleBot::BestEntry(float& value) const {
  value = 0;
  GameManager* gm = Manager();
  if (!gm || !gm->selectSkillPanel || !gm->zhanDouBaseDatas) return nullptr;
  const int coins = gm->zhanDouBaseDatas->playerCoin();
  const int keep = CoinsToKeep();
  PreSelectSkillItem* best = nullptr;
  for (PreSelectSkillItem* entry : gm->selectSkillPanel->selectSkillItemList) {
    if (!entry) continue;
    const int price = entry->isFree ? 0 : GameDatas::SelectSkillCostCoin;
    if (price > 0 && coins - price < keep) continue;
    float v = ValueOfOffer(entry->skillId);
    if (v <= 0) continue;
    if (price == 0) v += 100;  // a free entry is always taken first
    if (v > value) {
      value = v;
      best = entry;
    }
  }
  return best;
}

bool BattleBot::ShouldRestore() const {
  GameManager* gm = Manager();
  if (!gm || !gm->zhanDouBaseDatas || gm->zhanDouBaseDatas->zhanDouType != enZhanDouType::Trial) return false;
  const ZhanDouBaseDatas& battle = *gm->zhanDouBaseDatas;
  if (battle.maxPlayerHp <= 0 || battle.currentPlayerHp() >= battle.maxPlayerHp) return false;
  return static_cast<double>(battle.currentPlayerHp()) < tuning.trialRestoreHpRate * static_cast<double>(battle.maxPlayerHp);
}

int BattleBot::CoinsToKeep() const {
  // Low in the trial: save for the next hit-point restore rather than another skill point.
  if (!ShouldRestore()) return 0;
  const auto& trial = static_cast<const TrialZhanDouDatas&>(*Manager()->zhanDouBaseDatas);
  return trial.GetRestoreCostCoin();
}

bool BattleBot::PlaySelection() {
  GameManager* gm = Manager();
  SelectSkillPanel& panel = *gm->selectSkillPanel;
  ZhanDouBaseDatas& battle = *gm->zhanDouBaseDatas;
  const auto& entries = panel.selectSkillItemList;

  // A tap the screen refused (its own message said why) leaves the entry: do not tap it again.
  if (lastTapped_) {
    if (std::find(entries.begin(), entries.end(), lastTapped_) != entries.end()) refusedSkillIds_.insert(lastTappedId_);
    lastTapped_ = nullptr;
  }

  if (ShouldRestore()) {
    const auto& trial = static_cast<const TrialZhanDouDatas&>(battle);
    if (battle.playerCoin() >= trial.GetRestoreCostCoin()) {
      const std::size_t recordedBefore = Dialogs::ShownSelects().size();
      restoreAsked_ = true;
      panel.OnRestoreButtonClick();
      // No question came up (refused outright): nothing is waiting for a yes.
      const bool asked = Dialogs::ShownSelects().size() != recordedBefore ||
                         (gm->selectPanel && gm->selectPanel->IsShowing());
      if (!asked) restoreAsked_ = false;
      return true;
    }
  }

  float value = 0;
  if (PreSelectSkillItem* entry = BestEntry(value)) {
    lastTapped_ = entry;
    lastTappedId_ = entry->skillId;
    entry->OnSkillButtonClick();
    ++counters_.purchases;
    return true;
  }

  // Nothing worth buying is left: a new offer, when there is still something to grow and the
  // coins cover the refresh and a purchase after it.
  bool canGrow = static_cast<int>(battle.playerSkills.size()) < GameCoreSkill::GetMaxSelectSkillCount();
  for (const auto& [id, skill] : battle.playerSkills)
    if (skill.skillLevel() < GameDatas::MaxSkillLevel) canGrow = true;
  const int coins = battle.playerCoin();
  const bool freeRefresh = battle.freeRefreshCount() > 0;
  const int afterRefresh = freeRefresh ? coins : coins - GameDatas::RefreshCostCoin;
  if (canGrow && refreshesThisVisit_ < tuning.refreshesPerVisit &&
      afterRefresh - GameDatas::SelectSkillCostCoin >= CoinsToKeep()) {
    ++refreshesThisVisit_;
    refusedSkillIds_.clear();
    panel.OnRefreshButtonClick();
    ++counters_.refreshes;
    return true;
  }

  panel.OnStartButtonClick();
  if (gm->gameStatus == enGameStatus::Game) ++counters_.roundsStarted;
  return true;
}

// [SECTION] Message boxes

int BattleBot::ChooseButton(const std::string&, std::size_t buttonCount) {
  if (buttonCount < 2) return 0;
  // The only question the bot asks itself is "restore hit points?": yes. Every other
  // two-button box leads with "Cancel" (or "Exit", "Ignore") on the left: a player in a hurry
  // taps it, which also turns down adverts.
  if (restoreAsked_) {
    restoreAsked_ = false;
    ++counters_.restores;
    return 1;
  }
  return 0;
}

bool BattleBot::AnswerDialogs() {
  GameManager* gm = Manager();
  std::vector<Dialogs::Select>& recorded = Dialogs::ShownSelects();
  if (recorded.size() < recordedSelectsSeen_) recordedSelectsSeen_ = 0;  // the recorder was reset

  // The real message box, when the game routes dialogs to it.
  if (gm->selectPanel && gm->selectPanel->IsShowing()) {
    SelectPanel& box = *gm->selectPanel;
    std::size_t buttons = 1;
    if (box.buttonTextList.size() > 1 && box.buttonTextList[1])
      if (engine::GameObject* b = scene().Get(box.buttonTextList[1]->gameObject().parent()); b && b->activeSelf())
        buttons = 2;
    const std::string text = box.promptText ? box.promptText->text : std::string();
    recordedSelectsSeen_ = recorded.size();
    box.OnSelectButtonClick(ChooseButton(text, buttons));
    ++counters_.dialogsAnswered;
    return true;
  }

  // The recorder (headless runs and tests): every box it kept that nobody answered yet.
  if (recordedSelectsSeen_ < recorded.size()) {
    // Copied out: the answer may show another box, which grows the list.
    Dialogs::Select select = recorded[recordedSelectsSeen_++];
    if (select.onButton) select.onButton(ChooseButton(select.text, select.buttons.size()));
    ++counters_.dialogsAnswered;
    return true;
  }
  return false;
}
