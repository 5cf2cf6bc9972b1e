// The pet screen and its hunt start screen: the adoption view and its dot, the numbers and
// bonus lines the pet view shows, feeding, star up with its conditions, the daily gift and its
// video, the hunt from the typed amount to the claim, renaming, keys and the stored pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "battle/AnimationController.h"
#include "core/GameDatas.h"
#include "core/ProfileRecords.h"
#include "engine/store/PrefsStore.h"
#include "engine/ui/UI.h"
#include "rules/GameCore.h"
#include "rules/PatPanel.h"
#include "rules/StartTanBaoPanel.h"
#include "screens/lobby/LobbyNavigation.h"
#include "screens/lobby/SelectPanel.h"
#include "screens/lobby/MainPanel.h"
#include "support/ProfileFixtures.h"
#include "GameScreensWorld.h"

namespace {

using engine::ui::Find;
using engine::ui::UIText;

// Replaces just the first match and returns the text unchanged when there is none. A template with
// two placeholders therefore needs one call for each, as with "*1" and then "*2" in the star-up
// test.
[[maybe_unused]] std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  if (const auto at = text.find(from); at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// The contrast of two "RRGGBB" colours, as the accessibility guidelines define it.
double ContrastRatio(const std::string& a, const std::string& b) {
  // Takes exactly six hex digits without the leading "#". Each pair becomes a channel from 0 to 1,
  // so "FC" is 252 / 255, about 0.988.
  const auto luminance = [](const std::string& hex) {
    double l = 0;
    const double weights[] = {0.2126, 0.7152, 0.0722};
    for (int i = 0; i < 3; ++i) {
      const double c = std::stoi(hex.substr(i * 2, 2), nullptr, 16) / 255.0;
      // The channel is made linear before it is weighted, with the straight segment near black and
      // the power curve above it. The weights add up to 1, so white gives 1 and black gives 0.
      l += weights[i] * (c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
    }
    return l;
  };
  const double la = luminance(a), lb = luminance(b);
  // The lighter colour goes on top, so the order of the arguments does not matter. The result runs
  // from 1 for equal luminance to 1.05 / 0.05 = 21 for white on black.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Splits at "\r\n" and always adds the rest after the last break. Two breaks give three lines, a
// trailing break gives an empty last line, and an empty text gives one empty line, so a stray
// break changes the line count a test checks.
[[maybe_unused]] std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", start)) {
    lines.push_back(text.substr(start, at - start));
    start = at + 2;
  }
  lines.push_back(text.substr(start));
  return lines;
}

// Gives each test a fresh pair of screens, the pet screen and its hunt start, wired to each other
// and to the game manager. The tests call the button handlers directly or send keys, then read the
// labels, the recorded dialogs and the saved profile.
class PatPanelTest : public screenstest::GameScreensWorld {
 protected:
  PatPanelTest() {
    // Runs before any screen is created, so it cannot wipe what a screen registers.
    // TheLobbyOpensItAndTheRulesRedrawItWhileItExists needs openPet to be set once this
    // constructor is done.
    LobbyNavigation::Reset();
    gm->mainPanel = MainPanel::Create(*ui, canvas);
    panel = PatPanel::Create(*ui, canvas);
    hunt = StartTanBaoPanel::Create(*ui, canvas);
    gm->patPanel = panel;
    gm->startTanBaoPanel = hunt;
    // The hunt screen reports a started hunt only through this callback. Without it the pet screen
    // would not be refreshed at that moment to show the countdown and the cans left.
    if (panel && hunt) hunt->onTanBaoStarted = [this] { panel->RefreshPanel(); };
    // No video plays in these tests. The request's three endings are kept in the video member, and
    // a test picks the outcome by calling one of them, whenever it likes, even after the screen is
    // gone.
    InterfaceManager::SetVideoShower(
        [this](std::function<void()> rewarded, std::function<void()> notWatched, std::function<void()> noVideo) {
          video = {std::move(rewarded), std::move(notWatched), std::move(noVideo)};
        });
  }
  ~PatPanelTest() override { LobbyNavigation::Reset(); }

  // A saved pet with these numbers; the day's food already given.
  static RolePatData& GivePet(int star, int level, int cans, int food = 10, int tiLi = 10) {
    RolePatData pet;
    pet.patName = "Biscuit";
    pet.patStar(star);
    pet.patLevel(level);
    pet.guanTouShuLiang(cans);
    pet.food(food);
    pet.patTiLi(tiLi);
    // One bonus per star, with the ids counting from 1: three stars give 1, 2 and 3. The bonus
    // test looks up the skill names by these same ids.
    for (int i = 0; i < star; ++i) pet.extBonusSkillIdList.push_back(i + 1);
    // Stamped with the test clock's present time, so the day counts as already refilled. With an
    // older date the screen's refresh would raise the food to ten and spoil the amount the test
    // asked for.
    pet.lastRecoveryFoodDateTime = GameDatas::GetDateTimeNow();
    GameDatas::rolePatData = pet;
    // Saved as well as set in memory, because some tests read the pet back from the store. The
    // returned reference is to the live pet, so changes made through it are not saved by
    // themselves.
    EXPECT_TRUE(GameDatas::SaveRolePatData());
    return *GameDatas::rolePatData;
  }
  // Swaps in a new memory store whose callback answers true for each key, after which the tests
  // count on saves failing. Call it once the set-up is done: GivePet expects its own save to
  // succeed.
  static void RefuseSaves() {
    GameDatas::AttachStore(engine::MakeMemoryPrefsStore([](std::string_view) { return true; }));
  }
  static void ClearDialogs() {
    Dialogs::Reset();
  }
  // Null when no prompt has been shown since the last reset. The pointer goes into the dialogs'
  // own list, so fetch it again after each action rather than keeping it.
  static const Dialogs::Prompt* LastPrompt() {
    return Dialogs::ShownPrompts().empty() ? nullptr : &Dialogs::ShownPrompts().back();
  }
  static Dialogs::Select* LastSelect() {
    return Dialogs::ShownSelects().empty() ? nullptr : &Dialogs::ShownSelects().back();
  }
  // Answers the newest question through its callback, without a drawn box. In the confirmation
  // boxes 0 cancels and 1 agrees; in the gift box 0 claims and 1 doubles. A failed ASSERT here
  // leaves only this helper, and the calling test runs on.
  static void Press(int index) {
    Dialogs::Select* box = LastSelect();
    ASSERT_TRUE(box);
    ASSERT_TRUE(box->onButton);
    box->onButton(index);
  }
  std::string Typed() const { return hunt->guanTouShuLiangInputField->text(); }
  // Asks about the whole parent chain, so an object that is on under a hidden parent counts as not
  // shown. The red dots are checked with activeSelf instead, which looks at the dot's own switch
  // alone.
  bool Shown(engine::GameObject* o) const { return o && o->activeInHierarchy(); }

  struct Video {
    std::function<void()> rewarded, notWatched, noVideo;
  } video;
  // Both point to components that live in the scene. Once a test has destroyed the owner, they
  // must not be used again.
  PatPanel* panel = nullptr;
  StartTanBaoPanel* hunt = nullptr;
};

// [SECTION] Pictures

TEST_F(PatPanelTest, LooksAsStoredForANewAndAnAdvancedPlayer) {
  ASSERT_TRUE(panel && hunt);
  const struct {
    const char* name;
    int language;
    bool advanced;
  } cases[] = {{"pet_new_en", screenstest::kLanguageEnglish, false},
               {"pet_new_zh_hans", screenstest::kLanguageSimplifiedChinese, false},
               {"pet_advanced_en", screenstest::kLanguageEnglish, true},
               {"pet_advanced_zh_hans", screenstest::kLanguageSimplifiedChinese, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty profile; otherwise the pet of an advanced case would carry
    // over into the next one. The tables are then loaded again in the case's language before the
    // profile is filled.
    testenv::ResetGame();
    ReloadTablesInLanguage(c.language);
    if (c.advanced) {
      testenv::MakeAdvancedProfile();
    } else {
      GameDatas::roleEnCryptData.passGameLevel(0);  // the first level won: the dog waits
    }
    panel->ShowPanel();
    Frames(2);
    ExpectDrawnAsStored(c.name);
    panel->HidePanel();
  }
}

TEST_F(PatPanelTest, AFinishedHuntLooksAsStored) {
  ASSERT_TRUE(panel);
  testenv::ResetGame();
  ReloadTablesInLanguage(screenstest::kLanguageEnglish);
  testenv::MakeAdvancedProfile();
  // The advanced profile comes with a hunt under way, so moving the clock on by one full hunt
  // length makes its rewards ready whenever the hunt began.
  testenv::AdvanceSeconds(GameDatas::PetTanBaoShiJian);  // well past the hunt's end
  panel->ShowPanel();
  Frames(2);
  ExpectDrawnAsStored("pet_hunt_rewards_en");
  panel->HidePanel();
}

TEST_F(PatPanelTest, TheHuntStartLooksAsStored) {
  ASSERT_TRUE(panel && hunt);
  const struct {
    const char* name;
    int language;
  } cases[] = {{"pet_hunt_start_en", screenstest::kLanguageEnglish},
               {"pet_hunt_start_zh_hans", screenstest::kLanguageSimplifiedChinese}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testenv::ResetGame();
    ReloadTablesInLanguage(c.language);
    testenv::MakeAdvancedProfile();
    GameDatas::rolePatData->startTanBaoDateTime = DateTime::MinValue();  // back from the last hunt
    panel->ShowPanel();
    // The field keeps its text between showings, so the amount left by the previous language is
    // cleared before Max fills in its own.
    hunt->guanTouShuLiangInputField->SetText("");
    hunt->ShowPanel();
    hunt->OnMaxButtonClick();
    Frames(2);
    ExpectDrawnAsStored(c.name);
    hunt->HidePanel();
    panel->HidePanel();
  }
}

TEST_F(PatPanelTest, TheRenameBoxLooksAsStored) {
  ASSERT_TRUE(panel);
  testenv::MakeAdvancedProfile();
  panel->ShowPanel();
  panel->OnChangePatNameButtonClick();
  Frames(2);
  ExpectDrawnAsStored("pet_rename_en");
}

TEST_F(PatPanelTest, TheStarUpQuestionLooksAsStored) {
  ASSERT_TRUE(panel);
  // The other star-up test reads only the recorded question. A picture needs the real box on the
  // canvas, so the dialogs are installed before the button is pressed.
  const InstalledDialogs dialogs = InstallDialogs(*ui);
  ASSERT_TRUE(dialogs.select);
  testenv::MakeAdvancedProfile();
  panel->ShowPanel();
  panel->OnUpStarButtonClick();
  Frames(1);
  ExpectDrawnAsStored("pet_up_star_en");
}

// [SECTION] Adoption

TEST_F(PatPanelTest, AdoptionWaitsForTheFirstWonLevelAndNeverReplacesAPet) {
  ASSERT_TRUE(panel);
  // No level passed: the adoption view without a dot, and Adopt explains why not.
  GameDatas::roleEnCryptData.passGameLevel(-1);
  panel->ShowPanel();
  EXPECT_TRUE(Shown(panel->noPatRoot));
  EXPECT_FALSE(Shown(panel->patRoot));
  EXPECT_FALSE(panel->lingYangXiaoHongDianGo->activeSelf());
  panel->OnLingYangPatButtonClick();
  ASSERT_TRUE(LastSelect());
  EXPECT_EQ(LastSelect()->text, Localization_Text::BuNengLingYangText());
  EXPECT_FALSE(GameDatas::rolePatData);

  // The first level won: the dot shows, and Adopt gives the pet, the fanfare and the welcome.
  GameDatas::roleEnCryptData.passGameLevel(0);
  panel->RefreshPanel();
  EXPECT_TRUE(panel->lingYangXiaoHongDianGo->activeSelf());
  // Drops the refusal shown earlier, so that the count of one below covers the welcome alone.
  ClearDialogs();
  panel->OnLingYangPatButtonClick();
  ASSERT_TRUE(GameDatas::rolePatData);
  EXPECT_TRUE(Shown(panel->patRoot));
  EXPECT_FALSE(Shown(panel->noPatRoot));
  EXPECT_EQ(Played("Sounds/KillBoss"), 1);
  ASSERT_EQ(Dialogs::ShownSelects().size(), 1u);
  EXPECT_EQ(LastSelect()->text, Localization_Text::LingYangChengGongText());

  // A second press (a stale tap, a second path) keeps the grown pet and says nothing.
  GameDatas::rolePatData->patStar(2);
  GameDatas::rolePatData->guanTouShuLiang(90);
  GameDatas::rolePatData->startTanBaoDateTime = GameDatas::GetDateTimeNow();
  GameDatas::SaveRolePatData();
  // The whole pet is compared as JSON, so a change to any saved field shows up. The star, the cans
  // and the running hunt set above make sure that a newly adopted pet could not look the same.
  const std::string grown = RolePatDataToJson(*GameDatas::rolePatData);
  ClearDialogs();
  panel->OnLingYangPatButtonClick();
  EXPECT_EQ(RolePatDataToJson(*GameDatas::rolePatData), grown);
  EXPECT_TRUE(Dialogs::ShownSelects().empty());
  EXPECT_EQ(Played("Sounds/KillBoss"), 1);
}

TEST_F(PatPanelTest, AnAdoptionTheStoreRefusesLeavesNoPetAndNoWelcome) {
  ASSERT_TRUE(panel);
  // Well past the first level, so the level condition is met and the failing save is the only
  // thing left that can stop the adoption.
  GameDatas::roleEnCryptData.passGameLevel(3);
  panel->ShowPanel();
  // Comes after the screen is shown, so that only the adoption itself meets the failing store.
  RefuseSaves();
  panel->OnLingYangPatButtonClick();
  EXPECT_FALSE(GameDatas::rolePatData);
  EXPECT_TRUE(Shown(panel->noPatRoot));
  EXPECT_TRUE(Dialogs::ShownSelects().empty());
  EXPECT_EQ(Played("Sounds/KillBoss"), 0);
}

// [SECTION] What the pet view shows

TEST_F(PatPanelTest, ShowsTheBonusesAsWholePercentsWithOneLinePerStar) {
  ASSERT_TRUE(panel);
  // Level 10 gives 1.09 extra damage, which times 100 is not a whole double.
  GivePet(3, 10, 0);
  panel->ShowPanel();
  const std::vector<std::string> lines = Lines(panel->patExtBonusText->text);
  ASSERT_EQ(lines.size(), 10u);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const std::string name = GameDatas::gameSkillDatas.at(i + 1).skillName;
    EXPECT_EQ(lines[i], Replaced(Localization_Text::BaoJiShangHaiText(), "*", name) + "<color=#a3f765> +109%</color>");
  }
  for (int i = 3; i < 10; ++i) {
    SCOPED_TRACE(i);
    // The unlock line in a grey the text reader takes, never its tag as letters.
    EXPECT_EQ(lines[i], "<color=#dddddd>" +
                            Replaced(Replaced(Localization_Text::JieSuoXinCiTiaoText(), "<color=#dddd>", ""), "*",
                                     std::to_string(i + 1)));
  }
  // The crit chance grows by one point a star from a base of ten: 13% here at three stars, 14% at
  // four below, and 10 to 11 in the star-up question.
  EXPECT_EQ(panel->patBaseBonusText->text,
            Localization_Text::SuoYouJiNengBaoJiLvText() + "<color=#a3f765> +13%</color>\r\n" +
                Localization_Text::SuoYouJiNengBaoJiShangHaiText() + "<color=#a3f765> +100%</color>");

  // Star 4 is where the crit chance times 100 reads 14.000000000000002.
  GivePet(4, 13, 0);
  panel->RefreshPanel();
  EXPECT_NE(panel->patBaseBonusText->text.find("+14%</color>"), std::string::npos);
  // The extra damage follows the level at one point each, 109% at level 10 and 112% at level 13,
  // whatever the stars.
  EXPECT_NE(panel->patExtBonusText->text.find("+112%</color>"), std::string::npos);
  // The pick-up range grows by 0.2 a star from 1, so four stars give 1.8. The star-up question
  // shows the first step, 1 to 1.2.
  EXPECT_EQ(panel->pickupText->text, Replaced(Localization_Text::PatShiQuFanWeiText(), "*", "1.8"));
  // Counts the pictures that use the earned star, so one lit too many fails just as one missing
  // does.
  int earned = 0;
  for (auto* star : panel->starImageList) earned += star->texture == panel->star1Sprite;
  EXPECT_EQ(earned, 4);
}

TEST_F(PatPanelTest, ShowsLevelEnergyAndFoodAndTheDaysRefill) {
  ASSERT_TRUE(panel);
  // Food is 3 and energy 4, two different values, so a label that read the wrong one would show
  // it. The experience is set on the live pet after the save.
  GivePet(0, 3, 1234, 3, 4).patExp(25);
  // Yesterday's food: the screen's refresh tops it up to the day's ten.
  GameDatas::rolePatData->lastRecoveryFoodDateTime = GameDatas::GetDateTimeNow().AddSeconds(-86400);
  panel->ShowPanel();
  EXPECT_EQ(panel->expValueText->text, "25/31");
  EXPECT_FLOAT_EQ(panel->expSliderImage->fillAmount, 25.0f / 31.0f);
  EXPECT_EQ(panel->tiLiValueText->text, "4/10");
  EXPECT_FLOAT_EQ(panel->tiLiSliderImage->fillAmount, 0.4f);
  EXPECT_EQ(panel->foodValueText->text, "10");
  EXPECT_EQ(panel->guanTouValueText->text, "1,234");
  // The name is shown as typed, whatever it holds; only the level beside it is coloured.
  EXPECT_FALSE(panel->patNameText->richText);
  EXPECT_EQ(panel->patLevelText->text, Localization_Text::PatDengJiText());

  // At the top level there is no next level to count towards, so the label turns into words and
  // the bar is empty, although the pet still holds 25 experience.
  GameDatas::rolePatData->patLevel(GameDatas::MaxPatLevel);
  panel->RefreshPanel();
  EXPECT_EQ(panel->expValueText->text, Localization_Text::ZuiDaDengJiText());
  EXPECT_FLOAT_EQ(panel->expSliderImage->fillAmount, 0.0f);
}

TEST_F(PatPanelTest, ThePetKeepsMovingAndNowAndThenFetches) {
  ASSERT_TRUE(panel);
  GivePet(0, 1, 0);
  panel->ShowPanel();
  engine::GameObject& pet = panel->animationController->gameObject();
  auto* picture = pet.GetComponent<engine::ui::UIImage>();
  std::set<std::string> seen;
  // 3600 frames, a minute at 60 a second. That has to be long enough for the occasional second
  // animation to play through at least once, as each of its pictures must turn up in the set.
  for (int frame = 0; frame < 60 * 60; ++frame) {
    Frames(1);
    // A play ends every loop; the pet must not vanish between two of them.
    ASSERT_TRUE(pet.activeInHierarchy()) << "frame " << frame;
    seen.insert(picture->texture);
  }
  for (const auto& list : {panel->animation1SpriteList, panel->animation2SpriteList})
    for (const std::string& frame : list) EXPECT_TRUE(seen.count(frame)) << frame;
}

TEST_F(PatPanelTest, LeftOpenAcrossMidnightTheScreenTakesTheNewDaysFood) {
  ASSERT_TRUE(panel);
  // Ten seconds before midnight. The pet is made after the clock is set, so its food is stamped
  // with 14 March and still counts as today's when the screen opens.
  testenv::ResetGame(DateTime::FromCivil(2026, 3, 14, 23, 59, 50));
  testenv::LoadShippedTables();
  GivePet(0, 1, 0, 3);
  panel->ShowPanel();
  EXPECT_EQ(panel->foodValueText->text, "3");
  testenv::AdvanceSeconds(10);
  // RefreshPanel is not called here on purpose: the open screen has to notice the new day through
  // its own clock.
  Frames(1);
  EXPECT_EQ(panel->foodValueText->text, "10");
  EXPECT_EQ(GameDatas::rolePatData->food(), 10);
}

// [SECTION] Feeding, star up, cans and the re-roll

TEST_F(PatPanelTest, FeedingRaisesEnergyOrSaysWhyNot) {
  ASSERT_TRUE(panel);
  const struct {
    const char* name;
    int tiLi, food;
    bool fed;
    std::string prompt;
  } cases[] = {
      {"hungry with food", 9, 1, true, Localization_Text::ChongWuTiLiZengJiaText()},
      {"full", 10, 5, false, Localization_Text::ChongWuTiLiZuiDaText()},
      {"no food", 3, 0, false, Localization_Text::ChongWuShiWuBuZuText()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Mind the order: the table lists energy before food, while GivePet takes food before energy.
    GivePet(0, 1, 0, c.food, c.tiLi);
    panel->ShowPanel();
    ClearDialogs();
    panel->OnWeiShiButtonClick();
    EXPECT_EQ(GameDatas::rolePatData->patTiLi(), c.tiLi + (c.fed ? 1 : 0));
    EXPECT_EQ(panel->tiLiValueText->text, std::to_string(c.tiLi + (c.fed ? 1 : 0)) + "/10");
    ASSERT_TRUE(LastPrompt());
    EXPECT_EQ(LastPrompt()->text, c.prompt);
    EXPECT_EQ(LastPrompt()->isError, !c.fed);
  }
}

TEST_F(PatPanelTest, StarUpAsksWithItsConditionsColouredAndBuysOnlyWhenMet) {
  ASSERT_TRUE(panel);
  // The row is keyed by the star to be reached, so a pet without stars reads row 1. Taking the
  // limits from the table lets the test follow a change to the costs.
  const PatUpStarData& row = GameDatas::patUpStarDatas.at(1);
  const std::string levelLine = Replaced(Localization_Text::ShengXingDengJiText(), "*", std::to_string(row.needPatLevel()));
  const std::string cansLine = Replaced(Localization_Text::ShengXingGuanTouText(), "*", std::to_string(row.costGuanTouCount()));
  const struct {
    const char* name;
    int level, cans;
    bool levelMet, cansMet;
  } cases[] = {
      {"both met", row.needPatLevel(), row.costGuanTouCount(), true, true},
      {"level short", row.needPatLevel() - 1, row.costGuanTouCount(), false, true},
      {"cans short", row.needPatLevel(), row.costGuanTouCount() - 1, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The level falls back to 1 because one below the needed level could be 0. The failing cases
    // miss by exactly one, which tests the edge of each condition.
    GivePet(0, std::max(1, c.level), c.cans);
    panel->ShowPanel();
    EXPECT_EQ(panel->upStarXiaoHongDianGo->activeSelf(), c.levelMet && c.cansMet);
    ClearDialogs();
    panel->OnUpStarButtonClick();
    ASSERT_TRUE(LastSelect());
    const std::string& text = LastSelect()->text;
    // The colour tag is searched for together with the line it opens, green when the condition is
    // met and red when not. A right colour on the wrong line would not be found.
    EXPECT_NE(text.find(std::string(c.levelMet ? "<color=#157015>" : "<color=#c01818>") + levelLine), std::string::npos);
    EXPECT_NE(text.find(std::string(c.cansMet ? "<color=#157015>" : "<color=#c01818>") + cansLine), std::string::npos);
    // The values after the star, worked out without touching the pet.
    std::string radius = Replaced(Localization_Text::ShiQuYinBiFanWeiBianHuaText(), "*1", "1");
    EXPECT_NE(text.find(Replaced(radius, "*2", "1.2")), std::string::npos);
    std::string crit = Replaced(Localization_Text::SuoYouJiNengBaoJiLvBianHuaText(), "*1", "10");
    EXPECT_NE(text.find(Replaced(crit, "*2", "11")), std::string::npos);
    EXPECT_EQ(GameDatas::rolePatData->patStar(), 0);
    EXPECT_TRUE(LastSelect()->closeOnBackground);
    EXPECT_NE(text.find("Unlock the 1st extra bonus"), std::string::npos) << "not \"1th\"";

    const int cheersBefore = Played("Sounds/KillBoss");
    // OK is pressed even when a condition is not met. The question only informs; the rule behind
    // it must refuse by itself, with an error prompt and without the fanfare.
    Press(1);
    const bool bought = c.levelMet && c.cansMet;
    EXPECT_EQ(GameDatas::rolePatData->patStar(), bought ? 1 : 0);
    EXPECT_EQ(Played("Sounds/KillBoss") - cheersBefore, bought ? 1 : 0);
    ASSERT_TRUE(LastPrompt());
    EXPECT_EQ(LastPrompt()->isError, !bought);
    if (bought) {
      EXPECT_EQ(LastPrompt()->text, Localization_Text::ShengXingChengGongText());
      EXPECT_EQ(panel->starImageList[0]->texture, panel->star1Sprite);
    }
  }

  // The top star: refused before any question.
  GivePet(GameDatas::MaxPatStar, 100, 99999);
  panel->RefreshPanel();
  // The loop above leaves its last question recorded, so the check for no question needs a clean
  // list.
  ClearDialogs();
  panel->OnUpStarButtonClick();
  EXPECT_TRUE(Dialogs::ShownSelects().empty());
  ASSERT_TRUE(LastPrompt());
  EXPECT_EQ(LastPrompt()->text, Localization_Text::ChongWuZuiDaXingJiText());
  EXPECT_FALSE(panel->upStarXiaoHongDianGo->activeSelf());
}

TEST_F(PatPanelTest, TheReRollAsksFirstAndPaysOnlyOnOk) {
  ASSERT_TRUE(panel);
  GivePet(2, 5, 150);
  panel->ShowPanel();
  panel->OnRecastPatButtonClick();
  ASSERT_TRUE(LastSelect());
  EXPECT_EQ(LastSelect()->text, Localization_Text::PatRecastTiShiText());
  // Cancel must cost nothing, so the cans stay at 150. OK below takes 100 and leaves 50.
  Press(0);
  EXPECT_EQ(GameDatas::rolePatData->guanTouShuLiang(), 150);
  panel->OnRecastPatButtonClick();
  Press(1);
  // Paid at once, and the screen shows it while the cover question waits.
  EXPECT_EQ(GameDatas::rolePatData->guanTouShuLiang(), 50);
  EXPECT_EQ(panel->guanTouValueText->text, "50");
  ASSERT_TRUE(LastSelect());
  EXPECT_EQ(LastSelect()->buttons.size(), 2u);
}

// [SECTION] The daily gift

TEST_F(PatPanelTest, TheDailyGiftPaysOnceADayAndDoublesForAWatchedVideo) {
  ASSERT_TRUE(panel);
  const std::string today = GameCore::GetDateTimeId();
  const struct {
    const char* name;
    int button;                         // 0 Claim, 1 Double
    std::function<void(Video&)> ends;   // how the video ends, for Double
    int cans;
    bool stamped;
  } cases[] = {
      {"claim", 0, nullptr, 30, true},
      {"double, watched", 1, [](Video& v) { v.rewarded(); }, 60, true},
      {"double, not finished", 1, [](Video& v) { v.notWatched(); }, 0, false},
      {"double, no video", 1, [](Video& v) { v.noVideo(); }, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GivePet(0, 1, 0);
    GameDatas::yiQianDaoDate = "";
    panel->ShowPanel();
    Frames(1);
    EXPECT_TRUE(panel->qianDaoXiaoHongDianGo->activeSelf());
    ClearDialogs();
    // Emptied for each case, so a callback found after the press must come from this press and not
    // from an earlier case.
    video = {};
    panel->OnQianDaoButtonClick();
    ASSERT_TRUE(LastSelect());
    EXPECT_TRUE(LastSelect()->isShowAdFlg);
    Press(c.button);
    if (c.ends) {
      ASSERT_TRUE(video.rewarded);
      c.ends(video);
    }
    // The plain gift is 30 cans and a finished video makes it 60. A video that was broken off or
    // could not be shown pays nothing, not even the plain 30.
    EXPECT_EQ(GameDatas::rolePatData->guanTouShuLiang(), c.cans);
    // The day is stamped only when cans were paid, so a failed video leaves the gift open: the dot
    // stays on and the countdown to the next gift stays off.
    EXPECT_EQ(GameDatas::yiQianDaoDate == today, c.stamped);
    Frames(1);
    EXPECT_EQ(panel->qianDaoXiaoHongDianGo->activeSelf(), !c.stamped);
    EXPECT_EQ(panel->qianDaoLingQuDaoJiShiText->gameObject().activeSelf(), c.stamped);
    if (std::string(c.name) == "double, not finished") {
      ASSERT_TRUE(LastPrompt());
      EXPECT_EQ(LastPrompt()->text, Localization_Text::WeiWanZhengGuanKanAdText());
    }
    if (std::string(c.name) == "double, no video") {
      EXPECT_EQ(LastSelect()->text, Localization_Text::HaveNotAdText());
    }
    if (c.stamped) {
      // A second claim the same day is refused before any question and pays nothing.
      ClearDialogs();
      panel->OnQianDaoButtonClick();
      EXPECT_TRUE(Dialogs::ShownSelects().empty());
      ASSERT_TRUE(LastPrompt());
      EXPECT_EQ(LastPrompt()->text, Localization_Text::JinRiYiQianDaoText());
      EXPECT_EQ(GameDatas::rolePatData->guanTouShuLiang(), c.cans);
    }
    panel->HidePanel();
  }
}

// [SECTION] The hunt

TEST_F(PatPanelTest, TheTypedCanCountIsReadAsWholeDigitsOnly) {
  using In = StartTanBaoPanel::CansInput;
  // The accepted range is 10 to 500, both ends included. Leading zeros are fine, so "0012" is 12,
  // while "1e3" must not be read as 1. The two long numbers are beyond 32 and 64 bits and must be
  // refused rather than wrap into the range.
  const struct {
    const char* typed;
    In result;
    int cans;
  } cases[] = {
      {"", In::Empty, 0},           {"9", In::OutOfRange, 0},   {"10", In::Valid, 10},
      {"500", In::Valid, 500},      {"501", In::OutOfRange, 0}, {"600", In::OutOfRange, 0},
      {"-5", In::OutOfRange, 0},    {"abc", In::OutOfRange, 0}, {"1e3", In::OutOfRange, 0},
      {"0012", In::Valid, 12},      {"99999999999", In::OutOfRange, 0},
      {"99999999999999999999999", In::OutOfRange, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    int cans = 0;
    EXPECT_EQ(StartTanBaoPanel::ParseGuanTouShuLiang(c.typed, cans), c.result);
    // The number is checked only for a valid result; for the others the test demands nothing of
    // the output argument.
    if (c.result == In::Valid) {
      EXPECT_EQ(cans, c.cans);
    }
  }
}

TEST_F(PatPanelTest, TheHuntStartRefusesBadAmountsAndAsksBeforePaying) {
  ASSERT_TRUE(panel && hunt);
  // Max takes what the pet has, up to the largest hunt; Min the smallest.
  for (const auto& [cans, shown] : std::vector<std::pair<int, std::string>>{{750, "500"}, {40, "40"}, {5, "5"}}) {
    SCOPED_TRACE(cans);
    GivePet(1, 5, cans);
    hunt->ShowPanel();
    // Max is capped at 500 but not raised to the minimum: with 5 cans it fills in 5, which the
    // start button would then refuse as out of range.
    hunt->OnMaxButtonClick();
    EXPECT_EQ(Typed(), shown);
  }
  // The pet still has only 5 cans from the last round, so this also shows that Min does not look
  // at the stock.
  hunt->OnMinButtonClick();
  EXPECT_EQ(Typed(), "10");

  const struct {
    const char* typed;
    std::string error;  // empty: reaches the question
  } cases[] = {
      {"", Localization_Text::MeiSheZhiGuanTouShuLiangText()},
      {"600", Localization_Text::GuanTouFanWeiCuoWuText()},
      {"9", Localization_Text::GuanTouFanWeiCuoWuText()},
      {"99999999999", Localization_Text::GuanTouFanWeiCuoWuText()},
      {"10", ""},
      {"500", ""},
  };
  GivePet(1, 5, 750);
  panel->ShowPanel();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    hunt->ShowPanel();
    hunt->guanTouShuLiangInputField->SetText(c.typed);
    ClearDialogs();
    hunt->OnStartTanBaoButtonClick();
    if (!c.error.empty()) {
      ASSERT_TRUE(LastPrompt());
      EXPECT_EQ(LastPrompt()->text, c.error);
      EXPECT_TRUE(LastPrompt()->isError);
      EXPECT_TRUE(Dialogs::ShownSelects().empty());
      EXPECT_TRUE(hunt->IsShowing());
      continue;
    }
    ASSERT_TRUE(LastSelect());
    EXPECT_EQ(LastSelect()->text, Replaced(Localization_Text::StartTanBaoQueRenText(), "*", c.typed));
    EXPECT_FALSE(hunt->IsShowing());
    // Cancel goes back to the amount, with it still typed.
    Press(0);
    EXPECT_TRUE(hunt->IsShowing());
    EXPECT_EQ(Typed(), c.typed);
    EXPECT_EQ(GameDatas::rolePatData->guanTouShuLiang(), 750);
  }
  // More than the pet has: the rule refuses and the amount is asked again.
  GameDatas::rolePatData->guanTouShuLiang(499);
  // The field still holds the "500" of the last case, so 499 cans are one short. The question
  // comes up all the same; the stock is checked only after OK.
  hunt->OnStartTanBaoButtonClick();
  Press(1);
  ASSERT_TRUE(LastPrompt());
  EXPECT_EQ(LastPrompt()->text, Localization_Text::TanBaoGuanTouBuZuText());
  EXPECT_TRUE(hunt->IsShowing());
  // The minimum date stands for no hunt, so this shows that the refused start left no hunt
  // running.
  EXPECT_EQ(GameDatas::rolePatData->startTanBaoDateTime, DateTime::MinValue());
  // OK pays and starts the hunt; the pet screen shows its countdown.
  GameDatas::rolePatData->guanTouShuLiang(750);
  hunt->OnStartTanBaoButtonClick();
  Press(1);
  EXPECT_EQ(GameDatas::rolePatData->guanTouShuLiang(), 250);
  EXPECT_EQ(GameDatas::rolePatData->tanBaoCans, 500);
  EXPECT_FALSE(hunt->IsShowing());
  ASSERT_TRUE(LastPrompt());
  EXPECT_EQ(LastPrompt()->text, Localization_Text::KaiShiTanBaoText());
  Frames(1);
  EXPECT_TRUE(panel->tanBaoDaoJiShiText->gameObject().activeSelf());
  // A hunt lasts 22 hours, and the test clock has not moved since OK, so the countdown still shows
  // the full time.
  EXPECT_EQ(panel->tanBaoDaoJiShiText->text, "22:00:00");
}

TEST_F(PatPanelTest, TheHuntCountsDownToItsRewardsAndIsClaimedOnce) {
  ASSERT_TRUE(panel);
  testenv::ResetGame(DateTime::FromCivil(2026, 3, 14, 10, 0, 0));
  testenv::LoadShippedTables();
  GivePet(1, 5, 100);
  ASSERT_TRUE(GameCore::DoTanBao(10));
  panel->ShowPanel();
  // Refreshes restart the countdown: the screen runs its own clock and one hunt countdown.
  for (int i = 0; i < 3; ++i) panel->RefreshPanel();
  // Three refreshes must replace the countdown, not stack up: if each left its own running there
  // would be more than two tasks.
  EXPECT_EQ(engine.tasks().RunningCount(panel->owner()), 2u);

  // The hunt began at 10:00 and takes 22 hours, so it ends at 08:00 the next day. This stops one
  // second earlier, where the rewards must not be ready yet.
  testenv::AdvanceSeconds(21 * 3600 + 59 * 60 + 59);  // 07:59:59 the next day
  Frames(1);
  EXPECT_EQ(panel->tanBaoDaoJiShiText->text, "00:00:01");
  EXPECT_FALSE(panel->tanBaoXiaoHongDian->activeSelf());
  ClearDialogs();
  panel->OnTanBaoButtonClick();
  ASSERT_TRUE(LastPrompt());
  EXPECT_EQ(LastPrompt()->text, Localization_Text::ZhengZaiTanBaoText());

  testenv::AdvanceSeconds(1);  // 08:00:00
  Frames(1);
  // The label's words, in a colour that reads on the Hunt button's yellow face.
  const std::string& label = panel->tanBaoDaoJiShiText->text;
  const std::string& table = Localization_Text::LingQuTanBaoJiangLiText();
  // The table text brings its own colour tag, which the screen replaces. Cutting after the first
  // '>' leaves the words and the closing tag, and these must still be in the label.
  const std::string words = table.substr(table.find('>') + 1);  // "Rewards</color>"
  EXPECT_NE(label.find(words), std::string::npos) << label;
  ASSERT_EQ(label.rfind("<color=#", 0), 0u) << label;
  // "<color=#" is eight characters long, so the six digits start at index 8. A ratio of 4.5 is the
  // usual accessibility minimum for normal-sized text.
  EXPECT_GE(ContrastRatio(label.substr(8, 6), "FCB32E"), 4.5) << label;
  EXPECT_TRUE(panel->tanBaoXiaoHongDian->activeSelf());
  EXPECT_EQ(engine.tasks().RunningCount(panel->owner()), 1u) << "the hunt countdown stops at its rewards";

  // A copy, not a reference, because the claim below changes the stock it is compared with.
  const auto gemsBefore = GameDatas::playerGems;
  ClearDialogs();
  panel->OnTanBaoButtonClick();
  ASSERT_TRUE(LastSelect());
  EXPECT_FALSE(LastSelect()->closeOnBackground);
  // The gems are in the stock before the box shows; the box lists them by level.
  int gained = 0;
  // A level missing from the earlier stock counts as none, so gems of a new level are counted in
  // full. Only the total is compared, since the split over the levels can vary.
  for (const auto& [level, count] : GameDatas::playerGems) gained += count - (gemsBefore.count(level) ? gemsBefore.at(level) : 0);
  EXPECT_EQ(gained, GameDatas::tanBaoDatas.at(1).gemCountBase);
  // Searching backwards from position 0 can match only at the very start, so this checks that the
  // text begins with the heading.
  EXPECT_EQ(LastSelect()->text.rfind(Localization_Text::LingQuTanBaoJiangLiTiShiText() + "\r\n", 0), 0u);
  Press(0);
  ASSERT_TRUE(LastPrompt());
  EXPECT_EQ(LastPrompt()->text, Localization_Text::ChengGongLingQuTanBaoJiangLiText());
  EXPECT_FALSE(panel->tanBaoDaoJiShiText->gameObject().activeSelf());
  // Back to idle: the next press opens the hunt start.
  panel->OnTanBaoButtonClick();
  EXPECT_TRUE(hunt->IsShowing());
}

TEST_F(PatPanelTest, AClaimTheStoreRefusesShowsNoRewardsAndStaysClaimable) {
  ASSERT_TRUE(panel);
  GivePet(1, 5, 100);
  ASSERT_TRUE(GameCore::DoTanBao(10));
  testenv::AdvanceSeconds(GameDatas::PetTanBaoShiJian);
  panel->ShowPanel();
  // The save fails from here on, after the hunt has been stored and has ended. The rewards are
  // ready, and the claim alone runs into the failing store.
  RefuseSaves();
  ClearDialogs();
  panel->OnTanBaoButtonClick();
  EXPECT_TRUE(Dialogs::ShownSelects().empty());
  for (const auto& p : Dialogs::ShownPrompts()) EXPECT_NE(p.text, Localization_Text::ChengGongLingQuTanBaoJiangLiText());
  // A start date that is still set means the hunt has not been closed, so its rewards can be
  // claimed later.
  EXPECT_NE(GameDatas::rolePatData->startTanBaoDateTime, DateTime::MinValue());
}

TEST_F(PatPanelTest, TheRewardListGoesByLevelAndSkipsLevelsNotWon) {
  const std::string item = Localization_Text::JiangLiBaoShiText();
  auto one = [&](int level, int count) {
    return Replaced(Replaced(item, "*1", std::to_string(level)), "*2", std::to_string(count));
  };
  // The levels are given out of order and with gaps: 6, 1, 3 must come out as 1, 3, 6, with
  // nothing for 2, 4 and 5. The separator stands between the entries only, not after the last.
  EXPECT_EQ(PatPanel::TanBaoRewardText({{6, 1}, {1, 4}, {3, 2}}),
            Localization_Text::LingQuTanBaoJiangLiTiShiText() + "\r\n" + one(1, 4) + Localization_Text::DengHaoText() +
                one(3, 2) + Localization_Text::DengHaoText() + one(6, 1));
}

TEST_F(PatPanelTest, AHuntNeedsAStar) {
  ASSERT_TRUE(panel);
  // With 100 cans there is enough for a hunt, so the missing star is the only thing that can stop
  // it.
  GivePet(0, 5, 100);
  panel->ShowPanel();
  EXPECT_FALSE(panel->tanBaoXiaoHongDian->activeSelf());
  panel->OnTanBaoButtonClick();
  ASSERT_TRUE(LastSelect());
  EXPECT_EQ(LastSelect()->text, Localization_Text::TanBaoXingJiTiShiText());
  EXPECT_FALSE(hunt->IsShowing());
  // One star and the cans of the smallest hunt: the dot invites one.
  GivePet(1, 5, GameDatas::MinTanBaoCans);
  panel->RefreshPanel();
  EXPECT_TRUE(panel->tanBaoXiaoHongDian->activeSelf());
}

// [SECTION] Renaming

TEST_F(PatPanelTest, RenamingRefusesBlankLongAndBlockedNamesAndStoresSpacesAsNoBreak) {
  ASSERT_TRUE(panel);
  // Ten characters but 30 bytes in UTF-8. That this name is accepted and eleven characters are
  // refused shows that the limit counts characters, not bytes.
  const std::string tenCjk = "一二三四五六七八九十";
  const struct {
    const char* name;
    std::string typed;
    std::string error;   // empty: accepted
    std::string stored;  // what the pet is then called
  } cases[] = {
      {"empty", "", Localization_Text::ChongWuMingZiBuNengWeiKongText(), ""},
      {"only spaces", "   ", Localization_Text::ChongWuMingZiBuNengWeiKongText(), ""},
      {"ideographic spaces", "\u3000\u3000", Localization_Text::ChongWuMingZiBuNengWeiKongText(), ""},
      {"ten Chinese characters", tenCjk, "", tenCjk},
      {"eleven Chinese characters", tenCjk + "一", Localization_Text::SetPatNameShuoMingText(), ""},
      {"a blocked comma", "a,b", Localization_Text::PetNameBuNengBaoHanText() + ",", ""},
      {"a tag", "<size=9>x", Localization_Text::PetNameBuNengBaoHanText() + "=", ""},
      {"inner space", "A B", "", "A\u00A0B"},
      {"blanks around", "  Rex ", "", "Rex"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GivePet(0, 1, 0);
    panel->ShowPanel();
    panel->OnChangePatNameButtonClick();
    EXPECT_TRUE(panel->changePatNamePanelGo->activeSelf());
    EXPECT_EQ(panel->patNameInputField->text(), "Biscuit");
    ClearDialogs();
    // The box's own limit would cut what is typed; the rule must refuse what gets past it.
    panel->patNameInputField->characterLimit = 0;
    panel->patNameInputField->SetText(c.typed);
    panel->OnCommitChangeNickNameButtonClick();
    ASSERT_TRUE(LastPrompt());
    if (c.error.empty()) {
      EXPECT_EQ(LastPrompt()->text, Localization_Text::XiuGaiChongWuMingZiChengGongText());
      EXPECT_EQ(GameDatas::rolePatData->patName, c.stored);
      // The label adds a no-break space after the name, which keeps it apart from the level beside
      // it. The stored name does not have it.
      EXPECT_EQ(panel->patNameText->text, c.stored + "\u00A0");
      EXPECT_FALSE(panel->changePatNamePanelGo->activeSelf());
      // Read back from the store as it was saved.
      GameDatas::rolePatData.reset();
      GameDatas::ReadRolePatData();
      ASSERT_TRUE(GameDatas::rolePatData);
      EXPECT_EQ(GameDatas::rolePatData->patName, c.stored);
    } else {
      // For a blocked character the message ends with the character found: "," for "a,b" and "="
      // for the tag.
      EXPECT_EQ(LastPrompt()->text, c.error);
      EXPECT_TRUE(LastPrompt()->isError);
      EXPECT_EQ(GameDatas::rolePatData->patName, "Biscuit");
      EXPECT_TRUE(panel->changePatNamePanelGo->activeSelf());
    }
    panel->HidePanel();
  }
}

TEST_F(PatPanelTest, ARenameTheStoreRefusesKeepsTheOldNameAndClaimsNothing) {
  ASSERT_TRUE(panel);
  GivePet(0, 1, 0);
  panel->ShowPanel();
  panel->OnChangePatNameButtonClick();
  panel->patNameInputField->SetText("Rex");
  // The box is already open and the new name typed, so the only save that can fail is the one made
  // by the commit.
  RefuseSaves();
  ClearDialogs();
  panel->OnCommitChangeNickNameButtonClick();
  EXPECT_EQ(GameDatas::rolePatData->patName, "Biscuit");
  // The test goes through all prompts instead of expecting none, because it only rules out the
  // message of success.
  for (const auto& p : Dialogs::ShownPrompts()) EXPECT_NE(p.text, Localization_Text::XiuGaiChongWuMingZiChengGongText());
  EXPECT_TRUE(panel->changePatNamePanelGo->activeSelf());
}

// [SECTION] Keys, Back and the seams

TEST_F(PatPanelTest, TheRenameBoxTakesTypingEnterKeepsEscapeLeaves) {
  ASSERT_TRUE(panel);
  GivePet(0, 1, 0);
  panel->ShowPanel();
  Frames(1);
  panel->OnChangePatNameButtonClick();
  Frames(1);
  Key(engine::Key::Enter);  // starts typing in the focused field
  ASSERT_TRUE(panel->patNameInputField->isEditing());
  // Makes the text differ from the stored name, so that Escape really has something to discard.
  FrameWith([](engine::Input& in) { in.OnText("!"); });
  Key(engine::Key::Escape);
  EXPECT_FALSE(panel->changePatNamePanelGo->activeSelf());
  EXPECT_EQ(GameDatas::rolePatData->patName, "Biscuit");

  panel->OnChangePatNameButtonClick();
  Frames(1);
  Key(engine::Key::Enter);
  ASSERT_TRUE(panel->patNameInputField->isEditing());
  FrameWith([](engine::Input& in) { in.OnText("s"); });
  Key(engine::Key::Enter);
  EXPECT_FALSE(panel->changePatNamePanelGo->activeSelf());
  // The field opened again with the stored name and the typing went in at its end. Had the first
  // edit survived Escape, this would read "Biscuit!s".
  EXPECT_EQ(GameDatas::rolePatData->patName, "Biscuits");
  // Escape on the screen itself goes back to the lobby.
  Key(engine::Key::Escape);
  EXPECT_FALSE(panel->IsShowing());
  EXPECT_TRUE(gm->mainPanel->IsShowing());
}

TEST_F(PatPanelTest, KeysStartOnTheViewsMainButtonAndWalkAlongTheActions) {
  ASSERT_TRUE(panel);
  // Looks the focused handle up in the scene, so no focus, or a focused object that has gone,
  // gives "(none)" instead of a null access.
  auto focusedName = [&] {
    engine::GameObject* o = engine.scene().Get(ui->focused());
    return o ? o->name() : std::string("(none)");
  };
  GameDatas::roleEnCryptData.passGameLevel(0);
  panel->ShowPanel();
  Frames(1);
  EXPECT_EQ(focusedName(), "LingYangButton");
  Key(engine::Key::Enter);  // adopts, and the pet view takes the focus
  ASSERT_TRUE(GameDatas::rolePatData);
  // The focus moves to the new view's button in the next frame, so the test lets one pass before
  // looking.
  Frames(1);
  EXPECT_EQ(focusedName(), "UpStarButton");
  const char* alongTheRow[] = {"RecastPatButton", "QianDaoButton", "TanBaoButton"};
  for (const char* next : alongTheRow) {
    Key(engine::Key::Right);
    EXPECT_EQ(focusedName(), next);
  }
  Key(engine::Key::Up);
  EXPECT_NE(focusedName(), "TanBaoButton") << "up leaves the action row";
}

TEST_F(PatPanelTest, TheHuntStartTakesTheAmountByKeysAndClosesOnEscape) {
  ASSERT_TRUE(panel && hunt);
  GivePet(1, 5, 100);
  panel->ShowPanel();
  Frames(1);
  panel->OnTanBaoButtonClick();
  ASSERT_TRUE(hunt->IsShowing());
  Frames(1);
  Key(engine::Key::Enter);  // the amount field has the focus: typing starts
  ASSERT_TRUE(hunt->guanTouShuLiangInputField->isEditing());
  FrameWith([](engine::Input& in) { in.OnText("2x0"); });  // the field keeps digits only
  EXPECT_EQ(Typed(), "20");
  ClearDialogs();
  Key(engine::Key::Enter);  // Enter starts, as the button does
  ASSERT_TRUE(LastSelect());
  EXPECT_EQ(LastSelect()->text, Replaced(Localization_Text::StartTanBaoQueRenText(), "*", "20"));
  Press(0);
  ASSERT_TRUE(hunt->IsShowing());
  Frames(1);
  Key(engine::Key::Escape);
  EXPECT_FALSE(hunt->IsShowing());
  EXPECT_TRUE(panel->IsShowing());
  // Escape while typing leaves at once too.
  panel->OnTanBaoButtonClick();
  Frames(1);
  Key(engine::Key::Enter);
  ASSERT_TRUE(hunt->guanTouShuLiangInputField->isEditing());
  Key(engine::Key::Escape);
  EXPECT_FALSE(hunt->IsShowing());
  EXPECT_TRUE(panel->IsShowing());
  // Neither the cancelled question nor the two escapes may cost anything.
  EXPECT_EQ(GameDatas::rolePatData->guanTouShuLiang(), 100);
}

TEST_F(PatPanelTest, TheLobbyOpensItAndTheRulesRedrawItWhileItExists) {
  ASSERT_TRUE(panel);
  std::vector<int> events;
  GameManager::analyticsHook = [&](int type, const std::vector<std::int64_t>&) { events.push_back(type); };
  ASSERT_TRUE(LobbyNavigation::openPet);
  // No food and half the energy, so the 5 seen after the video can only be its reward.
  GivePet(0, 1, 0, 0, 5);
  LobbyNavigation::openPet();
  EXPECT_TRUE(panel->IsShowing());
  EXPECT_EQ(events, std::vector<int>{GameManager::AnalyticsType::OpenPetPanel});
  // Food by video: the rule's reward redraws the screen through the refresher.
  panel->OnAddFoodButtonClick();
  ASSERT_TRUE(video.rewarded);
  video.rewarded();
  EXPECT_EQ(panel->foodValueText->text, "5");
  // The hook refers to the local list of events, so it has to go before the list does.
  GameManager::analyticsHook = nullptr;

  engine.scene().Destroy(panel->owner());
  // Lets a frame pass so that the destroyed screen is really gone, and its hook with it, before
  // the lobby's way in is checked.
  Frames(1);
  gm->patPanel = nullptr;
  EXPECT_FALSE(LobbyNavigation::openPet);
  GameDatas::rolePatData->food(0);
  // With the screen gone its button cannot be used, so the rule is called directly. The food is
  // set to 0 first, and the 5 at the end shows that the reward still arrives without a screen to
  // redraw.
  GameCore::DoAddFoodButtonClick();
  ASSERT_TRUE(video.rewarded);
  video.rewarded();  // reaches no screen that is gone
  EXPECT_EQ(GameDatas::rolePatData->food(), 5);
}

TEST_F(PatPanelTest, AGiftVideoWatchedWhileTheScreenGoesStillPays) {
  ASSERT_TRUE(panel);
  GivePet(0, 1, 0);
  GameDatas::yiQianDaoDate = "";
  panel->ShowPanel();
  ClearDialogs();
  panel->OnQianDaoButtonClick();
  // Chooses the doubled gift, which leaves the video pending while the screen is destroyed below.
  Press(1);
  ASSERT_TRUE(video.rewarded);

  engine.scene().Destroy(panel->owner());
  Frames(1);
  gm->patPanel = nullptr;
  video.rewarded();
  // The full doubled amount, 2 x 30, and the day's stamp must both arrive, so the reward callback
  // may not depend on the screen that asked for the video.
  EXPECT_EQ(GameDatas::rolePatData->guanTouShuLiang(), 60);
  EXPECT_EQ(GameDatas::yiQianDaoDate, GameCore::GetDateTimeId());
}

}  // namespace
