// The battle HUD on the headless screen: slot locks, the slots' animation queue and the
// max-level bonus, removing a slot, the skill window, the competitor replay of a match, the
// quit dialog, damage numbers and the coin counter, the boss HP bar, leaving the battle, and
// the portrait layout on several phone shapes.
//
// RINGFALL_HUD_PREVIEW_DIR=<folder> also writes the HUD as drawn, in English and Simplified
// Chinese, for looking at by eye.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "battle/GameManager.h"
#include "battle/PreMonsterItem.h"
#include "battle/SkillBase.h"
#include "battle/ZhanDouDatas.h"
#include "core/GameDatas.h"
#include "engine/render/Camera.h"
#include "engine/render/Offscreen.h"
#include "engine/sdl/SdlText.h"
#include "engine/ui/UI.h"
#include "engine/ui/UISystem.h"
#include "localization/Localization_Text.h"
#include "rules/Dialogs.h"
#include "rules/GameCore.h"
#include "screens/battle/GamePanel.h"
#include "ScreensWorld.h"

namespace {

namespace ui = engine::ui;
using screenstest::ScreensWorld;

// Only the first star is replaced, and a text without one comes back unchanged. It rebuilds the
// expected wording from the localized templates, so the tests hold in whichever language is
// loaded.
std::string Filled(std::string text, const std::string& value) {
  const auto at = text.find('*');
  if (at != std::string::npos) text.replace(at, 1, value);
  return text;
}

// The HUD with its skill window over a game manager, an arena camera and a battle; no arena,
// selection or result screens (the HUD works without them).
class HudWorld : public ScreensWorld {
 protected:
  // The shipped tables load first and the manager exists before the HUD and the skill window are
  // built on the canvas. The two panels are hooked up to the manager last, because they have to
  // exist by then.
  HudWorld() {
    testenv::LoadShippedTables();
    engine::GameObject& gmObject = engine.scene().Create("GameManager");
    gm = &gmObject.AddComponent<GameManager>();
    engine::GameObject& cameraObject = engine.scene().Create("Camera");
    camera = &cameraObject.AddComponent<engine::Camera>();
    // 360 by 640 is 9:16, the same shape as the 1080 x 1920 reference.
    camera->SetViewportSize(360, 640);
    gm->gameSceneCamera = camera;
    engine::GameObject& canvas = ui->CreateCanvas("Canvas");
    gm->canvas = ui::RectOf(canvas);
    hud = GamePanel::Create(*ui, canvas.handle());
    info = SkillInfoPanel::Create(*ui, canvas.handle());
    gm->gamePanel = hud;
    gm->skillInfoPanel = info;
  }

  // These checks sit here because gtest's ASSERT macros return from the function, which a
  // constructor does not allow. A fatal failure in SetUp also keeps the test body from running on
  // a null panel.
  void SetUp() override {
    ASSERT_NE(hud, nullptr);
    ASSERT_NE(info, nullptr);
  }

  // Replaces the battle data, so a SkillBase reference taken from an earlier battle is dead after
  // this call. The data and the status are in place before DoGameStart, which starts the HUD on
  // them.
  void StartLevel(int levelId = 0) {
    gm->zhanDouBaseDatas = std::make_unique<GameLevelZhanDouDatas>(levelId);
    gm->gameStatus = enGameStatus::SelectSkill;
    hud->DoGameStart();
  }

  // Owns a skill at a level and experience, with its slot.
  SkillBase& Own(int skillId, int level, int exp) {
    // An id that is already owned keeps its entry, and the two lines below overwrite its level and
    // experience. The reference points at the stored skill, not a copy, which SlotOf depends on.
    SkillBase& s = gm->zhanDouBaseDatas->playerSkills.emplace(skillId, SkillBase(skillId)).first->second;
    s.skillLevel(level);
    s.skillExp(exp);
    // The slot is made after level and experience are set, so it shows them from the start with
    // nothing queued; level 3 with 3 points reads 3/4 at once.
    hud->CreateEquipSkill(s);
    return s;
  }

  // Matches by address, not by skill id, so a separate SkillBase with the same id finds nothing.
  // Gives null when no slot shows the skill.
  PreEquipSkillItem* SlotOf(const SkillBase& s) {
    for (PreEquipSkillItem* slot : hud->equipSkillItemGoList)
      if (slot->skillBase == &s) return slot;
    return nullptr;
  }

  // A handle outlives its object and resolves to null once the object is destroyed, which is how
  // the tests check that something is gone.
  engine::GameObject* Object(engine::Handle h) { return engine.scene().Get(h); }
  // A destroyed object counts as not shown, so a false result does not tell hidden from gone.
  bool Shown(engine::Handle h) { return Object(h) && Object(h)->activeInHierarchy(); }

  // Plain pointers to components of scene objects; the fixture does not delete them.
  GameManager* gm = nullptr;
  engine::Camera* camera = nullptr;
  GamePanel* hud = nullptr;
  SkillInfoPanel* info = nullptr;
};

// [SECTION] Slot locks

TEST_F(HudWorld, SlotLocksFollowThePassedLevel) {
  // Passing 9 opens position 6, whose texts name level 10, and passing 19 opens position 7, whose
  // texts name level 20. The 8 and 9 cases stand on the two sides of the first threshold.
  struct Case {
    int passGameLevel;
    int openSlots;
  };
  for (const Case c : {Case{8, 6}, Case{9, 7}, Case{19, 8}}) {
    SCOPED_TRACE(c.passGameLevel);
    // Set before the level starts, since the test asks for no separate refresh of the locks
    // afterwards.
    GameDatas::roleEnCryptData.passGameLevel(c.passGameLevel);
    StartLevel();
    Frames(1);
    for (int p = 0; p < GamePanel::kSkillPositionCount; ++p) {
      engine::GameObject& position = hud->skillPositionList[p]->gameObject();
      // The lock cover is found as the first child of its position, so the order of the children
      // matters here.
      engine::GameObject* cover = Object(position.children().front());
      ASSERT_NE(cover, nullptr);
      // Covers are switched on and off, not created and removed. With 7 open slots, positions 0 to
      // 6 have theirs off and position 7 has it on.
      EXPECT_EQ(cover->activeSelf(), p >= c.openSlots) << "position " << p;
      // Positions 0 to 5 are open in all three cases; the level text is checked from 6 on, even
      // where the cover is hidden.
      if (p >= 6) {
        EXPECT_EQ(ui::Find<ui::UIText>(*cover, "SuoText")->text, Filled(Localization_Text::JieSuoGuanKaText(), p == 6 ? "10" : "20"));
      }

      // A tap on a locked position names the level that opens it; an open one says nothing.
      Dialogs::Reset();
      // The prompts were emptied just before, so the counts below belong to this one tap.
      Click(position);
      if (p < c.openSlots) {
        EXPECT_TRUE(Dialogs::ShownPrompts().empty()) << "position " << p;
      } else {
        ASSERT_EQ(Dialogs::ShownPrompts().size(), 1u) << "position " << p;
        EXPECT_EQ(Dialogs::ShownPrompts()[0].text, Filled(Localization_Text::JieSuoJiNengCaoText(), p == 6 ? "10" : "20"));
        EXPECT_FALSE(Dialogs::ShownPrompts()[0].isError);
      }
    }
  }
}

// [SECTION] Slot animation

TEST_F(HudWorld, FourthPointOfLevelThreeFillsTheBarPopsStarFourThenShowsZeroOfEight) {
  StartLevel();
  // Three of the four points level 3 needs, so one more point crosses into level 4, where the bar
  // counts to 8.
  SkillBase& skill = Own(1, 3, 3);
  PreEquipSkillItem* slot = SlotOf(skill);
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(slot->skillExpValueText->text, "3/4");
  EXPECT_FALSE(slot->levelStars[3]->activeSelf());

  skill.AddOneExp();  // level 4, 0 points
  // The skill already holds its new level here, while the slot keeps showing the old one until its
  // queued step has run. The call returns the slot that took the step.
  ASSERT_EQ(hud->RefreshEquipSkills(skill), slot);
  // Peaks have to be collected frame by frame: by the end the bar is back at 0 and the star back
  // at scale 1, so the final state would not show that the animation ran.
  float fullest = 0;
  float largestStar = 0;
  // Waits for both the new level and an empty queue, as either alone could come true in the middle
  // of a step. The limit of 60 frames, about a second, turns a stuck queue into a failed check and
  // not a hang.
  for (int i = 0; i < 60 && (slot->showSkillLevel != 4 || !slot->refreshDataIdList.empty()); ++i) {
    Frames(1);
    fullest = std::max(fullest, slot->skillExpSliderImage->fillAmount);
    // levelStars counts from zero, so index 3 is the fourth star, which is hidden at level 3.
    largestStar = std::max(largestStar, slot->levelStars[3]->local().scale.x);
  }
  Frames(1);
  EXPECT_EQ(fullest, 1.0f) << "the step runs the bar to its end before it shows the new level";
  EXPECT_EQ(slot->showSkillLevel, 4);
  EXPECT_EQ(slot->showSkillExp, 0);
  EXPECT_EQ(slot->skillExpValueText->text, "0/8");
  EXPECT_EQ(slot->skillExpSliderImage->fillAmount, 0.0f);
  EXPECT_TRUE(slot->levelStars[3]->activeSelf());
  EXPECT_FALSE(slot->levelStars[4]->activeSelf());
  EXPECT_GT(largestStar, 2.0f) << "the new star pops in large";
  EXPECT_EQ(slot->levelStars[3]->local().scale.x, 1.0f);
  EXPECT_TRUE(slot->refreshDataIdList.empty());
}

// Each refresh puts a ticket in refreshDataIdList, numbered from 0, and the slot works them off in
// order. Two purchases leave 0 and 1 waiting, and refreshDataId reads 2 when the queue is empty.
TEST_F(HudWorld, TwoQuickPurchasesRunAsTwoStepsOneAfterTheOther) {
  StartLevel();
  SkillBase& skill = Own(2, 3, 0);
  PreEquipSkillItem* slot = SlotOf(skill);
  skill.AddOneExp();
  hud->RefreshEquipSkills(skill);
  // The second point comes before a frame has run, so the skill already stands at 2 when the first
  // step plays. The slot must still pass through 1/4, which it could not do by copying the skill's
  // current points.
  skill.AddOneExp();
  hud->RefreshEquipSkills(skill);
  EXPECT_EQ(slot->refreshDataIdList, (std::vector<int>{0, 1}));

  // The texts the slot shows, in order, once each step is over.
  std::vector<std::string> shown;
  for (int i = 0; i < 60 && !slot->refreshDataIdList.empty(); ++i) {
    Frames(1);
    // Records a text only when it differs from the last one, so a step of many frames leaves one
    // entry and a skipped value would leave a gap in the list.
    if (shown.empty() || shown.back() != slot->skillExpValueText->text) shown.push_back(slot->skillExpValueText->text);
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"0/4", "1/4", "2/4"}));
  EXPECT_EQ(slot->showSkillExp, 2);
  // Two of four points is half the bar.
  EXPECT_FLOAT_EQ(slot->skillExpSliderImage->fillAmount, 0.5f);
  EXPECT_EQ(slot->refreshDataId, 2);
}

// Level 5 is the top, and a skill that reaches it gives one point to each owned skill still below
// it. The bonus comes out of RefreshEquipSkills, since the test itself adds a point to skill 1
// alone.
TEST_F(HudWorld, ReachingTheTopLevelGivesEveryLowerSkillAPoint) {
  struct Case {
    const char* name;
    // level, exp of skills 1..4; skill 1 is bought to level 5.
    std::vector<std::pair<int, int>> before, after;
  };
  // In the first case skill 4 goes from 3 of 4 points to level 4 with 0. In the chained case skill
  // 3 gets one point from skill 1 and another from skill 2, and those two points carry it from
  // level 2 to level 3.
  const Case cases[] = {
      // Two lower skills gain a point each; the one already at the top does not.
      {"one bonus", {{4, 7}, {2, 0}, {5, 0}, {3, 3}}, {{5, 0}, {2, 1}, {5, 0}, {4, 0}}},
      // A skill the bonus lifts to the top passes the bonus on.
      {"chained", {{4, 7}, {4, 7}, {2, 0}, {5, 0}}, {{5, 0}, {5, 0}, {3, 0}, {5, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartLevel();
    Dialogs::Reset();
    // These point into the battle's own skill entries, so they are collected anew for each case's
    // battle.
    std::vector<SkillBase*> skills;
    for (std::size_t i = 0; i < c.before.size(); ++i)
      skills.push_back(&Own(static_cast<int>(i) + 1, c.before[i].first, c.before[i].second));
    skills[0]->AddOneExp();
    hud->RefreshEquipSkills(*skills[0]);

    // When each lifted slot starts its step (its first ticket).
    std::vector<int> startFrame(skills.size(), -1);
    // 240 frames are about four seconds, enough for the flights, the slot steps and the chained
    // bonus to finish before the results are read.
    for (int frame = 0; frame < 240; ++frame) {
      Frames(1);
      // Starts at 1 because skill 1 was refreshed directly and gets no flight.
      for (std::size_t i = 1; i < skills.size(); ++i)
        if (startFrame[i] < 0 && SlotOf(*skills[i])->refreshDataId > 0) startFrame[i] = frame;
    }
    for (std::size_t i = 0; i < skills.size(); ++i) {
      EXPECT_EQ(skills[i]->skillLevel(), c.after[i].first) << "skill " << i + 1;
      EXPECT_EQ(skills[i]->skillExp(), c.after[i].second) << "skill " << i + 1;
      EXPECT_EQ(SlotOf(*skills[i])->showSkillLevel, c.after[i].first) << "the slot catches up, skill " << i + 1;
    }
    ASSERT_FALSE(Dialogs::ShownPrompts().empty());
    EXPECT_EQ(Dialogs::ShownPrompts()[0].text,
              Filled(Localization_Text::JiNengManXingText(), GameDatas::gameSkillDatas.at(1).skillName));
    if (std::string(c.name) == "one bonus") {
      // There is one prompt for each skill that reaches the top: skill 1 alone here, skills 1 and
      // 2 in the chained case.
      EXPECT_EQ(Dialogs::ShownPrompts().size(), 1u);
      // The entry stays at -1 when the slot never started a step.
      EXPECT_EQ(startFrame[2], -1) << "the skill at the top gets nothing";
      ASSERT_GE(startFrame[1], 0);
      // Index 1 is skill 2 and index 3 is skill 4. Six frames at 60 a second make 0.1 s, so the
      // topped skill 3 between them does not use up a delay of its own; otherwise the gap would be
      // about 12.
      EXPECT_NEAR(startFrame[3] - startFrame[1], 6, 1) << "the second flight lands a tenth of a second later";
    } else {
      EXPECT_EQ(Dialogs::ShownPrompts().size(), 2u);
    }
    // The slots point into the battle data, so they are cleared away before the next case replaces
    // it.
    hud->DoExitGamePanel();
    Frames(1);
  }
}

// [SECTION] Removing a skill and the skill window

TEST_F(HudWorld, RemovingSlotTwoOfFourClosesTheRowUp) {
  StartLevel();
  // Slots line up in the order they are made, which is also ascending id order, so one expected
  // list serves both the owned skills and the slots.
  for (int id : {3, 5, 7, 9}) Own(id, 2, 0);
  PreEquipSkillItem* second = hud->equipSkillItemGoList[1];
  // Handing over the slot as well as the id is what makes the window's button a remove button; id
  // 5 sits in the second slot.
  info->ShowPanel(5, second);
  ASSERT_TRUE(info->IsShowing());
  Dialogs::Reset();
  info->OnButtonClick();
  // A frame passes before the row is measured, so the removal and the new layout have taken
  // effect.
  Frames(1);

  std::vector<int> owned;
  for (auto& [id, skill] : gm->zhanDouBaseDatas->playerSkills) owned.push_back(id);
  EXPECT_EQ(owned, (std::vector<int>{3, 7, 9}));
  ASSERT_EQ(hud->equipSkillItemGoList.size(), 3u);
  const int expected[] = {3, 7, 9};
  for (int i = 0; i < 3; ++i) {
    PreEquipSkillItem* slot = hud->equipSkillItemGoList[i];
    EXPECT_EQ(slot->skillBase->skillId, expected[i]);
    // The slots are hung under new positions and not merely drawn elsewhere: skill 7 moves from
    // position 2 to 1, skill 9 from 3 to 2.
    EXPECT_EQ(slot->gameObject().parent(), hud->skillPositionList[i]->gameObject().handle()) << "slot " << i;
    EXPECT_EQ(ui::RectOf(slot->gameObject())->canvasRect().x, hud->skillPositionList[i]->canvasRect().x);
  }
  ASSERT_EQ(Dialogs::ShownPrompts().size(), 1u);
  EXPECT_EQ(Dialogs::ShownPrompts()[0].text, Localization_Text::ChengGongYiChuJiNengText());
  EXPECT_FALSE(info->IsShowing());
  // A flight of the removed skill that lands now finds no slot.
  SkillBase removed(5);
  // The stand-alone skill has an id that no slot holds any more, and the answer must be null.
  EXPECT_EQ(hud->RefreshEquipSkills(removed), nullptr);
}

TEST_F(HudWorld, SkillWindowOffersRemoveOnlyForASlot) {
  StartLevel();
  SkillBase& skill = Own(4, 3, 1);
  // With a slot the window adds the level to the name, shows that level's values and grows to 750
  // for the button. Without one it shows the bare name, level 1 values and a height of 600.
  struct Case {
    PreEquipSkillItem* slot;
    std::string name;
    float height;
  };
  const std::string tableName = GameDatas::gameSkillDatas.at(4).skillName;
  for (const Case& c : {Case{SlotOf(skill), tableName + " " + Filled(Localization_Text::JiNengDengJiText(), "3"), 750},
                        Case{nullptr, tableName, 600}}) {
    SCOPED_TRACE(c.height);
    info->ShowPanel(4, c.slot);
    Frames(1);
    EXPECT_EQ(info->skillNameText->text, c.name);
    EXPECT_EQ(info->box1Rect->sizeDelta.y, c.height);
    EXPECT_EQ(Shown(info->buttonGo), c.slot != nullptr);
    EXPECT_EQ(info->skillValueText->text, GameCore::GetSkillString(4, c.slot ? 3 : 1));
    EXPECT_EQ(info->skillDescText->text, GameDatas::gameSkillDatas.at(4).skillString);
    // rfind from position 0 giving 0 means the text starts with this prefix; the number after the
    // colour tag is left unchecked.
    EXPECT_EQ(info->skillPowerText->text.rfind(Localization_Text::SkillBonusButtonText2() + ": <color=#FFEA5E>", 0), 0u);
    // The values list is as tall as its text and ends inside the box.
    EXPECT_GT(info->contentRect->sizeDelta.y, 0);
    const engine::RectF list = info->scrollViewRect->canvasRect(), box = info->box1Rect->canvasRect();
    // Canvas y grows downwards, so y + h is the lower edge.
    EXPECT_LT(list.y + list.h, box.y + box.h);
    info->OnCloseButtonClick();
    EXPECT_FALSE(info->IsShowing());
  }
}

// [SECTION] Competitor replay

TEST_F(HudWorld, CompetitorReplayShowsItsResultOnceTheClockPassesTheLastSample) {
  // A sample holds the time in seconds, the HP, the round counted from 0 and the monsters killed
  // in that round. A last sample with 0 HP means the competitor died; HP left over means the run
  // was completed.
  struct Case {
    const char* name;
    std::vector<FightData> fd;
    bool died;
  };
  // Round 3 is the fourth round: the competitor dies there at 40 s.
  const std::vector<FightData> died = {{0, 100, 0, 0}, {10, 80, 0, 20}, {20, 60, 1, 10}, {30, 50, 2, 5}, {40, 0, 3, 7}};
  const std::vector<FightData> completed = {{0, 100, 0, 0}, {10, 90, 0, 20}, {20, 70, 1, 30}};
  for (const Case& c : {Case{"died in round 4", died, true}, Case{"completed", completed, false}}) {
    SCOPED_TRACE(c.name);
    PlayerMatchRecord record;
    record.nickname = "Rival";
    record.fd = c.fd;
    gm->zhanDouBaseDatas = std::make_unique<MatchZhanDouDatas>(1, record);
    auto& match = static_cast<MatchZhanDouDatas&>(*gm->zhanDouBaseDatas);
    // The replay runs only while the status is Game, so this comes before the HUD starts.
    gm->gameStatus = enGameStatus::Game;
    hud->DoGameStart();
    ASSERT_TRUE(Shown(hud->competitorBoxGo));
    EXPECT_EQ(hud->competitorNameText->text, "Rival");

    // Halfway between the first two samples.
    match.gameTime = 5;
    // At 5 s, halfway from 0 to 10, HP 100 to 80 gives 90, or 100 to 90 gives 95, and the kills 0
    // to 20 give 10. The round shows as 1 because it is stored from 0.
    Frames(1);
    EXPECT_EQ(hud->competitorRoundText->text, "1/" + std::to_string(match.GetLevelRoundCount()));
    EXPECT_EQ(hud->competitorHpValueText->text, c.died ? "90/100" : "95/100");
    EXPECT_EQ(hud->competitorMonsterCountText->text,
              Localization_Text::DuiShouJinDuText() + "10/" + std::to_string(match.GetCompetitorRoundMonsterCount(0)));

    const double end = c.fd.back().t;
    // The loop includes the end itself: a clock exactly on the last sample must not show the
    // result yet. Steps of 0.5 are exact in a double, so t does land on it.
    for (double t = 5; t <= end; t += 0.5) {
      match.gameTime = t;
      Frames(1);
      EXPECT_FALSE(Shown(hud->competitorFailGo) || Shown(hud->competitorCompleteGo)) << "at " << t;
    }
    match.gameTime = end + 0.1;
    // Two frames, because the frame that passes a sample only advances the replay and what follows
    // is drawn on the next.
    Frames(2);
    EXPECT_EQ(Shown(hud->competitorFailGo), c.died);
    EXPECT_EQ(Shown(hud->competitorCompleteGo), !c.died);
  }
}

TEST_F(HudWorld, CompetitorReplayEndsWithoutAResultWhenTheBattleEnds) {
  PlayerMatchRecord record;
  record.fd = {{0, 100, 0, 0}, {10, 0, 0, 20}};
  gm->zhanDouBaseDatas = std::make_unique<MatchZhanDouDatas>(1, record);
  gm->gameStatus = enGameStatus::Game;
  hud->DoGameStart();
  gm->zhanDouBaseDatas->gameTime = 5;
  Frames(1);
  // The status changes before the clock jumps past the last sample at 10 s. With a frame in
  // between while still in Game, the replay would rightly end in a defeat.
  gm->gameStatus = enGameStatus::NULL_;
  gm->zhanDouBaseDatas->gameTime = 20;
  Frames(3);
  EXPECT_FALSE(Shown(hud->competitorFailGo));
  EXPECT_FALSE(Shown(hud->competitorCompleteGo));
}

// Two snapshots of one moment (before and after a food pickup) have no rate between them.
TEST_F(HudWorld, CompetitorSamplesOfOneMomentShowPlainNumbers) {
  PlayerMatchRecord record;
  // The first two samples are both at time 0, so their interval has no length and a rate across it
  // would be a division by zero. The numbers of the sample itself are expected.
  record.fd = {{0, 100, 0, 0}, {0, 100, 0, 0}, {10, 0, 0, 6}};
  gm->zhanDouBaseDatas = std::make_unique<MatchZhanDouDatas>(1, record);
  gm->gameStatus = enGameStatus::Game;
  hud->DoGameStart();
  Frames(1);
  EXPECT_EQ(hud->competitorHpValueText->text, "100/100");
  EXPECT_EQ(hud->competitorMonsterCountText->text,
            Localization_Text::DuiShouJinDuText() + "0/" +
                std::to_string(static_cast<MatchZhanDouDatas&>(*gm->zhanDouBaseDatas).GetCompetitorRoundMonsterCount(0)));
  // The frame that passes a sample moves the replay on; the next one shows the new pair.
  gm->zhanDouBaseDatas->gameTime = 5;
  Frames(2);
  // Halfway through the 0 to 10 s pair, so HP is 50 of 100.
  EXPECT_EQ(hud->competitorHpValueText->text, "50/100");
  gm->zhanDouBaseDatas->gameTime = 10.5;
  Frames(2);
  EXPECT_EQ(hud->competitorHpValueText->text, "0/100");
  EXPECT_TRUE(Shown(hud->competitorFailGo));
}

// [SECTION] Quit

TEST_F(HudWorld, QuitAsksWithTheTrialsParagraphsOnlyInTheTrial) {
  struct Case {
    const char* name;
    bool trial;
  };
  for (const Case c : {Case{"trial", true}, Case{"level", false}}) {
    SCOPED_TRACE(c.name);
    if (c.trial)
      gm->zhanDouBaseDatas = std::make_unique<TrialZhanDouDatas>(0);
    else
      gm->zhanDouBaseDatas = std::make_unique<GameLevelZhanDouDatas>(0);
    gm->gameStatus = enGameStatus::SelectSkill;
    hud->DoGameStart();
    // Emptied so that the one recorded dialog is the one this press opens.
    Dialogs::Reset();
    hud->OnBackButtonClick();
    ASSERT_EQ(Dialogs::ShownSelects().size(), 1u);
    // Refers into the recorded dialogs, so they must not be reset before the last button press
    // below.
    const Dialogs::Select& d = Dialogs::ShownSelects()[0];
    std::string expected = Localization_Text::TuiChuYouXiText();
    if (c.trial)
      expected += "\r\n\r\n" + Localization_Text::TrialJiXuTiaoZhanShuoMingText() + "\r\n\r\n" +
                  Localization_Text::ChongNengXiaoGuoXiaoShiText();
    EXPECT_EQ(d.text, expected);
    // The order gives the indexes used below: 0 is cancel, 1 is OK.
    EXPECT_EQ(d.buttons, (std::vector<std::string>{Localization_Text::QuXiaoButtonText(), Localization_Text::QueDingButtonText()}));
    EXPECT_TRUE(d.closeOnBackground);
    // Cancel leaves the battle as it was; OK ends it as a forced end, once.
    std::vector<bool> ends;
    // Captures the local list by reference, so the callback is good only for this pass; the next
    // pass installs its own before pressing a button.
    gm->onGameOver = [&](bool forced) { ends.push_back(forced); };
    d.onButton(0);
    EXPECT_EQ(gm->gameStatus, enGameStatus::SelectSkill);
    EXPECT_TRUE(ends.empty());
    d.onButton(1);
    // The status falls to NULL_ with the first OK, and a second OK then reports no further end.
    EXPECT_EQ(gm->gameStatus, enGameStatus::NULL_);
    EXPECT_EQ(ends, (std::vector<bool>{true}));
    // A dialog answered after the battle is over changes nothing.
    d.onButton(1);
    EXPECT_EQ(ends.size(), 1u);
    hud->DoExitGamePanel();
  }
}

// [SECTION] Damage numbers and coins

TEST_F(HudWorld, DamageNumbersOffInTheSettingsStillShowTheHerosNumbers) {
  struct Case {
    enShuZhiType type;
    bool settingOn;
    bool shown;
  };
  // The setting hides only the common and critical damage numbers; damage to the hero and recovery
  // appear with it off.
  const Case cases[] = {
      {enShuZhiType::CommonDamage, true, true},   {enShuZhiType::CritDamage, true, true},
      {enShuZhiType::CommonDamage, false, false}, {enShuZhiType::CritDamage, false, false},
      {enShuZhiType::PlayerBeAttack, false, true}, {enShuZhiType::Recovery, false, true},
  };
  StartLevel();
  for (const Case& c : cases) {
    // Packs both values into one number for the failure message: the last digit is the setting,
    // the rest the type.
    SCOPED_TRACE(static_cast<int>(c.type) * 10 + c.settingOn);
    GameDatas::settingData.isOpenShangHaiShuZi = c.settingOn;
    hud->ShowShangHaiShuZhi({0.5f, 0.5f}, 12345, c.type);
    // An exact count works because each case that shows a number waits below until it is gone. A
    // hidden type creates no item at all.
    ASSERT_EQ(hud->shangHaiShuZhiItemList.size(), c.shown ? 1u : 0u);
    if (!c.shown) continue;
    engine::GameObject* o = Object(hud->shangHaiShuZhiItemList[0]);
    auto* number = o->GetComponent<PreShangHaiShuZhiItem>();
    // Thousands are shortened and the remainder dropped, so 12345 becomes three characters and
    // therefore three pictures.
    EXPECT_EQ(number->shuZhiText, "12k");
    EXPECT_EQ(o->children().size(), 3u) << "one picture per character";
    EXPECT_FLOAT_EQ(o->local().scale.x, c.type == enShuZhiType::CritDamage ? 1.2f : 1.0f);
    Seconds(0.5);
    // It starts at 0.5 and rises by 0.3 in the first half second.
    EXPECT_FLOAT_EQ(number->position.y, 0.8f) << "it has risen to its target";
    // 0.5 and 0.55 add up to 1.05 s, just past the item's one second.
    Seconds(0.55);
    EXPECT_TRUE(hud->shangHaiShuZhiItemList.empty()) << "gone after a second";
  }
}

// The counter shows the coins owned less those still in flight: with 6 owned and one flying it
// reads 5, and 6 after the landing.
TEST_F(HudWorld, CoinCounterCountsEachFlyingCoinOnceWhenItLands) {
  StartLevel();
  gm->zhanDouBaseDatas->playerCoin(5);
  hud->RefreshPlayerCoin();
  EXPECT_EQ(hud->coniText->text, "5");

  // A pickup: the coin is owned at once and flies to the counter.
  gm->zhanDouBaseDatas->playerCoin(6);
  hud->ShowAddCoinAnimation({1.5f, -2});
  Frames(3);
  EXPECT_EQ(hud->coniText->text, "5");
  // A redraw in flight (a kill's refresh) must not count the flying coin already.
  hud->RefreshPlayerCoin();
  EXPECT_EQ(hud->coniText->text, "5");
  Seconds(0.7);
  EXPECT_EQ(hud->coniText->text, "6");
  EXPECT_TRUE(hud->coinAnimationItemList.empty());
  // A coin that has landed must no longer be held back, so a fresh redraw still gives 6.
  hud->RefreshPlayerCoin();
  EXPECT_EQ(hud->coniText->text, "6");
}

// [SECTION] Boss HP bar

TEST_F(HudWorld, BigBossBarFollowsItsHpAndItsRewardLevelFalls) {
  StartLevel();
  engine::GameObject& boss = engine.scene().Create("Boss");
  auto& monster = boss.AddComponent<PreMonsterItem>();
  monster.monsterType = enMonsterType::BigBoss;
  // Set before the bar is made, as nothing else here supplies a maximum: 250 left must later read
  // as a quarter of this 1000.
  monster.monsterHp = 1000;
  PreMonsterHpSliderItem* bar = hud->CreateMonsterHpSlider(monster);
  ASSERT_NE(bar, nullptr);
  // Children are drawn in order, so the first one lies beneath the rest.
  EXPECT_EQ(hud->gameObject().children().front(), bar->owner()) << "drawn behind the HUD";
  auto* text = ui::Find<ui::UIText>(bar->gameObject(), "JiangLiJiBieText");
  auto* fill = ui::Find<ui::UIImage>(bar->gameObject(), "HpSliderImage");
  const std::string colour5 = GameDatas::qualityColorStrings.at(enEquipmentQuality::ChuanShuo);
  // The table's colour string opens the tag and the filled-in value closes it. The fight starts at
  // reward level 5 with 60 seconds to go.
  EXPECT_EQ(text->text, colour5 + Filled(Localization_Text::BossJiangLiText(), "5(60)</color>"));
  EXPECT_TRUE(text->gameObject().activeSelf());

  monster.monsterHp = 250;
  Frames(1);
  EXPECT_FLOAT_EQ(fill->fillAmount, 0.25f);

  // Quarter-second frames: three minutes of a boss fight.
  engine.time().fixedStep = 0.25f;
  Frames(61 * 4);
  // After 61 s the 60 seconds of level 5 are over and level 4 has been running for one, which
  // leaves 29 on the display.
  EXPECT_EQ(bar->currentJiangLiJiBei, 4);
  EXPECT_EQ(text->text, GameDatas::qualityColorStrings.at(enEquipmentQuality::ZhuoYue) +
                            Filled(Localization_Text::BossJiangLiText(), "4(29)</color>"));
  Frames(120 * 4);  // 181 s: past the last level's time
  EXPECT_EQ(bar->currentJiangLiJiBei, 0);
  EXPECT_EQ(text->text, Localization_Text::WuEWaiJiangLiText());

  // The bar goes with its monster.
  const engine::Handle barObject = bar->owner();
  engine.scene().Destroy(boss.handle());
  Frames(2);
  EXPECT_EQ(Object(barObject), nullptr);
}

// [SECTION] Leaving

TEST_F(HudWorld, LeavingTheBattleClearsTheHudAndGivesTheKeysBack) {
  StartLevel();
  Own(1, 1, 0);
  Own(2, 1, 0);
  // The hero's own damage number is used because it appears whatever the damage number setting
  // says.
  hud->ShowShangHaiShuZhi({0, 0}, 7, enShuZhiType::PlayerBeAttack);
  hud->ShowAddCoinAnimation({0, 0});
  gm->gameStatus = enGameStatus::Game;
  Frames(1);
  EXPECT_FALSE(ui->navigationEnabled) << "arrows steer the hero while fighting";
  // Handles are taken while the objects live, since the lists they come from are empty after the
  // exit.
  std::vector<engine::Handle> made = {hud->equipSkillItemGoList[0]->owner(), hud->equipSkillItemGoList[1]->owner(),
                                      hud->shangHaiShuZhiItemList[0], hud->coinAnimationItemList[0]};
  info->ShowPanel(1, hud->equipSkillItemGoList[0]);
  Frames(1);
  EXPECT_TRUE(ui->navigationEnabled) << "a window over the battle is steered by the keys";

  gm->gameStatus = enGameStatus::NULL_;
  // Stands for leaving from a paused battle. The exit has to put the scale back to 1, or whatever
  // runs on scaled time afterwards would stand still.
  engine.time().timeScale = 0;
  hud->DoExitGamePanel();
  // The objects made above are looked up only after a frame, when their destruction has taken
  // effect.
  Frames(1);
  EXPECT_FALSE(hud->IsShowing());
  EXPECT_EQ(engine.time().timeScale, 1.0f);
  EXPECT_TRUE(ui->navigationEnabled);
  EXPECT_TRUE(hud->equipSkillItemGoList.empty());
  EXPECT_TRUE(hud->shangHaiShuZhiItemList.empty());
  EXPECT_TRUE(hud->coinAnimationItemList.empty());
  for (engine::Handle h : made) EXPECT_EQ(Object(h), nullptr);
  EXPECT_FALSE(info->IsShowing()) << "the window of a slot that went closes with it";
}

// [SECTION] Layout

// The HUD's bands on phones of several shapes: the top bar, the slot row above the resting
// joystick, everything on screen.
TEST_F(HudWorld, PortraitBandsKeepClearOfEachOtherOnEveryPhoneShape) {
  struct Shape {
    const char* name;
    int width, height;
  };
  StartLevel();
  gm->gameStatus = enGameStatus::Game;
  // Switched on by hand so that the joystick's resting place has a rectangle to measure.
  hud->yanGanBkTransfrom->gameObject().SetActive(true);
  // For 3:4 the scaling test below compares 640 * 1080 = 691200 with 480 * 1920 = 921600 and picks
  // height. For 9:16 both sides are 691200, so it picks width, as do the taller phones.
  for (const Shape s : {Shape{"9:16", 360, 640}, Shape{"9:19.5", 360, 780}, Shape{"9:21", 360, 840}, Shape{"3:4", 480, 640}}) {
    SCOPED_TRACE(s.name);
    ui->SetScreenSize({static_cast<float>(s.width), static_cast<float>(s.height)});
    // As the game scales its canvas: by height on screens wider than 9:16, else by width.
    gm->canvas->gameObject().GetComponent<ui::UICanvas>()->match = s.height * 1080 < s.width * 1920 ? 1.0f : 0.0f;
    // The layout needs a frame at the new size before the rectangles are read.
    Frames(1);
    const engine::RectF screen = ui::RectOf(hud->gameObject())->canvasRect();
    const engine::RectF top = ui::Find<ui::RectTransform>(hud->gameObject(), "Top")->canvasRect();
    const engine::RectF slots = ui::Find<ui::RectTransform>(hud->gameObject(), "SkillBar")->canvasRect();
    const engine::RectF stick = hud->yanGanBkTransfrom->canvasRect();
    // Upper bands have the smaller y, so each band's lower edge is compared with the next one's
    // top. Touching is allowed, overlapping is not.
    EXPECT_LE(top.y + top.h, slots.y);
    EXPECT_LE(slots.y + slots.h, stick.y) << "the slots sit above the resting joystick";
    EXPECT_LE(stick.y + stick.h, screen.y + screen.h);
    EXPECT_GE(slots.x, screen.x);
    EXPECT_LE(slots.x + slots.w, screen.x + screen.w);
  }
}

// Writes pictures for a person to look at, and is skipped in an ordinary run. Two languages times
// two modes, with a HUD shot and a skill window shot each, make eight files.
TEST_F(HudWorld, PreviewWhenAsked) {
  const char* dir = std::getenv("RINGFALL_HUD_PREVIEW_DIR");
  if (!dir) GTEST_SKIP() << "set RINGFALL_HUD_PREVIEW_DIR to write the HUD as drawn";
  if (engine::sdl::FindFontFile().empty()) GTEST_SKIP() << "no CJK font installed";
  // Half the 1080 x 1920 reference in each direction; the camera viewport below has to match it.
  auto big = engine::CreateOffscreenRenderer(540, 960);
  ASSERT_NE(big, nullptr);
  ui->SetRenderer(big.get());
  camera->SetViewportSize(540, 960);
  for (const auto& [code, suffix] : {std::pair{screenstest::kLanguageEnglish, "en"}, std::pair{screenstest::kLanguageSimplifiedChinese, "zh_hans"}}) {
    // The language is set before the tables are read again, because skill names are loaded per
    // language. Labels that already exist are refreshed after that.
    GameDatas::settingData.language = code;
    testenv::LoadShippedTables();
    ui->RefreshLocalizedTexts();
    for (const char* mode : {"level", "match"}) {
      if (std::string(mode) == "level") {
        StartLevel(12);
      } else {
        PlayerMatchRecord record;
        record.nickname = "Nightfall";
        // The last sample is at 30 s with 0 HP and the clock is set to 31 below, so the match
        // picture includes the competitor's defeat.
        record.fd = {{0, 900, 0, 0}, {20, 700, 0, 30}, {30, 0, 1, 4}};
        gm->zhanDouBaseDatas = std::make_unique<MatchZhanDouDatas>(3, record);
        gm->gameStatus = enGameStatus::Game;
        hud->DoGameStart();
      }
      GameDatas::roleEnCryptData.passGameLevel(9);
      // The battle has already started when the passed level changes, so the locks must be brought
      // up to date by hand.
      hud->RefreshSkillGridSuoFlg();
      auto& battle = *gm->zhanDouBaseDatas;
      battle.maxPlayerHp = 1250;
      battle.currentPlayerHp(830);
      battle.playerCoin(17);
      battle.killMonsterCountInRound(12);
      battle.gameTime = std::string(mode) == "level" ? 83 : 31;
      // The values above were written straight into the battle data; these calls carry them to the
      // screen.
      hud->RefreshPlayerHp();
      hud->RefreshMonsterCount();
      hud->RefreshPlayerCoin();
      hud->RefreshGameTime();
      Own(1, 3, 2);
      Own(7, 5, 0);
      Own(12, 1, 0);
      hud->yanGanBkTransfrom->gameObject().SetActive(true);
      hud->ShowShangHaiShuZhi({-1, 1}, 1234, enShuZhiType::CommonDamage);
      hud->ShowShangHaiShuZhi({1, 0.5f}, 56789, enShuZhiType::CritDamage);
      hud->ShowShangHaiShuZhi({0, -0.5f}, 35, enShuZhiType::PlayerBeAttack);
      if (std::string(mode) == "match") hud->ShowBossJingBao();
      Frames(2);
      // Cleared after the two settling frames and before the one that is captured, so nothing of
      // the earlier drawing shows through in the picture.
      big->Clear({52, 78, 64, 255});
      engine.Frame(0);
      engine::Image shot;
      big->ReadPixels(shot);
      ASSERT_TRUE(shot.SavePng(std::string(dir) + "/hud_" + mode + "_" + suffix + ".png"));
      info->ShowPanel(1, hud->equipSkillItemGoList[0]);
      Frames(1);
      big->Clear({52, 78, 64, 255});
      engine.Frame(0);
      big->ReadPixels(shot);
      ASSERT_TRUE(shot.SavePng(std::string(dir) + "/skill_info_" + mode + "_" + suffix + ".png"));
      info->OnCloseButtonClick();
      // Clears slots and numbers before the next mode, so equipSkillItemGoList[0] is again skill
      // 1.
      hud->DoExitGamePanel();
      Frames(1);
    }
  }
}

}  // namespace
