// The arena on a headless engine: the spawner and its throttle, the floor tiles, the hero's
// movement, damage and healing, monsters' contact damage, chase, berserk and death, drops and
// the pet companion.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "battle/ArenaWorld.h"
#include "battle/Pickups.h"
#include "core/CommonDefine.h"
#include "rules/GameCore.h"

namespace {

using arenatest::ArenaWorld;
using engine::Vec2;

// Allowance for float rounding. Checks on movement over many frames use wider ones of their own.
constexpr float kTolerance = 1e-3f;

// Counts by type, in the order small, big, small boss, big boss: Loop(0, 1) is a single big
// monster.
MonsterCountMap Loop(int small, int big = 0, int smallBoss = 0, int bigBoss = 0) {
  MonsterCountMap m;
  m[enMonsterType::SmallMonster] = small;
  m[enMonsterType::BigMonster] = big;
  m[enMonsterType::SmallBoss] = smallBoss;
  m[enMonsterType::BigBoss] = bigBoss;
  return m;
}

// Loop ids follow the position in the vector, so they run from 0 without gaps.
GameLevelRoundData RoundOf(const std::vector<MonsterCountMap>& loops) {
  GameLevelRoundData round;
  for (int l = 0; l < static_cast<int>(loops.size()); ++l) {
    round.gameLevelRoundLoopDatas[l].loopId = l;
    round.gameLevelRoundLoopDatas[l].monsterCount = loops[static_cast<std::size_t>(l)];
  }
  return round;
}

// Every round of story level `levelId` spawns as `rounds` says.
void InstallLevel(int levelId, const std::vector<std::vector<MonsterCountMap>>& rounds) {
  // Puts a fresh level in place of the one stored under this id. The tests call it before they
  // start the battle that plays the level.
  auto level = std::make_shared<GameLevelData>();
  level->levelId = levelId;
  for (int r = 0; r < static_cast<int>(rounds.size()); ++r) {
    level->gameLevelRoundDatas[r] = RoundOf(rounds[static_cast<std::size_t>(r)]);
    level->gameLevelRoundDatas[r].roundId = r;
  }
  GameDatas::gameLevelDatas[levelId] = level;
}

// Adds shortcuts to ArenaWorld for taking monsters off the list, placing one in view and finding
// the drops in the scene. Nothing here goes through a kill, so kill counts and drops change only
// where a test strikes a monster itself.
class ArenaTest : public ArenaWorld {
 protected:
  // What a death does to the list, without the kill's bookkeeping.
  void RemoveMonster(PreMonsterItem* m) {
    // The list shrinks at once, while the object itself goes at the end of the frame. The spawner
    // therefore sees the lower count at its very next check.
    map().RemoveMonster(m);
    engine.scene().Destroy(m->owner());
  }
  void RemoveMonsters(int n) {
    // Takes the last monster each time, so the list must hold at least n of them.
    for (int i = 0; i < n; ++i) RemoveMonster(map().monsterItemList.back());
  }
  // A monster on screen next to the hero.
  PreMonsterItem& PutVisibleMonster(enMonsterType type, Vec2 offset = {1, 0}) {
    PreMonsterItem& m = PutMonster(type, HeroPosition() + offset);
    // Visibility is worked out during a frame, and hits are refused before that, so one frame has
    // to pass.
    Frames(1);
    EXPECT_TRUE(m.isBecameVisible);
    return m;
  }
  std::vector<PreDiaoLuoWuItem*> Drops() {
    std::vector<PreDiaoLuoWuItem*> out;
    // Searches the whole scene, not the HUD's list, so it also works in tests without a HUD.
    engine.scene().ForEach([&](engine::GameObject& o) {
      if (auto* d = o.GetComponent<PreDiaoLuoWuItem>()) out.push_back(d);
    });
    return out;
  }
  // The path behind the loaded texture, which lets a test compare pictures by name.
  std::string PictureOf(const PreMonsterItem& m) { return renderer.PathOf(m.monsterSr->sprite.texture); }
};

// [SECTION] The spawner

TEST_F(ArenaTest, SpawnerSendsTheFirstLoopAtOnceAndTheNextAtSeventyPercent) {
  InstallLevel(0, {{Loop(10), Loop(4)}});
  StartLevel(0);
  map().DoRoundStart();
  ASSERT_EQ(map().monsterItemList.size(), 10u) << "loop 0 comes in the round start itself";
  EXPECT_EQ(state().sumCreateMonsterCount(), 10);
  // The counter already points at the next loop to send, not at the one just sent.
  EXPECT_EQ(state().currentLoopId(), 1);

  // Leaves 8 of 10, or 80 %. Several frames pass to show that the spawner holds back for as long
  // as that lasts.
  RemoveMonsters(2);
  Frames(3);
  EXPECT_EQ(map().monsterItemList.size(), 8u) << "8 of 10 alive is more than 70 %";
  // Leaves 7 of 10: exactly 70 % is already enough, and the next frame adds loop 1, giving 7 + 4 =
  // 11.
  RemoveMonsters(1);
  Frames(1);
  EXPECT_EQ(map().monsterItemList.size(), 11u) << "7 of 10 alive lets the next loop out";
  // The sum covers the latest loop alone: 4, not 14. It is the base for the next 70 % check.
  EXPECT_EQ(state().sumCreateMonsterCount(), 4);
  EXPECT_FALSE(map().IsSpawning()) << "the spawner ends with the round's last loop";
}

TEST_F(ArenaTest, SpawnerPassesAnEmptyLoopAndStopsOutsideTheFight) {
  InstallLevel(0, {{Loop(0), Loop(3)}});
  StartLevel(0);
  map().DoRoundStart();
  // The empty loop uses up the round start, so the first monsters come with the next frame's
  // check.
  EXPECT_TRUE(map().monsterItemList.empty());
  Frames(1);
  EXPECT_EQ(map().monsterItemList.size(), 3u);

  StartLevel(0, enGameStatus::SelectSkill);
  // The loop counter goes back to 0 and the old monsters are cleared, so the game status is the
  // one thing left that can keep the spawner quiet.
  state().currentLoopId(0);
  map().DestroyAllMonsters();
  map().DoRoundStart();
  Frames(2);
  EXPECT_TRUE(map().monsterItemList.empty());
  EXPECT_FALSE(map().IsSpawning());
}

TEST_F(ArenaTest, MonstersOfOneTypeStandEvenlyOnARingAroundTheHero) {
  InstallLevel(0, {{Loop(4)}});
  StartLevel(0);
  // Away from the origin, so a ring drawn around the origin instead of the hero would fail.
  const Vec2 hero{3, -2};
  engine.scene().Get(arena.hero)->SetPosition(hero);
  map().DoRoundStart();
  ASSERT_EQ(map().monsterItemList.size(), 4u);
  // Four monsters stand 90 degrees apart, starting to the right and going counterclockwise.
  const Vec2 expectedDirections[] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
  for (int i = 0; i < 4; ++i) {
    const Vec2 offset = map().monsterItemList[static_cast<std::size_t>(i)]->gameObject().position() - hero;
    // Each monster has a distance of its own between 5 and 10, so the direction is compared after
    // normalizing.
    const float radius = offset.Length();
    const Vec2 direction = offset.Normalized();
    EXPECT_NEAR(direction.x, expectedDirections[i].x, kTolerance) << "monster " << i;
    EXPECT_NEAR(direction.y, expectedDirections[i].y, kTolerance) << "monster " << i;
    EXPECT_GE(radius, 5.0f - kTolerance);
    EXPECT_LE(radius, 10.0f + kTolerance);
    // A distance of 7.3 times ten is 73, a whole number; anything between two steps would miss it.
    EXPECT_NEAR(radius * 10, std::round(radius * 10), 0.01f) << "distances come in steps of 0.1";
  }
}

TEST_F(ArenaTest, BigMonsterPictureFollowsTheModeLevelAndRound) {
  struct Case {
    enZhanDouType mode;
    int id;  // level id, match stage or trial start round
    int roundId;
    const char* picture;
  };
  // Each mode works out the look in its own way. The trial case shows look 2 in round 12, so the
  // ten looks start over after 9.
  const Case cases[] = {
      {enZhanDouType::GameLevel, 13, 2, "MonsterImages/1/5"},
      {enZhanDouType::Match, 2, 0, "MonsterImages/1/1"},
      {enZhanDouType::Trial, 12, 12, "MonsterImages/1/2"},
  };
  // Thirteen equal rounds, so whichever round a case picks brings exactly one big monster.
  std::vector<std::vector<MonsterCountMap>> oneBigMonster(13, {Loop(0, 1)});
  InstallLevel(13, oneBigMonster);
  InstallLevel(14, oneBigMonster);  // match stage 2 plays level 14
  GameDatas::trialMonsterDatas.clear();
  // Reaches round id 12, the one the trial case plays.
  for (int r = 0; r < 13; ++r) GameDatas::trialMonsterDatas[r] = RoundOf({Loop(0, 1)});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture);
    if (c.mode == enZhanDouType::GameLevel) StartLevel(c.id);
    if (c.mode == enZhanDouType::Match) StartMatch(c.id);
    if (c.mode == enZhanDouType::Trial) StartTrial(c.id);
    // Starting sets its own round, so the case's round is written afterwards, and monsters already
    // on the field are cleared before the round is started by hand.
    state().currentRoundId(c.roundId);
    map().DestroyAllMonsters();
    map().DoRoundStart();
    ASSERT_EQ(map().monsterItemList.size(), 1u);
    EXPECT_EQ(PictureOf(*map().monsterItemList.front()), c.picture);
  }
}

TEST_F(ArenaTest, MatchSnapshotsComeAtEveryLoopBoundaryButTheFirst) {
  // One monster per loop, so removing it leaves none alive and lets the next loop out on the
  // following frame.
  InstallLevel(4, {{Loop(1), Loop(1), Loop(1)}});  // match stage 1 plays level 4
  StartMatch(1);
  // The cast relies on StartMatch having set up the match's own kind of battle data.
  auto& match = static_cast<MatchZhanDouDatas&>(state());
  ASSERT_EQ(match.fightDataList.size(), 1u) << "the start snapshot";
  map().DoRoundStart();
  EXPECT_EQ(match.fightDataList.size(), 1u) << "none before loop 0";
  // Loops 1 and 2 each add one snapshot before they spawn: 1 becomes 2, then 3.
  for (std::size_t expected : {2u, 3u}) {
    RemoveMonsters(1);
    Frames(1);
    EXPECT_EQ(match.fightDataList.size(), expected);
  }
}

// [SECTION] The floor

TEST_F(ArenaTest, FloorTilesFollowTheHeroWithSeveralMovesInOneCheck) {
  struct Case {
    Vec2 heroInTiles;
    Vec2 centreInTiles;  // where the centre tile ends up
  };
  // The centre tile ends on the whole tile nearest the hero: 2.45 goes to 2, 1.7 to 2 and -0.4
  // stays at 0.
  const Case cases[] = {
      {{2.45f, 0}, {2, 0}},    // two column moves at once
      {{-1.2f, 0}, {-1, 0}},
      {{0, 1.7f}, {0, 2}},
      {{0, -0.4f}, {0, 0}},    // inside the centre tile: nothing moves
      {{-2.45f, 3.6f}, {-2, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "hero at " << c.heroInTiles.x << ", " << c.heroInTiles.y << " tiles");
    StartLevel(0);
    Frames(1);  // the last battle's tiles go at the frame's end
    const Vec2 w = map().tileSize;
    ASSERT_GT(w.x, 5.0f) << "a tile must be taller than half the view";
    // Remembers which objects the tiles are, so that the end of the test can tell moved tiles from
    // newly made ones.
    const std::set<std::uint32_t> before = [&] {
      std::set<std::uint32_t> ids;
      for (engine::Handle h : map().mapGoList) ids.insert(h.index);
      return ids;
    }();
    engine.scene().Get(arena.hero)->SetPosition({c.heroInTiles.x * w.x, c.heroInTiles.y * w.y});
    // Called once, so a jump over two columns has to be settled within a single check.
    map().CheckMap(arena.hero);
    std::set<std::uint32_t> after;
    // The list stays in reading order after the moves: index 0 is the upper left tile, 4 the
    // centre and 8 the lower right. With the centre at (2, 0), tile 0 belongs at (1, 1), counted
    // in tiles.
    for (int i = 0; i < 9; ++i) {
      engine::GameObject* tile = engine.scene().Get(map().mapGoList[static_cast<std::size_t>(i)]);
      ASSERT_NE(tile, nullptr);
      after.insert(tile->handle().index);
      const Vec2 expected{(c.centreInTiles.x + static_cast<float>(i % 3 - 1)) * w.x,
                          (c.centreInTiles.y - static_cast<float>(i / 3 - 1)) * w.y};
      EXPECT_NEAR(tile->local().position.x, expected.x, kTolerance) << "tile " << i;
      EXPECT_NEAR(tile->local().position.y, expected.y, kTolerance) << "tile " << i;
    }
    EXPECT_EQ(after, before) << "tiles are moved, never made";
  }
}

// [SECTION] The hero

TEST_F(ArenaTest, HeroWalksAtOneSpeedWhateverKeysAreHeld) {
  struct Case {
    std::initializer_list<engine::Key> keys;
    enGameStatus status;
    Vec2 afterOneSecond;
  };
  // On a diagonal the speed of 1.2 is shared by both axes, about 0.85 each, so two keys together
  // are no faster than one.
  const float d = 1.2f / std::sqrt(2.0f);
  // Opposite keys cancel out, and outside the fight a held key does not move the hero at all.
  const Case cases[] = {
      {{engine::Key::W, engine::Key::D}, enGameStatus::Game, {d, d}},
      {{engine::Key::Up, engine::Key::Left}, enGameStatus::Game, {-d, d}},
      {{engine::Key::S}, enGameStatus::Game, {0, -1.2f}},
      {{engine::Key::W, engine::Key::S}, enGameStatus::Game, {0, 0}},
      {{engine::Key::D}, enGameStatus::SelectSkill, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    StartLevel(0, c.status);
    const Vec2 start = HeroPosition();
    // The engine steps sixty frames a second, so this holds the keys for one second.
    HoldKeys(c.keys, 60);
    const Vec2 moved = HeroPosition() - start;
    EXPECT_NEAR(moved.x, c.afterOneSecond.x, kTolerance);
    EXPECT_NEAR(moved.y, c.afterOneSecond.y, kTolerance);
  }
}

// The pad's d-pad steers like the arrows; a window over the fight (the quit question, a
// skill's details) takes the arrows and the d-pad for its focus, and the hero stands meanwhile.
TEST_F(ArenaTest, DPadSteersAndAWindowOverTheFightHoldsTheHero) {
  AddHud();
  StartLevel(0);
  // Presses once and then lets frames pass without an event: a button stays held until its release
  // is reported. The release takes a frame of its own after the counted ones.
  auto holdPad = [&](engine::PadButton b, int frames) {
    FrameWith([&](engine::Input& in) { in.OnPad(b, true); });
    for (int i = 1; i < frames; ++i) FrameWith([](engine::Input&) {});
    FrameWith([&](engine::Input& in) { in.OnPad(b, false); });
  };
  Vec2 start = HeroPosition();
  holdPad(engine::PadButton::DPadRight, 60);
  // One frame of walking is 1.2 / 60 = 0.02 units, so the tolerance leaves room for a frame or two
  // around the press and the release.
  EXPECT_NEAR(HeroPosition().x - start.x, 1.2f, 0.05f);

  engine::GameObject& window = ui->CreateElement("Window", gm().canvas->owner());
  // Being modal is what makes the window take the steering; the game status stays as it was.
  window.AddComponent<engine::ui::UIPanel>().modal = true;
  Frames(1);
  start = HeroPosition();
  holdPad(engine::PadButton::DPadRight, 30);
  HoldKeys({engine::Key::Left}, 30);
  EXPECT_NEAR(HeroPosition().x, start.x, kTolerance);
  EXPECT_NEAR(HeroPosition().y, start.y, kTolerance);
}

TEST_F(ArenaTest, SteeringHookTakesOverFromTheKeys) {
  StartLevel(0);
  // The vector is longer than 1 on purpose: the hook gives a direction, and the pace stays at 1.2.
  // Half a second thus covers 0.6 and not 2.5, and the held D key has no effect.
  hero().steering = [] { return Vec2{0, -5}; };
  HoldKeys({engine::Key::D}, 30);
  EXPECT_NEAR(HeroPosition().x, 0, kTolerance);
  EXPECT_NEAR(HeroPosition().y, -0.6f, kTolerance);
}

TEST_F(ArenaTest, JoystickKnobStopsAtTheRimAndSpeedStaysTheSame) {
  GamePanel& hud = AddHud();
  StartLevel(0);
  ASSERT_NE(hud.yanGanBkTransfrom, nullptr);
  // A pixel position on the output. The knob is measured from where the press began.
  const Vec2 press{270, 700};
  // 540 pixels show 1080 canvas units: a pixel is two units.
  struct Case {
    Vec2 dragPixels;
    Vec2 knob;
    Vec2 direction;
  };
  // The rim lies 150 units from the centre, so 300 units are cut to 150. A drag of 40 pixels up is
  // 80 units; screen y grows downwards while the canvas y grows upwards, hence the changed sign.
  const Case cases[] = {
      {{150, 0}, {150, 0}, {1, 0}},     // 300 units out: on the rim
      {{0, -40}, {0, -80}, {0, 1}},    // up on the screen is up in the arena
  };
  for (const Case& c : cases) {
    FrameWith([&](engine::Input& in) { in.OnPointer({engine::PointerEvent::Type::Down, 0, press}); });
    // The pointer goes down in the input first, then the handler is called by hand in place of the
    // HUD's own event.
    hero().OnPlayerControllerBkPointerDown();
    const Vec2 start = HeroPosition();
    // The same position is reported for a whole second, as with a finger held still.
    for (int i = 0; i < 60; ++i)
      FrameWith([&](engine::Input& in) { in.OnPointer({engine::PointerEvent::Type::Move, 0, press + c.dragPixels}); });
    EXPECT_NEAR(hud.yanGanTransfrom->anchoredPosition.x, c.knob.x, 0.5f);
    EXPECT_NEAR(hud.yanGanTransfrom->anchoredPosition.y, c.knob.y, 0.5f);
    const Vec2 moved = HeroPosition() - start;
    // Both cases cover 1.2 units although the second pulls the knob only 80 of its 150 units: the
    // pull sets the direction, not the pace.
    EXPECT_NEAR(moved.x, c.direction.x * 1.2f, 0.03f);
    EXPECT_NEAR(moved.y, c.direction.y * 1.2f, 0.03f);
    FrameWith([&](engine::Input& in) { in.OnPointer({engine::PointerEvent::Type::Up, 0, press + c.dragPixels}); });
    hero().OnPlayerControllerBkPointerUp();
    EXPECT_EQ(hud.yanGanTransfrom->anchoredPosition, (Vec2{0, 0})) << "letting go re-centres the knob";
  }
}

TEST_F(ArenaTest, WallsBoundTheVisibleWidthJustOutsideTheView) {
  StartLevel(0);
  // The view is 10 units high, so at 540 by 960 pixels it is 5.625 units wide.
  const float width = 10.0f * 540 / 960;
  engine::GameObject* left = engine.scene().Get(arena.leftWall);
  engine::GameObject* up = engine.scene().Get(arena.upWall);
  // The wall's centre lies half a unit beyond the edge of the view: 5.625 / 2 + 0.5 = 3.3125. The
  // upper wall follows the same rule with 5 + 0.5.
  EXPECT_NEAR(left->local().position.x, -(width / 2 + 0.5f), kTolerance);
  EXPECT_NEAR(left->local().scale.y, 10.0f, kTolerance);
  EXPECT_NEAR(up->local().scale.x, width, kTolerance);
  EXPECT_NEAR(up->local().position.y, 5.5f, kTolerance);
  // A wider window moves the side walls out with the view.
  renderer.SetOutputSize(960, 960);
  Frames(2);
  // A square output shows 10 units across, so the wall moves to 5 + 0.5.
  EXPECT_NEAR(left->local().position.x, -5.5f, kTolerance);
}

TEST_F(ArenaTest, HeroDamageStopsAtZeroAndEndsTheBattle) {
  StartLevel(0);
  // `forced` starts as true, so the check below passes only if the callback really delivered
  // false.
  bool ended = false, forced = true;
  gm().onGameOver = [&](bool isForcedEnd) {
    ended = true;
    forced = isForcedEnd;
  };
  state().maxPlayerHp = 50;
  state().currentPlayerHp(50);
  // Far more damage than the 50 points left, so the result shows the stop at zero.
  hero().DoBeAttack(999);
  EXPECT_EQ(state().currentPlayerHp(), 0);
  EXPECT_TRUE(ended);
  EXPECT_FALSE(forced) << "a death is a defeat, not a leave";
  EXPECT_EQ(gm().gameStatus, enGameStatus::NULL_);
}

TEST_F(ArenaTest, DamageAndHealingCountOnlyInTheFight) {
  struct Case {
    enGameStatus status;
    std::int64_t hp, maxHp;
    std::int64_t damage;
    float heal;
    std::int64_t expected;
  };
  // A heal is rounded down: 10 % of 57 is 5.7 and gives 5. In the second case 55 + 5 would be 60,
  // so the maximum of 57 cuts it.
  const Case cases[] = {
      {enGameStatus::Game, 40, 57, 0, 0.1f, 45},   // 10 % of 57 heals 5
      {enGameStatus::Game, 55, 57, 0, 0.1f, 57},   // capped at the maximum
      {enGameStatus::Game, 40, 57, 7, 0, 33},
      {enGameStatus::SelectSkill, 40, 57, 7, 0.1f, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    StartLevel(0, c.status);
    state().maxPlayerHp = c.maxHp;
    state().currentPlayerHp(c.hp);
    // A zero in the table means that the case leaves this call out.
    if (c.damage) hero().DoBeAttack(c.damage);
    if (c.heal > 0) hero().DoRecovery(c.heal);
    EXPECT_EQ(state().currentPlayerHp(), c.expected);
  }
}

// [SECTION] Monsters

TEST_F(ArenaTest, ContactDamageDoublesEverySecondAndRestartsOnTheNextTouch) {
  StartLevel(30);
  // The hits below are multiples of this value, so it is pinned first: 1.037 to the power of 30 is
  // about 2.97, rounded to 3.
  ASSERT_EQ(state().GetMonsterAttack(enMonsterType::BigMonster), 3) << "Round(1.037^30)";
  // Plenty of points for the 45 the hits take in total, so the hero's death does not end the test
  // early.
  state().maxPlayerHp = 1000;
  state().currentPlayerHp(1000);
  PreMonsterItem& m = PutMonster(enMonsterType::BigMonster, HeroPosition());
  std::vector<std::int64_t> hits;
  std::int64_t last = state().currentPlayerHp();
  // Hits fall at about 0, 1, 2 and 3 seconds. Stopping at 3.5 keeps well away from the fifth.
  for (int i = 0; i < 210; ++i) {  // 3.5 s
    Frames(1);
    if (state().currentPlayerHp() != last) hits.push_back(last - state().currentPlayerHp());
    last = state().currentPlayerHp();
  }
  EXPECT_EQ(hits, (std::vector<std::int64_t>{3, 6, 12, 24}));

  // Three units away the circles no longer touch; two frames let the engine notice that the
  // contact ended.
  m.gameObject().SetPosition(HeroPosition() + Vec2{3, 0});
  Frames(2);
  last = state().currentPlayerHp();
  m.gameObject().SetPosition(HeroPosition());
  Frames(2);
  // Had the doubling carried on, this hit would be 48.
  EXPECT_EQ(last - state().currentPlayerHp(), 3) << "a new touch starts at the plain attack";
}

TEST_F(ArenaTest, ChaseSpeedBySightSlowAndBerserk) {
  struct Case {
    enZhanDouType mode;
    enMonsterType type;
    double secondsOnScreen;
    float speed;
  };
  // Berserk belongs to the trial: a small monster reaches 2.4 after 15 seconds on screen and a
  // small boss after 45. In a story level 20 seconds change nothing.
  const Case cases[] = {
      {enZhanDouType::GameLevel, enMonsterType::SmallMonster, 20, 1.8f},
      {enZhanDouType::GameLevel, enMonsterType::BigMonster, 1, 0.4f},
      {enZhanDouType::Trial, enMonsterType::SmallMonster, 14.9, 1.8f},
      {enZhanDouType::Trial, enMonsterType::SmallMonster, 15, 2.4f},
      {enZhanDouType::Trial, enMonsterType::SmallBoss, 15, 0.4f},
      {enZhanDouType::Trial, enMonsterType::SmallBoss, 45, 2.4f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    if (c.mode == enZhanDouType::Trial)
      StartTrial(0);
    else
      StartLevel(0);
    PreMonsterItem& m = PutVisibleMonster(c.type, {2, 0});
    // Placing the monster has already cost a frame in view, about 0.017 seconds, so the case of
    // 14.9 still ends below 15.
    Seconds(c.secondsOnScreen);
    EXPECT_NEAR(m.ChaseSpeed(), c.speed, kTolerance);
    const Vec2 from = m.gameObject().position();
    // The target is far enough away not to be reached in this half-second step, so the whole way
    // counts: 0.9 units at a speed of 1.8.
    m.DoChase(from + Vec2{-10, 0}, 0.5f);
    EXPECT_NEAR((m.gameObject().position() - from).x, -c.speed * 0.5f, kTolerance);
    EXPECT_TRUE(m.monsterSr->flipX) << "moving left mirrors the picture";
    map().DestroyAllMonsters();
  }
}

// The big boss's contact circle sits off the middle of its picture; walking left mirrors the
// picture and the circle with it, so it reaches the hero as soon from either side.
TEST_F(ArenaTest, ABigBossTouchesTheHeroAsSoonFromTheLeftAsFromTheRight) {
  std::vector<int> framesToTouch;
  // The same walk from either side; only the mirroring differs between the two runs.
  for (float side : {1.0f, -1.0f}) {
    SCOPED_TRACE(side > 0 ? "coming from the right" : "coming from the left");
    StartLevel(0);
    // With a million points a hit does not end the battle, and the first loss of any size marks
    // the moment of contact.
    state().maxPlayerHp = 1'000'000;
    state().currentPlayerHp(1'000'000);
    PreMonsterItem& boss = PutVisibleMonster(enMonsterType::BigBoss, {1.5f * side, 0});
    int frames = 0;
    // The limit of 600 frames, ten seconds, keeps a boss that does not arrive from hanging the
    // test.
    while (state().currentPlayerHp() == 1'000'000 && frames < 600) {
      // The test moves the boss itself, one sixtieth of a second at a time, and then lets the
      // engine find the contact.
      boss.DoChase(HeroPosition(), 1.0f / 60);
      Frames(1);
      ++frames;
    }
    ASSERT_LT(frames, 600) << "the boss never reached the hero";
    framesToTouch.push_back(frames);
    map().DestroyAllMonsters();
    Frames(1);
  }
  // Float rounding may shift the contact across a frame border, so the two counts may differ by
  // one.
  EXPECT_NEAR(framesToTouch[0], framesToTouch[1], 1);
}

TEST_F(ArenaTest, OffScreenMonstersKeepTheHeroPaceAndSlowsPassOff) {
  StartLevel(0);
  PreMonsterItem& far = PutMonster(enMonsterType::BigMonster, HeroPosition() + Vec2{20, 0});
  Frames(1);
  EXPECT_FALSE(far.isBecameVisible);
  // On screen a big monster walks at 0.4. Out of sight it keeps the hero's 1.2, so the hero does
  // not simply outrun it.
  EXPECT_NEAR(far.ChaseSpeed(), 1.2f, kTolerance);

  PreMonsterItem& near = PutVisibleMonster(enMonsterType::SmallMonster);
  // Halved for one second: 1.8 becomes 0.9. The wait of 1.1 seconds below goes just past the end
  // of the slow.
  near.SetDecelerateRate(0.5f, 1);
  EXPECT_NEAR(near.ChaseSpeed(), 0.9f, kTolerance);
  Seconds(1.1);
  EXPECT_NEAR(near.ChaseSpeed(), 1.8f, kTolerance);
}

TEST_F(ArenaTest, PushMovesItsDistanceUnlessBerserkOrBigBoss) {
  struct Case {
    enZhanDouType mode;
    enMonsterType type;
    double secondsOnScreen;
    float pushed;
  };
  // A big boss is not pushed in any case shown here, and a berserk small monster stands firm as
  // well; the last case waits the 15 seconds it takes to get there.
  const Case cases[] = {
      {enZhanDouType::GameLevel, enMonsterType::SmallMonster, 0, 0.5f},
      {enZhanDouType::GameLevel, enMonsterType::BigBoss, 0, 0},
      {enZhanDouType::Trial, enMonsterType::SmallMonster, 15, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    if (c.mode == enZhanDouType::Trial)
      StartTrial(0);
    else
      StartLevel(0);
    PreMonsterItem& m = PutVisibleMonster(c.type, {2, 0});
    Seconds(c.secondsOnScreen);
    const Vec2 from = m.gameObject().position();
    m.DoPushAway({1, 0}, 0.5f);
    Seconds(0.5);
    const float moved = (m.gameObject().position() - from).x;
    // Motion goes in whole frames, so the last one may carry the monster a little past its
    // distance. The bounds ask for at least the distance and allow 0.15 more.
    EXPECT_GE(moved, c.pushed - kTolerance);
    EXPECT_LE(moved, c.pushed + 0.15f) << "a push stops once it has covered its distance";
    map().DestroyAllMonsters();
  }
}

TEST_F(ArenaTest, KillCountsOnceAndOnlyTheDamageTheMonsterHad) {
  StartLevel(0);
  PreMonsterItem& m = PutVisibleMonster(enMonsterType::SmallMonster);
  // Taken before the kill: the reference is no longer usable once the object is gone, while the
  // handle can still be asked.
  const engine::Handle object = m.owner();
  m.monsterHp = 5;
  const int kills = state().killMonsterCountInRound();
  EXPECT_TRUE(m.DoBeAttack({3, 8, false}));
  // The object is still there until the end of the frame, so the refusal has to come from the
  // monster being dead already.
  EXPECT_FALSE(m.DoBeAttack({3, 8, false})) << "a second hit in the same frame";
  // The hit was worth 8, but the monster had 5 points left, so the skill is credited with 5.
  EXPECT_EQ(state().skillDamages[3], 5);
  EXPECT_EQ(state().killMonsterCountInRound(), kills + 1);
  EXPECT_TRUE(map().monsterItemList.empty()) << "off the list at once";
  Frames(1);
  EXPECT_EQ(engine.scene().Get(object), nullptr);

  PreMonsterItem& survivor = PutVisibleMonster(enMonsterType::SmallMonster);
  survivor.monsterHp = 10;
  EXPECT_TRUE(survivor.DoBeAttack({3, 4, true}));
  // The skill's total goes on from the first kill, 5 + 4 = 9, and here the hit counts in full
  // since the monster survives it.
  EXPECT_EQ(state().skillDamages[3], 9);
  EXPECT_EQ(survivor.monsterHp, 6);
}

TEST_F(ArenaTest, HitsAreRejectedOffScreenAndOutsideTheFight) {
  StartLevel(0);
  PreMonsterItem& offScreen = PutMonster(enMonsterType::SmallMonster, HeroPosition() + Vec2{20, 0});
  Frames(1);
  EXPECT_FALSE(offScreen.DoBeAttack({1, 1, false}));
  PreMonsterItem& onScreen = PutVisibleMonster(enMonsterType::SmallMonster);
  // Changed after the monster came into view, so the status is the one reason left for refusing
  // the hit.
  gm().gameStatus = enGameStatus::SelectSkill;
  const std::int64_t hp = onScreen.monsterHp;
  EXPECT_FALSE(onScreen.DoBeAttack({1, 1, false}));
  EXPECT_EQ(onScreen.monsterHp, hp);
  // A refused hit does not even leave an entry of zero for its skill.
  EXPECT_TRUE(state().skillDamages.empty());
}

TEST_F(ArenaTest, DropsFollowTheKilledTypeModeAndRound) {
  struct Case {
    enZhanDouType mode;
    enMonsterType type;
    int roundId;
    enDiaoLuoWuType drop;
    int kills;
    int minDrops, maxDrops;
  };
  // Level 0 has 10 rounds; the 40-monster round makes a 1/40 food chance.
  std::vector<std::vector<MonsterCountMap>> rounds(10, {Loop(36, 2, 2)});
  InstallLevel(0, rounds);
  GameDatas::trialMonsterDatas.clear();
  GameDatas::trialMonsterDatas[0] = RoundOf({Loop(36, 2, 2)});
  // Random drops get bounds around the expected count: 400 kills at 0.8 make about 320, 400 at 0.2
  // about 80, and 2000 at 1/40 about 50. Round id 9 is the last of ten, and there a small boss
  // drops no coin.
  const Case cases[] = {
      {enZhanDouType::GameLevel, enMonsterType::BigBoss, 3, enDiaoLuoWuType::Food, 20, 20, 20},
      {enZhanDouType::GameLevel, enMonsterType::SmallBoss, 0, enDiaoLuoWuType::Coin, 20, 20, 20},
      {enZhanDouType::GameLevel, enMonsterType::SmallBoss, 9, enDiaoLuoWuType::Coin, 20, 0, 0},
      {enZhanDouType::GameLevel, enMonsterType::SmallBoss, 4, enDiaoLuoWuType::Coin, 400, 290, 350},  // 0.8
      {enZhanDouType::Trial, enMonsterType::SmallBoss, 0, enDiaoLuoWuType::Coin, 400, 55, 105},  // 0.2
      {enZhanDouType::GameLevel, enMonsterType::SmallMonster, 2, enDiaoLuoWuType::Food, 2000, 30, 72},  // 1/40
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    if (c.mode == enZhanDouType::Trial)
      StartTrial(c.roundId);
    else
      StartLevel(0);
    state().currentRoundId(c.roundId);
    // Far from the hero, so it picks nothing up.
    engine.scene().Get(arena.hero)->SetPosition({100, 100});
    Frames(1);
    // Clears what the previous case left on the ground, so its drops are not counted again.
    for (PreDiaoLuoWuItem* d : Drops()) engine.scene().Destroy(d->owner());
    Frames(1);
    PreMonsterItem& m = PutVisibleMonster(c.type, {1, 0});
    int count = 0, other = 0;
    for (int k = 0; k < c.kills; ++k) {
      // The first victim came into view through a real frame. The others get the flag by hand,
      // which saves a frame for each of up to 2000 kills.
      PreMonsterItem& victim = k == 0 ? m : PutMonster(c.type, HeroPosition() + Vec2{1, 0});
      victim.isBecameVisible = true;
      victim.monsterHp = 1;
      state().killMonsterCountInRound(0);  // the round never completes here
      ASSERT_TRUE(victim.DoBeAttack({1, 1, false}));
    }
    Frames(1);
    // Adds each drop to one of two counters, so a drop of the wrong kind shows up in `other` and
    // does not go unseen.
    for (PreDiaoLuoWuItem* d : Drops()) (d->diaoLuoWuType == c.drop ? count : other)++;
    EXPECT_GE(count, c.minDrops);
    EXPECT_LE(count, c.maxDrops);
    EXPECT_EQ(other, 0);
  }
}

TEST_F(ArenaTest, EachKindGetsItsPictureCircleAndDrawingOrder) {
  struct Case {
    enMonsterType type;
    float radius;
    Vec2 offset;
    int frames;  // pictures it cycles through (1: a still picture)
    float pictureHeight;  // world units at 200 pixels a unit
  };
  // Heights are pixels divided by 200: a picture of 59 pixels is 0.295 units high.
  const Case cases[] = {
      {enMonsterType::SmallMonster, 0.12f, {0, 0}, 1, 59 / 200.0f},
      {enMonsterType::BigMonster, 0.15f, {0.01f, 0}, 1, 76 / 200.0f},  // look 8
      {enMonsterType::SmallBoss, 0.2f, {0.02f, -0.05f}, 6, 111 / 200.0f},
      {enMonsterType::BigBoss, 0.4f, {-0.1f, -0.05f}, 8, 220 / 200.0f},
  };
  StartLevel(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << static_cast<int>(c.type));
    PreMonsterItem& m = PutMonster(c.type, {0, 3}, 8);
    EXPECT_FLOAT_EQ(m.circleCollider->radius(), c.radius);
    EXPECT_EQ(m.circleCollider->offset(), c.offset);
    EXPECT_EQ(m.circleCollider->layer(), GameDatas::MonsterObjectLayer);
    // The order in the layer grows with the type, so bigger kinds are drawn over smaller ones.
    EXPECT_EQ(m.monsterSr->orderInLayer, static_cast<int>(c.type) + 10);
    EXPECT_NEAR(m.monsterSr->DrawSize().y, c.pictureHeight, kTolerance);
    // A kind with a still picture has no animator and counts as one picture.
    auto* animator = m.gameObject().GetComponent<engine::SpriteAnimator>();
    EXPECT_EQ(animator ? static_cast<int>(m.monsterSr->frames.size()) : 1, c.frames);
    // The HP bar's anchor sits just above the picture.
    EXPECT_NEAR(engine.scene().Get(m.hpPosition)->local().position.y, c.pictureHeight / 2 + 0.15f, kTolerance);
    EXPECT_EQ(m.monsterHp, state().GetMonsterHp(c.type));
  }
  // The monsters stay on the list in the order of the cases, so index 1 is the big monster, placed
  // with look 8.
  EXPECT_EQ(PictureOf(*map().monsterItemList[1]), "MonsterImages/1/8");
}

TEST_F(ArenaTest, ADestroyedMonsterLeavesTheListHoweverItGoes) {
  StartLevel(0);
  PreMonsterItem& a = PutVisibleMonster(enMonsterType::SmallMonster);
  PutVisibleMonster(enMonsterType::SmallMonster, {-1, 0});
  EXPECT_TRUE(map().AnyMonsterVisible());
  // Destroyed directly and not taken off the list by the test, so the list has to notice the loss
  // itself.
  engine.scene().Destroy(a.owner());
  Frames(1);
  ASSERT_EQ(map().monsterItemList.size(), 1u);
  map().DestroyAllMonsters();
  EXPECT_TRUE(map().monsterItemList.empty());
  EXPECT_FALSE(map().AnyMonsterVisible());
  // The objects go during this frame, after the list was emptied; their late removal must not
  // disturb it.
  Frames(1);
  EXPECT_TRUE(map().monsterItemList.empty());
}

TEST_F(ArenaTest, BigBossPaysByTheRewardLevelItFellAt) {
  struct Case {
    enZhanDouType mode;
    int roundId;
    int rewardLevel;
    int coins;
    float rate;  // the level's extra legendary chance, or the match's extra soul
    const char* toast;
    bool isError;
  };
  // In a story level round 3 pays coins, while round 9, the last of ten, raises the legendary
  // chance. A match pays soul, level 0 gives the error toast, and the trial pays nothing and shows
  // no toast.
  const Case cases[] = {
      {enZhanDouType::GameLevel, 3, 5, 10, 0, "Level 5 reward, obtain 10 coins", false},
      {enZhanDouType::GameLevel, 9, 4, 0, 0.4f, "Level 4 reward, red equip probability +40%", false},
      {enZhanDouType::Match, 9, 3, 0, 0.12f, "Level 3 reward, soul +12%", false},
      {enZhanDouType::GameLevel, 3, 0, 0, 0, "No bonus", true},
      {enZhanDouType::Trial, 3, 5, 0, 0, nullptr, false},
  };
  // 39 small monsters stand beside the boss, so its death alone does not complete the round.
  std::vector<std::vector<MonsterCountMap>> rounds(10, {Loop(39, 0, 0, 1)});
  InstallLevel(0, rounds);
  InstallLevel(4, rounds);  // match stage 1
  AddHud();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    if (c.mode == enZhanDouType::GameLevel) StartLevel(0);
    if (c.mode == enZhanDouType::Match) StartMatch(1);
    if (c.mode == enZhanDouType::Trial) StartTrial(c.roundId);
    state().currentRoundId(c.roundId);
    PreMonsterItem& boss = PutVisibleMonster(enMonsterType::BigBoss, {0, 1});
    ASSERT_NE(boss.monsterHpSliderItem, nullptr) << "a boss carries an HP bar";
    // The reward level is kept on the HP bar. Setting it here fixes the level the boss falls at
    // without a real fight.
    boss.monsterHpSliderItem->currentJiangLiJiBei = c.rewardLevel;
    const int coins = state().playerCoin();
    // Toasts pile up over the cases, so the check compares with the number before the kill.
    const std::size_t prompts = Dialogs::ShownPrompts().size();
    // One hit worth all its remaining points, so the reward level set above is still in force when
    // it dies.
    ASSERT_TRUE(boss.DoBeAttack({1, boss.monsterHp, false}));
    EXPECT_EQ(state().playerCoin() - coins, c.coins);
    if (c.mode == enZhanDouType::GameLevel) {
      EXPECT_FLOAT_EQ(static_cast<GameLevelZhanDouDatas&>(state()).chuanShuoEWaiDiaoLv, c.rate);
    }
    if (c.mode == enZhanDouType::Match) {
      EXPECT_FLOAT_EQ(static_cast<MatchZhanDouDatas&>(state()).equipmentSoulEWaiBiLi, c.rate);
    }
    // A null toast means that the case expects none.
    if (!c.toast) {
      EXPECT_EQ(Dialogs::ShownPrompts().size(), prompts);
      continue;
    }
    ASSERT_EQ(Dialogs::ShownPrompts().size(), prompts + 1);
    EXPECT_EQ(Dialogs::ShownPrompts().back().text, c.toast);
    EXPECT_EQ(Dialogs::ShownPrompts().back().isError, c.isError);
  }
}

// [SECTION] Drops and the pet

TEST_F(ArenaTest, HeroPicksUpFoodAndCoinsOnce) {
  GamePanel& hud = AddHud();
  StartLevel(0);
  state().maxPlayerHp = 57;
  state().currentPlayerHp(57);
  const int coins = state().playerCoin();
  // The two drops lie 0.1 to either side of the hero, close enough to be touched in the same
  // frame.
  CreateDiaoLuoWu(enDiaoLuoWuType::Food, HeroPosition() + Vec2{0.1f, 0});
  CreateDiaoLuoWu(enDiaoLuoWuType::Coin, HeroPosition() + Vec2{-0.1f, 0});
  // New drops join the HUD's list at once, without waiting for a frame.
  EXPECT_EQ(hud.diaoLuoWuItemItemList.size(), 2u);
  Frames(1);  // the hero touches both; they go at the end of the frame
  EXPECT_EQ(state().currentPlayerHp(), 57) << "food at full HP heals nothing";
  EXPECT_EQ(state().playerCoin(), coins + 1);
  // A second pickup before the drop is gone (the pet and the hero in the same frame).
  PreDiaoLuoWuItem* coin = CreateDiaoLuoWu(enDiaoLuoWuType::Coin, HeroPosition() + Vec2{3, 0});
  coin->DoPickupDiaoLuoWu();
  // The drop object still exists at the second call, so it has to remember that it was taken.
  coin->DoPickupDiaoLuoWu();
  EXPECT_EQ(state().playerCoin(), coins + 2) << "a picked-up drop gives nothing more";
  Frames(1);
  EXPECT_TRUE(hud.diaoLuoWuItemItemList.empty()) << "picked-up drops leave the HUD's list";
}

TEST_F(ArenaTest, PetFetchesTheFirstCoinWithinItsRadius) {
  GamePanel& hud = AddHud();
  GameDatas::rolePatData.emplace();
  GameDatas::rolePatData->patStar(2);
  // The distances below depend on this radius: 1.3 and 1.0 lie inside it, 1.5 outside.
  ASSERT_DOUBLE_EQ(GameCore::GetPickupRadius(*GameDatas::rolePatData), 1.4);
  StartLevel(0);
  PreGamePatItem* pet = CreateGamePat(HeroPosition());
  ASSERT_NE(pet, nullptr);
  Frames(2);

  // The order of creation matters: the coin at 1.3 comes before the nearer one at 1.0, which tells
  // the first in the list from the nearest. The food is closest of all, and the pet must leave it.
  PreDiaoLuoWuItem* outside = CreateDiaoLuoWu(enDiaoLuoWuType::Coin, HeroPosition() + Vec2{0, 1.5f});
  PreDiaoLuoWuItem* first = CreateDiaoLuoWu(enDiaoLuoWuType::Coin, HeroPosition() + Vec2{-1.3f, 0});
  CreateDiaoLuoWu(enDiaoLuoWuType::Coin, HeroPosition() + Vec2{1.0f, 0});
  CreateDiaoLuoWu(enDiaoLuoWuType::Food, HeroPosition() + Vec2{0.5f, 0});
  // The pointer is not usable after the pickup, so the coin is followed by its handle.
  const engine::Handle firstHandle = first->owner();
  const int coins = state().playerCoin();
  Frames(1);
  EXPECT_EQ(pet->targetTransfrom, firstHandle) << "the earlier coin in the drop list goes first";
  // Taken from 0.1 away: 1.2 units at 2.4 units a second.
  Seconds(0.45);
  EXPECT_NE(engine.scene().Get(firstHandle), nullptr);
  Seconds(0.1);
  EXPECT_EQ(engine.scene().Get(firstHandle), nullptr);
  EXPECT_EQ(state().playerCoin(), coins + 1);
  // Time enough for the second coin, about 2.1 units away from the first stop, and for the way
  // back to the hero.
  Seconds(3);
  EXPECT_EQ(state().playerCoin(), coins + 2) << "then the second coin in reach";
  EXPECT_EQ(hud.diaoLuoWuItemItemList.size(), 2u) << "the far coin and the food stay";
  // The far coin was not picked up, so its pointer can still be read.
  EXPECT_EQ(outside->diaoLuoWuType, enDiaoLuoWuType::Coin);
  EXPECT_FALSE(engine.scene().Get(pet->patImageGo)->activeSelf()) << "back on the hero it hides";
}

TEST_F(ArenaTest, PetTurnsBackWhenTheHeroTakesItsCoin) {
  AddHud();
  GameDatas::rolePatData.emplace();
  GameDatas::rolePatData->patStar(2);
  StartLevel(0);
  PreGamePatItem* pet = CreateGamePat(HeroPosition());
  Frames(2);
  // Inside the radius of 1.4, but nearly half a second away for the pet, so after two frames it is
  // still on its way.
  PreDiaoLuoWuItem* coin = CreateDiaoLuoWu(enDiaoLuoWuType::Coin, HeroPosition() + Vec2{1.2f, 0});
  const engine::Handle coinHandle = coin->owner();
  Frames(2);
  ASSERT_EQ(pet->targetTransfrom, coinHandle);
  const int coins = state().playerCoin();
  // The hero jumps onto the coin ahead of the pet and picks it up by touching it.
  engine.scene().Get(arena.hero)->SetPosition({1.2f, 0});
  Frames(2);
  EXPECT_EQ(state().playerCoin(), coins + 1) << "the hero took it, once";
  // With its coin gone the pet heads for the hero again and does not keep a target that no longer
  // exists.
  EXPECT_EQ(pet->targetTransfrom, hero().playerImageTransfrom);
}

}  // namespace
