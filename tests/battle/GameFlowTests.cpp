// Whole battles through the game manager: the scene built as the game builds it (arena,
// screens, dialogs) on a headless engine, driven by scripted steering or by the bot through
// the headless autoplay runner.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "GameSceneRig.h"
#include "QuillCommonDll/PlayerMatchRecord.h"
#include "battle/GameManager.h"
#include "platform/app/GameScene.h"
#include "battle/MapController.h"
#include "battle/Pickups.h"
#include "battle/PlayerController.h"
#include "battle/PreMonsterItem.h"
#include "core/GameDatas.h"
#include "core/SaveKeys.h"
#include "engine/audio/SilentAudio.h"
#include "engine/core/Engine.h"
#include "engine/headless/NullRenderer.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/SpriteSystem.h"
#include "engine/store/PrefsStore.h"
#include "engine/store/SqlitePrefsStore.h"
#include "engine/ui/UISystem.h"
#include "localization/Localization_Text.h"
#include "online/MatchPanel.h"
#include "platform/InterfaceManager.h"
#include "platform/app/GameRuntime.h"
#include "platform/app/RuntimeParts.h"
#include "platform/app/ScreenCatalogue.h"
#include "screens/lobby/SelectPanel.h"
#include "rules/Dialogs.h"
#include "rules/GameCore.h"
#include "screens/battle/GameOverPanel.h"
#include "screens/battle/GamePanel.h"
#include "screens/battle/SelectSkillPanel.h"
#include "screens/lobby/PromptPanel.h"
#include "screens/lobby/BattleEntry.h"
#include "screens/lobby/MainPanel.h"
#include "support/TestEnv.h"

namespace {

// [SECTION] The whole scene on a memory store

class GameFlowWorld : public ::testing::Test, protected gamescene::GameSceneRig {
 protected:
  // ASSERT_ macros cannot return from a constructor, so a failed scene build is only carried along
  // here: DoStartUp is skipped while scene tests false, and SetUp reports scene.error before the
  // test body runs. The tables are loaded before the scene is built on them.
  GameFlowWorld() {
    testenv::ResetGame();
    testenv::LoadShippedTables();
    BuildScene(std::make_unique<engine::NullRenderer>(540, 960));
    // The rules' dialogs go to the recorder, where a test reads them and presses buttons.
    Dialogs::Reset();
    // The hook goes in before DoStartUp, because the EnterGame event is raised during construction
    // and the first test looks for it. It captures this, so it must not outlive the fixture.
    GameManager::analyticsHook = [this](int type, const std::vector<std::int64_t>& values) {
      analytics.push_back({type, values});
    };
    if (scene) gm().DoStartUp();
    Frames(1);
  }
  // Both hooks are static and would stay set for the next test. The analytics hook points into
  // this fixture and the upload hook, when a test sets one, refers to that test's local counter.
  // This body runs before the members are destroyed, so analytics still exists while its hook is
  // removed.
  ~GameFlowWorld() override {
    GameManager::analyticsHook = nullptr;
    GameManager::uploadMatchRecordHook = nullptr;
  }
  // A fatal failure in SetUp makes gtest skip the test body, so the tests can use gm() and state()
  // without checking the scene again.
  void SetUp() override { ASSERT_TRUE(scene) << scene.error; }

  MapController& map() { return *gm().mapController; }

  // The input state is opened anew before the engine steps, once per frame, in the order a running
  // game needs: events of one frame must not be seen again in the next.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      input.BeginFrame();
      engine.Frame(0);
    }
  }
  // Rounded, not cut, because the step is no exact binary fraction: at 60 frames a second,
  // Seconds(2) has to be 120 frames and not 119.
  void Seconds(double s) { Frames(static_cast<int>(std::lround(s / kStep))); }
  // Runs until `done` or `limit` seconds of frames have passed; whether it got there.
  bool RunUntil(const std::function<bool()>& done, double limit) {
    // The condition is tested before a frame is run, so one that already holds costs no battle
    // time. The last test after the loop catches a condition that the final frame made true.
    for (int i = 0, n = static_cast<int>(limit / kStep); i < n; ++i) {
      if (done()) return true;
      Frames(1);
    }
    return done();
  }

  // A monster next to the hero, on screen (skills and damage reach only what is seen).
  PreMonsterItem& MonsterAt(engine::Vec2 at, enMonsterType type = enMonsterType::SmallMonster) {
    // The monster is created first and moved afterwards, so a frame has to pass before its
    // visibility fits the new place. A position outside the view fails the expectation here, which
    // is easier to read than a later hit that does nothing.
    PreMonsterItem* m = map().DoCreateMonster(type, 0, 1, 0);
    m->gameObject().SetPosition(at);
    Frames(1);
    EXPECT_TRUE(m->isBecameVisible);
    return *m;
  }
  // Ten times the current hit points plus one, so 301 for a monster that has 30: one hit is enough
  // whatever the type, and the damage is above zero even if no hit points are left.
  void Kill(PreMonsterItem& m) { m.DoBeAttack({1, m.monsterHp * 10 + 1, false}); }

  // The last recorded analytics event of `type`, or none.
  std::optional<std::vector<std::int64_t>> LastAnalytics(int type) const {
    // Searched from the newest event back, so a test that plays several battles in a loop gets the
    // event of the battle it has just ended. The values are returned as a copy and stay good when
    // more events are recorded.
    for (auto it = analytics.rbegin(); it != analytics.rend(); ++it)
      if (it->first == type) return it->second;
    return std::nullopt;
  }
  // Counts boxes, not occurrences: a box that holds the text twice adds one. The boxes add up
  // until Dialogs::Reset, so loops that count per case reset the recorder first.
  int SelectsContaining(const std::string& part) const {
    int n = 0;
    for (const auto& s : Dialogs::ShownSelects()) n += s.text.find(part) != std::string::npos;
    return n;
  }

  // Event type and its values, in the order the game raised them. Filled by the hook set in the
  // constructor.
  std::vector<std::pair<int, std::vector<std::int64_t>>> analytics;
};

TEST_F(GameFlowWorld, TheSceneWiresEveryScreenAndStartsOnTheStartScreen) {
  EXPECT_EQ(GameManager::gameManagerInsta, &gm());
  EXPECT_TRUE(gm().gamePanel && gm().selectSkillPanel && gm().gameOverPanel && gm().skillInfoPanel &&
              gm().setPanel && gm().mainPanel && gm().promptPanel && gm().selectPanel && gm().soundController &&
              gm().mapController && gm().playerController && gm().gameSceneCamera && gm().canvas);
  EXPECT_TRUE(gm().mainPanel->IsShowing());
  EXPECT_EQ(gm().gameStatus, enGameStatus::NULL_);
  // Raised while the fixture was being constructed, so this also shows that the hook was in place
  // before the start-up.
  ASSERT_TRUE(LastAnalytics(GameManager::AnalyticsType::EnterGame));
  // The curves speed up the start and never stop an animation that runs long.
  EXPECT_GT(GameManager::EvaluateCurve(gm().animationCurve, 0), GameManager::EvaluateCurve(gm().animationCurve, 1));
  EXPECT_GT(GameManager::EvaluateCurve(gm().animationCurve, 5), 0);
  EXPECT_GT(GameManager::EvaluateCurve(gm().skillMoveCurve, 0), GameManager::EvaluateCurve(gm().skillMoveCurve, 1));
  // The lobby's match button opens the match screen in place of the lobby.
  ASSERT_TRUE(gm().matchPanel && gm().startMatchPanel);
  gm().mainPanel->OnMatchButtonClick();
  EXPECT_TRUE(gm().matchPanel->IsShowing());
  EXPECT_FALSE(gm().mainPanel->IsShowing());
}

// An updated old save with a damaged value: the update's message and the damage notice both
// reach the player, one box after the other.
TEST_F(GameFlowWorld, TheUpdatesMessageAndTheDamageNoticeShowOneAfterTheOther) {
  // The two values are written straight into the store, under the profile's own keys: a data
  // version of 0 makes the save look old, and a text where a number belongs makes one item
  // damaged. Nothing reacts until DoStartUp reads the profile again.
  ASSERT_TRUE(GameDatas::Store().SetInt(SaveKeys::LocalPlayerDataVersionKey, 0));
  ASSERT_TRUE(GameDatas::Store().SetString(SaveKeys::PlayerCountryIdKey, "not a number"));
  Dialogs::Reset();
  gm().DoStartUp();  // as the game starts: the profile is read again
  ASSERT_EQ(Dialogs::ShownSelects().size(), 1u);
  // Copied out of the recorder, because pressing its button adds a second box to that list while
  // this text is still needed for the comparison.
  const Dialogs::Select update = Dialogs::ShownSelects().back();
  EXPECT_NE(update.text.find(GameDatas::coreTexts.GuoJiBanTiShiText()), std::string::npos);
  ASSERT_TRUE(update.onButton);
  // The second box may appear only through this press. Had both been shown at once, the count of
  // one above would already have failed.
  update.onButton(0);
  ASSERT_EQ(Dialogs::ShownSelects().size(), 2u);
  EXPECT_NE(Dialogs::ShownSelects().back().text, update.text) << "the damage notice follows";
  EXPECT_TRUE(GameDatas::damagedSaveItems.empty()) << "told once";
}

TEST_F(GameFlowWorld, CanvasMatchesHeightOnlyOnScreensWiderThanNineBySixteen) {
  struct Case {
    int w, h;
    float match;
  };
  // The width is divided by the height and held against 9/16 = 0.5625. 1080x1920 and 540x960 are
  // exactly on it and stay at 0, and 720x1600 gives 0.45, also 0. 1200x1920 gives 0.625 and
  // switches to 1, as does the landscape 1920x1080. The results are whole numbers, so an exact
  // comparison of floats works.
  for (const Case& c : {Case{1080, 1920, 0}, Case{540, 960, 0}, Case{720, 1600, 0}, Case{1200, 1920, 1},
                        Case{1920, 1080, 1}})
    EXPECT_EQ(battle::CanvasMatchFor(c.w, c.h), c.match) << c.w << "x" << c.h;
}

TEST_F(GameFlowWorld, LevelIsLostStandingStillInTheMonsters) {
  ASSERT_TRUE(BattleEntry::StartLevel(0));
  EXPECT_EQ(gm().gameStatus, enGameStatus::SelectSkill);
  EXPECT_TRUE(gm().selectSkillPanel->IsShowing());
  // A steering function that returns the zero vector keeps the hero on the spot, without any input
  // events being involved.
  gm().playerController->steering = [] { return engine::Vec2{}; };
  gm().selectSkillPanel->HidePanel();
  gm().DoRoundStart();  // no skill: nothing fights back
  EXPECT_EQ(gm().gameStatus, enGameStatus::Game);
  // The status falls back to NULL_ when a battle is over, so that is the sign waited for. The
  // limit of 300 battle seconds turns a battle that never ends into a failure rather than a hang.
  ASSERT_TRUE(RunUntil([&] { return gm().gameStatus == enGameStatus::NULL_; }, 300));

  EXPECT_EQ(state().currentPlayerHp(), 0);
  // -1 means no level passed. Level ids start at 0, so 0 here would already claim the first level.
  EXPECT_EQ(GameDatas::roleEnCryptData.passGameLevel(), -1);
  EXPECT_TRUE(gm().gameOverPanel->IsShowing());
  EXPECT_TRUE(map().monsterItemList.empty());
  auto end = LastAnalytics(GameManager::AnalyticsType::EndGameLevel);
  ASSERT_TRUE(end);
  EXPECT_EQ(*end, (std::vector<std::int64_t>{0, 0, 0, 0, 0}));  // level 0, round 0, lost, not forced, not flagged
  // The battle time stopped with the battle.
  const double at = state().gameTime;
  Seconds(1);
  EXPECT_EQ(state().gameTime, at);
}

TEST_F(GameFlowWorld, RoundEndsOnTheKillThatCompletesIt) {
  gm().DoStartGameLevel(0);
  gm().ChangeGameStatus(enGameStatus::Game);  // the round runs without the spawner
  PreMonsterItem& first = MonsterAt({2, 0});
  PreMonsterItem& second = MonsterAt({-2, 0});
  const int count = state().GetRoundMonsterCount();
  // Two kills short of the goal: if the round asks for 10 monsters the counter starts at 8, the
  // first kill makes it 9 and the round goes on, the second makes it 10 and ends it inside the
  // same call, with no frame in between.
  state().killMonsterCountInRound(count - 2);
  const int coins = state().playerCoin();

  Kill(first);
  EXPECT_EQ(gm().gameStatus, enGameStatus::Game);
  EXPECT_EQ(state().killMonsterCountInRound(), count - 1);

  Kill(second);
  EXPECT_EQ(gm().gameStatus, enGameStatus::SelectSkill);
  EXPECT_EQ(state().currentRoundId(), 1);
  EXPECT_EQ(state().killMonsterCountInRound(), 0);
  EXPECT_EQ(state().currentLoopId(), 0);
  // The sum is exact, so the round's pay is the only thing added: a kill that credited coins
  // directly to the player would break this line.
  EXPECT_EQ(state().playerCoin(), coins + GameDatas::CoinPerRound);
  EXPECT_TRUE(gm().selectSkillPanel->IsShowing());
}

TEST_F(GameFlowWorld, CompletingTheLastRoundWinsTheLevel) {
  gm().DoStartGameLevel(0);
  // Round ids start at 0, so the last one is the count less one: 9 in a level of ten rounds.
  state().currentRoundId(state().GetLevelRoundCount() - 1);
  gm().ChangeGameStatus(enGameStatus::Game);
  PreMonsterItem& last = MonsterAt({2, 0});
  state().killMonsterCountInRound(state().GetRoundMonsterCount() - 1);
  Kill(last);

  EXPECT_EQ(gm().gameStatus, enGameStatus::NULL_);
  // The id of the level just won, where a new profile has -1.
  EXPECT_EQ(GameDatas::roleEnCryptData.passGameLevel(), 0);
  EXPECT_TRUE(gm().gameOverPanel->IsShowing());
  auto end = LastAnalytics(GameManager::AnalyticsType::EndGameLevel);
  ASSERT_TRUE(end);
  EXPECT_EQ((*end)[2], 1);  // victory
}

TEST_F(GameFlowWorld, ABattleEndsOnceAndPaysOnce) {
  gm().DoStartGameLevel(0);
  state().currentRoundId(state().GetLevelRoundCount() - 1);
  // With the last round's kills filled in, calling DoGameOver directly is a finished level and not
  // a defeat, so there is a reward that could be paid twice.
  state().killMonsterCountInRound(state().GetRoundMonsterCount());
  gm().ChangeGameStatus(enGameStatus::Game);
  gm().DoGameOver(false);
  const std::size_t pieces = GameDatas::playerEquipmentList.size();
  const std::size_t events = analytics.size();
  // Without this the comparison below would prove nothing: zero pieces before and zero after would
  // look like a reward paid once.
  ASSERT_GT(pieces, 0u);
  // The hero's last contact hit in the same frame.
  gm().DoGameOver(false);
  EXPECT_EQ(GameDatas::playerEquipmentList.size(), pieces);
  EXPECT_EQ(analytics.size(), events);
}

TEST_F(GameFlowWorld, PauseStopsEveryTimer) {
  ASSERT_TRUE(BattleEntry::StartLevel(0));
  gm().selectSkillPanel->HidePanel();
  gm().playerController->steering = [] { return engine::Vec2{}; };
  gm().DoRoundStart();
  // Time for the spawner to bring in its first monsters; the pause is worth testing only with
  // something on the field that could move.
  Seconds(2);
  ASSERT_FALSE(map().monsterItemList.empty());
  // One monster on the hero: its contact damage runs on a timer too.
  MonsterAt(gm().playerController->HeroPosition());
  Frames(2);

  // Holds what the running timers change: the clock, the spawn loop and its total, the hero's hit
  // points and the monsters' places. The defaulted comparison is exact, doubles included, so a
  // pause that let through even a tiny step is noticed.
  struct Snapshot {
    double gameTime;
    int loop, created;
    std::int64_t hp;
    std::vector<engine::Vec2> monsters;
    bool operator==(const Snapshot&) const = default;
  };
  auto take = [&] {
    Snapshot s{state().gameTime, state().currentLoopId(), state().sumCreateMonsterCount(), state().currentPlayerHp(), {}};
    // Positions are kept in list order, so a monster that appears, dies or changes places in the
    // list makes the snapshots differ too.
    for (PreMonsterItem* m : map().monsterItemList) s.monsters.push_back(m->gameObject().position());
    return s;
  };
  // Frames go on running during the pause; only the scale is zero. Anything that counted frames or
  // unscaled time would show up in the comparison.
  engine.time().timeScale = 0;
  const Snapshot paused = take();
  Seconds(5);
  EXPECT_EQ(take(), paused);

  engine.time().timeScale = 1;
  // The counterpart of the pause: after the same scene runs again all of it must move, which shows
  // that the equality above came from the time scale and not from a scene that had stopped by
  // itself.
  Seconds(2);
  EXPECT_GT(state().gameTime, paused.gameTime);
  EXPECT_LT(state().currentPlayerHp(), paused.hp);
  EXPECT_NE(map().monsterItemList.front()->gameObject().position(), paused.monsters.front());
}

TEST_F(GameFlowWorld, PassingLevelNineOrNineteenShowsTheSlotMessageOnce) {
  // Ids start at 0 and the message counts from 1, so id 9 is told as the 10th level and id 19 as
  // the 20th. The message needs a first pass: 9 after 8 shows it, 9 after 9 does not, and 19 with
  // 30 already passed does not either. Id 5 is a first pass without a slot.
  struct Case {
    int passedBefore, levelId;
    const char* message;  // the level number told, or null for no message
  } cases[] = {{8, 9, "10th"}, {9, 9, nullptr}, {18, 19, "20th"}, {4, 5, nullptr}, {30, 19, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE("passed " + std::to_string(c.passedBefore) + ", level " + std::to_string(c.levelId));
    GameDatas::roleEnCryptData.passGameLevel(c.passedBefore);
    Dialogs::Reset();
    gm().DoStartGameLevel(c.levelId);
    // The level is put at its last round with the kills complete, so the single DoRoundOver below
    // wins it without a fight.
    state().currentRoundId(state().GetLevelRoundCount() - 1);
    state().killMonsterCountInRound(state().GetRoundMonsterCount());
    gm().ChangeGameStatus(enGameStatus::Game);
    gm().DoRoundOver();
    EXPECT_EQ(gm().gameStatus, enGameStatus::NULL_);
    const int shown = SelectsContaining("new skill grid is unlocked");
    if (c.message) {
      EXPECT_EQ(shown, 1);
      EXPECT_EQ(SelectsContaining(c.message), 1);
      EXPECT_EQ(GameDatas::roleEnCryptData.passGameLevel(), c.levelId);
    } else {
      EXPECT_EQ(shown, 0);
      // Progress never goes down: replaying level 19 with 30 passed keeps 30, while passing 5
      // after 4 gives 5.
      EXPECT_EQ(GameDatas::roleEnCryptData.passGameLevel(), std::max(c.passedBefore, c.levelId));
    }
    gm().gamePanel->DoExitGamePanel();
  }
}

TEST_F(GameFlowWorld, OnlyAMatchPlayedToItsEndIsUploaded) {
  int uploads = 0;
  // Only the number of calls matters here, so the arguments are ignored. The counter is a local
  // caught by reference; the fixture's destructor takes the hook away after the test.
  GameManager::uploadMatchRecordHook = [&](const MatchZhanDouDatas&, bool) { ++uploads; };
  PlayerMatchRecord opponent;
  opponent.matchStage = 1;
  // Two snapshots, the fewest that the headless match mode accepts from a file.
  opponent.fd = {{0, 50, 0, 0}, {30, 0, 0, 5}};
  struct Case {
    enGameStatus status;
    bool forced;
    // Leaving by force uploads nothing, whether the match stood on the selection screen or in a
    // fight. The third case differs from the second in the forced flag alone, so the flag is what
    // decides.
    int uploads;
  } cases[] = {{enGameStatus::SelectSkill, true, 0}, {enGameStatus::Game, true, 0}, {enGameStatus::Game, false, 1}};
  for (const Case& c : cases) {
    uploads = 0;
    gm().DoStartMatch(1, opponent);
    gm().ChangeGameStatus(c.status);
    gm().DoGameOver(c.forced);
    EXPECT_EQ(uploads, c.uploads) << "forced " << c.forced;
    auto end = LastAnalytics(GameManager::AnalyticsType::EndMatch);
    ASSERT_TRUE(end);
    EXPECT_EQ((*end)[3], c.forced ? 1 : 0);
    // The end of the match is a snapshot of the record either way.
    const auto& match = static_cast<MatchZhanDouDatas&>(state());
    // One snapshot taken at the start and one at the end, also when the player left early.
    EXPECT_EQ(match.fightDataList.size(), 2u);
    gm().gamePanel->DoExitGamePanel();
  }
}

TEST_F(GameFlowWorld, NewTrialWithBestRound23StartsAt14WithTheSkippedRewards) {
  GameDatas::trialMaxRound = 23;
  ASSERT_TRUE(gm().DoStartTrial());
  EXPECT_EQ(state().currentRoundId(), 14);
  // The expected rewards are worked out from the same rule functions the game uses, over round ids
  // 0 to 13, so a change to the gem or boss tables does not break the test.
  int smallBosses = 0;
  std::map<int, int> gems;
  for (int r = 0; r < 14; ++r) {
    smallBosses += GameCore::GetTrialRoundSmallBossCount(r);
    ++gems[GameCore::GetTrialRewardGemLevel(r)];
  }
  // The share for small bosses is cut to whole coins: 7 of them give 0.2 * 7 = 1.4 and so 1 coin.
  // The game must cut in the same way, or the totals differ by one.
  EXPECT_EQ(state().playerCoin(), 3 + 42 + static_cast<int>(0.2f * static_cast<float>(smallBosses)));
  EXPECT_EQ(state().freeRefreshCount(), 14);

  ASSERT_EQ(Dialogs::ShownSelects().size(), 1u);
  // A copy, since the press below puts another box into the recorder while this one is still in
  // use.
  const Dialogs::Select claim = Dialogs::ShownSelects()[0];
  // rfind with position 0 is a test for the beginning of the text. The double space and the line
  // break belong to the text and must match. Rounds are told from 1, so ids 0 to 13 read as 1 to
  // 14.
  EXPECT_EQ(claim.text.rfind("Successfully pass the round 1 to  the round 14, you can claim rewards: \r\n", 0), 0u)
      << claim.text;
  // One part of the text per gem level, searched on its own, so the order in which the levels are
  // listed is left open.
  for (const auto& [level, count] : gems)
    EXPECT_NE(claim.text.find(std::to_string(count) + " Lv." + std::to_string(level) + " gem(s)"), std::string::npos);
  EXPECT_EQ(claim.buttons, std::vector<std::string>{"Claim"});
  EXPECT_TRUE(GameDatas::playerGems.empty());  // nothing is paid before the button

  claim.onButton(0);
  for (const auto& [level, count] : gems) EXPECT_EQ(GameDatas::playerGems[level], count);
  EXPECT_EQ(gm().promptPanel->text(), "Claim successfully");
  // Then the video offer for the rounds 1 to 10 (14 - (14 mod 5 + 1) = 9).
  ASSERT_EQ(Dialogs::ShownSelects().size(), 2u);
  EXPECT_NE(Dialogs::ShownSelects()[1].text.find("from the round 1 to the round 10, total: 4 Lv.1 gem(s)"),
            std::string::npos)
      << Dialogs::ShownSelects()[1].text;
}

TEST_F(GameFlowWorld, TheGemVideoOfferComesBackUntilItPaysOrIsCancelled) {
  enum class Answer { Rewarded, NotWatched, NoVideo };
  struct Case {
    Answer answer;
    int gemsPaid;
    bool offerAgain;
  } cases[] = {{Answer::Rewarded, 4, false}, {Answer::NotWatched, 0, true}, {Answer::NoVideo, 0, true}};
  for (const Case& c : cases) {
    Dialogs::Reset();
    GameDatas::playerGems.clear();
    // The shower calls exactly one of the three callbacks, and does so at once. By the time the
    // press on Claim returns, the whole chain of boxes has been recorded and no frame has to run.
    InterfaceManager::SetVideoShower(
        [&c](std::function<void()> rewarded, std::function<void()> notWatched, std::function<void()> noVideo) {
          (c.answer == Answer::Rewarded ? rewarded : c.answer == Answer::NotWatched ? notWatched : noVideo)();
        });
    // Round ids 0 to 9, told to the player as rounds 1 to 10; they are worth four gems of level 1,
    // the number the rewarded case expects.
    gm().DoAdAddGem(0, 9);
    ASSERT_EQ(Dialogs::ShownSelects().size(), 1u);
    Dialogs::Select offer = Dialogs::ShownSelects()[0];
    EXPECT_EQ(offer.buttons, (std::vector<std::string>{"Cancel", "Claim"}));
    // Button 1 is Claim and starts the video; button 0 is Cancel.
    offer.onButton(1);
    EXPECT_EQ(GameDatas::playerGems[1], c.gemsPaid);
    if (c.answer == Answer::NoVideo) {
      // "No ads available" first; its OK brings the offer back.
      ASSERT_EQ(Dialogs::ShownSelects().size(), 2u);
      EXPECT_EQ(Dialogs::ShownSelects()[1].text, Localization_Text::HaveNotAdText());
      Dialogs::ShownSelects()[1].onButton(0);
    }
    const std::size_t offers = static_cast<std::size_t>(SelectsContaining("additional gem"));
    // Counted by text and not by the number of boxes, because the case without a video has the
    // notice between its two offers: three boxes, two of them offers.
    EXPECT_EQ(offers, c.offerAgain ? 2u : 1u);
    if (c.answer == Answer::NotWatched) {
      EXPECT_EQ(gm().promptPanel->text(), "Didn't finish watching the ads");
    }
  }
  // Cancel ends the loop.
  Dialogs::Reset();
  gm().DoAdAddGem(0, 4);
  Dialogs::ShownSelects()[0].onButton(0);
  EXPECT_EQ(Dialogs::ShownSelects().size(), 1u);
}

TEST_F(GameFlowWorld, TrialRoundEndPaysAGemKeepsTheBestRoundAndClearsFood) {
  // Id 3 is the fourth round and id 4 the fifth. The video offer comes when a block of five is
  // complete, so only the second case expects it, for rounds 1 to 5.
  struct Case {
    int roundId;
    bool videoOffer;
  } cases[] = {{3, false}, {4, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE("round " + std::to_string(c.roundId));
    Dialogs::Reset();
    GameDatas::playerGems.clear();
    GameDatas::trialMaxRound = 0;
    // The battle is put in place directly. DoStartTrial would choose the starting round itself and
    // could add boxes and coins for skipped rounds, which would spoil the counts below.
    gm().zhanDouBaseDatas = std::make_unique<TrialZhanDouDatas>(c.roundId);
    gm().ChangeGameStatus(enGameStatus::Game);
    PreDiaoLuoWuItem* food = CreateDiaoLuoWu(enDiaoLuoWuType::Food, {3, 3});
    PreDiaoLuoWuItem* coin = CreateDiaoLuoWu(enDiaoLuoWuType::Coin, {-3, 3});
    ASSERT_TRUE(food && coin);
    // Handles are taken while both drops are alive. The round's end removes the food, after which
    // its pointer must not be followed, whereas a handle can still be looked up and then finds
    // nothing.
    const engine::Handle foodObject = food->owner(), coinObject = coin->owner();
    const int coins = state().playerCoin();

    gm().DoRoundOver();
    EXPECT_EQ(GameDatas::playerGems[GameCore::GetTrialRewardGemLevel(c.roundId)], 1);
    EXPECT_EQ(GameDatas::trialMaxRound, c.roundId);
    EXPECT_EQ(state().currentRoundId(), c.roundId + 1);
    EXPECT_EQ(state().playerCoin(), coins + GameDatas::TrialCoinPerRound);
    EXPECT_EQ(SelectsContaining("from the round 1 to the round 5"), c.videoOffer ? 1 : 0);
    // The coin alone is left in the list. The comparison uses the pointers' values and never reads
    // through the one that belonged to the food.
    EXPECT_EQ(gm().gamePanel->diaoLuoWuItemItemList, std::vector<PreDiaoLuoWuItem*>{coin});
    Frames(1);
    EXPECT_FALSE(engine.scene().Get(foodObject));
    EXPECT_TRUE(engine.scene().Get(coinObject));
    // The object and its entry in the list go together: the list holds bare pointers, and an entry
    // left behind would point to a destroyed coin in the next case.
    engine.scene().Destroy(coinObject);
    gm().gamePanel->diaoLuoWuItemItemList.clear();
    Frames(1);
  }
}

TEST_F(GameFlowWorld, ResumedTrialRebasesItsHitPointsOnTodaysEquipment) {
  // A run saved with 30 of 50 hit points, resumed after the worn pieces changed.
  struct Case {
    std::int64_t savedHp, savedMax;
    bool starts;
    std::int64_t hpAfter;
  } cases[] = {{30, 50, true, 30}, {30, 70, true, 10}, {10, 70, false, 0}};
  // The saved hit points move by the change of the maximum. With 50 today, 30 of 50 stays 30; 30
  // of 70 becomes 30 + (50 - 70) = 10; 10 of 70 would be -10, which leaves no hero to play with,
  // so the trial does not start.
  for (const Case& c : cases) {
    TrialZhanDouDatas saved(6);
    saved.maxPlayerHp = c.savedMax;
    saved.currentPlayerHp(c.savedHp);
    ASSERT_TRUE(saved.SaveTrialZhanDouDatas({}));
    // The battle of the case before is dropped, so a null pointer after a refusal really means
    // that no battle was made.
    gm().zhanDouBaseDatas.reset();
    EXPECT_EQ(gm().DoStartTrial(), c.starts);
    if (!c.starts) {
      EXPECT_FALSE(gm().zhanDouBaseDatas);
      continue;
    }
    EXPECT_EQ(state().currentRoundId(), 6);
    EXPECT_EQ(state().maxPlayerHp, GameCore::GetPlayerHp());
    EXPECT_EQ(state().currentPlayerHp(), c.hpAfter);
  }
}

// [SECTION] Anti-cheat

TEST_F(GameFlowWorld, IntegrityChecksFlagOnlyWhatNoPlayCanReach) {
  // Each change is applied to a fresh battle at level 0. Several cases sit on either side of a
  // limit: skill level 5 passes and 6 is flagged, and full hit points pass while one more is
  // flagged. The harmless cases guard against a check that accuses an honest player.
  struct Case {
    const char* name;
    std::function<void(ZhanDouBaseDatas&)> change;
    bool flagged;
  } cases[] = {
      {"fresh battle", [](ZhanDouBaseDatas&) {}, false},
      {"hurt hero with coins of three rounds",
       [](ZhanDouBaseDatas& d) {
         d.currentRoundId(3);
         d.currentPlayerHp(d.maxPlayerHp - 20);
         // 23 coins at round id 3, an amount a player can reach by then.
         d.playerCoin(3 + 4 * 5);
       },
       false},
      {"hit points above the maximum", [](ZhanDouBaseDatas& d) { d.currentPlayerHp(d.maxPlayerHp + 1); }, true},
      {"coins past every kill of the round", [](ZhanDouBaseDatas& d) { d.playerCoin(100000); }, true},
      {"a sixth skill level",
       [](ZhanDouBaseDatas& d) { d.playerSkills.emplace(1, SkillBase(1)).first->second.skillLevel(6); }, true},
      {"experience past the level",
       [](ZhanDouBaseDatas& d) { d.playerSkills.emplace(1, SkillBase(1)).first->second.skillExp(1); }, true},
      {"a skill that does not exist", [](ZhanDouBaseDatas& d) { d.playerSkills.emplace(999, SkillBase(999)); }, true},
      {"a top-level skill", [](ZhanDouBaseDatas& d) { d.playerSkills.emplace(2, SkillBase(2)).first->second.skillLevel(5); },
       false},
  };
  for (const Case& c : cases) {
    // Built anew for each case, so that one edit cannot be the reason another case is flagged.
    GameLevelZhanDouDatas battle(0);
    c.change(battle);
    // The check answers with a text, and an empty one means that nothing was found.
    EXPECT_EQ(!GameManager::CheckBattleIntegrity(battle).empty(), c.flagged) << c.name;
  }
}

TEST_F(GameFlowWorld, AFlaggedLevelPaysNothingAndTheFlagIsSaved) {
  gm().DoStartGameLevel(0);
  state().currentRoundId(state().GetLevelRoundCount() - 1);
  state().killMonsterCountInRound(state().GetRoundMonsterCount());
  // The only thing wrong with this battle: round, kills and status are those of a won level, so a
  // missing reward can come from nothing but the flag.
  state().currentPlayerHp(state().maxPlayerHp * 2);
  const std::size_t pieces = GameDatas::playerEquipmentList.size();
  gm().ChangeGameStatus(enGameStatus::Game);
  gm().DoRoundOver();
  EXPECT_TRUE(GameDatas::isCheat);
  EXPECT_TRUE(GameDatas::Store().HasKey(SaveKeys::IsCheatKey));
  EXPECT_EQ(GameDatas::roleEnCryptData.passGameLevel(), -1);
  EXPECT_EQ(GameDatas::playerEquipmentList.size(), pieces);
  auto end = LastAnalytics(GameManager::AnalyticsType::EndGameLevel);
  ASSERT_TRUE(end);
  EXPECT_EQ((*end)[2], 0) << "every round cleared, but a flagged level counts as not won";
  EXPECT_EQ((*end)[4], 1);
}

TEST_F(GameFlowWorld, AFlaggedMatchReachesNoAchievement) {
  // The first match achievement found in the table serves for the test, so no id is fixed here.
  // The -1 makes a table without one stop at the assertion.
  int matchAchievement = -1;
  for (const auto& [id, a] : GameDatas::achievDatas)
    if (a.achievType == enAchievType::Match) {
      matchAchievement = id;
      break;
    }
  ASSERT_GE(matchAchievement, 0);
  PlayerMatchRecord opponent;
  opponent.matchStage = 1;
  opponent.fd = {{0, 50, 0, 0}, {30, 0, 0, 5}};
  struct Case {
    const char* name;
    bool edited;
  } cases[] = {{"hit points edited", true}, {"played as it is", false}};
  // The second case is the control: the same match without the edit does reach the achievement, so
  // its absence in the first is due to the flag. The flag and the achievements are global and are
  // cleared before each case, or the first would decide the second.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameDatas::isCheat = false;
    GameDatas::playerAchievStatus.clear();
    gm().DoStartMatch(1, opponent);
    gm().ChangeGameStatus(enGameStatus::Game);
    // Edited after the match has begun, since starting it sets up a new battle with hit points of
    // its own.
    if (c.edited) state().currentPlayerHp(state().maxPlayerHp * 2);
    gm().DoGameOver(false);
    EXPECT_EQ(GameDatas::isCheat, c.edited);
    EXPECT_EQ(GameDatas::playerAchievStatus.count(matchAchievement), c.edited ? 0u : 1u);
    gm().gamePanel->DoExitGamePanel();
  }
}

TEST_F(GameFlowWorld, SpeedDetectorFlagsBattleTimeRunningAheadOfThePlatformClock) {
  struct Case {
    int framesPerPlatformSecond;  // 60 frames are one second of battle time
    bool flagged;
  } cases[] = {{60, false}, {180, true}};
  // With 60 frames to a platform second both clocks agree: 12000 frames are 200 seconds on each.
  // With 180, the platform clock has moved 66 seconds in the same 200 seconds of battle, three
  // times too fast, and the flag must be raised.
  for (const Case& c : cases) {
    GameDatas::isCheat = false;
    gm().speedCheatFlagged = false;
    gm().DoStartGameLevel(0);
    gm().selectSkillPanel->HidePanel();
    gm().ChangeGameStatus(enGameStatus::Game);  // the battle clock runs; nothing spawns
    // Two whole windows of the detector at a third of the speed.
    for (int f = 1; f <= 200 * 60; ++f) {
      Frames(1);
      // Counting from 1 puts each tick of the platform clock after the frames that belong to it,
      // so the battle runs ahead by less than one tick in the honest case.
      if (f % c.framesPerPlatformSecond == 0) testenv::AdvanceSeconds(1);
    }
    EXPECT_EQ(gm().speedCheatFlagged, c.flagged) << c.framesPerPlatformSecond;
    EXPECT_EQ(GameDatas::isCheat, c.flagged);
    gm().DoGameOver(true);
    gm().gamePanel->DoExitGamePanel();
  }
}

// A story level asked for on the command line that the profile cannot start: the rule's own
// words stay on screen in a box (a toast at start-up is gone before anyone looks) and come
// back for stderr; nothing is paid and no battle starts. A level it can start says nothing.
TEST_F(GameFlowWorld, ALevelTheCommandLineCannotStartSaysWhyOnScreenAndOnStderr) {
  // Shared between the routing, which notes the texts shown, and the level start, which reads from
  // it why a request was turned down. From here on boxes open on the real panel and no longer go
  // to the recorder.
  auto shown = std::make_shared<ringfall::runtime::ShownTexts>();
  ringfall::runtime::RouteDialogs(gm(), shown);
  SelectPanel& box = *gm().selectPanel;
  auto closeBox = [&] {
    if (box.IsShowing()) box.OnSelectButtonClick(0);
  };
  struct Case {
    const char* name;
    int level;
    int tiLi;
    std::string says;
  };
  // Each case has one reason to be refused: the locked level comes with full stamina, and the
  // level without stamina is one the profile may otherwise play.
  const Case cases[] = {
      {"locked", 5, GameDatas::MaxTiLi, Localization_Text::TongGuanQianMianTiShiText()},
      {"no stamina", 1, 0, Localization_Text::AddTiLiTiShiText()},  // the stamina offer, as the button opens it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    closeBox();
    GameDatas::roleEnCryptData.playerTiLi(c.tiLi);
    const std::string refusal = ringfall::runtime::StartLevelAsAsked(c.level, *shown);
    Seconds(3);
    ASSERT_FALSE(refusal.empty());
    ASSERT_TRUE(box.IsShowing()) << "still there after a toast would have gone";
    // The box shows the localized text as it is, while the words returned for stderr have gone
    // through PlainText, so the two are compared with different forms of the same text.
    EXPECT_EQ(box.promptText->text, c.says);
    EXPECT_EQ(refusal, ringfall::runtime::PlainText(c.says));
    EXPECT_EQ(gm().zhanDouBaseDatas, nullptr);
    EXPECT_EQ(GameDatas::roleEnCryptData.playerTiLi(), c.tiLi);
  }

  closeBox();
  // The last case left the stamina at 0, which would refuse this level as well.
  GameDatas::roleEnCryptData.playerTiLi(GameDatas::MaxTiLi);
  EXPECT_EQ(ringfall::runtime::StartLevelAsAsked(1, *shown), "");
  EXPECT_NE(gm().zhanDouBaseDatas, nullptr);
  EXPECT_FALSE(box.IsShowing());
}

// [SECTION] The headless autoplay on a real save folder

// A fresh data folder for the runs of one test (RINGFALL_DATA_DIR), and the game's clock
// pinned to one day.
class Autoplay : public ::testing::Test {
 protected:
  Autoplay() : dir("autoplay") {
    // The value is copied at once, since the pointer from getenv may go bad when the variable is
    // set again just below.
    const char* old = std::getenv("RINGFALL_DATA_DIR");
    oldDataDir = old ? old : "";
    UseDataDir(dir.path() / "profile");
    ::setenv("RINGFALL_NOW", "2026/03/14 12:00:00", 1);
  }
  ~Autoplay() override {
    ::setenv("RINGFALL_DATA_DIR", oldDataDir.c_str(), 1);
    ::unsetenv("RINGFALL_NOW");
  }
  // Points the runs that follow at another profile. The folder is made first; setenv keeps its own
  // copy of the path, so p need not live on.
  void UseDataDir(const std::filesystem::path& p) {
    std::filesystem::create_directories(p);
    ::setenv("RINGFALL_DATA_DIR", p.c_str(), 1);
  }
  static ringfall::AutoplayOptions Quiet(std::string mode) {
    ringfall::AutoplayOptions o;
    o.mode = std::move(mode);
    o.progress = false;
    return o;
  }
  // Cuts the one value that depends on the speed of the machine. The comma after it stays, so
  // "wall_seconds":1.8,"x":2 becomes ,"x":2. If nothing follows the value, the erase runs to the
  // end of the line. The result is for comparison only and is no longer valid JSON.
  static std::string WithoutWallSeconds(std::string line) {
    const std::size_t at = line.find("\"wall_seconds\":");
    if (at == std::string::npos) return line;
    const std::size_t end = line.find(',', at);
    return line.erase(at, end - at);
  }
  // Every key and value of the save, to tell whether a run changed it.
  std::map<std::string, std::string> SaveContents(const std::filesystem::path& folder) {
    std::map<std::string, std::string> out;
    auto opened = engine::OpenSqlitePrefsStore(folder / "profile.sqlite");
    // A store that cannot be opened gives an empty map. Callers that compare two readings
    // therefore first assert that the earlier one is not empty, or two failures would pass for an
    // unchanged save.
    if (!opened.store) return out;
    for (const std::string& key : opened.store->Keys()) {
      auto v = opened.store->Get(key);
      out[key] = v ? (v->kind == engine::PrefKind::String ? v->text : std::to_string(v->number)) : "";
    }
    return out;
  }

  testenv::TempDir dir;
  std::string oldDataDir;
};

TEST_F(Autoplay, TheBotWinsLevelOneAndTheLevelIsPassed) {
  ringfall::AutoplayOptions o = Quiet("level");
  o.screenshotFile = (dir.path() / "shots/at5.png").string();
  o.screenshotAt = 5;
  const ringfall::AutoplayResult r = ringfall::RunAutoplay(o);
  ASSERT_EQ(r.exitCode, ringfall::kExitDone) << r.message;
  ASSERT_TRUE(r.finished);
  EXPECT_EQ(r.result, "win");
  EXPECT_EQ(r.rounds, 10);
  EXPECT_GT(r.hp, 0);
  EXPECT_GT(r.kills, 0);
  EXPECT_EQ(r.stateHash.size(), 16u);
  // A test of the beginning of the line, which fixes the order of these members as well as their
  // values for whoever reads the output.
  EXPECT_EQ(r.jsonLine.rfind("{\"mode\":\"level\",\"level\":1,\"seed\":1,\"result\":\"win\",\"rounds\":10,", 0), 0u)
      << r.jsonLine;
  int w = 0, h = 0;
  EXPECT_TRUE(engine::NullRenderer::ReadPngSize(o.screenshotFile, &w, &h));
  EXPECT_EQ(w, 540);
  EXPECT_EQ(h, 960);

  // The save has the level passed and the stamina paid.
  const auto save = SaveContents(dir.path() / "profile");
  EXPECT_TRUE(save.contains(SaveKeys::PassGameLevelKey));
  EXPECT_FALSE(save.contains(SaveKeys::IsCheatKey));
  // Level 3 is still locked; level 2 is open now.
  o = Quiet("level");
  // Winning level 1 opens level 2 and no further, so asking for 3 must be refused on the same
  // profile.
  o.level = 3;
  EXPECT_EQ(ringfall::RunAutoplay(o).exitCode, ringfall::kExitRefused);
}

// Past the battle's end there is no moment to show but the end itself: the result screen,
// drawn, not the black of frames that drew for nobody.
TEST_F(Autoplay, AScreenshotPastTheEndShowsTheResultScreen) {
  ringfall::AutoplayOptions o = Quiet("level");
  o.screenshotFile = (dir.path() / "shots/past-the-end.png").string();
  o.screenshotAt = 1e6;
  const ringfall::AutoplayResult r = ringfall::RunAutoplay(o);
  ASSERT_EQ(r.exitCode, ringfall::kExitDone) << r.message;
  ASSERT_TRUE(r.finished);
  // Makes sure that the battle really ended before the requested moment; otherwise the picture
  // would be an ordinary one from the fight.
  ASSERT_LT(r.battleSeconds, o.screenshotAt);
  engine::Image shot;
  ASSERT_TRUE(engine::Image::LoadPng(o.screenshotFile, shot));
  EXPECT_FALSE(ringfall::runtime::ShotIsBlank(o.screenshotFile));
  // The result screen's box is there: the middle of the picture is far from black.
  const std::size_t middle = (static_cast<std::size_t>(shot.height / 2) * shot.width + shot.width / 2) * 4;
  // Four bytes a pixel, row by row: in a 540 x 960 picture the middle starts at byte (480 * 540 +
  // 270) * 4 = 1037880. Red, green and blue together reach 765 at most, so 60 asks for an average
  // of just over 20 each.
  EXPECT_GT(shot.rgba[middle] + shot.rgba[middle + 1] + shot.rgba[middle + 2], 60) << "a dark centre";
}

// The headless look at every screen of the catalogue: each draws a picture, none changes the
// save (a won level's rewards, the gift, stay in the run's copy), and the language asked for
// is this run's only.
TEST_F(Autoplay, EveryScreenOfTheCatalogueDrawsAndLeavesTheSaveAsItWas) {
  ringfall::AutoplayOptions first = Quiet("level");
  ASSERT_EQ(ringfall::RunAutoplay(first).exitCode, ringfall::kExitDone);  // a profile with a level passed
  const auto before = SaveContents(dir.path() / "profile");
  ASSERT_FALSE(before.empty());

  for (const ringfall::ScreenEntry& entry : ringfall::ScreenCatalogue()) {
    std::string name = entry.name;
    // An entry whose argument text is not empty needs a value after a colon, and 1 is used for all
    // of them.
    if (*entry.argument) name += ":1";
    SCOPED_TRACE(name);
    ringfall::ScreenLookOptions o;
    o.screen = name;
    o.screenshotFile = (dir.path() / "looks" / (std::string(entry.name) + ".png")).string();
    const ringfall::ScreenLookResult r = ringfall::RunScreenLook(o);
    ASSERT_EQ(r.exitCode, ringfall::kExitDone) << r.message;
    EXPECT_FALSE(ringfall::runtime::ShotIsBlank(o.screenshotFile));
    // Compared after each look and not once at the end, so the trace names the screen that wrote
    // to the save.
    EXPECT_EQ(SaveContents(dir.path() / "profile"), before);
  }

  // The same screen in another language looks different, and the save keeps its language.
  ringfall::ScreenLookOptions en{"main", (dir.path() / "looks/main-en.png").string(), "en"};
  ringfall::ScreenLookOptions zh{"main", (dir.path() / "looks/main-zh.png").string(), "zh-Hans"};
  ASSERT_EQ(ringfall::RunScreenLook(en).exitCode, ringfall::kExitDone);
  ASSERT_EQ(ringfall::RunScreenLook(zh).exitCode, ringfall::kExitDone);
  engine::Image enShot, zhShot;
  ASSERT_TRUE(engine::Image::LoadPng(en.screenshotFile, enShot));
  ASSERT_TRUE(engine::Image::LoadPng(zh.screenshotFile, zhShot));
  EXPECT_NE(enShot.rgba, zhShot.rgba);
  EXPECT_EQ(SaveContents(dir.path() / "profile"), before);
}

TEST_F(Autoplay, TheScreenLookListsItsScreensAndRefusesWhatItCannotOpen) {
  ringfall::ScreenLookOptions list;
  list.screen = "list";
  const ringfall::ScreenLookResult listed = ringfall::RunScreenLook(list);
  EXPECT_EQ(listed.exitCode, ringfall::kExitDone);
  std::vector<std::string> lines;
  std::istringstream in(listed.listing);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // Fatal on purpose: the loop below uses one index for both lists.
  ASSERT_EQ(lines.size(), ringfall::ScreenCatalogue().size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const ringfall::ScreenEntry& e = ringfall::ScreenCatalogue()[i];
    EXPECT_EQ(lines[i].rfind(e.name, 0), 0u) << lines[i];
    EXPECT_NE(lines[i].find(e.description), std::string::npos) << lines[i];
  }

  struct Case {
    const char* screen;
    const char* language;
    const char* says;
  } cases[] = {
      {"no-such-screen", "", "no screen \"no-such-screen\""},
      {"main:3", "", "no screen \"main:3\""},  // takes no argument
      {"main", "fr", "--lang takes"},
  };
  for (const Case& c : cases) {
    // The language reaches the options as the third member, after screen and file; an empty one
    // stands for no language asked for.
    ringfall::ScreenLookOptions o{c.screen, (dir.path() / "refused.png").string(), c.language};
    const ringfall::ScreenLookResult r = ringfall::RunScreenLook(o);
    EXPECT_EQ(r.exitCode, ringfall::kExitRefused) << c.screen;
    EXPECT_NE(r.message.find(c.says), std::string::npos) << r.message;
    EXPECT_FALSE(std::filesystem::exists(o.screenshotFile));
  }
  // An unknown name is answered with the list.
  ringfall::ScreenLookOptions unknown{"no-such-screen", (dir.path() / "refused.png").string(), ""};
  EXPECT_NE(ringfall::RunScreenLook(unknown).message.find(listed.listing), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "profile/profile.sqlite")) << "a refusal opens no save";
}

TEST_F(Autoplay, SameProfileAndSeedGiveTheSameLine) {
  std::vector<std::string> lines;
  for (const char* folder : {"a", "b"}) {
    // Each run gets an empty folder of its own. In a shared one the second run would start from
    // the profile the first had changed, and the lines would differ for that reason.
    UseDataDir(dir.path() / folder);
    ringfall::AutoplayOptions o = Quiet("level");
    o.seed = 7;
    const ringfall::AutoplayResult r = ringfall::RunAutoplay(o);
    ASSERT_EQ(r.exitCode, ringfall::kExitDone) << r.message;
    lines.push_back(WithoutWallSeconds(r.jsonLine));
  }
  EXPECT_EQ(lines[0], lines[1]);
  EXPECT_NE(lines[0].find("\"seed\":7"), std::string::npos);
}

TEST_F(Autoplay, BadRequestsAreRefusedAndLeaveTheSaveUntouched) {
  const std::filesystem::path records = dir.path() / "records";
  std::filesystem::create_directories(records);
  auto write = [&](const char* name, const std::string& text) {
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before the path is handed out.
    std::ofstream(records / name) << text;
    return (records / name).string();
  };
  // Two well-formed snapshots, so the records at stage 0 and 51 can be refused for nothing but
  // their stage. The match test further down plays at stage 1.
  const std::string snapshots = R"("fd":[{"t":0,"hp":50,"rid":0,"km":0},{"t":9,"hp":50,"rid":0,"km":4}])";
  struct Case {
    std::string mode, opponent, says;
  } cases[] = {
      {"match", write("junk.json", "not json"), "is not a match record"},
      {"match", write("one.json", R"({"matchStage":1,"fd":[{"t":0,"hp":50,"rid":0,"km":0}]})"), "at least 2"},
      {"match", write("stage0.json", "{\"matchStage\":0," + snapshots + "}"), "stage 0"},
      {"match", write("stage51.json", "{\"matchStage\":51," + snapshots + "}"), "stage 51"},
      {"match", (records / "absent.json").string(), "cannot be read"},
      {"duel", "", "unknown mode"},
  };
  for (const Case& c : cases) {
    ringfall::AutoplayOptions o = Quiet(c.mode);
    o.opponentFile = c.opponent;
    const ringfall::AutoplayResult r = ringfall::RunAutoplay(o);
    EXPECT_EQ(r.exitCode, ringfall::kExitRefused) << c.says;
    EXPECT_NE(r.message.find(c.says), std::string::npos) << r.message;
    // The result line is for runs that took place; a refusal speaks through its message and exit
    // code alone.
    EXPECT_TRUE(r.jsonLine.empty());
  }
  // Nothing above opened the save.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "profile/profile.sqlite"));

  // A level the profile has not reached is refused by the start screen's own rule.
  ringfall::AutoplayOptions locked = Quiet("level");
  locked.level = 5;
  const ringfall::AutoplayResult r = ringfall::RunAutoplay(locked);
  EXPECT_EQ(r.exitCode, ringfall::kExitRefused);
  EXPECT_EQ(r.message.rfind("refused: ", 0), 0u) << r.message;
}

TEST_F(Autoplay, ABrokenTableFailsAndLeavesTheSaveUntouched) {
  // A profile that exists (a refused start still reads and writes it at start-up).
  ringfall::AutoplayOptions locked = Quiet("level");
  locked.level = 5;
  ASSERT_EQ(ringfall::RunAutoplay(locked).exitCode, ringfall::kExitRefused);
  const auto before = SaveContents(dir.path() / "profile");
  ASSERT_FALSE(before.empty());

  // The shipped assets with one table missing.
  const std::filesystem::path assets = dir.path() / "assets";
  std::filesystem::create_directories(assets);
  // Just the two folders of configuration and tables are copied, so the shipped assets stay as
  // they are when one table is removed from the copy.
  std::filesystem::copy(testenv::SourceAssetsDir() / "config", assets / "config",
                        std::filesystem::copy_options::recursive);
  std::filesystem::copy(testenv::SourceAssetsDir() / "GameDatas", assets / "GameDatas",
                        std::filesystem::copy_options::recursive);
  std::filesystem::remove(assets / "GameDatas/SkillDatas.txt");
  ::setenv("RINGFALL_ASSETS_DIR", assets.c_str(), 1);
  const ringfall::AutoplayResult r = ringfall::RunAutoplay(Quiet("level"));
  ::unsetenv("RINGFALL_ASSETS_DIR");
  // A fault and not a refusal: the request was fine and the installation is not. The message has
  // to name the table.
  EXPECT_EQ(r.exitCode, ringfall::kExitFault);
  EXPECT_NE(r.message.find("SkillDatas"), std::string::npos) << r.message;
  EXPECT_EQ(SaveContents(dir.path() / "profile"), before);
}

TEST_F(Autoplay, MatchAgainstARecordedRun) {
  // A made-up opponent at stage 1 that dies in its second round.
  const std::filesystem::path ghost = dir.path() / "ghost.json";
  std::ofstream(ghost) << R"({"matchStage":1,"nickname":"Ghost","fd":[{"t":0,"hp":60,"rid":0,"km":0},)"
                       << R"({"t":40.5,"hp":60,"rid":1,"km":3},{"t":90,"hp":0,"rid":1,"km":10}]})";
  const std::filesystem::path own = dir.path() / "own.json";
  ringfall::AutoplayOptions o = Quiet("match");
  o.opponentFile = ghost.string();
  // The kit explains the record checked below: it comes with the name Bot and four worn pieces,
  // though the profile folder is new.
  o.grantKit = true;
  o.recordMatchFile = own.string();
  const ringfall::AutoplayResult first = ringfall::RunAutoplay(o);
  ASSERT_EQ(first.exitCode, ringfall::kExitDone) << first.message;
  EXPECT_TRUE(first.finished);
  EXPECT_NE(first.jsonLine.find("\"stage\":1"), std::string::npos);

  std::ifstream in(own);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  PlayerMatchRecord record;
  std::string error;
  ASSERT_TRUE(PlayerMatchRecordFromJson(text, record, &error)) << error;
  EXPECT_EQ(record.matchStage, 1);
  EXPECT_GE(record.fd.size(), 2u);
  EXPECT_EQ(record.nickname, "Bot");
  EXPECT_EQ(record.eq.size(), 4u);
  // The record and the printed result come from the same match and must agree, whichever way it
  // went.
  EXPECT_EQ(record.isVictory, first.result == "win");

  // The player's own run is an opponent too.
  o.opponentFile = own.string();
  // Cleared, or this run would write its own record over the file it is reading its opponent from.
  o.recordMatchFile.clear();
  const ringfall::AutoplayResult second = ringfall::RunAutoplay(o);
  ASSERT_EQ(second.exitCode, ringfall::kExitDone) << second.message;
  EXPECT_TRUE(second.finished);

  // A match that is not uploaded (here: its hit points edited, so the integrity check flags
  // it) leaves no record and says so; an old file at the path does not pass for one.
  o.recordMatchFile = own.string();
  // Runs on each frame, so the hit points are back at three times the maximum whenever the
  // integrity check looks. Returning true lets the match go on to its end.
  o.onFrame = [](GameManager& gm) {
    gm.zhanDouBaseDatas->currentPlayerHp(gm.zhanDouBaseDatas->maxPlayerHp * 3);
    return true;
  };
  const ringfall::AutoplayResult flagged = ringfall::RunAutoplay(o);
  EXPECT_EQ(flagged.exitCode, ringfall::kExitFault) << flagged.message;
  EXPECT_NE(flagged.message.find("no match record"), std::string::npos) << flagged.message;
  EXPECT_FALSE(std::filesystem::exists(own));
  // And only a match makes one.
  ringfall::AutoplayOptions level = Quiet("level");
  level.recordMatchFile = own.string();
  // Refused at once, instead of playing a level and leaving the requested file unwritten.
  EXPECT_EQ(ringfall::RunAutoplay(level).exitCode, ringfall::kExitRefused);
}

TEST_F(Autoplay, TrialKilledMidRoundResumesAtTheSavedRound) {
  // The child plays the trial and reports its round through the pipe, then is killed. Only a
  // separate process can be cut off like this, with no destructor or closing save, and it shares
  // the data folder through the inherited environment.
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(fds[0]);
    ringfall::AutoplayOptions o = Quiet("trial");
    o.unlockTo = 3;  // the trial opens after level 2
    double roundStartedAt = -1;
    int round = -1;
    o.onFrame = [&](GameManager& gm) {
      const ZhanDouBaseDatas& d = *gm.zhanDouBaseDatas;
      // A new round clears the start time, so the three seconds below are counted within one round
      // and not across two.
      if (d.currentRoundId() != round) {
        round = d.currentRoundId();
        roundStartedAt = -1;
      }
      // The start is taken at the first frame in the fight and not at the selection screen before
      // it. If the fight begins at 41 s of battle time, the report goes out once the clock has
      // passed 44 s.
      if (gm.gameStatus == enGameStatus::Game && roundStartedAt < 0) roundStartedAt = d.gameTime;
      // Two rounds in, a few seconds into the third round's fight.
      if (round >= 2 && roundStartedAt >= 0 && d.gameTime > roundStartedAt + 3) {
        const int told = round;
        if (::write(fds[1], &told, sizeof told) != sizeof told) ::_exit(4);
        // Stands still in the middle of the round until the signal comes, so nothing more can be
        // saved. The child never returns into gtest: the other ways out use _exit, which skips
        // destructors and so leaves the parent's temporary folder alone.
        for (;;) ::pause();
      }
      return true;
    };
    ringfall::RunAutoplay(o);
    ::_exit(3);  // the run ended before it could be killed
  }
  ::close(fds[1]);
  int killedInRound = -1;
  pollfd wait{fds[0], POLLIN, 0};
  // Waits at most two minutes. The order matters, as read would block without the poll before it.
  // The parent has closed its writing end, so a child that dies early ends the wait as well: read
  // then returns 0 bytes, which counts as not told.
  const bool told = ::poll(&wait, 1, 120000) == 1 && ::read(fds[0], &killedInRound, sizeof killedInRound) == sizeof killedInRound;
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(fds[0]);
  // Asserted only after the child has been killed and collected, so that a failure leaves no
  // process behind.
  ASSERT_TRUE(told) << "the trial never reached its third round";
  // Tells a child that was still running when killed from one that had left by itself with code 3
  // or 4.
  EXPECT_TRUE(WIFSIGNALED(status));

  int resumedAt = -1;
  double resumedTime = -1;
  ringfall::AutoplayOptions again = Quiet("trial");
  again.onBattleStarted = [&](GameManager& gm) {
    resumedAt = gm.zhanDouBaseDatas->currentRoundId();
    resumedTime = gm.zhanDouBaseDatas->gameTime;
  };
  // Returning false stops the run at its first frame. That counts as done but not as finished, and
  // the round noted at the start is all this run is needed for.
  again.onFrame = [](GameManager&) { return false; };
  const ringfall::AutoplayResult r = ringfall::RunAutoplay(again);
  EXPECT_EQ(r.exitCode, ringfall::kExitDone) << r.message;
  EXPECT_FALSE(r.finished);
  EXPECT_EQ(resumedAt, killedInRound);
  EXPECT_GT(resumedTime, 0);  // the saved run, not a new one
}

}  // namespace
