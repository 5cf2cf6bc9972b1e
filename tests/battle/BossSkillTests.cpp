// The big boss's bullet patterns on a headless arena: when it casts and in what order, the
// shapes, speeds and lengths of the spiral volley, the spinning rings and the rotating cross,
// what a bullet deals and to whom, and that every bullet goes with the boss.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <string>
#include <vector>

#include "battle/ArenaWorld.h"
#include "battle/BattleWorld.h"
#include "battle/BossSkills.h"
#include "core/CommonDefine.h"
#include "core/GameRandom.h"

namespace {

using arenatest::ArenaWorld;
using engine::Vec2;

constexpr double kFrame = 1.0 / 60;

// The angle in [0, 360).
float Wrap(float degrees) {
  float a = std::fmod(degrees, 360.0f);
  return a < 0 ? a + 360 : a;
}
float AngleGap(float a, float b) {
  const float d = Wrap(a - b);
  return std::min(d, 360 - d);
}

// A battle of `mode` at a story level id, a match stage or a trial round.
std::unique_ptr<ZhanDouBaseDatas> BattleOf(enZhanDouType mode, int levelOrStage) {
  switch (mode) {
    case enZhanDouType::GameLevel: return std::make_unique<GameLevelZhanDouDatas>(levelOrStage);
    case enZhanDouType::Match: return std::make_unique<MatchZhanDouDatas>(levelOrStage, PlayerMatchRecord{});
    case enZhanDouType::Trial: return std::make_unique<TrialZhanDouDatas>(levelOrStage);
  }
  return nullptr;
}

class BossSkillTest : public ArenaWorld {
 protected:
  // A big boss at `offset` from the hero, with its caster.
  PreMonsterItem& PutBoss(Vec2 offset) { return PutMonster(enMonsterType::BigBoss, HeroPosition() + offset); }
  BossSkillCaster& CasterOf(PreMonsterItem& boss) {
    BossSkillCaster* c = boss.gameObject().GetComponent<BossSkillCaster>();
    EXPECT_NE(c, nullptr) << "a big boss runs its boss skills";
    return *c;
  }
  // Makes the caster's one random draw come out as `castIndex`: nothing else in a bare arena
  // draws between the boss's creation and its first cast (the test checks that it came out).
  void SeedFirstCast(int castIndex) {
    for (std::uint64_t seed = 1;; ++seed) {
      GameRandom::Seed(seed);
      if (CommonDefine::RandomInt(0, 2) == castIndex) {
        GameRandom::Seed(seed);
        return;
      }
    }
  }
  // A boss on screen whose first cast is `pattern` (level 0 casts in the order 1, 2, 3), run
  // to the frame that pattern starts.
  PreMonsterItem& BossCasting(int pattern, Vec2 offset) {
    PreMonsterItem& boss = PutBoss(offset);
    SeedFirstCast(pattern - 1);
    BossSkillCaster& caster = CasterOf(boss);
    RunUntil([&] { return caster.runningPattern != 0; }, 11);
    EXPECT_EQ(caster.runningPattern, pattern);
    return boss;
  }
  // Frames until `done` or `limit` seconds; the seconds it took.
  template <typename F>
  double RunUntil(F&& done, double limit) {
    const double start = engine.time().time;
    while (!done() && engine.time().time - start < limit) Frames(1);
    return engine.time().time - start;
  }
  int LiveCount(const std::vector<engine::Handle>& handles) {
    return static_cast<int>(std::count_if(handles.begin(), handles.end(),
                                           [&](engine::Handle h) { return engine.scene().Get(h) != nullptr; }));
  }
  int BulletObjects() {
    int n = 0;
    engine.scene().ForEach([&](engine::GameObject& o) { n += o.GetComponent<PreBossSkillItem>() ? 1 : 0; });
    return n;
  }
  engine::GameObject* ChildNamed(const PreMonsterItem& boss, const std::string& name) {
    for (engine::Handle h : boss.gameObject().children())
      if (engine::GameObject* c = engine.scene().Get(h); c && c->name() == name) return c;
    return nullptr;
  }
  std::int64_t HeroHp() { return state().currentPlayerHp(); }
};

// [SECTION] When the boss casts

TEST_F(BossSkillTest, FirstCastComesTenSecondsAfterTheBossAppearsAndOnlyWhileItIsOnScreen) {
  struct Case {
    const char* name;
    double comesOnScreenAt;  // seconds after the boss appeared
    double firstCastAt;
  };
  const Case cases[] = {
      {"on screen from the start", 0, 10},
      {"off screen until after the pause", 14, 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartLevel(0);
    PreMonsterItem& boss = PutBoss(c.comesOnScreenAt > 0 ? Vec2{30, 0} : Vec2{0, 2});
    BossSkillCaster& caster = CasterOf(boss);
    const double created = engine.time().time;
    const auto elapsed = [&] { return engine.time().time - created; };

    // The floor marker announces the cast during the pause's last second.
    RunUntil([&] { return elapsed() >= 8.9; }, 20);
    EXPECT_FALSE(engine.scene().Get(caster.warningObject));
    RunUntil([&] { return elapsed() >= 9.1; }, 20);
    EXPECT_TRUE(engine.scene().Get(caster.warningObject));

    if (c.comesOnScreenAt > 0) {
      RunUntil([&] { return elapsed() >= c.comesOnScreenAt - kFrame / 2; }, 20);
      EXPECT_EQ(caster.runningPattern, 0) << "a boss off screen never casts";
      boss.gameObject().SetPosition(HeroPosition() + Vec2{0, 2});
    }
    RunUntil([&] { return caster.runningPattern != 0; }, 20);
    EXPECT_NEAR(elapsed(), c.firstCastAt, 2.5 * kFrame);
    EXPECT_FALSE(engine.scene().Get(caster.warningObject)) << "the marker goes when the bullets come";
    engine.scene().Destroy(boss.owner());
    Frames(1);
  }
}

TEST_F(BossSkillTest, CastOrderFollowsTheStageAndTheTrialAlwaysCastsOneTwoThree) {
  struct Case {
    enZhanDouType mode;
    int levelOrStage;  // story level id, match stage or trial start round
    BossSkillCaster::CastOrder order;
  };
  const Case cases[] = {
      {enZhanDouType::GameLevel, 0, {1, 2, 3}},   {enZhanDouType::GameLevel, 9, {1, 2, 3}},
      {enZhanDouType::GameLevel, 13, {1, 3, 2}},  {enZhanDouType::GameLevel, 20, {2, 1, 3}},
      {enZhanDouType::GameLevel, 39, {2, 3, 1}},  {enZhanDouType::GameLevel, 40, {3, 1, 2}},
      {enZhanDouType::GameLevel, 55, {3, 2, 1}},  {enZhanDouType::GameLevel, 60, {1, 2, 3}},
      {enZhanDouType::GameLevel, 499, {1, 3, 2}},
      // A match plays level stage x 10 - 6.
      {enZhanDouType::Match, 1, {1, 2, 3}},       {enZhanDouType::Match, 2, {1, 3, 2}},
      {enZhanDouType::Match, 6, {3, 2, 1}},       {enZhanDouType::Match, 7, {1, 2, 3}},
      {enZhanDouType::Trial, 0, {1, 2, 3}},       {enZhanDouType::Trial, 47, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << static_cast<int>(c.mode) << ", " << c.levelOrStage);
    const std::unique_ptr<ZhanDouBaseDatas> battle = BattleOf(c.mode, c.levelOrStage);
    EXPECT_EQ(BossSkillCaster::CastOrderOf(*battle), c.order);
  }
}

TEST_F(BossSkillTest, CastsGoRoundTheOrderFromTheDrawnStartWithFiveSecondRests) {
  // Level 13 casts in the order 1, 3, 2.
  struct Case {
    int castIndex;
    std::vector<int> casts;
  };
  const Case cases[] = {{0, {1, 3, 2, 1}}, {1, {3, 2, 1, 3}}, {2, {2, 1, 3, 2}}};
  const std::map<int, double> lasts = {{1, 7}, {2, 3}, {3, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "first cast index " << c.castIndex);
    // Choosing skills: the cross sweeps over the hero, who takes no damage then.
    StartLevel(13, enGameStatus::SelectSkill);
    // Beside the hero, out of the volley's way and beyond the rings and the boss's reach.
    PreMonsterItem& boss = PutBoss(battle::DirectionOf(9) * -2.2f);
    SeedFirstCast(c.castIndex);
    BossSkillCaster& caster = CasterOf(boss);

    std::vector<int> casts;
    std::vector<double> starts, ends;
    int running = 0;
    RunUntil(
        [&] {
          if (caster.runningPattern != running) {
            if (running != 0) ends.push_back(engine.time().time);
            running = caster.runningPattern;
            if (running != 0) {
              casts.push_back(running);
              starts.push_back(engine.time().time);
            }
          }
          return casts.size() == c.casts.size();
        },
        80);
    EXPECT_EQ(caster.castIndex % 3, (c.castIndex + 3) % 3);
    EXPECT_EQ(casts, c.casts);
    for (std::size_t i = 0; i + 1 < starts.size() && i < ends.size(); ++i) {
      EXPECT_NEAR(ends[i] - starts[i], lasts.at(casts[i]), 2.5 * kFrame) << "cast " << i;
      EXPECT_NEAR(starts[i + 1] - ends[i], 5, 3.5 * kFrame) << "rest after cast " << i;
    }
    engine.scene().Destroy(boss.owner());
    Frames(1);
  }
}

// [SECTION] The patterns

TEST_F(BossSkillTest, SpiralVolleyFiresTenWavesOfTwentyRoundTheCircleAndEndsTwoSecondsLater) {
  StartLevel(0);
  // The hero stands between two of the volley's lines, where no bullet passes.
  const Vec2 bossOffset = battle::DirectionOf(9) * -2.0f;
  PreMonsterItem& boss = BossCasting(BossSkillCaster::kSpiralVolley, bossOffset);
  BossSkillCaster& caster = CasterOf(boss);
  const double start = engine.time().time;
  const Vec2 from = boss.gameObject().position();
  const std::int64_t hpBefore = HeroHp();

  struct Shot {
    double at;
    float facing;
    Vec2 heading;
  };
  std::vector<Shot> shots;
  std::unordered_set<engine::Handle> seen;
  std::vector<engine::Handle> all;
  const auto collect = [&] {
    for (engine::Handle h : boss.bossSkillGoList) {
      if (!seen.insert(h).second) continue;
      all.push_back(h);
      engine::GameObject* o = engine.scene().Get(h);
      ASSERT_NE(o, nullptr);
      const auto* item = o->GetComponent<PreBossSkillItem>();
      ASSERT_NE(item, nullptr);
      EXPECT_TRUE(item->isBecameInvisibleDestory);
      EXPECT_EQ(item->skillAttack, BossSkillCaster::PatternDamage(state(), BossSkillCaster::kSpiralVolley));
      EXPECT_EQ(o->parent(), gm().owner()) << "volley bullets fly in the arena, not with the boss";
      shots.push_back({engine.time().time, o->local().rotation, o->position() - from});
    }
  };
  // Half a second on, the first bullet has flown 1.8 units a second (it took its first step
  // the frame it was fired).
  float firstFlown = -1;
  collect();
  const double lasted = RunUntil(
      [&] {
        collect();
        if (firstFlown < 0 && !all.empty() && engine.time().time - start >= 0.5 - 1e-6)
          if (const engine::GameObject* first = engine.scene().Get(all.front()))
            firstFlown = (first->position() - from).Length();
        return caster.runningPattern == 0;
      },
      10);
  EXPECT_NEAR(lasted, 7, 2.5 * kFrame);
  EXPECT_NEAR(firstFlown, 1.8f * (0.5f + 1.0f / 60), 0.035f);

  ASSERT_EQ(shots.size(), 200u);
  for (int wave = 0; wave < 10; ++wave)
    for (int i = 0; i < 20; ++i) {
      const Shot& s = shots[static_cast<std::size_t>(wave * 20 + i)];
      SCOPED_TRACE(::testing::Message() << "wave " << wave << ", bullet " << i);
      EXPECT_NEAR(s.at - start, wave * 0.5 + i * 0.02, 1.5 * kFrame);
      EXPECT_LT(AngleGap(s.facing, 18.0f * i), 0.01f);
      EXPECT_LT(AngleGap(battle::AngleOf(s.heading), 18.0f * i), 0.5f) << "it flies the way it faces";
    }
  // Every bullet left the screen and went with it; the hero was never touched.
  Seconds(5);
  EXPECT_EQ(LiveCount(all), 0);
  EXPECT_EQ(HeroHp(), hpBefore);
}

TEST_F(BossSkillTest, RingsAndCrossTurnTheirEightyBulletsOnAPivotForThreeSeconds) {
  struct Case {
    int pattern;
    const char* pivot;
    float degreesPerSecond;
    std::vector<Vec2> places;  // local positions on the pivot
  };
  std::vector<Vec2> rings, cross;
  for (int ring = 0; ring < 4; ++ring)
    for (int j = 0; j < 20; ++j) rings.push_back(battle::DirectionOf(18.0f * j) * (0.7f + 0.3f * ring));
  for (float arm : {0.0f, 90.0f, 180.0f, 270.0f})
    for (int i = 0; i < 20; ++i) cross.push_back(battle::DirectionOf(arm) * (2.0f + 0.3f * i));
  EXPECT_NEAR(cross.back().Length(), 7.7f, 1e-4f);
  const Case cases[] = {
      {BossSkillCaster::kSpinningRings, "BossSkill2", 100, rings},
      {BossSkillCaster::kRotatingCross, "BossSkill3", 150, cross},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pivot);
    // Choosing skills: the cross sweeps over the hero, who takes no damage then.
    StartLevel(7, enGameStatus::SelectSkill);
    PreMonsterItem& boss = BossCasting(c.pattern, {0, 2});
    BossSkillCaster& caster = CasterOf(boss);
    engine::GameObject* pivot = ChildNamed(boss, c.pivot);
    ASSERT_NE(pivot, nullptr) << "the pivot is a child of the boss";
    EXPECT_NEAR((pivot->position() - boss.gameObject().position()).Length(), 0, 1e-4f);
    const engine::Handle pivotHandle = pivot->handle();

    // Every bullet on its place, facing outward, under the pivot, in the boss's list.
    const std::vector<engine::Handle> bullets = boss.bossSkillGoList;
    ASSERT_EQ(bullets.size(), 80u);
    std::vector<bool> placed(c.places.size(), false);
    for (engine::Handle h : bullets) {
      engine::GameObject* o = engine.scene().Get(h);
      ASSERT_NE(o, nullptr);
      EXPECT_EQ(o->parent(), pivotHandle);
      const auto* item = o->GetComponent<PreBossSkillItem>();
      ASSERT_NE(item, nullptr);
      EXPECT_FALSE(item->isBecameInvisibleDestory);
      EXPECT_EQ(item->skillAttack, BossSkillCaster::PatternDamage(state(), c.pattern));
      const Vec2 local = o->local().position;
      EXPECT_LT(AngleGap(o->local().rotation, battle::AngleOf(local)), 0.01f) << "faces outward";
      for (std::size_t k = 0; k < c.places.size(); ++k)
        if (!placed[k] && (c.places[k] - local).Length() < 1e-3f) {
          placed[k] = true;
          break;
        }
    }
    EXPECT_EQ(std::count(placed.begin(), placed.end(), true), 80) << "every place taken once";

    // The pivot turns at its speed, counter-clockwise.
    const float before = pivot->local().rotation;
    Seconds(1);
    ASSERT_TRUE(engine.scene().Get(pivotHandle));
    EXPECT_NEAR(AngleGap(pivot->local().rotation, before + c.degreesPerSecond), 0, c.degreesPerSecond * 1.5 * kFrame);
    EXPECT_EQ(LiveCount(bullets), 80) << "pivot bullets stay, on screen or not";

    // After 3 s the pivot goes with its bullets and the pattern ends.
    const double lasted = 1 + RunUntil([&] { return caster.runningPattern == 0; }, 5);
    EXPECT_NEAR(lasted, 3, 2.5 * kFrame);
    Frames(1);
    EXPECT_FALSE(engine.scene().Get(pivotHandle));
    EXPECT_EQ(LiveCount(bullets), 0);
    engine.scene().Destroy(boss.owner());
    Frames(1);
  }
}

// [SECTION] Damage

TEST_F(BossSkillTest, BulletsDealTheBossAttackAndTheFirstLevelsHitSofter) {
  struct Case {
    enZhanDouType mode;
    int levelOrStage;
    std::int64_t volleyAndCross;  // -1: the battle's big boss attack
    std::int64_t rings;           // -1: the battle's small boss attack
  };
  const Case cases[] = {
      {enZhanDouType::GameLevel, 0, 1, 1},  {enZhanDouType::GameLevel, 2, 3, 1},
      {enZhanDouType::GameLevel, 3, 4, 1},  {enZhanDouType::GameLevel, 4, -1, -1},
      {enZhanDouType::GameLevel, 120, -1, -1},
      // Only story levels are softened.
      {enZhanDouType::Match, 1, -1, -1},     {enZhanDouType::Trial, 0, -1, -1},
      {enZhanDouType::Trial, 60, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << static_cast<int>(c.mode) << ", " << c.levelOrStage);
    const std::unique_ptr<ZhanDouBaseDatas> battle = BattleOf(c.mode, c.levelOrStage);
    const std::int64_t big = battle->GetMonsterAttack(enMonsterType::BigBoss);
    const std::int64_t small = battle->GetMonsterAttack(enMonsterType::SmallBoss);
    if (c.volleyAndCross < 0) {
      EXPECT_NE(big, small) << "the case tells the two attacks apart";
    }
    const std::int64_t heavy = c.volleyAndCross < 0 ? big : c.volleyAndCross;
    const std::int64_t light = c.rings < 0 ? small : c.rings;
    EXPECT_EQ(BossSkillCaster::PatternDamage(*battle, BossSkillCaster::kSpiralVolley), heavy);
    EXPECT_EQ(BossSkillCaster::PatternDamage(*battle, BossSkillCaster::kSpinningRings), light);
    EXPECT_EQ(BossSkillCaster::PatternDamage(*battle, BossSkillCaster::kRotatingCross), heavy);
  }
}

TEST_F(BossSkillTest, AFlyingBulletHitsOnceAndGoesAPivotBulletHitsAgainAtEachPass) {
  struct Case {
    const char* name;
    int pattern;
    Vec2 heroFromBoss;
    enGameStatus status;
    int hits;
  };
  const Case cases[] = {
      // Two units out along the volley's first line: its first bullet of each wave.
      {"volley", BossSkillCaster::kSpiralVolley, {2, 0}, enGameStatus::Game, 10},
      {"volley while choosing skills", BossSkillCaster::kSpiralVolley, {2, 0}, enGameStatus::SelectSkill, 0},
      // On the cross's fifth bullets (3.2 units out) halfway between two arms: one arm passes
      // every 0.6 s, five times in the 450 degrees it turns.
      {"cross", BossSkillCaster::kRotatingCross, battle::DirectionOf(45) * 3.2f, enGameStatus::Game, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartLevel(2);  // 3 a bullet
    PreMonsterItem& boss = BossCasting(c.pattern, c.heroFromBoss * -1.0f);
    BossSkillCaster& caster = CasterOf(boss);
    gm().gameStatus = c.status;
    const std::int64_t hpBefore = HeroHp();
    // How long each bullet lived, in the order they were made.
    std::unordered_map<engine::Handle, double> born;
    std::vector<double> lifetimes;
    RunUntil(
        [&] {
          for (engine::Handle h : boss.bossSkillGoList) {
            if (born.emplace(h, engine.time().time).second) lifetimes.push_back(-1);
            const std::size_t index = static_cast<std::size_t>(
                std::find(boss.bossSkillGoList.begin(), boss.bossSkillGoList.end(), h) - boss.bossSkillGoList.begin());
            if (lifetimes[index] < 0 && !engine.scene().Get(h)) lifetimes[index] = engine.time().time - born[h];
          }
          return caster.runningPattern == 0;
        },
        10);
    EXPECT_EQ(hpBefore - HeroHp(), 3 * c.hits);
    if (c.pattern == BossSkillCaster::kSpiralVolley) {
      // Each wave's first bullet is spent on the hero, 2 units on, hit or not; the screen's
      // edge is more than 4 units away.
      ASSERT_EQ(lifetimes.size(), 200u);
      for (std::size_t wave = 0; wave < 10; ++wave) {
        EXPECT_GT(lifetimes[wave * 20], 0) << "wave " << wave;
        EXPECT_LT(lifetimes[wave * 20], 1.3) << "wave " << wave;
      }
    }
    gm().gameStatus = enGameStatus::Game;
    engine.scene().Destroy(boss.owner());
    Frames(1);
  }
}

// [SECTION] Going with the boss

TEST_F(BossSkillTest, EveryBulletGoesWhenTheBossDiesAndItCastsNoMore) {
  for (int pattern : {BossSkillCaster::kSpiralVolley, BossSkillCaster::kSpinningRings,
                      BossSkillCaster::kRotatingCross}) {
    SCOPED_TRACE(::testing::Message() << "pattern " << pattern);
    StartLevel(0);
    PreMonsterItem& boss = BossCasting(pattern, {0, 3});
    Seconds(1);  // volley bullets in the air, pivots turning
    const std::vector<engine::Handle> bullets = boss.bossSkillGoList;
    ASSERT_GT(LiveCount(bullets), 0);

    ASSERT_TRUE(boss.DoBeAttack({1, boss.monsterHp, false}));
    Frames(1);
    EXPECT_EQ(LiveCount(bullets), 0);
    Seconds(20);
    EXPECT_EQ(BulletObjects(), 0) << "the boss's tasks ended with it";
  }
}

}  // namespace
