// The HUD's short-lived battle effects: damage numbers, coin flights to the coin counter, hit
// flashes on arena objects, the boss banner, and a boss's HP bar with the big boss's falling
// reward level.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "battle/AnimationController_Sprite.h"
#include "battle/BattleWorld.h"
#include "battle/GameManager.h"
#include "battle/PreMonsterItem.h"
#include "battle/SoundController.h"
#include "core/CommonDefine.h"
#include "core/GameDatas.h"
#include "engine/core/Engine.h"
#include "engine/render/Sprite.h"
#include "engine/ui/UI.h"
#include "engine/ui/UISystem.h"
#include "localization/Localization_Text.h"
#include "QuillCommonDll/WebEquipment.h"
#include "screens/battle/GamePanel.h"

namespace ui = engine::ui;

namespace {

// The damage number, the coin and the boss bar are each built from a named template in this
// layout.
constexpr const char* kLayout = "ui/battle/game_panel.json";
constexpr double kNumberLife = 1.0;           // seconds a damage number stays
constexpr float kNumberRise = 0.3f;           // world units it rises
constexpr double kBossBannerSeconds = 2.0;
constexpr float kHeroHitScale = 1.5f;
constexpr int kHitFrameRate = 24;
constexpr std::int16_t kHitSortingOrder = 30;  // over every monster picture
constexpr float kSmallBossBarWidth = 0.6f;

// Looked up again at each use instead of being kept, because items can be destroyed or tasks
// resume when the manager or its panel is gone. Callers must test for null.
GamePanel* Hud() {
  GameManager* gm = GameManager::gameManagerInsta;
  return gm ? gm->gamePanel : nullptr;
}

float Distance(engine::Vec2 a, engine::Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Lands exactly on `to` once the step covers what is left, so a long frame cannot overshoot. The d
// <= 0 test also keeps the division below from dividing by zero. From (0,0) toward (3,4) the
// distance is 5, and a step of 1 gives (0.6, 0.8).
engine::Vec2 MoveTowards(engine::Vec2 from, engine::Vec2 to, float maxStep) {
  const float d = Distance(from, to);
  if (d <= maxStep || d <= 0) return to;
  return {from.x + (to.x - from.x) / d * maxStep, from.y + (to.y - from.y) / d * maxStep};
}

// A handle that is not in the list is simply ignored, so an item may be forgotten twice, as an
// arriving coin is.
void Forget(std::vector<engine::Handle>& list, engine::Handle h) { std::erase(list, h); }

// The centre of a HUD element, in the HUD's canvas units from its top-left corner.
engine::Vec2 CentreInHud(const ui::RectTransform& element, const GamePanel& hud) {
  // Both rectangles are in canvas coordinates; taking off the panel's own corner makes the result
  // relative to the panel. An element at x 300 and 80 wide in a panel at x 20 gives 320.
  const engine::RectF r = element.canvasRect();
  const auto* root = ui::RectOf(hud.gameObject());
  const engine::RectF origin = root ? root->canvasRect() : engine::RectF{};
  return {r.x + r.w * 0.5f - origin.x, r.y + r.h * 0.5f - origin.y};
}

// The result becomes part of a texture path, so the two signs are spelled out and other
// characters, such as digits, name their own picture.
std::string GlyphName(char c) {
  if (c == '-') return "minus";
  if (c == '+') return "plus";
  return std::string(1, c);
}

}  // namespace

// [SECTION] Damage numbers

const char* PreShangHaiShuZhiItem::StyleOf(enShuZhiType type) {
  // The returned word is also the folder name under DamageNumbers, so renaming one means renaming
  // the other.
  switch (type) {
    case enShuZhiType::CritDamage:
      return "crit";
    case enShuZhiType::Recovery:
      return "heal";
    case enShuZhiType::PlayerBeAttack:
      return "hero";
    case enShuZhiType::CommonDamage:
      break;
  }
  return "normal";
}

float PreShangHaiShuZhiItem::ScaleOf(enShuZhiType type) { return type == enShuZhiType::CritDamage ? 1.2f : 1.0f; }

// The text, positions and start time are filled in before the check for a UI, so ShangHaiShuZhiIe
// can move and expire the item even if no glyphs were built.
void PreShangHaiShuZhiItem::SetData(engine::Vec2 worldPosition, std::int64_t shangHai, enShuZhiType type) {
  shuZhiText = CommonDefine::NumberToString2(shangHai);
  shuZhiType = type;
  position = worldPosition;
  targetPosition = {worldPosition.x, worldPosition.y + kNumberRise};
  startTime = engine().time().time;
  gameObject().SetLocalScale({ScaleOf(type), ScaleOf(type)});

  // One picture per character, each next one overlapping the last by its outline. The
  // pictures carry their type's colour.
  GamePanel* hud = Hud();
  ui::UISystem* uis = hud ? hud->ui() : nullptr;
  if (!uis) return;
  const std::string style = StyleOf(type);
  const float overlap = type == enShuZhiType::CritDamage ? 13.0f : 12.0f;
  const float height = type == enShuZhiType::CritDamage ? 64.0f : 48.0f;
  std::vector<ui::UIImage*> glyphs;
  std::vector<float> widths;
  for (char c : shuZhiText) {
    engine::GameObject& g = uis->CreateElement(std::string(1, c), owner());
    auto& img = g.AddComponent<ui::UIImage>();
    img.texture = "DamageNumbers/" + style + "/" + GlyphName(c);
    img.raycastTarget = false;
    const engine::Vec2 native = img.NativeSize();
    glyphs.push_back(&img);
    // A picture that reports no width still gets a slot, so the characters after it keep their
    // places: 40.8 for a height of 48.
    widths.push_back(native.x > 0 ? native.x : height * 0.85f);
  }
  float total = 0;
  for (float w : widths) total += w;
  // Neighbours share one overlap, so n glyphs lose n - 1 of them. The size test matters because 0
  // - 1 on an unsigned size would wrap to a huge number. Three glyphs 40 wide with an overlap of
  // 12 total 96; x starts at -48 and the centres fall at -28, 0 and 28, evenly around the item's
  // middle.
  total -= overlap * static_cast<float>(widths.size() > 0 ? widths.size() - 1 : 0);
  float x = -total * 0.5f;
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    glyphs[i]->rectTransform().SetPoint({0.5f, 0.5f}, {widths[i], height}, {x + widths[i] * 0.5f, 0});
    x += widths[i] - overlap;
  }
  // Placed right away, so the number does not wait for the next pass of ShangHaiShuZhiIe to reach
  // its spot.
  if (auto* rt = ui::RectOf(gameObject())) rt->anchoredPosition = hud->WorldToCanvas(position);
}

void PreShangHaiShuZhiItem::OnDestroy() {
  if (GamePanel* hud = Hud()) Forget(hud->shangHaiShuZhiItemList, owner());
}

void GamePanel::ShowShangHaiShuZhi(engine::Vec2 worldPosition, std::int64_t shangHai, enShuZhiType shuZhiType) {
  // The setting silences the numbers of monster hits; the hero's own damage and healing stay.
  const bool monsterHit = shuZhiType == enShuZhiType::CommonDamage || shuZhiType == enShuZhiType::CritDamage;
  if (monsterHit && !GameDatas::settingData.isOpenShangHaiShuZi) return;
  if (!ui_ || !gameObject().activeInHierarchy()) return;
  const ui::LayoutResult built = ui_->BuildTemplate(kLayout, "PreShangHaiShuZhiItem", shuZhiPosition);
  engine::GameObject* o = scene().Get(built.root);
  if (!built || !o) {
    std::fprintf(stderr, "GamePanel: %s\n", built.error.c_str());
    return;
  }
  // ShangHaiShuZhiIe walks this list to move and remove the numbers; one that is not in it would
  // stay on screen where it started.
  shangHaiShuZhiItemList.push_back(o->handle());
  o->AddComponent<PreShangHaiShuZhiItem>().SetData(worldPosition, shangHai, shuZhiType);
}

// One endless task serves every damage number, so the items need no task of their own.
engine::Task GamePanel::ShangHaiShuZhiIe() {
  GameManager* gm = GameManager::gameManagerInsta;
  while (true) {
    co_await engine::NextFrame();
    const double now = engine().time().time;
    const float dt = engine().time().deltaTime;
    // A copy, because destroying an item runs its OnDestroy, which erases from the member list and
    // could upset a loop running over it.
    const std::vector<engine::Handle> items = shangHaiShuZhiItemList;
    for (engine::Handle h : items) {
      engine::GameObject* o = scene().Get(h);
      auto* item = o ? o->GetComponent<PreShangHaiShuZhiItem>() : nullptr;
      if (!item) continue;
      const double age = now - item->startTime;
      if (age >= kNumberLife) {
        scene().Destroy(h);
        continue;
      }
      // The curve is read at twice the age, so its range 0 to 2 is used over the one-second life.
      // Its value acts as a speed in world units per second: 0.6 at a frame of 1/60 s moves the
      // number by 0.01, and MoveTowards stops it at the full rise of 0.3.
      const float curve = GameManager::EvaluateCurve(gm ? gm->animationCurve : EasingCurve{}, static_cast<float>(age * 2));
      item->position = MoveTowards(item->position, item->targetPosition, dt * curve);
      // The item keeps its place in world units and is converted anew each frame, so it stays over
      // its spot in the arena if the view shifts.
      if (auto* rt = ui::RectOf(*o)) rt->anchoredPosition = WorldToCanvas(item->position);
    }
  }
}

// [SECTION] Coin flights

void GamePanel::ShowAddCoinAnimation(engine::Vec2 worldPosition) {
  if (!ui_ || !gameObject().activeInHierarchy()) return;
  const ui::LayoutResult built = ui_->BuildTemplate(kLayout, "PreCoinAnimationItem", coinAnimationPosition);
  engine::GameObject* o = scene().Get(built.root);
  if (!built || !o) {
    std::fprintf(stderr, "GamePanel: %s\n", built.error.c_str());
    return;
  }
  // Listed before the flight starts; while it is in the list the coin counts as still on its way
  // to the counter.
  coinAnimationItemList.push_back(o->handle());
  o->AddComponent<PreCoinAnimationItem>().SetData(worldPosition);
}

void PreCoinAnimationItem::SetData(engine::Vec2 worldPosition) {
  GamePanel* hud = Hud();
  auto* rt = ui::RectOf(gameObject());
  if (!hud || !rt) return;
  // Must come before MoveIe starts, since that task derives its speed from the distance between
  // this position and the target.
  rt->anchoredPosition = hud->WorldToCanvas(worldPosition);
  // The coin box, where the counter sits.
  const auto* box = hud->coniText->rectTransform().parentRect();
  const engine::Vec2 target = CentreInHud(box ? *box : hud->coniText->rectTransform(), *hud);
  engine().StartTask(owner(), MoveIe(target));
}

engine::Task PreCoinAnimationItem::MoveIe(engine::Vec2 target) {
  auto* rt = ui::RectOf(gameObject());
  // Twice the starting distance per second: about half a second to the counter.
  const float speed = 2 * Distance(rt->anchoredPosition, target);
  // Within one canvas unit counts as arrived, so a coin that starts that close is counted without
  // waiting a frame. MoveTowards returns the target itself on the last step, so the loop cannot
  // circle around it. From 600 units away the speed is 1200, or 20 units per frame at 60 frames a
  // second.
  while (Distance(rt->anchoredPosition, target) > 1) {
    co_await engine::NextFrame();
    rt->anchoredPosition = MoveTowards(rt->anchoredPosition, target, speed * engine().time().deltaTime);
  }
  if (GamePanel* hud = Hud()) {
    // Out of the in-flight list first: the counter no longer holds this coin back.
    Forget(hud->coinAnimationItemList, owner());
    const std::string& shown = hud->coniText->text;
    char* end = nullptr;
    // Adds one to the number on display, not to the stored coin total, so the counter climbs coin
    // by coin: "41" becomes "42". When the text does not start with a number, `end` stays at its
    // beginning and the counter is refreshed instead.
    const long value = std::strtol(shown.c_str(), &end, 10);
    if (end && end != shown.c_str())
      hud->coniText->text = std::to_string(value + 1);
    else
      hud->RefreshPlayerCoin();
  }
  scene().Destroy(owner());
}

// Covers coins destroyed in mid-flight, whose handles would otherwise stay in the in-flight list.
// After a normal arrival the handle is already out and this changes nothing.
void PreCoinAnimationItem::OnDestroy() {
  if (GamePanel* hud = Hud()) Forget(hud->coinAnimationItemList, owner());
}

// [SECTION] Hit flashes

void GamePanel::ShowHit(engine::Handle target, bool isPlayer) {
  // The target is held by handle, so one destroyed before the hit is shown just gives no flash.
  engine::GameObject* on = scene().Get(target);
  if (!on) return;
  std::vector<engine::Sprite> frames = battle::LoadArtSequence("Effects/hit_");
  if (frames.empty()) return;  // no pictures in this run: nothing to flash
  engine::GameObject& o = scene().Create("PreHitItem", target);
  o.SetLocalPosition({0, 0});
  auto& sr = o.AddComponent<engine::SpriteRenderer>();
  // Taken before the list is moved into the animation below, after which `frames` must not be
  // read.
  sr.sprite = frames.front();
  sr.orderInLayer = kHitSortingOrder;
  if (isPlayer) {
    sr.tint = engine::Color{255, 0, 0, 255};
    o.SetLocalScale({kHeroHitScale, kHeroHitScale});
  }
  o.AddComponent<PreHitItem>();
  auto& anim = o.AddComponent<AnimationController_Sprite>();
  // The renderer, pictures and playback settings are all in place before PlayAnimation starts the
  // run.
  anim.spriteRenderer = &sr;
  anim.spriteList = std::move(frames);
  anim.frame = kHitFrameRate;
  anim.isLoop = false;
  anim.isOverDestory = true;
  anim.PlayAnimation();
  hitItemGoList.push_back(o.handle());
}

void PreHitItem::OnDestroy() {
  if (GamePanel* hud = Hud()) Forget(hud->hitItemGoList, owner());
}

// [SECTION] Boss banner

void GamePanel::ShowBossJingBao() {
  if (!gameObject().activeInHierarchy()) return;
  // Without this, a second warning would be cut short by the first one's timer. With warnings at 0
  // s and 1.5 s the banner now goes at 3.5 s instead of 2 s.
  if (bossJingBaoTask_) engine().StopTask(bossJingBaoTask_);
  bossJingBaoTask_ = engine().StartTask(owner(), BossJingBaoIe());
}

engine::Task GamePanel::BossJingBaoIe() {
  engine::GameObject* banner = scene().Get(bossJingBaoGo);
  if (!banner) co_return;
  banner->SetActive(true);
  if (SoundController* s = SoundController::Instance()) s->PlaySound(enSoundType::JingBao);
  co_await engine::Seconds(kBossBannerSeconds);
  // Looked up again because the banner may have been destroyed during the wait.
  if ((banner = scene().Get(bossJingBaoGo))) banner->SetActive(false);
  // Clears the stored task, so the next warning does not try to stop one that has already run out.
  bossJingBaoTask_ = {};
}

// [SECTION] Boss HP bars

PreMonsterHpSliderItem* GamePanel::CreateMonsterHpSlider(PreMonsterItem& monster) {
  if (!ui_) return nullptr;
  const ui::LayoutResult built = ui_->BuildTemplate(kLayout, "PreMonsterHpSliderItem", owner());
  engine::GameObject* o = scene().Get(built.root);
  if (!built || !o) {
    std::fprintf(stderr, "GamePanel: %s\n", built.error.c_str());
    return nullptr;
  }
  // Behind every other HUD item.
  ui::SetAsFirstSibling(*o);
  auto& bar = o->AddComponent<PreMonsterHpSliderItem>();
  bar.SetData(monster);
  return &bar;
}

void PreMonsterHpSliderItem::SetData(PreMonsterItem& monster) {
  // Keeps a handle rather than a pointer, so RefreshIe can tell when the monster no longer exists.
  monsterItem = monster.owner();
  if (monster.monsterType == enMonsterType::SmallBoss) {
    const engine::Vec2 s = gameObject().local().scale;
    gameObject().SetLocalScale({s.x * kSmallBossBarWidth, s.y});
  }
  if (gameObject().activeInHierarchy()) engine().StartTask(owner(), RefreshIe());
}

// The monster's HP when this task starts is taken as the full bar, so the bar has to be created
// before the monster takes damage.
engine::Task PreMonsterHpSliderItem::RefreshIe() {
  engine::GameObject* self = &gameObject();
  auto* fill = ui::Find<ui::UIImage>(*self, "HpSliderImage");
  auto* rewardText = ui::Find<ui::UIText>(*self, "JiangLiJiBieText");
  auto monsterNow = [this]() -> PreMonsterItem* {
    engine::GameObject* o = scene().Get(monsterItem);
    return o ? o->GetComponent<PreMonsterItem>() : nullptr;
  };
  PreMonsterItem* monster = monsterNow();
  // A bar that cannot find its monster or its own parts removes itself rather than hang on the HUD
  // unfilled.
  if (!monster || !fill || !rewardText) {
    scene().Destroy(owner());
    co_return;
  }

  // 1. The first step: the full bar and the top reward level.
  const std::int64_t maxHp = monster->monsterHp;
  const bool bigBoss = monster->monsterType == enMonsterType::BigBoss;
  currentJiangLiJiBei = 5;
  startTime = static_cast<float>(engine().time().time);
  rewardText->gameObject().SetActive(bigBoss);
  // The reward text keeps its width when the bar is narrowed.
  const float barScaleX = self->local().scale.x, baseScaleX = self->local().scale.y;
  // SetData narrows x alone, so y still holds the template's scale and y / x undoes the narrowing.
  // For a bar of 0.6 by 1 the text gets about 1.67, and 0.6 times that is 1 again.
  if (barScaleX != 0) rewardText->gameObject().SetLocalScale({baseScaleX / barScaleX, 1});

  while (true) {
    // 2. Over the monster's HP anchor.
    GamePanel* hud = Hud();
    engine::GameObject* anchor = scene().Get(monster->hpPosition);
    const engine::Vec2 at = anchor ? anchor->position() : monster->gameObject().position();
    if (auto* rt = ui::RectOf(*self); rt && hud) rt->anchoredPosition = hud->WorldToCanvas(at);
    // The casts come before the division, since whole numbers would give 0 for anything below full
    // HP: 300 of 1200 fills 0.25. The clamp holds the bar at full if HP rises above its starting
    // value, and a starting HP of 0 shows an empty bar.
    fill->fillAmount = maxHp > 0 ? std::clamp(static_cast<float>(monster->monsterHp) / static_cast<float>(maxHp), 0.0f, 1.0f) : 0;

    // 3. The big boss's reward level falls with the time since the bar appeared.
    if (bigBoss) {
      const float elapsed = static_cast<float>(engine().time().time) - startTime;
      const auto& times = GameDatas::bigBossRewardLevelTimes;
      // Times count from the bar's appearance, not from the last drop, and at most one level is
      // lost per frame. If level 5 has a limit of 10 s, it becomes 4 on the first frame past 10 s.
      if (auto t = times.find(currentJiangLiJiBei); t != times.end() && elapsed > static_cast<float>(t->second))
        --currentJiangLiJiBei;
      // Searched again because the level may just have dropped; the text then shows the new level
      // in the same frame.
      if (auto t = times.find(currentJiangLiJiBei); t != times.end()) {
        // Reward levels start at 1 and the quality values used for colours one lower, so level 5
        // takes the colour of quality 4.
        const auto colour = GameDatas::qualityColorStrings.find(static_cast<enEquipmentQuality>(currentJiangLiJiBei - 1));
        // Rounded up, so a part of a second still shows as 1: a limit of 12 s with 4.3 s gone
        // leaves 7.7 and shows 8.
        const int left = static_cast<int>(std::ceil(static_cast<float>(t->second) - elapsed));
        std::string caption = Localization_Text::BossJiangLiText();
        // The closing tag here pairs with the colour tag put in front of the whole caption below,
        // so the colour runs from the caption's start to the end of this value, for example
        // "4(8)".
        const std::string value = std::to_string(currentJiangLiJiBei) + "(" + std::to_string(left) + ")</color>";
        if (auto star = caption.find('*'); star != std::string::npos) caption.replace(star, 1, value);
        rewardText->text = (colour != GameDatas::qualityColorStrings.end() ? colour->second : std::string()) + caption;
      } else {
        // Reached once the level has no row in the time table, as after falling below the lowest
        // one listed.
        rewardText->text = Localization_Text::WuEWaiJiangLiText();
      }
    }

    // The monster can be destroyed during this wait, so its pointer is fetched anew right after
    // and is not used across the wait.
    co_await engine::EndOfFrame();
    // A bar outlives its monster by no frame: the monster's end takes it along.
    if (!(monster = monsterNow())) {
      scene().Destroy(owner());
      co_return;
    }
  }
}
