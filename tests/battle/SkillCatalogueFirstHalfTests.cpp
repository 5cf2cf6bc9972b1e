// Skills 0 to 9 on the headless arena: each id's own class, the sounds and turns they start
// with, the sigil's ripple, the grinding wheel, the wind blade's shove and the incendiary
// bomb's burning ground.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <deque>
#include <set>
#include <string>
#include <typeindex>
#include <vector>

#include "ArenaWorld.h"
#include "SkillCatalogueWorld.h"
#include "battle/ArenaScene.h"
#include "battle/BattleWorld.h"
#include "battle/PreSkillBaseItem.h"
#include "battle/SkillBase.h"
#include "battle/SoundController.h"
#include "battle/skills/SkillCatalogue.h"
#include "battle/skills/SkillsFirstHalf.h"
#include "engine/audio/SilentAudio.h"
#include "engine/render/ImageCompare.h"
#include "engine/render/Offscreen.h"

namespace {

using engine::Vec2;

using SkillCatalogueFirstHalfTest = skillcatalogue::SkillCatalogueWorld;
using skillcatalogue::AngleGap;
using skillcatalogue::Numbers;
using skillcatalogue::SilentSpeakers;

// [SECTION] The catalogue

TEST_F(SkillCatalogueFirstHalfTest, EveryIdOfTheFirstHalfMakesItsOwnClass) {
  const std::type_index expected[] = {
      typeid(Skill0_PreShangHaiZhenItem), typeid(Skill1_PreFeiJianItem),       typeid(Skill2_PreZhuGeLianLuItem),
      typeid(Skill3_PreXuanZhuanBiaoItem), typeid(Skill4_PreRiYueLunItem),     typeid(Skill5_PreMeiHuaZhenItem),
      typeid(Skill6_PrePanLongGunItem),   typeid(Skill7_PrePoTianItem),        typeid(Skill8_PreZhuiFengItem),
      typeid(Skill9_PreRanShaoDanItem),
  };
  std::set<std::type_index> seen;
  // The owners outlive their projectiles, as the battle's skills do: a projectile's clean-up at
  // the end of the frame still reads its skill.
  std::deque<SkillBase> owners;
  for (int id = 0; id < 10; ++id) {
    SCOPED_TRACE("skill " + std::to_string(id));
    // The projectile the launch makes, as the launch makes it.
    SkillBase& skill = owners.emplace_back(id);
    PreSkillBaseItem* item = CreateSkillItem(skill, 0, 1);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(std::type_index(typeid(*item)), expected[id]);
    seen.insert(typeid(*item));
    engine.scene().Destroy(item->owner());
  }
  EXPECT_EQ(seen.size(), 10u);
  for (int id = 10; id < 20; ++id) EXPECT_EQ(SkillClassOfFirstHalf(id), nullptr) << "skill " << id;
  Frames(1);
}

struct StartCase {
  int id;
  const char* sound;         // null: none
  float spinDegreesPerSecond;  // 0: the picture keeps its turn
};

TEST_F(SkillCatalogueFirstHalfTest, EachSkillStartsWithItsSoundAndItsTurn) {
  const StartCase cases[] = {
      {0, nullptr, 0},
      {1, "Sounds/FeiJian", 0},
      {2, "Sounds/FeiJian", 0},
      {3, "Sounds/HuiXuanBiao", 2000},
      {4, "Sounds/FeiJian", 600},
      {5, "Sounds/FeiJian", 0},
      {6, "Sounds/PanLongGun", 1000},
      {7, "Sounds/PoTian", 0},
      {8, "Sounds/PoTian", 0},
      {9, "Sounds/FeiJian", 0},
  };
  const std::string skillSounds[] = {"Sounds/FeiJian", "Sounds/HuiXuanBiao", "Sounds/PanLongGun", "Sounds/PoTian"};
  for (const StartCase& c : cases) {
    SCOPED_TRACE("skill " + std::to_string(c.id));
    Monster({1.5f, 2.5f});  // on screen, so the flying ones leave; far from every flight line
    Frames(1);
    Numbers slow;
    slow.moveSpeed = 0.2f;  // nothing arrives while the start is looked at
    SkillBase& skill = Own(c.id, slow);
    skill.StartSkill();
    ASSERT_NE(Item(skill), nullptr);
    const engine::Handle h = skill.skillItemList.front();
    Frames(1);  // the first frame after the launch: the projectile starts

    for (const std::string& s : skillSounds) EXPECT_EQ(Played(s), c.sound && s == c.sound ? 1 : 0) << s;
    const float before = engine.scene().Get(h)->local().rotation;
    Frames(3);
    const float turned = engine.scene().Get(h)->local().rotation - before;
    EXPECT_NEAR(AngleGap(turned, c.spinDegreesPerSecond * 3 / 60), 0, 0.5f);
    Clear();
  }
}

// [SECTION] 0: the ripple

TEST_F(SkillCatalogueFirstHalfTest, SigilRingsGrowAndFadeAndTheOldestGoes) {
  Numbers n;
  n.attackRadius = 1.5f;  // rings end 3.3 units wide
  SkillBase& skill = Own(0, n);
  skill.StartSkill();
  auto* sigil = Item<Skill0_PreShangHaiZhenItem>(skill);
  ASSERT_NE(sigil, nullptr);
  Frames(1);

  const auto* pattern = engine.scene().Get(sigil->preQuanGo)->GetComponent<engine::SpriteRenderer>();
  EXPECT_EQ(pattern->tint.a, 0) << "the template is transparent";
  const float width = pattern->DrawSize().x;
  ASSERT_GT(width, 1.0f);
  const float growthPerSecond = (2.2f * 1.5f - width) / 2;
  auto ring = [&](std::size_t i) {
    return engine.scene().Get(sigil->quanGoList.at(i).go)->GetComponent<engine::SpriteRenderer>();
  };
  ASSERT_EQ(sigil->quanGoList.size(), 1u);
  EXPECT_EQ(engine.scene().Get(sigil->quanGoList[0].go)->parent(), sigil->owner());
  EXPECT_GE(ring(0)->tint.a, 250) << "copies are opaque";

  // One second later: the first ring is half faded and has grown half its way; a second ring
  // started half a second after it.
  Frames(59);
  const double age = 60.0 / 60;
  ASSERT_GE(sigil->quanGoList.size(), 2u);
  EXPECT_NEAR(sigil->quanGoList[0].alpha, 1 - 0.5 * age, 0.02);
  EXPECT_NEAR(ring(0)->tint.a, (1 - 0.5 * age) * 255, 6);
  EXPECT_NEAR(ring(0)->size.x, width + growthPerSecond * age, 0.02);
  EXPECT_NEAR(ring(0)->size.y, ring(0)->size.x, 1e-4);
  EXPECT_NEAR(sigil->quanGoList[1].alpha, 1 - 0.5 * (age - 0.5), 0.02);

  // At two seconds the first ring has faded out and goes; from then on the rings come and go
  // at the same pace, none wider than 2.2 x reach.
  const engine::Handle first = sigil->quanGoList[0].go;
  Seconds(1.1);
  EXPECT_FALSE(engine.scene().Get(first));
  for (int i = 0; i < 8; ++i) {
    Seconds(0.5);
    EXPECT_GE(sigil->quanGoList.size(), 4u);
    EXPECT_LE(sigil->quanGoList.size(), 5u);
    EXPECT_LE(ring(0)->size.x, 2.2f * 1.5f + 0.02f);
    EXPECT_GT(sigil->quanGoList.back().alpha, 0.9f);
  }
}

// [SECTION] 4: the wheel

TEST_F(SkillCatalogueFirstHalfTest, WheelStopsForGoodAtItsFirstMonsterAndGrindsOnlyWhileOneIsInReach) {
  const Vec2 monsterAt{0, 2};
  PreMonsterItem& m = Monster(monsterAt);
  Frames(1);
  Numbers n;
  n.moveSpeed = 4;
  n.attackRadius = 0.6f;
  n.dotAttackSpace = 0.3f;
  SkillBase& skill = Own(4, n);
  skill.StartSkill();
  auto* wheel = Item<Skill4_PreRiYueLunItem>(skill);
  ASSERT_NE(wheel, nullptr);
  const engine::Handle h = wheel->owner();
  Frames(1);
  EXPECT_NEAR(wheel->sr->size.x, 2.5f * 0.6f, 1e-5);
  EXPECT_EQ(wheel->rotateSpeed, 600);

  for (int i = 0; i < 60 && wheel->IsFlying(); ++i) Frames(1);
  ASSERT_FALSE(wheel->IsFlying());
  const Vec2 stoppedAt = At(h);
  EXPECT_LT((stoppedAt - monsterAt).Length(), 0.6f + 0.13f) << "stops within reach";
  EXPECT_EQ(wheel->rotateSpeed, 3000);
  Seconds(0.65);  // ticks at once and every 0.3 s
  EXPECT_GE(Taken(m), 30);

  auto leave = [&] {
    m.gameObject().SetPosition({0, 3.8f});
    Frames(2);  // the physics sees the move, then the wheel does
  };
  auto comeBack = [&] {
    m.gameObject().SetPosition(monsterAt);
    Frames(2);
  };

  // Nobody in reach: the ticks stop at once and the spin slows 0.2 s later.
  leave();
  const std::int64_t taken = Taken(m);
  EXPECT_FALSE(wheel->IsDotAttacking());
  Seconds(0.1);
  EXPECT_EQ(wheel->rotateSpeed, 3000);
  Seconds(0.15);
  EXPECT_EQ(wheel->rotateSpeed, 600);
  Seconds(1);
  EXPECT_EQ(Taken(m), taken);
  EXPECT_FALSE(wheel->IsFlying()) << "it never flies again";
  EXPECT_EQ(At(h), stoppedAt);

  // Back in reach: grinding again at full spin.
  comeBack();
  EXPECT_TRUE(wheel->IsDotAttacking());
  EXPECT_EQ(wheel->rotateSpeed, 3000);
  Seconds(0.4);
  EXPECT_GT(Taken(m), taken);

  // A return within the 0.2 s cancels the pending slow-down.
  leave();
  Seconds(0.05);
  EXPECT_TRUE(wheel->HasPendingSpeedChange());
  comeBack();
  EXPECT_FALSE(wheel->HasPendingSpeedChange());
  for (int i = 0; i < 18; ++i) {
    Frames(1);
    ASSERT_EQ(wheel->rotateSpeed, 3000) << "frame " << i << " after the return";
  }
  EXPECT_EQ(At(h), stoppedAt);
}

// [SECTION] 8: the wind blade

struct PushCase {
  const char* name;
  int launchCount;   // 1: one blade flying right; 2: the second flies left; 4: the second flies up
  Vec2 monsterAt;
  Vec2 pushedTowards;  // away from the flight line
};

TEST_F(SkillCatalogueFirstHalfTest, WindBladeShovesEachMonsterOffItsSideOfTheFlightLine) {
  const PushCase cases[] = {
      {"right-flying, monster on its left", 1, {1.5f, 0.2f}, {0, 1}},
      {"right-flying, monster on its right", 1, {1.5f, -0.2f}, {0, -1}},
      {"left-flying, monster on its right", 2, {-1.5f, 0.2f}, {0, 1}},
      {"left-flying, monster on its left", 2, {-1.5f, -0.2f}, {0, -1}},
      {"up-flying, monster on its left", 4, {-0.2f, 1.5f}, {-1, 0}},
      {"up-flying, monster on its right", 4, {0.2f, 1.5f}, {1, 0}},
  };
  for (const PushCase& c : cases) {
    SCOPED_TRACE(c.name);
    PreMonsterItem& m = Monster(c.monsterAt);
    Frames(1);
    Numbers n;
    n.launchCount = c.launchCount;
    n.attackRadius = 0.8f;
    n.maxAttackCount = 4;
    SkillBase& skill = Own(8, n);
    skill.StartSkill();
    ASSERT_NE(Item(skill), nullptr);
    Frames(1);
    EXPECT_EQ(Item(skill)->gameObject().local().scale, (Vec2{0.8f, 0.8f})) << "scaled by its reach";

    Seconds(0.8);
    ASSERT_EQ(Taken(m), 10) << "one hit";
    const Vec2 moved = m.gameObject().position() - c.monsterAt;
    EXPECT_NEAR(Vec2::Dot(moved, c.pushedTowards), 0.8f, 0.06f) << "pushed by its reach";
    EXPECT_NEAR(Vec2::Dot(moved, {c.pushedTowards.y, -c.pushedTowards.x}), 0, 0.02f) << "straight sideways";
    Clear();
  }
}

// [SECTION] 9: the incendiary bomb

TEST_F(SkillCatalogueFirstHalfTest, BombBurstsIntoABurningRingThatTicksUntilItsTime) {
  // The bomb homes on the nearest monster; a second one stands inside the fire, a third outside.
  PreMonsterItem& target = Monster({2, 0});
  PreMonsterItem& inside = Monster({2, 0.5f});
  PreMonsterItem& outside = Monster({2, -1.6f});
  Frames(1);
  Numbers n;
  n.attackRadius = 1;
  n.dotAttackSpace = 0.5f;
  n.attackLengthOfTime = 2;
  SkillBase& skill = Own(9, n);
  skill.StartSkill();
  auto* bomb = Item<Skill9_PreRanShaoDanItem>(skill);
  ASSERT_NE(bomb, nullptr);
  const engine::Handle h = bomb->owner();
  ASSERT_EQ(bomb->lockTarget, target.owner());
  engine::GameObject& fire = bomb->ranShaoQuanSpriteRenderer->gameObject();
  EXPECT_FALSE(fire.activeSelf()) << "no fire in flight";

  for (int i = 0; i < 60 && bomb->spriteRenderer->tint.a != 0; ++i) Frames(1);
  ASSERT_EQ(bomb->spriteRenderer->tint.a, 0) << "the bomb vanishes in its blast";
  EXPECT_EQ(Played("Sounds/BaoZha"), 1);
  EXPECT_FALSE(fire.activeSelf()) << "the fire shows a frame later";
  EXPECT_EQ(Taken(target), 0);
  const Vec2 burstAt = At(h);

  Frames(1);
  EXPECT_TRUE(fire.activeSelf());
  EXPECT_EQ(bomb->ranShaoQuanSpriteRenderer->size, (Vec2{3, 3}));
  // Ticks at once and every 0.5 s: four by 1.9 s, and at 2 s the fire is out.
  Seconds(1.9);
  ASSERT_TRUE(engine.scene().Get(h));
  EXPECT_EQ(At(h), burstAt) << "it burns where it burst";
  EXPECT_EQ(Taken(target), 40);
  EXPECT_EQ(Taken(inside), 40);
  EXPECT_EQ(Taken(outside), 0);
  Seconds(0.2);
  EXPECT_FALSE(engine.scene().Get(h));
  EXPECT_TRUE(skill.skillItemList.empty());
  EXPECT_EQ(Taken(target), 40);
}

// [SECTION] Looks

// The arena drawn offscreen (360 x 640, 64 pixels per world unit) with the shipped skill rows:
// each skill alone at level 1 beside the same three monsters, caught at the moment that shows
// what sets it apart, a square around the hero cut out of each and the ten laid out in two
// rows of five (ids 0-4 above, 5-9 below), compared with tests/fixtures/screens.
// RINGFALL_UPDATE_SCREENSHOTS=1 rewrites the sheet; look at it before keeping it.
class SkillLooksTest : public SilentSpeakers, public ::testing::Test {
 protected:
  static constexpr int kTile = 240;

  SkillLooksTest() {
    testenv::ResetGame();
    testenv::LoadShippedTables();
    engine.time().fixedStep = 1.0f / 60;
    renderer = engine::CreateOffscreenRenderer(360, 640);
    if (!renderer) return;
    physics = std::make_unique<engine::PhysicsWorld>(engine);
    sprites = std::make_unique<engine::SpriteSystem>(engine, *renderer);
    engine.AddSystem(sprites.get());
    arena = battle::BuildArenaScene(engine, *physics, *sprites, renderer.get());
    engine.scene().Create("Sound").AddComponent<SoundController>(audio);
    Frames(1);
  }
  ~SkillLooksTest() override {
    engine.scene().DestroyAll();
    if (sprites) engine.RemoveSystem(sprites.get());
    sprites.reset();
    physics.reset();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(0);
  }

  // One skill's picture: a fresh battle, the monsters, the skill, `seconds` of fighting.
  engine::Image Shoot(int id, double seconds) {
    GameManager& gm = *arena.gameManager;
    gm.zhanDouBaseDatas = std::make_unique<GameLevelZhanDouDatas>(0);
    if (auto* h = engine.scene().Get(arena.hero)) h->SetPosition({0, 0});
    arena.mapController->DoGameStart();
    arena.playerController->DoGameStart();
    gm.gameStatus = enGameStatus::Game;
    for (Vec2 at : {Vec2{1.1f, 1.0f}, Vec2{1.35f, 0.75f}, Vec2{0.8f, 1.3f}}) {
      PreMonsterItem* m = arena.mapController->DoCreateMonster(enMonsterType::SmallMonster, 0, 1, 0);
      m->gameObject().SetPosition(at);
      m->monsterHp = 1'000'000;
    }
    Frames(1);
    SkillBase& skill = gm.zhanDouBaseDatas->playerSkills.emplace(id, SkillBase(id)).first->second;
    skill.StartSkill();
    Frames(static_cast<int>(seconds * 60 + 0.5));

    engine::Image shot, tile;
    EXPECT_TRUE(renderer->ReadPixels(shot));
    skill.StopSkill();
    arena.mapController->DestroyAllMonsters();
    Frames(1);
    if (shot.width < kTile || shot.height < kTile) return tile;
    tile.width = tile.height = kTile;
    tile.rgba.resize(static_cast<std::size_t>(kTile) * kTile * 4);
    const int left = (shot.width - kTile) / 2, top = (shot.height - kTile) / 2;
    for (int y = 0; y < kTile; ++y)
      std::copy_n(&shot.rgba[(static_cast<std::size_t>(top + y) * shot.width + left) * 4], kTile * 4,
                  &tile.rgba[static_cast<std::size_t>(y) * kTile * 4]);
    return tile;
  }

  engine::Engine engine;
  std::unique_ptr<engine::Renderer> renderer;
  std::unique_ptr<engine::PhysicsWorld> physics;
  std::unique_ptr<engine::SpriteSystem> sprites;
  battle::ArenaScene arena;
};

TEST_F(SkillLooksTest, EachSkillOfTheFirstHalfLooksAsStored) {
  ASSERT_TRUE(renderer) << "no offscreen renderer";
  // When each skill shows itself: the sigil's ripple has spread, the blades and bolts are on
  // their way, the wheel grinds, the wind blades have met the monsters, the ground burns.
  const double moments[] = {1.6, 0.15, 0.15, 0.25, 1.0, 0.15, 0.15, 0.2, 0.35, 1.0};
  engine::Image sheet;
  sheet.width = kTile * 5;
  sheet.height = kTile * 2;
  sheet.rgba.assign(static_cast<std::size_t>(sheet.width) * sheet.height * 4, 0);
  for (int id = 0; id < 10; ++id) {
    SCOPED_TRACE("skill " + std::to_string(id));
    const engine::Image tile = Shoot(id, moments[id]);
    ASSERT_EQ(tile.width, kTile);
    const int left = (id % 5) * kTile, top = (id / 5) * kTile;
    for (int y = 0; y < kTile; ++y)
      std::copy_n(&tile.rgba[static_cast<std::size_t>(y) * kTile * 4], kTile * 4,
                  &sheet.rgba[(static_cast<std::size_t>(top + y) * sheet.width + left) * 4]);
  }
  engine::CompareOptions options;
  options.channelTolerance = 2;
  options.maxDifferingShare = 0.004;
  const auto r = engine::CompareWithStored(sheet, std::string(RINGFALL_SCREENS_FIXTURES_DIR) + "/skills_0_to_9.png",
                                           RINGFALL_TEST_OUTPUT_DIR, options);
  EXPECT_TRUE(r.match) << r.message;
}

}  // namespace
