// The talent, codex and achievement screens: what they show, what their buttons do through the
// rules, the guards against taps that would act twice or on the wrong entry, their controls
// and their looks on a new and on a well-advanced profile.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "battle/AnimationController.h"
#include "platform/app/GameScene.h"
#include "core/CommonDefine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/SpriteSystem.h"
#include "engine/sdl/SdlText.h"
#include "engine/store/PrefsStore.h"
#include "rules/AchievPanel.h"
#include "rules/GameCore.h"
#include "rules/PreAchievItem.h"
#include "rules/TalentPanel.h"
#include "rules/TuJianPanel.h"
#include "screens/lobby/LobbyNavigation.h"
#include "screens/lobby/PreTuJianItem.h"
#include "platform/SetPanel.h"
#include "screens/lobby/BattleEntry.h"
#include "screens/lobby/MainPanel.h"
#include "support/ProfileFixtures.h"
#include "GameScreensWorld.h"
#include "ScreensSceneWorld.h"

namespace {

using Listed = std::vector<std::pair<int, enAchievStatus>>;

// With no prompt shown this gives an empty string, so a check that some text was not prompted also
// holds when nothing was prompted at all.
std::string LastPrompt() { return Dialogs::ShownPrompts().empty() ? std::string() : Dialogs::ShownPrompts().back().text; }
// False also when no prompt was shown, so a check for a non-error prompt needs a check of its text
// beside it.
bool LastPromptIsError() { return !Dialogs::ShownPrompts().empty() && Dialogs::ShownPrompts().back().isError; }

// Swaps the attached store for one in memory whose predicate answers true for any key. Values
// already held by GameDatas stay as they are, so a test must do its own saving before this call
// and trigger the refused save after it.
void FailEveryWrite() {
  GameDatas::AttachStore(engine::MakeMemoryPrefsStore([](std::string_view) { return true; }));  // a full disk
}

// Builds one table row for the list tests. The condition counts from zero: 1 is shown to the
// player as chapter 2, and 199 as level 200.
AchievData Row(int id, enAchievType type, int condition, std::map<enAchievRewardType, int> rewards) {
  AchievData row;
  row.achievId = id;
  row.achievType = type;
  row.achievCondition(condition);
  // Rewards are kept as encrypted decimal text, not as numbers, so each amount is turned into a
  // string and encrypted with the game's key before it goes into the row.
  for (const auto& [kind, amount] : rewards)
    row.rewardList[kind] = quill::EnCrypt(std::to_string(amount), GameCryptKey());
  return row;
}

// Puts the lobby and the three screens on one canvas, built in the constructor so that each test
// starts with them present but sets its own profile before showing one. The pointers are plain
// observers, and the tests assert the ones they use before touching them.
class ProgressPanelsTest : public screenstest::GameScreensWorld {
 protected:
  ProgressPanelsTest() {
    lobby = MainPanel::Create(*ui, canvas);
    gm->mainPanel = lobby;
    talent = TalentPanel::Create(*ui, canvas);
    codex = TuJianPanel::Create(*ui, canvas);
    achiev = AchievPanel::Create(*ui, canvas);
  }
  // Changes the value in memory and saves it as well, so the store and the running profile agree
  // before a test acts.
  void SetGold(int gold) {
    GameDatas::roleEnCryptData.playerGold(gold);
    GameDatas::SavePlayerGold();
  }
  // Asks for the state in the hierarchy, not the object's own flag, so an active child of a hidden
  // parent counts as not shown. Null counts as not shown too.
  static bool Shown(engine::GameObject* o) { return o && o->activeInHierarchy(); }
  engine::GameObject& UpgradeButton() { return *talent->upgradeButtonGo; }

  MainPanel* lobby = nullptr;
  TalentPanel* talent = nullptr;
  TuJianPanel* codex = nullptr;
  AchievPanel* achiev = nullptr;
};

// [SECTION] Talent

TEST_F(ProgressPanelsTest, TheTalentShowsTheBonusTheSkillsReallyGet) {
  ASSERT_TRUE(talent);
  // The bonus is round(level x 0.01, 2): its percentage is the level itself at every level,
  // including those where the rounded double times 100 falls just below a whole number.
  for (int level = 0; level <= 300; ++level) {
    // Level 29 is such a case: 0.29 times 100 is 28.999999999999996 as a double, and cutting that
    // off instead of rounding it would print +28%.
    GameDatas::roleEnCryptData.playerTalentLevel(level);
    talent->RefreshTalentData();
    ASSERT_EQ(talent->talentBonusText->text, "+" + std::to_string(level) + "%") << "level " << level;
  }
  GameDatas::roleEnCryptData.playerTalentLevel(29);
  talent->ShowPanel();
  EXPECT_EQ(talent->talentLevelText->text, "Lv.<color=#FFED27>29</color>");
  EXPECT_EQ(talent->talentBonusText->text, "+29%");
  EXPECT_EQ(talent->upgradeCostGoldText->text, "2");
  EXPECT_EQ(talent->talentBonusTitleText->text, Localization_Text::SuoYouJiNengJiChuGongJiLiText());
  EXPECT_FALSE(Shown(&talent->animationController->gameObject())) << "the burst waits for an upgrade";
}

// Each upgrade here costs 2 gold, so 5 gold pays for two of them: 5 to 3 to 1, and level 7 to 9.
// The red dot follows what is left: 3 still buys an upgrade, 1 does not.
TEST_F(ProgressPanelsTest, QuickUpgradesEachShowTheTrueLevelAndStopAtTheLastAffordableOne) {
  ASSERT_TRUE(talent);
  GameDatas::roleEnCryptData.playerTalentLevel(7);
  SetGold(5);
  talent->ShowPanel();
  Frames(1);
  EXPECT_TRUE(talent->xiaoHongDianGo->activeSelf());

  const struct {
    int level, gold;
    bool dot;
  } after[] = {{8, 3, true}, {9, 1, false}};
  for (const auto& a : after) {
    Click(UpgradeButton());  // taps a frame apart, well inside the burst
    EXPECT_EQ(GameDatas::roleEnCryptData.playerTalentLevel(), a.level);
    EXPECT_EQ(talent->talentLevelText->text, "Lv.<color=#FFED27>" + std::to_string(a.level) + "</color>")
        << "the number is refreshed at once, not when the burst ends";
    EXPECT_EQ(talent->talentBonusText->text, "+" + std::to_string(a.level) + "%");
    EXPECT_EQ(talent->playerGoldText->text, std::to_string(a.gold));
    EXPECT_EQ(talent->xiaoHongDianGo->activeSelf(), a.dot);
    EXPECT_TRUE(Shown(&talent->animationController->gameObject()));
  }
  // One sound for each paid upgrade. The same count is checked again after the refused tap, which
  // must stay silent.
  EXPECT_EQ(Played("Sounds/UpgradeTalent"), 2);

  // One gold left: refused with the rule's message, nothing paid, no burst restarted.
  Seconds(1);
  EXPECT_FALSE(Shown(&talent->animationController->gameObject())) << "the burst plays once and hides";
  // Called directly instead of through a click, because the returned bool is part of what is
  // checked.
  EXPECT_FALSE(talent->OnUpgradeButtonClick());
  EXPECT_EQ(LastPrompt(), Localization_Text::JinBiBuZuText());
  EXPECT_TRUE(LastPromptIsError());
  EXPECT_EQ(GameDatas::roleEnCryptData.playerTalentLevel(), 9);
  EXPECT_EQ(GameDatas::roleEnCryptData.playerGold(), 1);
  EXPECT_FALSE(Shown(&talent->animationController->gameObject()));
  EXPECT_EQ(Played("Sounds/UpgradeTalent"), 2);

  // An upgrade the store does not keep is not shown as one.
  SetGold(4);
  // The order matters: the 4 gold is set and saved while the store still works. It covers the
  // price of 2, so the refusal that follows comes from the failed write and not from a lack of
  // gold.
  FailEveryWrite();
  EXPECT_FALSE(talent->OnUpgradeButtonClick());
  EXPECT_EQ(talent->talentLevelText->text, "Lv.<color=#FFED27>9</color>");
  EXPECT_FALSE(Shown(&talent->animationController->gameObject()));
}

TEST_F(ProgressPanelsTest, TheTalentMarkTurnsAndBreathesOnceHoweverOftenTheScreenShows) {
  ASSERT_TRUE(talent);
  talent->ShowPanel();
  talent->ShowPanel();  // shown again while showing: the decorations restart, they do not double
  Seconds(2);
  // The mark turns 5 degrees a second, so two seconds give 10. Two turns running at once after the
  // second ShowPanel would give about 20.
  EXPECT_NEAR(talent->flgImage->gameObject().local().rotation, 10.0f, 0.5f);
  // The fade goes from 1 to 0.3 in 2.33 s, which is 0.3 a second, so after 2 s it stands at 1 -
  // 0.6 = 0.4.
  EXPECT_NEAR(talent->flgImage->color.a / 255.0f, 0.4f, 0.03f);
  // Down to 0.3 after 2.33 s, back up to 1 after 4.67 s, held there half a second.
  Seconds(2.75);
  // The clock is now at 4.75 s, just past the return to full opacity at 4.67 s. The hold lasts
  // until about 5.17 s, so the next check at 5.05 s still falls inside it.
  EXPECT_NEAR(talent->flgImage->color.a / 255.0f, 1.0f, 0.02f);
  Seconds(0.3);
  EXPECT_NEAR(talent->flgImage->color.a / 255.0f, 1.0f, 0.02f) << "held at full opacity";
  Seconds(0.5);
  // At 5.55 s the new fade has run for about 0.38 s, which puts the opacity near 0.89.
  EXPECT_LT(talent->flgImage->color.a / 255.0f, 0.95f) << "fading again";
}

// [SECTION] Codex

TEST_F(ProgressPanelsTest, TheCodexListsEverySkillInTableOrderAndActivatesACompleteEntry) {
  ASSERT_TRUE(codex);
  // Entry 6 complete, entry 2 with parts 0, 2 and 3.
  GameDatas::playerTuJian.shouJiTuJianBuWeiIdList = {24, 25, 26, 27, 8, 10, 11};
  // A part id is entry times 4 plus part: 24 to 27 are the four parts of entry 6, while 8, 10 and
  // 11 belong to entry 2, whose part 9 is not collected. Entry 6 alone is enough to light the dot.
  EXPECT_TRUE(GameCore::HasTuJianToJiHuo()) << "the lobby's codex dot";
  codex->ShowPanel();
  Frames(1);

  std::vector<int> ids, expected;
  for (PreTuJianItem* item : codex->tuJianItemList) ids.push_back(item->tuJianId);
  // The expected order is read from the skill table itself, so adding a skill to the table does
  // not break this test.
  for (const auto& [id, skill] : GameDatas::gameSkillDatas) expected.push_back(id);
  EXPECT_EQ(ids, expected);
  // Three entries to a row, rounded up in whole numbers: 7 skills give (7 + 2) / 3 = 3 rows, 6
  // skills give 2.
  const int rows = (static_cast<int>(expected.size()) + 2) / 3;
  // Gaps lie between rows only, hence one fewer than the rows, while the padding is added once
  // above and once below.
  EXPECT_FLOAT_EQ(codex->grid->rectTransform().sizeDelta.y,
                  rows * codex->grid->cellSize.y + (rows - 1) * codex->grid->spacing.y + codex->grid->padding.top +
                      codex->grid->padding.bottom);
  // The text can be wider than its box, in which case the box sets the visible width; the smaller
  // of the two is what the mark must stand beside.
  const float words = std::min(codex->tuJianShuoMingText->PreferredWidth(),
                               codex->tuJianShuoMingText->rectTransform().size().x);
  // The words are centred, so their left edge is half their width left of the middle, and the mark
  // sits 15 further out: 200 wide gives -115.
  EXPECT_FLOAT_EQ(codex->tiShiFlg->anchoredPosition.x, -words / 2 - 15);

  // Entries are fetched by position, which equals the skill id here because the list follows the
  // table's order.
  PreTuJianItem& partial = *codex->tuJianItemList.at(2);
  EXPECT_EQ(partial.tuJianText->text, Localization_Text::TuJianShouJiJinDuText() +
                                          std::string(CommonDefine::noBreakSpace) + "3/4");
  PreTuJianItem& complete = *codex->tuJianItemList.at(6);
  // Asserted before the click, since the later check that the dot is off would mean nothing had it
  // never been on.
  ASSERT_TRUE(complete.xiaoHongDianGo->activeSelf());
  Click(complete.gameObject());
  EXPECT_EQ(GameDatas::playerTuJian.jiHuoTuJianIdList, std::vector<int>{6});
  EXPECT_FALSE(complete.xiaoHongDianGo->activeSelf());
  EXPECT_TRUE(complete.skillNamePlateGo->activeSelf());
  // Entry 2 is still at three parts of four, and a partial entry does not count as something to
  // activate.
  EXPECT_FALSE(GameCore::HasTuJianToJiHuo()) << "nothing left to activate: the lobby's dot goes";

  // Back to the lobby; hidden, the screen keeps no entries.
  Key(engine::Key::Escape);
  EXPECT_FALSE(codex->IsShowing());
  EXPECT_TRUE(lobby->IsShowing());
  // The references to the two entries taken above must not be used after this point, as the list
  // they came from has been emptied.
  EXPECT_TRUE(codex->tuJianItemList.empty());
}

TEST_F(ProgressPanelsTest, TheLobbyCodexDotCountsOnlyCompleteEntriesOfTheSkillTable) {
  // The last case needs all four parts of an entry that no skill has. With ids running from 0, the
  // first such entry is the table's size: 10 skills would give parts 40 to 43.
  const int skills = static_cast<int>(GameDatas::gameSkillDatas.size());
  // Entry 3 owns parts 12 to 15. The complete case lists them out of order, because collecting
  // order must not matter, and the case with two entries shows that activating one does not hide
  // the other.
  const struct {
    const char* name;
    std::vector<int> collected, activated;
    bool dot;
  } cases[] = {
      {"nothing", {}, {}, false},
      {"three parts", {12, 13, 15}, {}, false},
      {"complete", {15, 12, 14, 13}, {}, true},
      {"complete and activated", {12, 13, 14, 15}, {3}, false},
      {"one of two activated", {12, 13, 14, 15, 0, 1, 2, 3}, {3}, true},
      {"parts of an entry past the table",
       {skills * 4, skills * 4 + 1, skills * 4 + 2, skills * 4 + 3}, {}, false},
  };
  for (const auto& c : cases) {
    // Both lists are replaced for each case, so nothing collected or activated in one case carries
    // over to the next.
    GameDatas::playerTuJian.shouJiTuJianBuWeiIdList = c.collected;
    GameDatas::playerTuJian.jiHuoTuJianIdList = c.activated;
    EXPECT_EQ(GameCore::HasTuJianToJiHuo(), c.dot) << c.name;
  }
}

// [SECTION] Achievements

class AchievListTest : public ProgressPanelsTest {
 protected:
  // Replaces the achievement table with nine small rows, so the expected lists depend on these
  // numbers alone. The screens already exist by now, but they build their entries in ShowPanel and
  // so show these rows.
  AchievListTest() {
    using T = enAchievType;
    using R = enAchievRewardType;
    GameDatas::achievDatas = {
        {1, Row(1, T::Match, 0, {{R::Gold, 10}})},
        {2, Row(2, T::PassChapter, 0, {{R::Soul, 300}})},
        {3, Row(3, T::PassChapter, 1, {{R::Gem, 3}})},
        {4, Row(4, T::PassChapter, 2, {{R::Gold, 50}})},
        {5, Row(5, T::PassLevel, 199, {{R::InitFreeRefreshCount, 1}})},
        {6, Row(6, T::PassLevel, 250, {{R::Gold, 60}})},
        {7, Row(7, T::PassLevel, 150, {{R::Gold, 40}, {R::Soul, 500}})},
        {8, Row(8, T::PassLevel, 99, {{R::Gold, 30}})},
        {9, Row(9, T::PassLevel, 120, {{R::Gold, 20}})},
    };
    // Openness goes by chapter, not by the level passed: row 5 asks for 199, beyond 150, and is
    // still listed, whereas row 6 with 250 is left out.
    GameDatas::roleEnCryptData.passGameLevel(150);  // chapter 1 open
    // Rows 1 and 5 get no stored state on purpose: an achievement without one is listed as not
    // reached.
    GameDatas::playerAchievStatus = {{2, enAchievStatus::Finish},
                                     {3, enAchievStatus::Reached},
                                     {7, enAchievStatus::Reached},
                                     {8, enAchievStatus::Finish},
                                     {9, enAchievStatus::Reached}};
    GameDatas::SaveAchievStatus();
  }
  std::vector<int> ShownIds() const {
    std::vector<int> ids;
    for (PreAchievItem* item : achiev->achievItemList) ids.push_back(item->achievData.achievId);
    return ids;
  }
  // Two taps that reach the same point of the screen in one frame.
  void DoubleTap(engine::GameObject& o) {
    const engine::RectF r = o.GetComponent<engine::ui::RectTransform>()->screenRect();
    // The point is worked out once, before any input. After the first tap the list may move up,
    // and the second tap must still land on the same spot rather than follow the entry.
    const engine::Vec2 p{r.x + r.w / 2, r.y + r.h / 2};
    // Both taps are queued within one frame's input, which Click, sending one tap at a time, would
    // not do.
    FrameWith([&](engine::Input& in) {
      for (int i = 0; i < 2; ++i) {
        in.OnPointer({engine::PointerEvent::Type::Down, 0, p});
        in.OnPointer({engine::PointerEvent::Type::Up, 0, p});
      }
    });
  }
};

TEST_F(AchievListTest, ListsTheUnclaimedAchievementsOfOpenChaptersClaimableFirst) {
  // Chapter 2 and level 250 are not open; 2 and 8 are claimed. Reached first, then Match,
  // PassChapter, PassLevel, then id.
  EXPECT_EQ(AchievPanel::ListedAchievs(), (Listed{{3, enAchievStatus::Reached},
                                                  {7, enAchievStatus::Reached},
                                                  {9, enAchievStatus::Reached},
                                                  {1, enAchievStatus::NotReached},
                                                  {5, enAchievStatus::NotReached}}));
  EXPECT_TRUE(GameCore::HasAchievToClaim()) << "the lobby's achievement dot";
  ASSERT_TRUE(achiev);
  achiev->ShowPanel();
  EXPECT_EQ(ShownIds(), (std::vector<int>{3, 7, 9, 1, 5}));
  EXPECT_EQ(achiev->playerGoldText->text, "0");
}

TEST_F(AchievListTest, AnEntryShowsItsConditionItsRewardsAndItsState) {
  ASSERT_TRUE(achiev);
  achiev->ShowPanel();
  // An unknown id is recorded as a failure and the first entry stands in, so the reference stays
  // valid and the remaining checks still run. This relies on the list not being empty.
  const auto entry = [&](int id) -> PreAchievItem& {
    for (PreAchievItem* item : achiev->achievItemList)
      if (item->achievData.achievId == id) return *item;
    ADD_FAILURE() << "no entry " << id;
    return *achiev->achievItemList.front();
  };
  // Builds the expected text from the localized template: *1 takes the gem level and *2 the number
  // of gems. A template without one of the marks would make replace throw, and the test would
  // fail.
  const std::string gems = [] {
    std::string t = Localization_Text::RewardGemText();
    t.replace(t.find("*1"), 2, "3");
    t.replace(t.find("*2"), 2, "2");
    return t;
  }();
  const struct {
    int id;
    std::string condition;
    std::array<bool, 4> rows;  // gold, souls, free refreshes, gems
    enAchievStatus state;
    std::string bk;
  } cases[] = {
      {1, Localization_Text::OneMatchText(), {true, false, false, false}, enAchievStatus::NotReached,
       "ProgressImages/achiev_bk_1"},
      {3, "Pass the chapter 2", {false, false, false, true}, enAchievStatus::Reached, "ProgressImages/achiev_bk_0"},
      {5, "Pass the level 200", {false, false, true, false}, enAchievStatus::NotReached,
       "ProgressImages/achiev_bk_1"},
      {7, "Pass the level 151", {true, true, false, false}, enAchievStatus::Reached, "ProgressImages/achiev_bk_0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    PreAchievItem& e = entry(c.id);
    EXPECT_EQ(e.conditionText->text, c.condition);
    // The rows that must be off are checked along with those that must be on, so a reward row
    // wrongly left showing is caught.
    for (std::size_t r = 0; r < 4; ++r) EXPECT_EQ(e.rewardRowList[r]->activeSelf(), c.rows[r]) << "row " << r;
    EXPECT_EQ(e.ReachedGo->activeSelf(), c.state == enAchievStatus::Reached);
    EXPECT_EQ(e.NotReachedGo->activeSelf(), c.state == enAchievStatus::NotReached);
    EXPECT_FALSE(e.FinishGo->activeSelf());
    EXPECT_EQ(e.bkImage->texture, c.bk);
  }
  EXPECT_EQ(entry(3).gemImage->texture, "GemImages/3");
  EXPECT_EQ(entry(3).rewardGemText->text, gems) << "two gems of level 3";
  EXPECT_EQ(entry(5).freeRefreshCountText->text, Localization_Text::FreeRefreshCountText() + "1");
  EXPECT_EQ(entry(7).rewardGoldText->text, "40");
  EXPECT_EQ(entry(7).rewardSoulText->text, "500");
  // A claimed row, shown by itself, shows the claimed mark on its own background.
  PreAchievItem& reused = entry(7);
  // Claimed rows are filtered out of the list, so this state is set by hand. Using an entry that
  // already showed row 7 as reached also proves that the old mark is switched off.
  reused.SetData(GameDatas::achievDatas.at(8), enAchievStatus::Finish);
  EXPECT_TRUE(reused.FinishGo->activeSelf());
  EXPECT_FALSE(reused.ReachedGo->activeSelf());
  EXPECT_FALSE(reused.NotReachedGo->activeSelf());
  EXPECT_EQ(reused.bkImage->texture, "ProgressImages/achiev_bk_2");
}

TEST_F(AchievListTest, ClaimingPaysOnceAndTheNextEntryMovingUpIsNotClaimedByTheSameFrame) {
  ASSERT_TRUE(achiev);
  achiev->ShowPanel();
  Frames(1);
  ASSERT_EQ(ShownIds(), (std::vector<int>{3, 7, 9, 1, 5}));

  DoubleTap(achiev->achievItemList.front()->gameObject());
  EXPECT_EQ(GameDatas::playerAchievStatus.at(3), enAchievStatus::Finish);
  // Compares the whole map, so a second payment or a gem of another level would fail here. The
  // row's gem reward of 3 names the level, and the claim gives two of them.
  EXPECT_EQ(GameDatas::playerGems, (std::map<int, int>{{3, 2}}));
  EXPECT_EQ(GameDatas::playerAchievStatus.at(7), enAchievStatus::Reached)
      << "the entry that moved up under the finger in the same frame stays unclaimed";
  EXPECT_EQ(ShownIds(), (std::vector<int>{7, 9, 1, 5}));
  EXPECT_EQ(LastPrompt(), Localization_Text::JiangLiLingQuChengGongText());
  EXPECT_FALSE(LastPromptIsError());
  // Counts the prompts, because the last prompt would read the same if success had been announced
  // twice.
  EXPECT_EQ(std::count_if(Dialogs::ShownPrompts().begin(), Dialogs::ShownPrompts().end(),
                          [](const auto& p) { return p.text == Localization_Text::JiangLiLingQuChengGongText(); }),
            1);

  // A later tap claims the next one, and the gold on top follows.
  Click(achiev->achievItemList.front()->gameObject());
  // The front entry was fetched again for this click, as achievement 7 took the first place once 3
  // was claimed.
  EXPECT_EQ(GameDatas::playerAchievStatus.at(7), enAchievStatus::Finish);
  EXPECT_EQ(GameDatas::roleEnCryptData.playerGold(), 40);
  EXPECT_EQ(achiev->playerGoldText->text, "40");
  EXPECT_EQ(ShownIds(), (std::vector<int>{9, 1, 5}));
}

TEST_F(AchievListTest, AnEntryIsJudgedByTheStoredStateNotItsOwnCopy) {
  ASSERT_TRUE(achiev);
  achiev->ShowPanel();
  PreAchievItem& first = *achiev->achievItemList.front();  // achievement 3, shown as reached
  ASSERT_EQ(first.achievStatus, enAchievStatus::Reached);

  // Claimed elsewhere since the list was built: refused, nothing paid twice.
  GameDatas::playerAchievStatus[3] = enAchievStatus::Finish;
  // The entry's own copy still says reached, so a claim that trusted it would pay out a second
  // time. DoFinishAchiev has to look up the state in GameDatas.
  EXPECT_FALSE(achiev->DoFinishAchiev(first));
  EXPECT_EQ(LastPrompt(), Localization_Text::JiangLiYiJingLingQuGuoText());
  EXPECT_TRUE(LastPromptIsError());
  EXPECT_TRUE(GameDatas::playerGems.empty());

  // Not reached: refused with its own reason.
  PreAchievItem& match = *achiev->achievItemList.at(3);
  ASSERT_EQ(match.achievData.achievId, 1);
  EXPECT_FALSE(achiev->DoFinishAchiev(match));
  EXPECT_EQ(LastPrompt(), Localization_Text::WeiDaChengLingQuTiaoJianText());
  EXPECT_TRUE(LastPromptIsError());
  EXPECT_EQ(GameDatas::roleEnCryptData.playerGold(), 0);
}

TEST_F(AchievListTest, AClaimTheStoreRefusesShowsNoSuccessAndStaysClaimable) {
  ASSERT_TRUE(achiev);
  achiev->ShowPanel();
  Frames(1);
  // The store fails only after the list is up, so the one thing it can refuse here is the claim
  // itself.
  FailEveryWrite();
  Click(achiev->achievItemList.front()->gameObject());
  // The state and the gems in memory must both be as before the tap; otherwise the screen would
  // show a claim that is gone at the next load.
  EXPECT_EQ(GameDatas::playerAchievStatus.at(3), enAchievStatus::Reached);
  EXPECT_TRUE(GameDatas::playerGems.empty());
  EXPECT_EQ(ShownIds(), (std::vector<int>{3, 7, 9, 1, 5}));
  // Only the success text is ruled out, so the test does not depend on how the failure is worded.
  EXPECT_NE(LastPrompt(), Localization_Text::JiangLiLingQuChengGongText());
}

TEST_F(AchievListTest, WithEverythingClaimedTheListIsEmptyAndTakesNoRoom) {
  ASSERT_TRUE(achiev);
  // The right side is built in full, with its own copy of row 3, before the assignment replaces
  // the table it reads from.
  GameDatas::achievDatas = {{3, GameDatas::achievDatas.at(3)}};
  achiev->ShowPanel();
  Key(engine::Key::Down);  // keys in use
  Key(engine::Key::Enter);  // claims the only entry
  EXPECT_EQ(GameDatas::playerAchievStatus.at(3), enAchievStatus::Finish);
  EXPECT_TRUE(achiev->achievItemList.empty());
  // Zero rows need care: rows times cell plus (rows - 1) gaps would come to minus one gap, not
  // zero.
  EXPECT_EQ(achiev->grid->rectTransform().sizeDelta.y, 0);
  EXPECT_FALSE(GameCore::HasAchievToClaim()) << "the states left of rows the table no longer has call for nothing";
  // The claimed entry held the focus and has gone, so without a fallback the Enter that follows
  // would have nothing to press.
  EXPECT_EQ(ui->focused(), achiev->closeButtonGo->handle()) << "the focus falls back on Close";
  Key(engine::Key::Enter);
  EXPECT_FALSE(achiev->IsShowing());
  EXPECT_TRUE(lobby->IsShowing());
}

// [SECTION] Controls and the lobby's openers

TEST_F(ProgressPanelsTest, TheLobbyOpensEachScreenAndBackReturnsToIt) {
  ASSERT_TRUE(talent && codex && achiev);
  const struct {
    const char* name;
    // A reference to the opener itself, not a copy, so the call goes through whatever the screen
    // has registered there.
    std::function<void()>& open;
    std::function<bool()> showing;
  } screens[] = {
      {"talent", LobbyNavigation::openTalent, [&] { return talent->IsShowing(); }},
      {"codex", LobbyNavigation::openCodex, [&] { return codex->IsShowing(); }},
      {"achievements", LobbyNavigation::openAchievements, [&] { return achiev->IsShowing(); }},
  };
  for (const auto& s : screens) {
    SCOPED_TRACE(s.name);
    ASSERT_TRUE(s.open);
    // The lobby is hidden first, so finding it shown after Escape proves that closing the screen
    // brought it back.
    lobby->HidePanel();
    s.open();
    Frames(1);
    EXPECT_TRUE(s.showing());
    Key(engine::Key::Escape);
    EXPECT_FALSE(s.showing());
    EXPECT_TRUE(lobby->IsShowing());
  }
  EXPECT_GE(Played("Sounds/ButtonSound"), 3);
  // An opener left set after this would lead the lobby to a screen that no longer exists, so each
  // one must be empty once its screen is destroyed.
  engine.scene().Destroy(talent->owner());
  engine.scene().Destroy(codex->owner());
  engine.scene().Destroy(achiev->owner());
  Frames(1);
  EXPECT_FALSE(LobbyNavigation::openTalent);
  EXPECT_FALSE(LobbyNavigation::openCodex);
  EXPECT_FALSE(LobbyNavigation::openAchievements);
}

TEST_F(ProgressPanelsTest, KeysStartOnTheScreensFirstControlAndTheFocusedEntryScrollsIntoView) {
  ASSERT_TRUE(talent && codex && achiev);
  // The advanced profile provides claimable achievements and enough gold for the upgrade below. It
  // is set before any screen is shown, since showing is what reads it.
  testenv::MakeAdvancedProfile();

  talent->ShowPanel();
  Key(engine::Key::Down);  // the first key shows the focus where it starts
  EXPECT_EQ(ui->focused(), talent->upgradeButtonGo->handle());
  const int level = GameDatas::roleEnCryptData.playerTalentLevel();
  Key(engine::Key::Enter);
  EXPECT_EQ(GameDatas::roleEnCryptData.playerTalentLevel(), level + 1);
  talent->HidePanel();

  // Must come after the talent part: the keys pressed there put the interface into key use, which
  // is why the first entry is expected to have the focus before any key is pressed here.
  for (const bool isCodex : {true, false}) {
    SCOPED_TRACE(isCodex ? "codex" : "achievements");
    if (isCodex)
      codex->ShowPanel();
    else
      achiev->ShowPanel();
    Frames(1);
    const engine::Handle first = isCodex ? codex->tuJianItemList.front()->owner() : achiev->achievItemList.front()->owner();
    EXPECT_EQ(ui->focused(), first) << "keys in use: the focus shows on the first entry at once";
    for (int i = 0; i < 12; ++i) Key(engine::Key::Down);
    engine::GameObject* focused = engine.scene().Get(ui->focused());
    ASSERT_TRUE(focused);
    // Guards the checks below: had the focus stayed on the first entry, that entry would be in
    // view without any scrolling.
    EXPECT_NE(ui->focused(), first);
    engine::ui::RectTransform* grid = isCodex ? &codex->grid->rectTransform() : &achiev->grid->rectTransform();
    // The grid itself is as tall as its content; its parent is the window through which it is
    // seen, so the entry is measured against that. One unit of slack on each side absorbs
    // rounding.
    const engine::RectF view = grid->parentRect()->screenRect();
    const engine::RectF at = engine::ui::RectOf(*focused)->screenRect();
    EXPECT_GE(at.y, view.y - 1);
    EXPECT_LE(at.y + at.h, view.y + view.h + 1) << "the focused entry is scrolled into view";
    Key(engine::Key::Escape);
  }
}

TEST_F(ProgressPanelsTest, TheAchievementListScrollsByWheelAndDragWithoutClaimingWhatTheDragStartsOn) {
  ASSERT_TRUE(achiev);
  testenv::MakeAdvancedProfile();
  achiev->ShowPanel();
  Frames(1);
  auto* scroll = achiev->grid->rectTransform().parentRect()->scrollView();
  ASSERT_TRUE(scroll);
  // The id is kept now, so the final check concerns the entry the drag started on, whatever stands
  // first by then.
  const int firstId = achiev->achievItemList.front()->achievData.achievId;
  // The entry must be claimable, or finding it unclaimed after the drag would prove nothing.
  ASSERT_EQ(GameDatas::playerAchievStatus.at(firstId), enAchievStatus::Reached);
  const engine::RectF r = engine::ui::RectOf(achiev->achievItemList.front()->gameObject())->screenRect();
  const engine::Vec2 p{r.x + r.w / 2, r.y + r.h / 2};

  FrameWith([&](engine::Input& in) {
    in.OnPointer({engine::PointerEvent::Type::Move, 0, p});  // the mouse over the list
    engine::PointerEvent wheel{engine::PointerEvent::Type::Wheel, 0, p};
    wheel.wheel = -3;  // three lines down
    in.OnPointer(wheel);
  });
  Frames(1);
  const float afterWheel = scroll->scrollOffset().y;
  EXPECT_GT(afterWheel, 0) << "the wheel scrolls the list";

  FrameWith([&](engine::Input& in) { in.OnPointer({engine::PointerEvent::Type::Down, 0, p}); });
  // Ten steps of 12, one per frame, add up to the 120 at which the pointer is released, so the
  // release itself adds no movement.
  for (int i = 1; i <= 10; ++i)
    FrameWith([&](engine::Input& in) { in.OnPointer({engine::PointerEvent::Type::Move, 0, {p.x, p.y - 12.0f * i}}); });
  FrameWith([&](engine::Input& in) { in.OnPointer({engine::PointerEvent::Type::Up, 0, {p.x, p.y - 120}}); });
  Frames(1);
  EXPECT_GT(scroll->scrollOffset().y, afterWheel) << "dragging up scrolls further down";
  EXPECT_EQ(GameDatas::playerAchievStatus.at(firstId), enAchievStatus::Reached) << "a drag is not a claim";
}

// [SECTION] In the game's own scene

using ProgressGameSceneTest = screenstest::ScreensSceneWorld;

TEST_F(ProgressGameSceneTest, TheLobbysOpenersShowEachScreenOverTheLobbyAndGoWithTheScene) {
  ASSERT_TRUE(scene) << scene.error;
  GameManager& gm = *scene.gameManager;
  ASSERT_TRUE(gm.talentPanel && gm.tuJianPanel && gm.achievPanel);
  // The lobby stays shown beneath the screens here, so the test also covers which of them is drawn
  // on top and gets the pointer.
  gm.mainPanel->ShowPanel();
  Frames(1);
  const struct {
    const char* name;
    std::function<void()>& open;
    engine::GameObject& screen;
  } screens[] = {
      {"talent", LobbyNavigation::openTalent, gm.talentPanel->gameObject()},
      {"codex", LobbyNavigation::openCodex, gm.tuJianPanel->gameObject()},
      {"achievements", LobbyNavigation::openAchievements, gm.achievPanel->gameObject()},
  };
  for (const auto& s : screens) {
    SCOPED_TRACE(s.name);
    ASSERT_TRUE(s.open);
    s.open();
    Frames(1);
    ASSERT_TRUE(s.screen.activeSelf());
    // Over the lobby: its close button takes the pointer.
    engine::GameObject& close = *engine::ui::Find(s.screen, "Top/CloseButton");
    const engine::RectF r = close.GetComponent<engine::ui::RectTransform>()->screenRect();
    // Casts at the middle of the button: if the lobby or anything else lay over it, another handle
    // would come back.
    EXPECT_EQ(ui->Raycast({r.x + r.w / 2, r.y + r.h / 2}), close.handle());
    Click(close);
    EXPECT_FALSE(s.screen.activeSelf());
    EXPECT_TRUE(gm.mainPanel->IsShowing());
  }
  // The panels and the screen references taken above are dead after this line; only the openers,
  // which outlive the scene, may still be read.
  engine.scene().DestroyAll();
  Frames(1);
  EXPECT_FALSE(LobbyNavigation::openTalent);
  EXPECT_FALSE(LobbyNavigation::openCodex);
  EXPECT_FALSE(LobbyNavigation::openAchievements);
}

// [SECTION] Looks

TEST_F(ProgressPanelsTest, LookAsStoredNewAndAdvancedInEnglishAndSimplifiedChinese) {
  if (engine::sdl::FindFontFile().empty()) GTEST_SKIP() << "no CJK font installed (fonts-wqy-microhei)";
  ASSERT_TRUE(talent && codex && achiev);
  // The new profile has to come first, because MakeAdvancedProfile changes the shared data and
  // nothing here turns it back.
  for (const bool advanced : {false, true}) {
    if (advanced) testenv::MakeAdvancedProfile();
    for (const auto& [language, suffix] : {std::pair{screenstest::kLanguageEnglish, "en"},
                                           std::pair{screenstest::kLanguageSimplifiedChinese, "zh_hans"}}) {
      // The tables are reloaded before a screen is shown, so the texts it picks up are already in
      // the language being drawn.
      ReloadTablesInLanguage(language);
      // Gives picture names such as talent_new_en and achiev_advanced_zh_hans.
      const std::string tail = std::string(advanced ? "_advanced_" : "_new_") + suffix;
      SCOPED_TRACE(tail);
      talent->ShowPanel();
      ExpectDrawnAsStored("talent" + tail);
      talent->HidePanel();
      codex->ShowPanel();
      Frames(1);
      ExpectDrawnAsStored("tujian" + tail);
      codex->HidePanel();
      achiev->ShowPanel();
      Frames(1);
      ExpectDrawnAsStored("achiev" + tail);
      achiev->HidePanel();
      Frames(1);
    }
  }
  // Mid-burst, the new level already shown.
  ReloadTablesInLanguage(screenstest::kLanguageEnglish);
  talent->ShowPanel();
  // Runs on the advanced profile left by the loop, which has the gold for it. Without the assert a
  // refused upgrade would show up only as a picture that differs.
  ASSERT_TRUE(talent->OnUpgradeButtonClick());
  // A fixed number of frames stops the burst at the same point in each run, which a comparison
  // with a stored picture needs.
  Frames(12);
  ExpectDrawnAsStored("talent_upgrading_en");
}

}  // namespace
