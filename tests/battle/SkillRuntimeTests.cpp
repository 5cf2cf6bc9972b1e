// Skills at run time on the headless arena: volleys and their timing, target choice, flight,
// contacts with monsters and walls, the three kinds of hit and the ways a projectile goes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ArenaWorld.h"
#include "battle/BattleWorld.h"
#include "battle/PreSkillBaseItem.h"
#include "battle/SkillBase.h"

namespace {

using engine::Vec2;

// Runs skills against standing monsters on a headless arena and checks where projectiles fly, whom
// they hit and when they go. A typical test places monsters, steps a frame so that they become
// visible, gives the hero a skill through Own, adjusts its table row through Row, then calls
// StartSkill and steps time. Row changes must come after Own, which resets the row, and before
// StartSkill, whose round works with the numbers it began with. Damage is read back from monster
// hit points, and projectiles are followed by handle because many vanish during a test. Loops over
// cases stop the skill and destroy the monsters at the end of each pass, since the skills, tables
// and map are shared between passes.
class SkillRuntimeTest : public arenatest::ArenaWorld {
 protected:
  SkillRuntimeTest() { StartLevel(0); }
  // This body runs before the arena's own destructor, so projectiles are removed while the scene
  // and the monsters they may have locked still exist.
  ~SkillRuntimeTest() override {
    for (auto& entry : state().playerSkills) entry.second.StopSkill();
  }

  // Skill `id` owned at level 1, its table row rewritten to exactly the behaviour under test.
  // The attack is 10 with no equipment or gem bonus, so every hit takes 10 hit points.
  SkillBase& Own(int id, enSkillMoveType move, enSkillAttackType attack, enSkillMoveAfterAttack after) {
    // A reference into the shared table, so these writes change the data that every skill with
    // this id reads. An id missing from the table throws at once.
    SkillData& data = GameDatas::gameSkillDatas.at(id);
    data.skillMoveType = move;
    data.skillAttackType = attack;
    data.skillMoveAfterAttack = after;
    SkillLevelData& row = Row(id);
    row.skillAttack(10);
    row.launchCount(1);
    // Zero means a single volley per round; a test that wants repeated volleys sets its own
    // interval.
    row.skillSpace(0);
    // Zero means no limit on hits, so the projectile is not used up by them. Ricocheting off walls
    // is the exception: there zero ends it at the first wall.
    row.maxAttackCount(0);
    row.moveSpeed = 5;
    row.attackRadius(1);
    // Zero sets no time limit; an aura then stays until it is stopped or its hits run out.
    row.attackLengthOfTime(0);
    row.dotAttackSpace(0.5f);
    state().skillBonus[id] = 1;
    state().gemAdditionalDamageRate = 0;
    // When the id is already owned, emplace keeps the existing SkillBase and returns it. A loop
    // that calls Own again therefore gets the same object, with its level and any projectiles left
    // in it, and only the table row is fresh.
    return state().playerSkills.emplace(id, SkillBase(id)).first->second;
  }
  // Gives the level 1 row alone; a test that raises the level has to fill the higher row itself.
  static SkillLevelData& Row(int id) { return GameDatas::gameSkillDatas.at(id).skillLevelDatas.at(1); }

  // A monster that stands still (no screen runs the chase) and cannot die from the test's hits.
  PreMonsterItem& Monster(Vec2 at, enMonsterType type = enMonsterType::SmallMonster) {
    PreMonsterItem& m = PutMonster(type, at);
    // Set after PutMonster so that it replaces the hit points the monster was given there. Taken
    // measures from this value, so it is meaningless for a monster whose hit points a test sets to
    // something else.
    m.monsterHp = kTough;
    return m;
  }
  static std::int64_t Taken(const PreMonsterItem& m) { return kTough - m.monsterHp; }

  // Handles whose object is gone are skipped, so an index equals the launch order only while the
  // whole volley is alive. The pointers are good just as long as the projectiles are; after
  // stepping frames in which one may vanish, look it up by handle again.
  std::vector<PreSkillBaseItem*> Items(const SkillBase& skill) {
    std::vector<PreSkillBaseItem*> out;
    for (engine::Handle h : skill.skillItemList)
      if (engine::GameObject* o = engine.scene().Get(h)) out.push_back(o->GetComponent<PreSkillBaseItem>());
    return out;
  }
  engine::Vec2 At(const PreSkillBaseItem& item) { return item.gameObject().position(); }
  bool Alive(engine::Handle h) { return engine.scene().Get(h) != nullptr; }

  // At 10 a hit, it would take 100,000 hits to kill such a monster.
  static constexpr std::int64_t kTough = 1'000'000;
};

float Bearing(Vec2 d) { return battle::AngleOf(d); }
// How far apart two angles are, in degrees (0..180).
float AngleGap(float a, float b) {
  // The difference is folded around the circle: 359.999 against 0 gives 359.999, then 360 -
  // 359.999 = 0.001. Without this, a projectile expected at 0 degrees could fail on a rounding
  // error just below zero.
  const float d = std::fmod(std::fabs(a - b), 360.0f);
  return d > 180 ? 360 - d : d;
}

// [SECTION] Volleys

TEST_F(SkillRuntimeTest, VolleyFansOutEvenlyFromTheHero) {
  Monster({2, 3});  // on screen, so the volley leaves; off every flight line
  Frames(1);
  SkillBase& skill = Own(2, enSkillMoveType::MoveByDirection, enSkillAttackType::SingleMonster,
                         enSkillMoveAfterAttack::MoveByDirection);
  // Four projectiles share the circle, so they leave 360 / 4 = 90 degrees apart.
  Row(2).launchCount(4);
  skill.StartSkill();

  const auto items = Items(skill);
  ASSERT_EQ(items.size(), 4u);
  const float expected[] = {0, 90, 180, 270};
  for (std::size_t i = 0; i < items.size(); ++i) {
    EXPECT_NEAR(AngleGap(Bearing(items[i]->direction), expected[i]), 0, 1e-3) << "projectile " << i;
    EXPECT_NEAR(items[i]->direction.Length(), 1, 1e-5);
    // No frame has run since StartSkill, so the projectiles have not moved from where they were
    // placed.
    EXPECT_NEAR((At(*items[i]) - HeroPosition()).Length(), 0, 1e-5) << "starts on the hero";
    // The crossbow bolt's picture points along +x, so the object turns to its flight.
    EXPECT_NEAR(AngleGap(items[i]->gameObject().world().rotation, expected[i]), 0, 1e-3);
  }
}

// The flying skill's round has to stay open while it waits: it is started once, with nothing to
// shoot at, and must launch later without a second StartSkill. The aura, started at the same
// moment, shows that the wait belongs to the kind of movement and not to the arena.
TEST_F(SkillRuntimeTest, FlyingSkillsWaitForAMonsterOnScreenAndAurasDoNot) {
  SkillBase& bolts = Own(2, enSkillMoveType::MoveByDirection, enSkillAttackType::SingleMonster,
                         enSkillMoveAfterAttack::MoveByDirection);
  SkillBase& aura = Own(0, enSkillMoveType::FollowPlayer, enSkillAttackType::DotAttack,
                        enSkillMoveAfterAttack::MoveByDirection);
  PreMonsterItem& far = Monster({0, 8});  // within reach of a search but off screen
  Frames(1);
  bolts.StartSkill();
  aura.StartSkill();
  Seconds(0.5);
  EXPECT_TRUE(bolts.skillItemList.empty());
  EXPECT_TRUE(bolts.IsRunning());
  EXPECT_EQ(aura.skillItemList.size(), 1u);

  // Moving the monster into view is the only change. Two frames leave room for it to be marked
  // visible and for the waiting volley to notice.
  far.gameObject().SetPosition({1, 2});
  Frames(2);
  EXPECT_EQ(bolts.skillItemList.size(), 1u);
}

// The number of volleys expected after the given seconds, counting the one fired at the start.
// With an interval of 1 and 2.5 seconds they fall at 0, 1 and 2, which makes three.
struct SpaceCase {
  float skillSpace;
  double seconds;
  std::size_t volleys;
};

TEST_F(SkillRuntimeTest, LaunchIntervalZeroFiresOncePerRound) {
  const SpaceCase cases[] = {{0, 3.0, 1}, {1, 2.5, 3}};
  for (const SpaceCase& c : cases) {
    SCOPED_TRACE("skillSpace " + std::to_string(c.skillSpace));
    // An aura that never ends by itself, so every volley stays countable.
    SkillBase& aura = Own(0, enSkillMoveType::FollowPlayer, enSkillAttackType::DotAttack,
                          enSkillMoveAfterAttack::MoveByDirection);
    Row(0).skillSpace(c.skillSpace);
    aura.StartSkill();
    Seconds(c.seconds);
    EXPECT_EQ(aura.skillItemList.size(), c.volleys);
    // With no interval the round is over after its one volley, while a positive interval keeps it
    // running until StopSkill.
    EXPECT_EQ(aura.IsRunning(), c.skillSpace > 0);

    // The next round fires again.
    aura.StopSkill();
    // The count of one also proves that StopSkill emptied the list, since leftovers from the
    // earlier volleys would be added to it.
    aura.StartSkill();
    EXPECT_EQ(aura.skillItemList.size(), 1u);
    aura.StopSkill();
  }
}

TEST_F(SkillRuntimeTest, ALevelBoughtMidRoundShowsFromTheNextRound) {
  SkillBase& aura = Own(0, enSkillMoveType::FollowPlayer, enSkillAttackType::DotAttack,
                        enSkillMoveAfterAttack::MoveByDirection);
  Row(0).skillSpace(1);
  // The level 2 row starts as a copy, interval included, so the launch count is the one difference
  // between the levels. The interval must be set before this copy.
  GameDatas::gameSkillDatas.at(0).skillLevelDatas.at(2) = Row(0);
  GameDatas::gameSkillDatas.at(0).skillLevelDatas.at(2).launchCount(3);
  aura.StartSkill();
  aura.AddOneExp();  // level 2 now
  ASSERT_EQ(aura.skillLevel(), 2);
  // Volleys fall at 0 and 1 second with one projectile each, making two. Had the new level applied
  // at once, the second volley would have brought three and the total would be four.
  Seconds(1.1);
  EXPECT_EQ(aura.skillItemList.size(), 2u) << "still one per volley";
  aura.StopSkill();
  aura.StartSkill();
  EXPECT_EQ(aura.skillItemList.size(), 3u);
}

// [SECTION] Target choice

struct SectorCase {
  // Each projectile searches 180 / launchCount degrees to either side of its own heading, so this
  // number sets the sector width as well as the volley size.
  int launchCount;
  std::vector<int> expected;  // per projectile: 0 the monster at 44 degrees, 1 the one at 46
};

TEST_F(SkillRuntimeTest, EachProjectileFirstLooksWithinItsOwnSector) {
  // Two monsters either side of the 45-degree line, the one outside nearer; a nearer one still
  // that is off screen never counts.
  const SectorCase cases[] = {
      {4, {0, 1, 1, 1}},  // +-45: the first takes 44, the second 46, the rest any (46 is nearest)
      {2, {1, 0}},        // +-90: the first takes the nearer; the second has no sector hit and
                          // takes the one no projectile of the skill holds yet
      {1, {1}},           // +-180: the nearest
  };
  for (const SectorCase& c : cases) {
    SCOPED_TRACE("launchCount " + std::to_string(c.launchCount));
    PreMonsterItem& at44 = Monster(battle::DirectionOf(44) * 2.5f);
    PreMonsterItem& at46 = Monster(battle::DirectionOf(46) * 2.0f);
    PreMonsterItem& hidden = Monster({3.4f, 0});
    // Visibility is brought up to date by running a frame. The asserts below make sure the
    // placement really gives two monsters in view and one outside, as the expected targets depend
    // on it.
    Frames(1);
    ASSERT_TRUE(at44.isBecameVisible && at46.isBecameVisible);
    ASSERT_FALSE(hidden.isBecameVisible);

    SkillBase& skill = Own(1, enSkillMoveType::MoveByTarget, enSkillAttackType::SingleMonster,
                           enSkillMoveAfterAttack::MoveByTarget);
    Row(1).launchCount(c.launchCount);
    Row(1).moveSpeed = 0.01f;  // nothing arrives while the volley is looked at
    skill.StartSkill();
    Seconds(0.5);  // the staggered ones are out
    const auto items = Items(skill);
    ASSERT_EQ(items.size(), c.expected.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
      const engine::Handle want = c.expected[i] == 0 ? at44.owner() : at46.owner();
      EXPECT_EQ(items[i]->lockTarget, want) << "projectile " << i;
    }
    EXPECT_TRUE(hidden.beLockedSkillBaseItemList.empty());

    // The skill is stopped while both monsters still exist, so their lock lists can be read
    // afterwards.
    skill.StopSkill();
    EXPECT_TRUE(at44.beLockedSkillBaseItemList.empty()) << "a destroyed projectile leaves no lock";
    EXPECT_TRUE(at46.beLockedSkillBaseItemList.empty());
    map().DestroyAllMonsters();
    Frames(1);
  }
}

// Whether the second projectile is held back depends on its target being shared, so the cases
// differ just in the number of monsters.
struct StaggerCase {
  const char* name;
  std::vector<Vec2> monsters;
  bool staggered;
};

TEST_F(SkillRuntimeTest, ProjectilesOnTheSameMonsterLeaveATenthOfASecondApart) {
  const StaggerCase cases[] = {
      {"one monster for both", {{2.5f, 0}}, true},
      {"a monster each", {{2.5f, 0}, {-2.5f, 0}}, false},
  };
  for (const StaggerCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (Vec2 at : c.monsters) Monster(at);
    Frames(1);
    SkillBase& skill = Own(1, enSkillMoveType::MoveByTarget, enSkillAttackType::SingleMonster,
                           enSkillMoveAfterAttack::MoveByDirection);
    Row(1).launchCount(2);
    // At one unit per second a distance reads directly as a time of flight.
    Row(1).moveSpeed = 1;
    skill.StartSkill();
    const auto items = Items(skill);
    ASSERT_EQ(items.size(), 2u);
    // Both projectiles exist from the start; the delayed one stands still with speed 0 until its
    // turn comes.
    EXPECT_EQ(items[1]->skillMoveSpeed, c.staggered ? 0.0f : 1.0f);
    Seconds(0.5);
    const float first = (At(*items[0]) - HeroPosition()).Length();
    const float second = (At(*items[1]) - HeroPosition()).Length();
    EXPECT_EQ(items[1]->skillMoveSpeed, 1.0f);
    // A tenth of a second at speed 1 leaves a gap of 0.1 units. The tolerance is one frame of
    // flight, 1/60 unit, because a delay can only end on a frame.
    EXPECT_NEAR(first - second, c.staggered ? 0.1f : 0.0f, 1.0f / 60 + 1e-4f);

    skill.StopSkill();
    map().DestroyAllMonsters();
    Frames(1);
  }
}

// [SECTION] Flight and contacts

TEST_F(SkillRuntimeTest, HomingProjectileKillsItsTargetThenHomesOnTheNext) {
  PreMonsterItem& first = Monster({1.5f, 0});
  first.monsterHp = 10;  // one hit kills it
  PreMonsterItem& second = Monster({1.5f, 2.5f});
  Frames(1);
  SkillBase& skill = Own(1, enSkillMoveType::MoveByTarget, enSkillAttackType::SingleMonster,
                         enSkillMoveAfterAttack::MoveByTarget);
  // One hit kills the first monster and the other lands on the second, which uses the projectile
  // up. A limit of 1 would end it before it could pick a new target.
  Row(1).maxAttackCount(2);
  skill.StartSkill();
  const engine::Handle item = skill.skillItemList.at(0);
  EXPECT_EQ(Items(skill).at(0)->lockTarget, first.owner());
  // The lock is kept on both sides: the projectile knows its monster, and the monster lists the
  // projectiles aimed at it.
  EXPECT_EQ(first.beLockedSkillBaseItemList, std::vector<engine::Handle>{item});

  const engine::Handle secondHandle = second.owner();
  bool homedOnSecond = false;
  for (int frame = 0; frame < 120 && Alive(item); ++frame) {
    Frames(1);
    // Looked up afresh after each frame, because the step just taken may have destroyed the
    // projectile.
    if (Alive(item)) homedOnSecond |= engine.scene().Get(item)->GetComponent<PreSkillBaseItem>()->lockTarget == secondHandle;
  }
  EXPECT_TRUE(homedOnSecond);
  EXPECT_FALSE(Alive(item)) << "its two hits used";
  EXPECT_EQ(Taken(second), 10);
  EXPECT_TRUE(skill.skillItemList.empty());
  EXPECT_TRUE(second.beLockedSkillBaseItemList.empty());
}

// Each wall contact uses one hit. With a limit of 3 the first two turn the projectile around and
// the third ends it, so the number of bounces is one less than the limit.
struct WallCase {
  const char* name;
  enSkillMoveAfterAttack after;
  int maxAttackCount;
  int bounces;
  bool goneOnScreen;  // vanished at a wall (true) or by leaving the view (false)
};

TEST_F(SkillRuntimeTest, WallsBounceCountAndEndRicochetingProjectiles) {
  const WallCase cases[] = {
      {"wall rebound, 3 hits", enSkillMoveAfterAttack::WallRebound, 3, 2, true},
      {"attack rebound, 3 hits", enSkillMoveAfterAttack::AttackRebound, 3, 2, true},
      {"wall rebound without a limit goes at the first wall", enSkillMoveAfterAttack::WallRebound, 0, 0, true},
      {"keeps flying: leaves the screen", enSkillMoveAfterAttack::MoveByDirection, 3, 0, false},
  };
  // Without a visible monster the volley would not leave at all. It also has to stay unhurt, which
  // shows that the hits were spent on walls and not on it.
  PreMonsterItem& lure = Monster({0, 4});  // on screen, off the flight line
  Frames(1);
  for (const WallCase& c : cases) {
    SCOPED_TRACE(c.name);
    SkillBase& skill = Own(5, enSkillMoveType::MoveByDirection, enSkillAttackType::SingleMonster, c.after);
    Row(5).maxAttackCount(c.maxAttackCount);
    Row(5).moveSpeed = 8;
    skill.StartSkill();
    const engine::Handle h = skill.skillItemList.at(0);
    int bounces = 0;
    float lastX = 0;
    // A lone projectile leaves at 0 degrees, towards +x, so the first comparison starts from a
    // positive direction.
    float lastDirectionX = 1;
    for (int frame = 0; frame < 600 && Alive(h); ++frame) {
      const PreSkillBaseItem& item = *engine.scene().Get(h)->GetComponent<PreSkillBaseItem>();
      // The product is negative just when the horizontal direction has flipped since the previous
      // frame.
      if (item.direction.x * lastDirectionX < 0) ++bounces;
      lastDirectionX = item.direction.x;
      // Read before stepping, so after the loop it holds the last position at which the projectile
      // was still alive.
      lastX = At(item).x;
      Frames(1);
    }
    EXPECT_FALSE(Alive(h));
    EXPECT_EQ(bounces, c.bounces);
    const float halfWidth = gm().gameSceneCamera->ViewWidth() / 2;
    EXPECT_EQ(std::fabs(lastX) < halfWidth, c.goneOnScreen) << "last seen at x " << lastX;
    EXPECT_TRUE(skill.skillItemList.empty());
    EXPECT_EQ(Taken(lure), 0);
  }
}

TEST_F(SkillRuntimeTest, ReturningProjectileHitsBothWaysAndVanishesAtTheHero) {
  PreMonsterItem& onPath = Monster({1.2f, 0});
  Frames(1);
  SkillBase& skill = Own(3, enSkillMoveType::MoveByDirection, enSkillAttackType::SingleMonster,
                         enSkillMoveAfterAttack::ReturnPlayer);
  skill.StartSkill();
  const engine::Handle h = skill.skillItemList.at(0);
  bool turnedBack = false;
  for (int frame = 0; frame < 300 && Alive(h); ++frame) {
    const PreSkillBaseItem& item = *engine.scene().Get(h)->GetComponent<PreSkillBaseItem>();
    // On its way back the projectile takes the hero's image as its target, which is how the turn
    // can be seen from outside.
    if (item.lockTarget == hero().playerImageTransfrom) turnedBack = true;
    Frames(1);
  }
  EXPECT_TRUE(turnedBack);
  EXPECT_FALSE(Alive(h)) << "gone once home";
  // One hit of 10 on the way out and one on the way back. The hit limit is 0, so the first does
  // not end the flight.
  EXPECT_EQ(Taken(onPath), 20);
}

TEST_F(SkillRuntimeTest, MoveToTargetWithoutATargetVanishesWithoutEffect) {
  PreMonsterItem& offScreen = Monster({0, 7});  // within reach of the search, not on screen
  Frames(1);
  SkillBase& skill = Own(12, enSkillMoveType::MoveToTarget, enSkillAttackType::MultMonster,
                         enSkillMoveAfterAttack::StopMove);
  // The monster is 7 units from the hero, inside this radius, so a hit set off at the hero would
  // show in its hit points.
  Row(12).attackRadius(10);  // an area hit would reach it
  // The projectile is built by hand, in steps, so that SetData can be run with no monster in view.
  PreSkillBaseItem* item = CreateSkillItem(skill, 0, 1);
  ASSERT_NE(item, nullptr);
  // The handle is taken and listed before SetData, since that call destroys the projectile: the
  // item pointer must not be used afterwards, and the empty list then shows that it removed its
  // own entry.
  const engine::Handle h = item->owner();
  skill.skillItemList.push_back(h);
  item->SetData(skill, 0, 1);
  EXPECT_FALSE(Alive(h));
  EXPECT_TRUE(skill.skillItemList.empty());
  Frames(2);
  EXPECT_EQ(Taken(offScreen), 0);
  EXPECT_TRUE(offScreen.beLockedSkillBaseItemList.empty());
}

// The second monster stands 0.5 units from the target, within the radius of 1, and the third is
// more than 5 units away. No frame is stepped between StartSkill and the checks, so the damage
// must have been dealt during the launch itself.
TEST_F(SkillRuntimeTest, MoveToTargetLandsOnItsMonsterAndHitsAtOnce) {
  PreMonsterItem& target = Monster({1.5f, 1.5f});
  PreMonsterItem& beside = Monster({2.0f, 1.5f});
  PreMonsterItem& away = Monster({-2, -3});
  Frames(1);
  // The darts' class only faces and sounds, so the shared hit shows as it is (the thunder's own
  // class stays on its monster to stun it).
  SkillBase& skill = Own(10, enSkillMoveType::MoveToTarget, enSkillAttackType::MultMonster,
                         enSkillMoveAfterAttack::StopMove);
  Row(10).maxAttackCount(2);
  skill.StartSkill();
  // The area hit reached both monsters within the radius and used up the hits.
  EXPECT_EQ(Taken(target), 10);
  EXPECT_EQ(Taken(beside), 10);
  EXPECT_EQ(Taken(away), 0);
  EXPECT_TRUE(skill.skillItemList.empty());
}

TEST_F(SkillRuntimeTest, TargetOrProjectileGoingMidFlightLeavesNoDanglingHandle) {
  PreMonsterItem& target = Monster({2.5f, 0});
  Frames(1);
  SkillBase& skill = Own(1, enSkillMoveType::MoveByTarget, enSkillAttackType::SingleMonster,
                         enSkillMoveAfterAttack::MoveByDirection);
  Row(1).launchCount(2);
  skill.StartSkill();
  // Three frames are 0.05 seconds, less than the tenth of a second for which the second projectile
  // is held, so both are still on their way with their locks in place.
  Frames(3);
  const auto items = Items(skill);
  ASSERT_EQ(items.size(), 2u);
  ASSERT_EQ(items[0]->lockTarget, target.owner());
  ASSERT_EQ(target.beLockedSkillBaseItemList.size(), 2u);

  // A projectile that goes drops its lock on the monster.
  const engine::Handle second = items[1]->owner();
  // Both lists are updated within this call, while the object is checked after another frame. Its
  // handle was saved first because the pointer is not to be used from here on.
  items[1]->DestroySkill();
  EXPECT_EQ(target.beLockedSkillBaseItemList.size(), 1u);
  EXPECT_EQ(skill.skillItemList.size(), 1u);
  Frames(1);
  EXPECT_FALSE(Alive(second));

  // A monster killed by something else: the projectile flies on along its direction.
  PreSkillBaseItem& first = *items[0];
  const Vec2 before = At(first);
  const Vec2 heading = first.direction;
  // Destroyed directly in the scene, without going through a hit, so the projectile has to notice
  // by itself that its target is gone. The monster reference is dead after this line.
  engine.scene().Destroy(target.owner());
  Frames(3);
  EXPECT_TRUE(first.lockTarget.IsNull());
  const Vec2 moved = At(first) - before;
  // Three frames at speed 5 cover about 0.25 units, well above the threshold even if one frame
  // were lost.
  EXPECT_GT(moved.Length(), 0.1f);
  // Both vectors have length 1, so a dot product of 1 means the same direction.
  EXPECT_NEAR(Vec2::Dot(moved.Normalized(), heading), 1.0f, 1e-4);
}

// [SECTION] Hits

struct DotCase {
  const char* name;
  float dotAttackSpace;
  float attackLengthOfTime;
  int maxAttackCount;
  double seconds;
  // How often the monster in reach loses 10. Without limits, ticks at 0, 0.5 and 1.0 fit into 1.2
  // seconds. With a limit of 1 second, those at 0, 0.4 and 0.8 land and the one due at 1.2 is too
  // late. With 4 hits, the touch and three ticks use them up.
  int ticks;
  bool ended;
};

TEST_F(SkillRuntimeTest, DamageTicksHitEveryMonsterInReachUntilTimeOrHitsRunOut) {
  const DotCase cases[] = {
      // First tick at once, then every interval.
      {"no limits", 0.5f, 0, 0, 1.2, 3, false},
      {"time limit", 0.4f, 1.0f, 0, 3.0, 3, true},
      // Each tick counts one hit per monster; the monster's touch counts one more.
      {"hit limit", 0.5f, 0, 4, 3.0, 3, true},
  };
  for (const DotCase& c : cases) {
    SCOPED_TRACE(c.name);
    PreMonsterItem& inReach = Monster({0.6f, 0});
    PreMonsterItem& outOfReach = Monster({1.8f, 0});
    Frames(1);
    SkillBase& aura = Own(0, enSkillMoveType::FollowPlayer, enSkillAttackType::DotAttack,
                          enSkillMoveAfterAttack::MoveByDirection);
    Row(0).dotAttackSpace(c.dotAttackSpace);
    Row(0).attackLengthOfTime(c.attackLengthOfTime);
    Row(0).maxAttackCount(c.maxAttackCount);
    aura.StartSkill();
    Seconds(c.seconds);
    EXPECT_EQ(Taken(inReach), 10 * c.ticks);
    EXPECT_EQ(Taken(outOfReach), 0);
    EXPECT_EQ(aura.skillItemList.empty(), c.ended);

    aura.StopSkill();
    map().DestroyAllMonsters();
    Frames(1);
  }
}

TEST_F(SkillRuntimeTest, AreaHitTakesAFreshRollPerMonsterAndStopsAtTheHitLimit) {
  PreMonsterItem& a = Monster({2.0f, 0});
  PreMonsterItem& b = Monster({2.3f, 0.3f});
  PreMonsterItem& c = Monster({2.3f, -0.3f});
  Frames(1);
  SkillBase& skill = Own(7, enSkillMoveType::MoveByDirection, enSkillAttackType::MultMonster,
                         enSkillMoveAfterAttack::MoveByDirection);
  Row(7).maxAttackCount(2);
  skill.StartSkill();
  const engine::Handle h = skill.skillItemList.at(0);
  Seconds(1);
  // The sum is checked because which two of the three are hit is not laid down. The monsters stand
  // about 0.4 to 0.6 units apart, so one area can reach them all.
  EXPECT_EQ(Taken(a) + Taken(b) + Taken(c), 20) << "two hits, then the limit";
  EXPECT_FALSE(Alive(h));
}

TEST_F(SkillRuntimeTest, HitsThatDoNotLandCountNothing) {
  {
    SCOPED_TRACE("a single hit outside the fight");
    PreMonsterItem& m = Monster({1.5f, 0});
    Frames(1);
    SkillBase& skill = Own(10, enSkillMoveType::MoveByDirection, enSkillAttackType::SingleMonster,
                           enSkillMoveAfterAttack::MoveByDirection);
    // With a limit of 1, a single hit counted by mistake would destroy the projectile.
    Row(10).maxAttackCount(1);
    gm().gameStatus = enGameStatus::SelectSkill;  // hits land only while fighting
    skill.StartSkill();
    const engine::Handle h = skill.skillItemList.at(0);
    // Half a second at speed 5 is 2.5 units: past the monster at 1.5, yet still inside the view.
    Seconds(0.5);
    EXPECT_EQ(Taken(m), 0);
    ASSERT_TRUE(Alive(h)) << "passed through, its hit unspent";
    EXPECT_EQ(engine.scene().Get(h)->GetComponent<PreSkillBaseItem>()->attackCount, 0);
    skill.StopSkill();
    map().DestroyAllMonsters();
    // Fighting must be on again before the next block, which expects its hits to land.
    gm().gameStatus = enGameStatus::Game;
    Frames(1);
  }
  {
    SCOPED_TRACE("an area hit reaching past the screen's edge");
    PreMonsterItem& seen = Monster({2.4f, 0});
    PreMonsterItem& unseen = Monster({3.4f, 0});
    Frames(1);
    ASSERT_FALSE(unseen.isBecameVisible);
    SkillBase& skill = Own(7, enSkillMoveType::MoveByDirection, enSkillAttackType::MultMonster,
                           enSkillMoveAfterAttack::MoveByDirection);
    Row(7).attackRadius(1.5f);
    Row(7).moveSpeed = 2;
    skill.StartSkill();
    const engine::Handle h = skill.skillItemList.at(0);
    // Stops in the very frame of the first damage, so later touches cannot add to the hit count
    // checked below.
    for (int frame = 0; frame < 120 && Taken(seen) == 0; ++frame) Frames(1);
    EXPECT_EQ(Taken(seen), 10);
    EXPECT_EQ(Taken(unseen), 0);
    ASSERT_TRUE(Alive(h));
    // One for the monster hurt, one for the touch that set the area off.
    EXPECT_EQ(engine.scene().Get(h)->GetComponent<PreSkillBaseItem>()->attackCount, 2);
  }
}

TEST_F(SkillRuntimeTest, FlightSpeedFollowsTheEasingCurveFromTheFirstStep) {
  Monster({2, 4});
  Frames(1);
  // The curve multiplies the row's speed by the time since launch: nothing for the first quarter
  // second, then double. It is replaced before StartSkill so that the first step already uses it.
  gm().skillMoveCurve = [](float t) { return t < 0.25f ? 0.0f : 2.0f; };
  SkillBase& skill = Own(2, enSkillMoveType::MoveByDirection, enSkillAttackType::SingleMonster,
                         enSkillMoveAfterAttack::MoveByDirection);
  Row(2).moveSpeed = 1;
  skill.StartSkill();
  PreSkillBaseItem& bolt = *Items(skill).at(0);
  Seconds(0.2);
  EXPECT_NEAR(At(bolt).x, 0, 1e-5) << "held by the curve";
  Seconds(0.8);
  // About 0.75 s at twice the speed.
  EXPECT_NEAR(At(bolt).x, 1.5f, 2.0f / 60 + 1e-4f);
}

TEST_F(SkillRuntimeTest, StopMoveHaltsAtTheMonsterAndReboundTurnsAway) {
  struct Case {
    enSkillMoveAfterAttack after;
    bool moves;
  };
  for (const Case c : {Case{enSkillMoveAfterAttack::StopMove, false}, Case{enSkillMoveAfterAttack::AttackRebound, true}}) {
    SCOPED_TRACE(static_cast<int>(c.after));
    PreMonsterItem& m = Monster({1.5f, 0.1f});
    Frames(1);
    SkillBase& skill = Own(6, enSkillMoveType::MoveByTarget, enSkillAttackType::SingleMonster, c.after);
    // Spare hits keep the projectile alive after its first contact, so the reference to it stays
    // usable for the checks that follow.
    Row(6).maxAttackCount(5);
    skill.StartSkill();
    PreSkillBaseItem& item = *Items(skill).at(0);
    for (int frame = 0; frame < 120 && Taken(m) == 0; ++frame) Frames(1);
    ASSERT_EQ(Taken(m), 10);
    const Vec2 atHit = At(item);
    // Ten frames at speed 5 would cover about 0.8 units, so a threshold of 0.2 clearly separates
    // flying on from standing still.
    Frames(10);
    EXPECT_EQ((At(item) - atHit).Length() > 0.2f, c.moves);
    if (c.moves) {
      EXPECT_LT(item.direction.x, 0) << "bounced back off the monster";
    }
    skill.StopSkill();
    map().DestroyAllMonsters();
    Frames(1);
  }
}

// [SECTION] Following, orbiting and stopping

TEST_F(SkillRuntimeTest, AuraFollowsTheHeroAndOrbitCirclesItUntilItsTime) {
  Monster({2, 4});
  Frames(1);
  SkillBase& aura = Own(0, enSkillMoveType::FollowPlayer, enSkillAttackType::DotAttack,
                        enSkillMoveAfterAttack::MoveByDirection);
  SkillBase& axes = Own(18, enSkillMoveType::RotatePlayer, enSkillAttackType::SingleMonster,
                        enSkillMoveAfterAttack::MoveByDirection);
  // For an orbiting skill the speed is in degrees per second and the attack radius is the distance
  // from the hero.
  Row(18).moveSpeed = 180;
  Row(18).attackRadius(1.3f);
  Row(18).attackLengthOfTime(1.0f);
  aura.StartSkill();
  axes.StartSkill();
  const engine::Handle orbiting = axes.skillItemList.at(0);

  // The hero walks to the right during the check, otherwise a projectile that stayed where it was
  // launched would pass as following.
  hero().steering = [] { return Vec2{1, 0}; };
  Seconds(0.5);
  PreSkillBaseItem& sigil = *Items(aura).at(0);
  PreSkillBaseItem& axe = *Items(axes).at(0);
  EXPECT_NEAR((At(sigil) - HeroPosition()).Length(), 0, 0.2f) << "one frame behind at most";
  EXPECT_NEAR((At(axe) - HeroPosition()).Length(), 1.3f, 1e-3);
  // Half a second at 180 degrees per second: a quarter turn from the start at 0 degrees.
  EXPECT_NEAR(AngleGap(Bearing(At(axe) - HeroPosition()), 90), 0, 4);

  // Together with the half second before, this makes 1.1 seconds, just past the orbit's limit of
  // 1. The axe reference must not be used after it, so the saved handle is checked.
  Seconds(0.6);
  EXPECT_FALSE(Alive(orbiting));
  EXPECT_TRUE(axes.skillItemList.empty());
  bool pivotLeft = false;
  // The orbit turns on a helper object of its own, found here by name. It has to go along with the
  // projectile or it would stay behind in the scene.
  engine.scene().ForEach([&](const engine::GameObject& o) { pivotLeft |= o.name() == "RotatePlayerIe"; });
  EXPECT_FALSE(pivotLeft);
}

TEST_F(SkillRuntimeTest, StopSkillDestroysEveryProjectileAndEndsTheVolleys) {
  Monster({2, 4});
  Frames(1);
  SkillBase& aura = Own(0, enSkillMoveType::FollowPlayer, enSkillAttackType::DotAttack,
                        enSkillMoveAfterAttack::MoveByDirection);
  SkillBase& axes = Own(18, enSkillMoveType::RotatePlayer, enSkillAttackType::SingleMonster,
                        enSkillMoveAfterAttack::MoveByDirection);
  SkillBase& bolts = Own(2, enSkillMoveType::MoveByDirection, enSkillAttackType::SingleMonster,
                         enSkillMoveAfterAttack::MoveByDirection);
  for (int id : {0, 18, 2}) {
    Row(id).skillSpace(0.5f);
    Row(id).launchCount(3);
  }
  // The long orbit time and the slow bolts keep everything launched alive until the stop, so that
  // StopSkill is what removes it.
  Row(18).attackLengthOfTime(10);
  Row(2).moveSpeed = 0.5f;
  for (SkillBase* s : {&aura, &axes, &bolts}) s->StartSkill();
  Seconds(1.2);
  std::vector<engine::Handle> all;
  for (SkillBase* s : {&aura, &axes, &bolts}) {
    // Volleys of three at 0, 0.5 and 1.0 seconds give up to nine; six shows that at least two have
    // left.
    EXPECT_GE(s->skillItemList.size(), 6u);
    // The handles are copied because StopSkill empties the lists, and they are needed afterwards
    // to check that the objects are gone.
    all.insert(all.end(), s->skillItemList.begin(), s->skillItemList.end());
  }

  for (SkillBase* s : {&aura, &axes, &bolts}) {
    s->StopSkill();
    EXPECT_TRUE(s->skillItemList.empty());
    EXPECT_FALSE(s->IsRunning());
  }
  Frames(1);
  for (engine::Handle h : all) EXPECT_FALSE(Alive(h));
  int pivots = 0;
  engine.scene().ForEach([&](const engine::GameObject& o) { pivots += o.name() == "RotatePlayerIe"; });
  EXPECT_EQ(pivots, 0);
  // Two full intervals pass, enough for a volley timer that was still running to fire again.
  Seconds(1);
  for (SkillBase* s : {&aura, &axes, &bolts}) EXPECT_TRUE(s->skillItemList.empty()) << "no volley after the stop";
}

TEST_F(SkillRuntimeTest, EverySkillOfTheShippedTableFiresWithItsOwnPicture) {
  // The shipped rows as they are: each skill's first volley leaves (or, placed on a monster,
  // strikes) and carries its own art.
  testenv::LoadShippedTables();
  for (auto& [id, data] : GameDatas::gameSkillDatas) {
    SCOPED_TRACE("skill " + std::to_string(id));
    PreMonsterItem& m = Monster({1.0f, 1.0f});
    Frames(1);
    // Added directly and not through Own, which would overwrite the row being tested.
    SkillBase& skill = state().playerSkills.emplace(id, SkillBase(id)).first->second;
    skill.StartSkill();
    const auto items = Items(skill);
    // A skill placed on its monster may strike and vanish inside StartSkill, leaving no projectile
    // to count, so either damage or a remaining projectile is accepted.
    if (data.skillMoveType == enSkillMoveType::MoveToTarget) {
      EXPECT_GT(Taken(m) + static_cast<std::int64_t>(items.size()), 0) << "struck or stands on its monster";
    } else {
      ASSERT_EQ(items.size(), static_cast<std::size_t>(skill.GetSkillLevelData().launchCount()));
    }
    for (PreSkillBaseItem* item : items) {
      const auto* sr = item->gameObject().GetComponent<engine::SpriteRenderer>();
      ASSERT_NE(sr, nullptr);
      EXPECT_TRUE(static_cast<bool>(sr->sprite));
      // Searching backwards from position 0 can match only at the start of the path. The slash
      // after the id keeps skill 1 from accepting a picture from the folder of skill 10.
      EXPECT_EQ(renderer.PathOf(sr->sprite.texture).rfind("PreSkillItems/" + std::to_string(id) + "/", 0), 0u);
    }
    skill.StopSkill();
    map().DestroyAllMonsters();
    Frames(1);
  }
}

}  // namespace
