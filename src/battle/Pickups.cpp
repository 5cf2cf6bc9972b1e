/*
 * Turns a touch into a reward and runs the pet that fetches coins. Drops are built on the game
 * manager's scene and listed in gamePanel's diaoLuoWuItemItemList; the pet searches that list, and
 * a destroyed drop takes itself out of it. Both the hero's trigger contact and the pet end in
 * DoPickupDiaoLuoWu, which uses the drop's type as its "still there" flag: NULL_ means taken. The
 * game manager, its panel and its battle data may each be null, so they are tested before use.
 */
#include "battle/Pickups.h"

#include <algorithm>
#include <string>
#include <vector>

#include "battle/BattleWorld.h"
#include "battle/GameManager.h"
#include "battle/PlayerController.h"
#include "battle/SoundController.h"
#include "battle/ZhanDouDatas.h"
#include "core/GameDatas.h"
#include "engine/core/Engine.h"
#include "engine/render/Sprite.h"
#include "rules/GameCore.h"
#include "screens/battle/GamePanel.h"

namespace {
constexpr float kCoinSpinFramesPerSecond = 10;
// Share of maximum health one food gives back. DoRecovery cuts the product to a whole number: a
// maximum of 255 gives 25.5, so 25 is healed, and the result stops at the maximum.
constexpr float kHealRate = 0.1f;

GameManager* Gm() { return GameManager::gameManagerInsta; }

void PlaySound(enSoundType type) {
  if (SoundController* sound = SoundController::Instance()) sound->PlaySound(type);
}

// The type test must come before the cast: static_cast checks nothing at run time, so zhanDouType
// is all that vouches for the object being a MatchZhanDouDatas.
void SaveMatchSnapshot() {
  GameManager* gm = Gm();
  if (gm && gm->zhanDouBaseDatas && gm->zhanDouBaseDatas->zhanDouType == enZhanDouType::Match)
    static_cast<MatchZhanDouDatas&>(*gm->zhanDouBaseDatas).SaveFightData();
}

// A one-shot effect of the art ("Effects/<name>_<k>") at `at`, gone when it has played.
void PlayEffect(const char* prefix, engine::Vec2 at, float framesPerSecond) {
  GameManager* gm = Gm();
  if (!gm || !gm->renderer) return;
  // Loaded before the object is created, so missing art leaves no empty object behind; the Destroy
  // end action is what removes it otherwise.
  std::vector<engine::Sprite> frames = battle::LoadArtSequence(prefix);
  if (frames.empty()) return;
  engine::Scene& scene = gm->scene();
  engine::GameObject& effect = scene.Create("Effect", gm->owner());
  effect.SetPosition(at);
  auto& sr = effect.AddComponent<engine::SpriteRenderer>();
  sr.orderInLayer = PlayerController::kHeroSortingOrder + 1;
  auto& animator = effect.AddComponent<engine::SpriteAnimator>();
  animator.framesPerSecond = framesPerSecond;
  animator.loop = false;
  animator.endAction = engine::SpriteAnimator::EndAction::Destroy;
  animator.SetFrames(std::move(frames));
}

engine::Vec2 HeroPosition() {
  GameManager* gm = Gm();
  return gm && gm->playerController ? gm->playerController->HeroPosition() : engine::Vec2{};
}
}  // namespace

// [SECTION] Drops

void PreDiaoLuoWuItem::SetData(enDiaoLuoWuType type) {
  // Stored ahead of the early returns below, so a drop whose renderer or pictures are missing can
  // still be picked up.
  diaoLuoWuType = type;
  if (!diaoLuoWuSpriteRenderer) diaoLuoWuSpriteRenderer = gameObject().GetComponent<engine::SpriteRenderer>();
  if (!diaoLuoWuSpriteRenderer) return;
  diaoLuoWuSpriteRenderer->orderInLayer = kSortingOrder;
  if (type == enDiaoLuoWuType::Food) {
    diaoLuoWuSpriteRenderer->sprite = battle::LoadArtSprite("Drops/food");
    return;
  }
  // Coins (and the unused gold) spin where they lie.
  std::vector<engine::Sprite> frames = battle::LoadArtSequence("Drops/coin_");
  if (frames.empty()) return;
  diaoLuoWuSpriteRenderer->sprite = frames.front();
  // An animator left by an earlier call is reused, so setting the data twice does not stack a
  // second one.
  auto* animator = gameObject().GetComponent<engine::SpriteAnimator>();
  if (!animator) animator = &gameObject().AddComponent<engine::SpriteAnimator>();
  animator->framesPerSecond = kCoinSpinFramesPerSecond;
  animator->loop = true;
  animator->SetFrames(std::move(frames));
}

void PreDiaoLuoWuItem::DoPickupDiaoLuoWu() {
  const enDiaoLuoWuType type = diaoLuoWuType;
  if (type == enDiaoLuoWuType::NULL_) return;
  // Taken at once: a second touch in the same frame finds nothing.
  diaoLuoWuType = enDiaoLuoWuType::NULL_;
  GameManager* gm = Gm();
  const engine::Vec2 at = gameObject().position();
  if (type == enDiaoLuoWuType::Coin) {
    if (gm && gm->zhanDouBaseDatas) gm->zhanDouBaseDatas->playerCoin(gm->zhanDouBaseDatas->playerCoin() + 1);
    // The HUD's counter counts up when the flying coin arrives.
    if (gm && gm->gamePanel) gm->gamePanel->ShowAddCoinAnimation(at);
    PlayEffect("Effects/coin_pickup_", at, 20);
    PlaySound(enSoundType::Coin);
  } else if (type == enDiaoLuoWuType::Food) {
    SaveMatchSnapshot();
    // DoRecovery ignores the call outside the Game status or at zero health; the food is used up
    // all the same.
    if (gm && gm->playerController) gm->playerController->DoRecovery(kHealRate);
    SaveMatchSnapshot();
    PlayEffect("Effects/heal_", HeroPosition(), 12);
    PlaySound(enSoundType::HuiFu);
  }
  // Reached for every type, so a Gold drop, which matches neither branch, vanishes without a
  // reward.
  scene().Destroy(owner());
}

// Other layers touching the drop are ignored. The pet needs no contact: it calls the pickup
// itself.
void PreDiaoLuoWuItem::OnTriggerEnter(const engine::TriggerContact& c) {
  if (c.otherLayer == GameDatas::PlayerObjectLayer) DoPickupDiaoLuoWu();
}

// Without this the pet's search would read through a pointer to a destroyed drop.
void PreDiaoLuoWuItem::OnDestroy() {
  GameManager* gm = Gm();
  if (gm && gm->gamePanel) std::erase(gm->gamePanel->diaoLuoWuItemItemList, this);
}

PreDiaoLuoWuItem* CreateDiaoLuoWu(enDiaoLuoWuType type, engine::Vec2 worldPosition) {
  GameManager* gm = Gm();
  if (!gm) return nullptr;
  engine::GameObject& o = gm->scene().Create("DiaoLuoWu", gm->owner());
  o.SetPosition(worldPosition);
  o.AddComponent<engine::SpriteRenderer>();
  o.AddComponent<engine::CircleTrigger>(PreDiaoLuoWuItem::kColliderRadius, GameDatas::DiaoLuoWuLayer);
  auto& drop = o.AddComponent<PreDiaoLuoWuItem>();
  // Must follow the SpriteRenderer, which SetData looks up on the object.
  drop.SetData(type);
  if (gm->gamePanel) gm->gamePanel->diaoLuoWuItemItemList.push_back(&drop);
  return &drop;
}

// [SECTION] The pet companion

void PreGamePatItem::Start() { engine().StartTask(owner(), MoveIe()); }

void PreGamePatItem::ShowAnimation(int which) {
  // MoveIe asks on each frame; this keeps a running animation from being loaded and set again.
  if (which == shownAnimation_) return;
  engine::GameObject* image = scene().Get(patImageGo);
  auto* animator = image ? image->GetComponent<engine::SpriteAnimator>() : nullptr;
  if (!animator) return;
  // Recorded before loading, so a missing sequence is tried once, not every frame. `which` indexes
  // both tables and must be 0 to 2.
  shownAnimation_ = which;
  static constexpr const char* kPrefixes[] = {"Pet/idle_", "Pet/run_", "Pet/fetch_"};
  static constexpr float kRates[] = {6, 12, 8};
  std::vector<engine::Sprite> frames = battle::LoadArtSequence(kPrefixes[which]);
  if (frames.empty()) return;
  animator->framesPerSecond = kRates[which];
  animator->loop = true;
  animator->SetFrames(std::move(frames));
}

// Each pass picks a target, takes one step towards it, then decides from the distance left whether
// to hide, chase a coin or take it.
engine::Task PreGamePatItem::MoveIe() {
  {
    const auto& pet = GameDatas::rolePatData;
    pickupRadius = pet ? static_cast<float>(GameCore::GetPickupRadius(*pet)) : 0.0f;
  }
  while (true) {
    GameManager* gm = Gm();
    // Walks in every status but NULL_, whereas the hero moves only in Game.
    if (gm && gm->gameStatus != enGameStatus::NULL_) {
      engine::Handle hero = gm->playerController ? gm->playerController->playerImageTransfrom : engine::Handle{};
      // The coin it was fetching is gone (or the hero took it): back to the hero.
      engine::GameObject* fetching = scene().Get(targetTransfrom);
      if (!fetching || (targetTransfrom != hero && fetching->GetComponent<PreDiaoLuoWuItem>() &&
                        fetching->GetComponent<PreDiaoLuoWuItem>()->diaoLuoWuType == enDiaoLuoWuType::NULL_))
        targetTransfrom = hero;
      if (engine::GameObject* target = scene().Get(targetTransfrom)) {
        engine::GameObject& self = gameObject();
        const engine::Vec2 here = self.position();
        const engine::Vec2 offset = target->position() - here;
        const float step = kMoveSpeed * engine().time().deltaTime;
        const float distance = offset.Length();
        // Never overshoots: at 1/60 s a step is 0.04 units, so from 1 away it moves 0.04, and from
        // 0.03 away it lands on the target. A distance of zero takes the first branch too, which
        // avoids dividing by it.
        const engine::Vec2 next = distance <= step ? target->position() : here + offset * (step / distance);
        self.SetPosition(next);
        engine::GameObject* image = scene().Get(patImageGo);
        // The art faces right: it looks the way it walks.
        if (image)
          if (auto* sr = image->GetComponent<engine::SpriteRenderer>()) sr->flipX = !(offset.x > 0);

        const float left = (target->position() - next).Length();
        if (targetTransfrom == hero) {
          // The first coin in the drop list within reach of the hero.
          if (gm->gamePanel) {
            const engine::Vec2 heroAt = target->position();
            // List order decides, not nearness: with a radius of 1, a coin 0.9 away listed first
            // beats one 0.2 away. The loop only picks a target; the walk there starts next frame.
            for (PreDiaoLuoWuItem* drop : gm->gamePanel->diaoLuoWuItemItemList) {
              if (drop->diaoLuoWuType != enDiaoLuoWuType::Coin) continue;
              if ((drop->gameObject().position() - heroAt).Length() <= pickupRadius) {
                targetTransfrom = drop->owner();
                break;
              }
            }
          }
          // Tested again because the search may just have chosen a coin, in which case the pet
          // must stay visible. Only the picture child is hidden, not the object that owns this
          // task.
          if (targetTransfrom == hero && left <= kReachDistance) {
            carrying_ = false;
            if (image) image->SetActive(false);  // it sits on the hero
          } else {
            if (image) image->SetActive(true);
            ShowAnimation(carrying_ && targetTransfrom == hero ? 2 : 1);
          }
        } else {
          if (image) image->SetActive(true);
          ShowAnimation(1);
          if (left <= kReachDistance) {
            if (auto* coin = target->GetComponent<PreDiaoLuoWuItem>()) {
              // Read before the pickup, which resets the type. The coin is counted at once;
              // carrying_ only selects the fetch animation for the way back.
              carrying_ = coin->diaoLuoWuType == enDiaoLuoWuType::Coin;
              coin->DoPickupDiaoLuoWu();
            }
            // An empty target sends the pet back to the hero on the next pass.
            targetTransfrom = {};
          }
        }
      }
    }
    // Stands outside all the conditions: a pass that skipped it would loop forever without giving
    // the frame back.
    co_await engine::EndOfFrame();
  }
}

// Builds two objects: the parent carries the position and the movement, the child the picture,
// which can then be hidden by itself. The idle picture is set here because MoveIe asks only for
// the run and fetch animations.
PreGamePatItem* CreateGamePat(engine::Vec2 worldPosition) {
  GameManager* gm = Gm();
  if (!gm) return nullptr;
  engine::Scene& scene = gm->scene();
  engine::GameObject& o = scene.Create("GamePat", gm->owner());
  o.SetPosition(worldPosition);
  engine::GameObject& image = scene.Create("PatImage", o.handle());
  auto& sr = image.AddComponent<engine::SpriteRenderer>();
  sr.orderInLayer = PreGamePatItem::kSortingOrder;
  sr.sprite = battle::LoadArtSprite("Pet/idle_0");
  image.AddComponent<engine::SpriteAnimator>();
  auto& pat = o.AddComponent<PreGamePatItem>();
  pat.patImageGo = image.handle();
  return &pat;
}
