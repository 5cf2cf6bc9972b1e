// Skills 10 to 19 on the headless arena: each id's own class with the sound and facing it starts
// with, the falling thunder's and the frost flute's strike and stun, the flute's hunt for
// bosses, the hammer's and the glaive's strikes, the chain lightning and the trident's area.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <set>
#include <string>
#include <typeindex>
#include <vector>

#include "ArenaWorld.h"
#include "SkillCatalogueWorld.h"
#include "battle/BattleWorld.h"
#include "battle/PreSkillBaseItem.h"
#include "battle/SkillBase.h"
#include "battle/SoundController.h"
#include "battle/skills/SkillCatalogue.h"
#include "battle/skills/SkillsSecondHalf.h"
#include "engine/audio/SilentAudio.h"
#include "engine/render/ImageCompare.h"
#include "engine/render/Offscreen.h"

namespace {

using engine::Vec2;

using SkillCatalogueSecondHalfTest = skillcatalogue::SkillCatalogueWorld;
using skillcatalogue::AngleGap;
using skillcatalogue::Numbers;

// [SECTION] The catalogue

TEST_F(SkillCatalogueSecondHalfTest, EveryIdOfTheSecondHalfMakesItsOwnClass) {
  const std::type_index expected[] = {
      typeid(Skill10_PreFeiBiaoItem),    typeid(Skill11_PreZuQiuItem),      typeid(Skill12_PreLuoLeiItem),
      typeid(Skill13_PreZhenDiChuiItem), typeid(Skill14_PreYuLeiItem),      typeid(Skill15_PreYanYueDaoItem),
      typeid(Skill16_PreXueDiZiItem),    typeid(Skill17_PreSanChaJiItem),   typeid(Skill18_PreXuanZhuanFuItem),
      typeid(Skill19_PreLiuXingChuiItem),
  };
  std::set<std::type_index> seen;
  // The owners outlive their projectiles, which take themselves off their lists as they go.
  std::deque<SkillBase> owners;
  for (int id = 10; id < 20; ++id) {
    SCOPED_TRACE("skill " + std::to_string(id));
    SkillBase& skill = owners.emplace_back(id);
    PreSkillBaseItem* item = CreateSkillItem(skill, 0, 1);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(std::type_index(typeid(*item)), expected[id - 10]);
    seen.insert(typeid(*item));
    engine.scene().Destroy(item->owner());
  }
  EXPECT_EQ(seen.size(), 10u);
  for (int id = 0; id < 10; ++id) EXPECT_EQ(SkillClassOfSecondHalf(id), nullptr) << "skill " << id;
  Frames(1);
}

struct StartCase {
  int id;
  const char* sound;      // null: none of the skill sounds
  enSkillFaceAxis face;   // the picture's axis along the direction (None: not turned to it)
  bool hitSound;          // its hits play the monster-hit sound
};

TEST_F(SkillCatalogueSecondHalfTest, EachSkillStartsWithItsSoundAndFacingAndOnlyItsOwnHitSound) {
  const StartCase cases[] = {
      {10, "Sounds/FeiJian", enSkillFaceAxis::Right, true},
      {11, "Sounds/FeiJian", enSkillFaceAxis::Right, true},
      {12, "Sounds/LeiJi", enSkillFaceAxis::None, false},
      {13, "Sounds/ZhenDiChui", enSkillFaceAxis::None, false},
      {14, "Sounds/LeiJi", enSkillFaceAxis::None, false},
      {15, "Sounds/YanYueDao", enSkillFaceAxis::None, true},
      {16, nullptr, enSkillFaceAxis::None, true},
      {17, "Sounds/SanChaJi", enSkillFaceAxis::None, true},
      {18, nullptr, enSkillFaceAxis::Up, true},
      {19, nullptr, enSkillFaceAxis::Right, true},
  };
  const std::string skillSounds[] = {"Sounds/FeiJian",    "Sounds/LeiJi",     "Sounds/ZhenDiChui",
                                     "Sounds/YanYueDao",  "Sounds/SanChaJi",  "Sounds/HuiXuanBiao",
                                     "Sounds/PanLongGun", "Sounds/PoTian",    "Sounds/BaoZha"};
  for (const StartCase& c : cases) {
    SCOPED_TRACE("skill " + std::to_string(c.id));
    // Right beside the hero: within reach of the glaive on the hero, on the orbit's start and
    // on the first flight line, and found by the skills that land on a monster.
    PreMonsterItem& m = Monster({0.7f, 0});
    Frames(1);
    Numbers n;
    n.launchCount = 2;  // the second projectile leaves at 180 degrees
    n.maxAttackCount = 1;
    n.attackLengthOfTime = 3;
    SkillBase& skill = Own(c.id, n);
    skill.StartSkill();
    ASSERT_NE(Item(skill), nullptr);
    Frames(1);  // the first frame after the launch: the projectiles start

    if (c.face != enSkillFaceAxis::None) {
      for (std::size_t i = 0; i < skill.skillItemList.size(); ++i) {
        const PreSkillBaseItem* item = Item(skill, i);
        if (!item) continue;
        const float along = battle::AngleOf(item->direction);
        const float facing = item->gameObject().local().rotation + (c.face == enSkillFaceAxis::Up ? 90.0f : 0.0f);
        EXPECT_NEAR(AngleGap(facing, along), 0, 0.5f) << "projectile " << i;
      }
    }
    Seconds(1);  // long enough for the monster to be hit
    EXPECT_GT(Taken(m), 0);
    for (const std::string& s : skillSounds)
      EXPECT_EQ(Played(s) > 0, c.sound && s == c.sound) << s;
    EXPECT_EQ(Played("Sounds/MonsterBeAttack") > 0, c.hitSound);
    Clear();
  }
}

// [SECTION] 12 and 16: strike and stun

struct StunCase {
  int id;
  Numbers numbers;
};

TEST_F(SkillCatalogueSecondHalfTest, ThunderAndFluteStrikeOnceStunTheirMonsterAThirdOfASecondAndGo) {
  Numbers thunder;  // lands on its monster; the area hit reaches the crowd around it
  Numbers flute;    // flies to its monster; one hit
  flute.maxAttackCount = 1;
  const StunCase cases[] = {{12, thunder}, {16, flute}};
  for (const StunCase& c : cases) {
    SCOPED_TRACE("skill " + std::to_string(c.id));
    // A crowd standing on one another: the projectile touches all three where it strikes.
    PreMonsterItem& target = Monster({1.5f, 0});
    PreMonsterItem& left = Monster({1.75f, 0.1f});
    PreMonsterItem& right = Monster({1.75f, -0.1f});
    Frames(1);
    SkillBase& skill = Own(c.id, c.numbers);
    skill.StartSkill();
    auto* item = Item<Skill12_PreLuoLeiItem>(skill);
    ASSERT_NE(item, nullptr);
    const engine::Handle h = item->owner();

    FramesUntil([&] { return item->HasStruck(); });
    ASSERT_TRUE(item->HasStruck());
    EXPECT_EQ(Taken(target), 10);
    EXPECT_TRUE(Stunned(target));
    EXPECT_FALSE(Stunned(left)) << "only the struck monster is stunned";
    const Vec2 struckAt = At(h);

    Seconds(0.25);
    ASSERT_TRUE(Alive(h)) << "it stays while the stun lasts";
    EXPECT_EQ(At(h), struckAt) << "and stays where it struck";
    EXPECT_TRUE(Stunned(target));
    // Touching three monsters started no more strikes than the one.
    EXPECT_EQ(Taken(target), 10);
    const std::int64_t crowd = c.id == 12 ? 10 : 0;  // the thunder's area, the flute's single hit
    EXPECT_EQ(Taken(left), crowd);
    EXPECT_EQ(Taken(right), crowd);

    Seconds(0.1);
    EXPECT_FALSE(Alive(h));
    EXPECT_TRUE(skill.skillItemList.empty());
    EXPECT_FALSE(Stunned(target));
    Clear();
  }
}

TEST_F(SkillCatalogueSecondHalfTest, ThunderReportsSuccessAndStunsEvenWhenItsHitDoesNotLand) {
  PreMonsterItem& m = Monster({1, 1});
  Frames(1);
  SkillBase& skill = Own(12, {});
  gm().gameStatus = enGameStatus::SelectSkill;  // no hit counts outside the fight
  PreSkillBaseItem* item = CreateSkillItem(skill, 0, 1);
  ASSERT_NE(item, nullptr);
  skill.skillItemList.push_back(item->owner());
  item->SetData(skill, 0, 1);  // lands on the monster and strikes at once
  auto* bolt = dynamic_cast<Skill12_PreLuoLeiItem*>(item);
  ASSERT_NE(bolt, nullptr);
  EXPECT_TRUE(bolt->HasStruck());
  EXPECT_TRUE(bolt->DoAttackMonster(m, true)) << "a later contact reports success too";
  EXPECT_EQ(Taken(m), 0);
  EXPECT_TRUE(Stunned(m));
  const engine::Handle h = item->owner();
  EXPECT_TRUE(Alive(h));
  Seconds(0.35);
  EXPECT_FALSE(Alive(h));
}

// [SECTION] 16: the flute's target

struct BossCase {
  const char* name;
  enMonsterType bossType;
  Vec2 bossAt;
  bool expectBoss;
};

TEST_F(SkillCatalogueSecondHalfTest, FluteHuntsTheBossWithinReachEvenWithSmallMonstersNearer) {
  const BossCase cases[] = {
      {"small boss behind a crowd", enMonsterType::SmallBoss, {-1.5f, 3.5f}, true},
      {"big boss behind a crowd", enMonsterType::BigBoss, {1.8f, -3.8f}, true},
      {"boss within reach but off screen", enMonsterType::SmallBoss, {0, 8.5f}, false},
      {"a big monster is no boss", enMonsterType::BigMonster, {-1.5f, 3.5f}, false},
  };
  for (const BossCase& c : cases) {
    SCOPED_TRACE(c.name);
    PreMonsterItem& near = Monster({0.8f, 0});
    Monster({0, -0.9f});
    PreMonsterItem& boss = Monster(c.bossAt, c.bossType);
    Frames(1);
    Numbers n;
    n.maxAttackCount = 1;
    n.moveSpeed = 0.5f;  // it must not arrive anywhere while the choice is looked at
    SkillBase& skill = Own(16, n);
    skill.StartSkill();
    PreSkillBaseItem* flute = Item(skill);
    ASSERT_NE(flute, nullptr);
    const PreMonsterItem& expected = c.expectBoss ? boss : near;
    EXPECT_EQ(flute->lockTarget, expected.owner());
    EXPECT_TRUE(expected.IsBeLockedBySkill(16));
    EXPECT_NEAR(AngleGap(battle::AngleOf(flute->direction),
                         battle::AngleOf(expected.gameObject().position() - HeroPosition())),
                0, 0.01f)
        << "aimed at it";
    Clear();
  }
}

TEST_F(SkillCatalogueSecondHalfTest, FlutesOfOneVolleyShareOutTheBossesBeforeDoublingUp) {
  // Both bosses lie in the first flute's sector (-60 to 60 degrees), none in the others'.
  PreMonsterItem& nearBoss = Monster({2, 0.5f}, enMonsterType::SmallBoss);
  PreMonsterItem& farBoss = Monster({2.5f, -1}, enMonsterType::SmallBoss);
  Monster({-0.5f, 0.3f});  // nearer than both, in the second flute's sector
  Frames(1);
  Numbers n;
  n.launchCount = 3;  // sectors of 60 degrees around 0, 120 and 240
  n.maxAttackCount = 1;
  n.moveSpeed = 0.5f;
  SkillBase& skill = Own(16, n);
  skill.StartSkill();
  Seconds(0.3);  // the third one leaves after the tenth of a second the shared target costs
  ASSERT_EQ(skill.skillItemList.size(), 3u);
  // The nearest boss in its own sector; then the boss nobody hunts yet; then the nearest boss.
  EXPECT_EQ(Item(skill, 0)->lockTarget, nearBoss.owner());
  EXPECT_EQ(Item(skill, 1)->lockTarget, farBoss.owner());
  EXPECT_EQ(Item(skill, 2)->lockTarget, nearBoss.owner());
}

// [SECTION] 13 and 15: hammer strikes

TEST_F(SkillCatalogueSecondHalfTest, HammerStrikesThreeTimesHittingWhoeverWasInReachAsEachSwingBegan) {
  PreMonsterItem& a = Monster({1.5f, 0});    // the one it lands on, in every swing
  PreMonsterItem& b = Monster({2.2f, 0.3f});  // in reach for the first swing, then walks off
  PreMonsterItem& c = Monster({-2, -2.5f});   // walks in during the first swing
  Frames(1);
  Numbers n;
  n.maxAttackCount = 3;
  SkillBase& skill = Own(13, n);
  skill.StartSkill();  // lands on `a` and begins the first swing
  auto* hammer = Item<Skill13_PreZhenDiChuiItem>(skill);
  ASSERT_NE(hammer, nullptr);
  const engine::Handle h = hammer->owner();
  EXPECT_EQ(At(h), a.gameObject().position());
  EXPECT_TRUE(Stunned(a));
  EXPECT_TRUE(Stunned(b));
  EXPECT_FALSE(Stunned(c));

  Frames(2);
  b.gameObject().SetPosition({-2, 2.5f});
  c.gameObject().SetPosition({1.1f, -0.4f});

  // The hammer turns at 1000 degrees per second up to 90, and the blow lands a tenth of a second
  // after it is down: a frame apiece, the damage times are the strikes' times.
  std::vector<int> blowFrames;
  std::int64_t seen = 0;
  float largestAngle = 0;
  bool waveShown = false;
  for (int frame = 3; frame < 120 && Alive(h); ++frame) {
    Frames(1);
    if (!Alive(h)) break;
    largestAngle = std::max(largestAngle, hammer->HammerAngle());
    waveShown = waveShown || hammer->chuiJiBoSpriteRenderer->gameObject().activeSelf();
    if (Taken(a) != seen) {
      seen = Taken(a);
      blowFrames.push_back(frame);
    }
  }
  EXPECT_NEAR(largestAngle, 90, 1e-3);
  EXPECT_TRUE(waveShown);
  EXPECT_EQ(Taken(a), 30);
  EXPECT_EQ(Taken(b), 10) << "only the first swing found it in reach";
  EXPECT_EQ(Taken(c), 20) << "it came too late for the first swing";
  ASSERT_EQ(blowFrames.size(), 3u);
  // Each strike: the swing (0.09 s, six frames at this step) plus 0.1 s to the blow plus 0.2 s
  // before the next: 0.3 s and the swing apart.
  for (std::size_t i = 1; i < blowFrames.size(); ++i) EXPECT_NEAR(blowFrames[i] - blowFrames[i - 1], 24, 1);
  EXPECT_EQ(Played("Sounds/ZhenDiChui"), 3);
  EXPECT_EQ(Played("Sounds/MonsterBeAttack"), 0);
  EXPECT_TRUE(skill.skillItemList.empty());
}

struct RestCase {
  int id;
  double rest;        // seconds the weapon stays after its last strike's 0.2 s
  const char* sound;  // one per strike
};

TEST_F(SkillCatalogueSecondHalfTest, TheHammerRestsAfterItsLastBlowAndTheGlaiveAroundTheHeroDoesNot) {
  const RestCase cases[] = {{13, 0.3, "Sounds/ZhenDiChui"}, {15, 0, "Sounds/YanYueDao"}};
  for (const RestCase& c : cases) {
    SCOPED_TRACE("skill " + std::to_string(c.id));
    PreMonsterItem& m = Monster({0.5f, 0.3f});  // touching the glaive where the hero stands
    Frames(1);
    Numbers n;
    n.maxAttackCount = 2;
    SkillBase& skill = Own(c.id, n);
    skill.StartSkill();
    auto* weapon = Item<Skill13_PreZhenDiChuiItem>(skill);
    ASSERT_NE(weapon, nullptr);
    const engine::Handle h = weapon->owner();
    EXPECT_NEAR(weapon->delayDestory, c.rest, 1e-6);
    const int toFirstStrike = FramesUntil([&] { return weapon->IsStriking(); });
    ASSERT_TRUE(weapon->IsStriking());
    // Two strikes of 24 frames, then the rest.
    const int life = FramesUntil([&] { return !Alive(h); });
    EXPECT_NEAR(life, 48 + c.rest * 60, 2) << "after " << toFirstStrike << " frames to the first strike";
    EXPECT_EQ(Taken(m), 20);
    EXPECT_EQ(Played(c.sound), 2);
    Clear();
  }
}

// [SECTION] 14: chain lightning

struct ChainCase {
  const char* name;
  std::int64_t hp;        // of the monster it lands on
  bool neighbour;         // a second monster stands right beside it
  int maxAttackCount;
  int links;              // strikes made
  std::int64_t taken;     // by the first monster
};

TEST_F(SkillCatalogueSecondHalfTest, ChainStrikesItsLoneMonsterUpToItsHitsWhileItLives) {
  const ChainCase cases[] = {
      {"lone monster, four hits", kTough, false, 4, 4, 40},
      {"lone monster dying at the third", 25, false, 4, 3, 25},
      {"the nearest is the one it stands on", kTough, true, 4, 4, 40},
  };
  for (const ChainCase& c : cases) {
    SCOPED_TRACE(c.name);
    PreMonsterItem& m = Monster({1.2f, 0.9f}, enMonsterType::SmallMonster, c.hp);
    const engine::Handle mh = m.owner();
    PreMonsterItem* beside = c.neighbour ? &Monster({1.4f, 0.9f}) : nullptr;
    Frames(1);
    Numbers n;
    n.maxAttackCount = c.maxAttackCount;
    SkillBase& skill = Own(14, n);
    skill.StartSkill();
    auto* chain = Item<Skill14_PreYuLeiItem>(skill);
    ASSERT_NE(chain, nullptr);
    const engine::Handle h = chain->owner();

    // Strikes every 0.4 s: up to four take 1.6 s.
    const int life = FramesUntil([&] { return !Alive(h); });
    EXPECT_NEAR(life, c.links * 24, 2);
    if (c.taken < c.hp) {
      ASSERT_TRUE(Alive(mh));
      EXPECT_EQ(c.hp - m.monsterHp, c.taken);
    } else {
      EXPECT_FALSE(Alive(mh)) << "killed";
    }
    if (beside) {
      EXPECT_EQ(Taken(*beside), 0);
    }
    EXPECT_TRUE(skill.skillItemList.empty());
    EXPECT_EQ(Played("Sounds/LeiJi"), c.links);
    Clear();
  }
}

TEST_F(SkillCatalogueSecondHalfTest, ChainLeapsToTheNextMonsterWhenItsOwnDiesAndDrawsTheArcBetween) {
  PreMonsterItem& first = Monster({0.6f, 0.9f}, enMonsterType::SmallMonster, 10);  // nearest; dies at once
  PreMonsterItem& second = Monster({-0.9f, 0.9f});
  PreMonsterItem& far = Monster({-2, -3});
  const Vec2 firstAt = first.gameObject().position();
  Frames(1);
  Numbers n;
  n.maxAttackCount = 3;
  SkillBase& skill = Own(14, n);
  skill.StartSkill();
  auto* chain = Item<Skill14_PreYuLeiItem>(skill);
  ASSERT_NE(chain, nullptr);
  const engine::Handle h = chain->owner();
  engine::GameObject& arc = *engine.scene().Get(chain->leiFlgGo);
  const auto* arcPicture = arc.GetComponent<engine::SpriteRenderer>();
  const auto* glow = chain->gameObject().GetComponent<engine::SpriteRenderer>();

  // The first link comes down from the hero.
  EXPECT_EQ(chain->Links(), 1);
  EXPECT_TRUE(arc.activeSelf());
  EXPECT_NEAR(arcPicture->size.x, (firstAt - HeroPosition()).Length(), 1e-3);
  EXPECT_NEAR(AngleGap(arc.world().rotation, battle::AngleOf(firstAt - HeroPosition())), 0, 0.01f);
  EXPECT_EQ(glow->tint.a, 255);
  Seconds(0.25);
  EXPECT_FALSE(arc.activeSelf()) << "shown for 0.2 s";
  EXPECT_EQ(glow->tint.a, 0);

  // 0.4 s after the first strike it jumps to the nearest monster left and strikes it.
  Seconds(0.2);
  EXPECT_EQ(chain->Links(), 2);
  EXPECT_EQ(At(h), second.gameObject().position());
  EXPECT_EQ(Taken(second), 10);
  EXPECT_TRUE(Stunned(second));
  EXPECT_TRUE(arc.activeSelf());
  EXPECT_NEAR(arcPicture->size.x, 1.5f, 1e-3);
  EXPECT_NEAR((arc.position() - (firstAt + second.gameObject().position()) * 0.5f).Length(), 0, 1e-3);

  // The third link: the nearest is the second one again.
  Seconds(0.4);
  EXPECT_EQ(Taken(second), 20);
  EXPECT_EQ(Taken(far), 0);
  EXPECT_FALSE(arc.activeSelf()) << "no arc where it stays on its monster";
  Seconds(0.5);
  EXPECT_FALSE(Alive(h));
  EXPECT_TRUE(second.beLockedSkillBaseItemList.empty());
}

// [SECTION] 17: the trident

TEST_F(SkillCatalogueSecondHalfTest, TridentDropsOntoItsMonsterThenWoundsEveryoneInReachUntilItsTime) {
  PreMonsterItem& target = Monster({1.2f, 0.5f});    // the nearest
  PreMonsterItem& touching = Monster({1.4f, 0.5f});  // touches the trident too
  PreMonsterItem& inReach = Monster({1.9f, 1.1f});
  PreMonsterItem& outside = Monster({1.2f, 1.8f});
  Frames(1);
  Numbers n;
  n.attackRadius = 1;
  n.attackLengthOfTime = 1.6f;
  n.dotAttackSpace = 0.4f;
  SkillBase& skill = Own(17, n);
  skill.StartSkill();
  auto* trident = Item<Skill17_PreSanChaJiItem>(skill);
  ASSERT_NE(trident, nullptr);
  const engine::Handle h = trident->owner();
  EXPECT_EQ(At(h), target.gameObject().position());
  EXPECT_TRUE(Stunned(target));
  EXPECT_TRUE(trident->IsDropping());
  engine::GameObject& fork = *engine.scene().Get(trident->sanChaJiRoot);
  EXPECT_NEAR(fork.local().position.y, 1, 1e-4) << "starts a unit above";

  // Down at 10 units per second: a tenth of a second, and nothing is hurt before it lands.
  Frames(3);
  EXPECT_NEAR(fork.local().position.y, 0.5f, 1e-3);
  EXPECT_EQ(Taken(target), 0);
  Frames(3);
  EXPECT_TRUE(trident->HasLanded());
  EXPECT_NEAR(fork.local().position.y, 0, 1e-6);
  EXPECT_EQ(Taken(target), 10) << "the first tick as it lands";
  EXPECT_EQ(Played("Sounds/SanChaJi"), 1);

  // Ripples every 0.4 s from the spot, the template itself transparent.
  const auto* pattern = engine.scene().Get(trident->preQuanGo)->GetComponent<engine::SpriteRenderer>();
  EXPECT_EQ(pattern->tint.a, 0);
  Seconds(0.5);
  EXPECT_EQ(trident->quanGoList.size(), 2u);
  EXPECT_FALSE(Stunned(target)) << "stunned for 0.2 s";

  // Ticks at 0, 0.4, 0.8 and 1.2 s after landing; at 1.6 s it is gone.
  Seconds(1.05);
  ASSERT_TRUE(Alive(h));
  EXPECT_EQ(Taken(target), 40);
  EXPECT_EQ(Taken(touching), 40) << "two monsters touching it drop one trident";
  EXPECT_EQ(Taken(inReach), 40);
  EXPECT_EQ(Taken(outside), 0);
  Seconds(0.1);
  EXPECT_FALSE(Alive(h));
  EXPECT_EQ(Taken(target), 40);
  EXPECT_TRUE(skill.skillItemList.empty());
}

// [SECTION] All together

TEST_F(SkillCatalogueSecondHalfTest, AllTenAtTheTopLevelThroughACrowdThatDiesLeaveNothingDangling) {
  // The shipped rows at level 5, every skill at once, against a crowd that dies in a few hits:
  // strikes, chains and drops lose their monsters mid-way and the last kill of the round ends
  // the round, which takes every projectile away from inside their own hits.
  testenv::LoadShippedTables();
  for (int id = 10; id < 20; ++id) {
    SkillBase& skill = state().playerSkills.emplace(id, SkillBase(id)).first->second;
    while (skill.skillLevel() < GameDatas::MaxSkillLevel) skill.AddOneExp();
  }
  const int inRound = state().GetRoundMonsterCount();
  ASSERT_GT(inRound, 0);
  for (int i = 0; i < inRound; ++i) {
    const float a = static_cast<float>(i) * 2.39996f;  // a sunflower spread over the screen
    const float r = 0.5f + 2.0f * std::sqrt(static_cast<float>(i) / static_cast<float>(inRound));
    Monster({r * std::cos(a), r * std::sin(a) * 1.6f}, enMonsterType::SmallMonster, 150);
  }
  Frames(1);
  for (auto& [id, skill] : state().playerSkills) skill.StartSkill();

  auto danglingHandles = [&] {
    int dangling = 0;
    for (auto& [id, skill] : state().playerSkills)
      for (engine::Handle h : skill.skillItemList) dangling += !Alive(h);
    for (PreMonsterItem* m : map().monsterItemList)
      for (engine::Handle h : m->beLockedSkillBaseItemList) dangling += !Alive(h);
    return dangling;
  };
  for (int frame = 0; frame < 60 * 30 && gm().gameStatus == enGameStatus::Game; ++frame) {
    Frames(1);
    ASSERT_EQ(danglingHandles(), 0) << "frame " << frame;
  }
  EXPECT_EQ(gm().gameStatus, enGameStatus::SelectSkill) << "the crowd was the whole round";
  for (auto& [id, skill] : state().playerSkills) {
    EXPECT_TRUE(skill.skillItemList.empty()) << "skill " << id;
    EXPECT_FALSE(skill.IsRunning()) << "skill " << id;
  }
}

// [SECTION] On screen

// Each skill of the second half caught in the middle of its work, drawn offscreen at a third of
// the reference screen: a contact sheet of the ten, the hero at the centre of every tile, the
// same crowd of monsters around. Compared with tests/fixtures/screens/skills_second_half.png;
// RINGFALL_UPDATE_SCREENSHOTS=1 rewrites it (look at it before keeping it).
class SecondHalfOnScreen : public ::testing::Test {
 protected:
  static constexpr int kWidth = 360, kHeight = 640, kTile = 240, kColumns = 5;

  SecondHalfOnScreen() {
    testenv::ResetGame();
    testenv::LoadShippedTables();
    engine.time().fixedStep = 1.0f / 60;
    renderer = engine::CreateOffscreenRenderer(kWidth, kHeight);
    if (!renderer) return;
    physics = std::make_unique<engine::PhysicsWorld>(engine);
    sprites = std::make_unique<engine::SpriteSystem>(engine, *renderer);
    engine.AddSystem(sprites.get());
    arena = battle::BuildArenaScene(engine, *physics, *sprites, renderer.get(), nullptr);
    arena.gameManager->zhanDouBaseDatas = std::make_unique<GameLevelZhanDouDatas>(0);
    if (auto* h = engine.scene().Get(arena.hero)) h->SetPosition({0, 0});
    arena.mapController->DoGameStart();
    arena.playerController->DoGameStart();
    arena.gameManager->gameStatus = enGameStatus::Game;
    Seconds(0.1);
  }
  ~SecondHalfOnScreen() override {
    Dialogs::Reset();
    InterfaceManager::Reset();
    engine.scene().DestroyAll();
    if (sprites) engine.RemoveSystem(sprites.get());
    sprites.reset();
    physics.reset();
  }

  void Seconds(double s) {
    for (int i = 0, n = static_cast<int>(std::lround(s * 60)); i < n; ++i) engine.Frame(0);
  }
  // The tile of the screen around the hero, pasted into `sheet` at tile `index`.
  void PasteTile(const engine::Image& shot, engine::Image& sheet, int index) {
    const int left = (kWidth - kTile) / 2, top = (kHeight - kTile) / 2;
    const int x0 = (index % kColumns) * kTile, y0 = (index / kColumns) * kTile;
    for (int y = 0; y < kTile; ++y)
      for (int x = 0; x < kTile; ++x)
        for (int c = 0; c < 4; ++c)
          sheet.rgba[((y0 + y) * sheet.width + x0 + x) * 4 + c] = shot.rgba[((top + y) * shot.width + left + x) * 4 + c];
  }

  engine::Engine engine;
  std::unique_ptr<engine::Renderer> renderer;
  std::unique_ptr<engine::PhysicsWorld> physics;
  std::unique_ptr<engine::SpriteSystem> sprites;
  battle::ArenaScene arena;
};

TEST_F(SecondHalfOnScreen, EverySkillLooksItsOwnInTheMiddleOfItsWork) {
  ASSERT_TRUE(renderer);
  struct Moment {
    int id;
    double seconds;  // after the launch
  };
  // Darts and ball in flight; the bolt and its burst; the hammer down with its wave; the first
  // link of the chain from the hero; the glaive's sweep; the flute spinning towards its monster;
  // the trident landed in its ripples; the axes and the meteor hammer on their orbits.
  const Moment moments[] = {{10, 0.12}, {11, 0.15}, {12, 0.1}, {13, 0.15}, {14, 0.05},
                            {15, 0.2},  {16, 0.1},  {17, 0.5}, {18, 0.4},  {19, 0.4}};
  engine::Image sheet;
  sheet.width = kTile * kColumns;
  sheet.height = kTile * 2;
  sheet.rgba.assign(static_cast<std::size_t>(sheet.width) * sheet.height * 4, 0);
  GameManager& gm = *arena.gameManager;
  ZhanDouBaseDatas& state = *gm.zhanDouBaseDatas;
  int index = 0;
  for (const Moment& m : moments) {
    SCOPED_TRACE("skill " + std::to_string(m.id));
    // One monster beside the hero (the glaive reaches it, the strikes land on it) and a crowd.
    const Vec2 crowd[] = {{0.55f, 0.25f}, {1.2f, 0.9f}, {-1.0f, 0.8f}, {0.4f, -1.2f}, {-1.3f, -0.6f}};
    for (Vec2 at : crowd) {
      PreMonsterItem* monster = arena.mapController->DoCreateMonster(enMonsterType::SmallMonster, 0, 1, 0);
      ASSERT_NE(monster, nullptr);
      monster->gameObject().SetPosition(at);
      monster->monsterHp = 1'000'000;
    }
    Seconds(0.05);
    SkillBase& skill = state.playerSkills.emplace(m.id, SkillBase(m.id)).first->second;
    skill.StartSkill();
    Seconds(m.seconds);
    engine::Image shot;
    ASSERT_TRUE(renderer->ReadPixels(shot));
    PasteTile(shot, sheet, index++);
    skill.StopSkill();
    state.playerSkills.clear();
    arena.mapController->DestroyAllMonsters();
    Seconds(1);  // the one-shot effects play out
  }
  engine::CompareOptions options;
  options.channelTolerance = 2;
  options.maxDifferingShare = 0.004;
  const auto r = engine::CompareWithStored(sheet, std::string(RINGFALL_SCREENS_FIXTURES_DIR) + "/skills_second_half.png",
                                           RINGFALL_TEST_OUTPUT_DIR, options);
  EXPECT_TRUE(r.match) << r.message;
}

}  // namespace
