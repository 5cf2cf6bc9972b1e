// The start screen: which levels it lists, starting a level through the stamina rule, the
// stamina line, the trial's lock and its refusal, when the match shows, keyboard starts and
// the one-time damaged-save notice.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/ZhanDouDatas.h"
#include "engine/sdl/SdlText.h"
#include "rules/GameCore.h"
#include "screens/lobby/BattleEntry.h"
#include "screens/lobby/StartPanel.h"
#include "GameScreensWorld.h"

namespace {

using engine::ui::Find;
using engine::ui::UIText;

// Googletest builds a new fixture object for each test, but GameDatas, Dialogs and BattleEntry are
// reached through statics that outlive it. A test therefore sets or clears what it depends on
// first, and the loops do the same again for each row.
class StartPanelTest : public screenstest::GameScreensWorld {
 protected:
  StartPanelTest() {
    BattleEntry::startMatchHook = nullptr;
    BattleEntry::matchStage = 1;
    panel = StartPanel::Create(*ui, canvas);
    gm->mainPanel = panel;
  }
  // The hook is static and may hold a lambda that captures a test's local by reference, as the
  // match test's counter is. Left set, it could be called after that local is gone.
  ~StartPanelTest() override { BattleEntry::startMatchHook = nullptr; }

  // The refill clock ticked just now, so the screen's refill adds nothing yet.
  static void SetProfile(int passGameLevel, int tiLi) {
    // The passed level is the zero-based id of the last level won, and -1 means none was. The next
    // level to play is therefore this value plus one.
    GameDatas::roleEnCryptData.passGameLevel(passGameLevel);
    GameDatas::roleEnCryptData.playerTiLi(tiLi);
    GameDatas::lastRecoveryTiLiDateTime = GameDatas::GetDateTimeNow();
  }
  std::string LevelTextOf(engine::Handle entry) { return Find<UIText>(*engine.scene().Get(entry), "LevelText")->text; }
  bool PassedFlagOf(engine::Handle entry) { return Find(*engine.scene().Get(entry), "PassFlg")->activeSelf(); }
  // Puts the number in place of the first '*' of the localized caption. The text must contain one:
  // replace() throws when find() returns npos. Captions count from 1 while ids count from 0, so
  // level id 5 is captioned 6.
  static std::string LevelCaption(int shownNumber) {
    std::string t = Localization_Text::GuanKaBianHaoText();
    t.replace(t.find('*'), 1, std::to_string(shownNumber));
    return t;
  }
  // Four worn pieces at `stage`, a nickname and match energy: what a match needs.
  static void GrantMatchKit(int stage) {
    // Emptied first, because the match test calls this once per row and would otherwise pile up
    // pieces of earlier stages beside the new four.
    GameDatas::playerEquipmentList.clear();
    for (int type = 0; type < 4; ++type) {
      auto e = std::make_shared<Equipment>();
      e->equipmentType = static_cast<enEquipmentType>(type);
      e->equipmentStage = stage;
      e->isEquip = true;
      GameDatas::playerEquipmentList.push_back(e);
    }
    GameDatas::nickName = "Tester";
    GameDatas::matchShengYuCiShu = 3;
  }

  // Checked with ASSERT_TRUE at the start of each test, since a constructor cannot use
  // googletest's fatal assertions.
  StartPanel* panel = nullptr;
};

TEST_F(StartPanelTest, ListsEveryLevelUpToTheOneAfterThePassedLevelNewestFirst) {
  ASSERT_TRUE(panel);
  // The list holds the passed levels plus the next one, capped at 500. Passed level 4 gives ids 0
  // to 5, so six entries; 498 gives ids 0 to 499; 499 gives the same 500, because no level follows
  // the last.
  const struct {
    int passGameLevel;
    std::size_t count;
  } cases[] = {{-1, 1}, {0, 2}, {4, 6}, {498, 500}, {499, 500}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.passGameLevel);
    SetProfile(c.passGameLevel, 20);
    panel->ShowPanel();
    ASSERT_EQ(panel->gameLevelItemList.size(), c.count);
    // Ids start at 0, so the newest is the count less one. With passed level 4 the front entry is
    // named "5", captioned 6 and not marked passed. Only the 499 row has a front entry that is
    // passed too.
    const int newest = static_cast<int>(c.count) - 1;
    EXPECT_EQ(LevelTextOf(panel->gameLevelItemList.front()), LevelCaption(newest + 1));
    EXPECT_EQ(LevelTextOf(panel->gameLevelItemList.back()), LevelCaption(1));
    EXPECT_EQ(engine.scene().Get(panel->gameLevelItemList.front())->name(), std::to_string(newest));
    // Every level is marked passed but the next one to play.
    EXPECT_EQ(PassedFlagOf(panel->gameLevelItemList.front()), newest <= c.passGameLevel);
    // With nothing passed yet the list has a single entry, and index 1 would be out of range.
    if (c.count > 1) {
      EXPECT_TRUE(PassedFlagOf(panel->gameLevelItemList[1]));
    }
    panel->HidePanel();
    Frames(1);
  }
}

TEST_F(StartPanelTest, StartingALevelPaysStaminaOrOpensTheOfferAndStartsNothing) {
  ASSERT_TRUE(panel);
  // A start costs 2 stamina: 2 goes down to 0, while 1 is refused and stays 1. The last two rows
  // have plenty of stamina, so only the level id can be what refuses them, and no offer may
  // appear.
  const struct {
    const char* name;
    int tiLi, levelId;
    bool starts;
    int tiLiAfter;
    bool offer;
  } cases[] = {
      {"enough stamina", 2, 3, true, 0, false},
      {"one short", 1, 3, false, 1, true},
      {"level not reached", 20, 5, false, 20, false},
      {"past the last level", 20, 500, false, 20, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The battle data and the dialog list are shared by the rows. A battle left from the first row
    // would make the later refusals look like starts.
    gm->zhanDouBaseDatas.reset();
    Dialogs::ShownSelects().clear();
    // Level 500 is tried with 499 passed, so that it is refused for being past the end and not for
    // being out of reach. The other rows have passed level 2, which opens level 3 but not 5.
    SetProfile(c.levelId == 500 ? 499 : 2, c.tiLi);
    panel->ShowPanel();
    EXPECT_EQ(BattleEntry::StartLevel(c.levelId), c.starts);
    EXPECT_EQ(GameDatas::roleEnCryptData.playerTiLi(), c.tiLiAfter);
    EXPECT_EQ(panel->IsShowing(), !c.starts);
    // An ASSERT, because the next block dereferences the battle data.
    ASSERT_EQ(gm->zhanDouBaseDatas != nullptr, c.starts);
    if (c.starts) {
      EXPECT_EQ(gm->zhanDouBaseDatas->GetLevelId(), c.levelId);
    }
    const bool offered = !Dialogs::ShownSelects().empty() &&
                         Dialogs::ShownSelects().back().text == Localization_Text::AddTiLiTiShiText();
    EXPECT_EQ(offered, c.offer);
    panel->HidePanel();
  }
}

TEST_F(StartPanelTest, TheStaminaOfferRefillsToFullForAWatchedVideo) {
  ASSERT_TRUE(panel);
  SetProfile(2, 1);
  panel->ShowPanel();
  // Stands in for the video and calls the rewarded callback at once, so the refill is already done
  // when onButton returns.
  InterfaceManager::SetVideoShower([](auto rewarded, auto, auto) { rewarded(); });
  BattleEntry::StartLevel(2);
  ASSERT_FALSE(Dialogs::ShownSelects().empty());
  // Button 1 accepts the offer. The single point of stamina set above is below the price of 2,
  // which is why StartLevel opened it.
  Dialogs::ShownSelects().back().onButton(1);
  EXPECT_EQ(GameDatas::roleEnCryptData.playerTiLi(), 20);
  EXPECT_EQ(panel->tiLiValueText->text, "20/20");
  // At full stamina the offer refuses.
  Dialogs::ShownSelects().clear();
  panel->OnAddTiLiButtonClick();
  EXPECT_TRUE(Dialogs::ShownSelects().empty());
  EXPECT_EQ(Dialogs::ShownPrompts().back().text, Localization_Text::TiLiYiManTiShiText());
}

TEST_F(StartPanelTest, TheStaminaLineShowsTheCountdownOnlyBelowFull) {
  ASSERT_TRUE(panel);
  // In the second row 9000 seconds are two refills of 3600 and a rest of 1800. So 15 becomes 17,
  // and 1800 seconds, or 00:30:00, remain until the next point.
  const struct {
    int tiLi;
    std::int64_t secondsSinceTick;
    std::string value;
    bool countdown;
  } cases[] = {{20, 0, "20/20", false}, {15, 9000, "17/20", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    SetProfile(0, c.tiLi);
    // Must come after SetProfile, which stamps the refill clock with the present time. Advancing
    // first would leave no elapsed time to refill from.
    testenv::AdvanceSeconds(c.secondsSinceTick);
    panel->ShowPanel();
    Frames(1);
    EXPECT_EQ(panel->tiLiValueText->text, c.value);
    EXPECT_EQ(panel->recoveryTiLiTimeText->gameObject().activeSelf(), c.countdown);
    if (c.countdown) {
      // rfind with position 0 matches at the start only, so this is a prefix test; whatever the
      // line says after the time is left open.
      EXPECT_EQ(panel->recoveryTiLiTimeText->text.rfind("00:30:00", 0), 0u) << panel->recoveryTiLiTimeText->text;
    }
    panel->HidePanel();
  }
}

TEST_F(StartPanelTest, TheTrialIsLockedBeforeItsLevelAndRefusesARunWithoutHitPoints) {
  ASSERT_TRUE(panel);
  // Passing level 1 unlocks the trial. The saved-run row stands last because nothing in the loop
  // removes the saved record, and a new-run row after it could pick that record up.
  const struct {
    const char* name;
    int passGameLevel;
    bool savedRunWithoutHp;
    bool starts;
    std::string dialog;
  } cases[] = {
      {"locked", 0, false, false, Localization_Text::UnlockTrialText()},
      {"new run", 1, false, true, ""},
      {"saved run with no hit points left", 1, true, false, Localization_Text::ShengMingXiaoYuLingText()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    gm->zhanDouBaseDatas.reset();
    Dialogs::ShownSelects().clear();
    SetProfile(c.passGameLevel, 20);
    if (c.savedRunWithoutHp) {
      TrialZhanDouDatas saved(0);
      // The record itself still has 1 hit point, but its maximum is 1000 above what the player has
      // now. StartTrial must refuse such a run and not start it.
      saved.maxPlayerHp = GameCore::GetPlayerHp() + 1000;
      saved.currentPlayerHp(1);
      ASSERT_TRUE(GameDatas::SaveTrialZhanDouDatas(&saved));
    }
    panel->ShowPanel();
    EXPECT_EQ(panel->trialButtonImage->texture,
              c.passGameLevel >= 1 ? "UI/button_primary_normal" : "UI/button_primary_disabled");
    EXPECT_EQ(BattleEntry::StartTrial(), c.starts);
    EXPECT_EQ(gm->zhanDouBaseDatas != nullptr, c.starts);
    EXPECT_EQ(panel->IsShowing(), !c.starts);
    if (c.dialog.empty()) {
      EXPECT_TRUE(Dialogs::ShownSelects().empty());
    } else {
      ASSERT_EQ(Dialogs::ShownSelects().size(), 1u);
      EXPECT_EQ(Dialogs::ShownSelects()[0].text, c.dialog);
      // A single confirm button: the refusal is a notice and offers no choice.
      EXPECT_EQ(Dialogs::ShownSelects()[0].buttons, std::vector<std::string>{Localization_Text::QueDingButtonText()});
    }
    panel->HidePanel();
  }
}

TEST_F(StartPanelTest, TheMatchShowsOnlyWhenOfferedAndEnterableWithoutAskingTheRules) {
  ASSERT_TRUE(panel);
  // The stage asked for is 3. The first row wears stage 5 pieces so that the missing hook is the
  // only reason to hide the button; the other two differ only in the kit, 2 being too low and 3
  // just enough.
  const struct {
    const char* name;
    bool offered;
    int pieceStage;
    bool shown;
  } cases[] = {
      {"no opponent", false, 5, false},
      {"offered, kit too low", true, 2, false},
      {"offered and enterable", true, 3, true},
  };
  int started = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BattleEntry::matchStage = 3;
    BattleEntry::startMatchHook = c.offered ? std::function<void()>([&] { ++started; }) : nullptr;
    GrantMatchKit(c.pieceStage);
    const std::size_t promptsBefore = Dialogs::ShownPrompts().size();
    Dialogs::ShownSelects().clear();
    panel->ShowPanel();
    EXPECT_EQ(panel->matchButtonGo->activeSelf(), c.shown);
    // Deciding the button shows no refusal of the rules.
    EXPECT_EQ(Dialogs::ShownPrompts().size(), promptsBefore);
    EXPECT_TRUE(Dialogs::ShownSelects().empty());
    panel->HidePanel();
  }
  // The last row left the hook set and a sufficient kit worn, so the button is back when the panel
  // is shown again.
  panel->ShowPanel();
  Click(*panel->matchButtonGo);
  EXPECT_EQ(started, 1);
  EXPECT_EQ(GameDatas::matchShengYuCiShu, 3) << "the start screen checks; the hook pays";
}

TEST_F(StartPanelTest, MatchEnergyComesBackOnTheStartScreenAndWithItTheMatch) {
  ASSERT_TRUE(panel);
  BattleEntry::matchStage = 3;
  BattleEntry::startMatchHook = [] {};
  GrantMatchKit(3);
  GameDatas::matchShengYuCiShu = 0;  // three matches played just now
  GameDatas::lastRecoveryMatchShengYuCiShuDateTime = GameDatas::GetDateTimeNow();
  panel->ShowPanel();
  Frames(1);
  EXPECT_FALSE(panel->matchButtonGo->activeSelf());
  testenv::AdvanceSeconds(8 * 3600);  // one point every eight hours
  // The panel is not shown anew: one frame on the open screen has to both add the energy and bring
  // the button back.
  Frames(1);
  EXPECT_EQ(GameDatas::matchShengYuCiShu, 1);
  EXPECT_TRUE(panel->matchButtonGo->activeSelf());
}

TEST_F(StartPanelTest, EnterStartsTheNextLevelToPlay) {
  ASSERT_TRUE(panel);
  // Full stamina, so that the price cannot stop the start. Level 6 passed makes 7 the next one.
  SetProfile(6, 20);
  panel->ShowPanel();
  Frames(1);
  Key(engine::Key::Enter);
  ASSERT_TRUE(gm->zhanDouBaseDatas);
  EXPECT_EQ(gm->zhanDouBaseDatas->GetLevelId(), 7);
  EXPECT_FALSE(panel->IsShowing());
}

TEST_F(StartPanelTest, TheDamagedSaveNoticeNamesEachItemOnce) {
  ASSERT_TRUE(panel);
  // The first two entries are identical and must give one mention. The player reads a plain name
  // such as "Gold", not the name of the reading function stored here.
  GameDatas::damagedSaveItems = {{"ReadPlayerGold", "k1", "not a scrambled whole number"},
                                 {"ReadPlayerGold", "k1", "not a scrambled whole number"},
                                 {"ReadTrialZhanDouDatas", "k2", "unreadable JSON"}};
  BattleEntry::ShowStartUpNotices();
  ASSERT_EQ(Dialogs::ShownSelects().size(), 1u);
  const std::string& text = Dialogs::ShownSelects()[0].text;
  const auto gold = text.find("Gold");
  ASSERT_NE(gold, std::string::npos) << text;
  EXPECT_EQ(text.find("Gold", gold + 1), std::string::npos) << "named once: " << text;
  EXPECT_NE(text.find("Saved trial run"), std::string::npos) << text;
  // Showing the notice empties the list, which is why the second call below adds no dialog.
  EXPECT_TRUE(GameDatas::damagedSaveItems.empty());
  BattleEntry::ShowStartUpNotices();
  EXPECT_EQ(Dialogs::ShownSelects().size(), 1u) << "told once";
}

// [SECTION] Looks

class StartPanelScreenshot : public StartPanelTest {};

TEST_F(StartPanelScreenshot, AProfileMidChapterInEnglishAndSimplifiedChinese) {
  if (engine::sdl::FindFontFile().empty()) GTEST_SKIP() << "no CJK font installed (fonts-wqy-microhei)";
  ASSERT_TRUE(panel);
  SetProfile(126, 15);
  // Less than the 3600 seconds of one refill, so the stamina stays at 15 and the countdown is
  // drawn partly run down, near 39 minutes.
  testenv::AdvanceSeconds(1250);
  BattleEntry::startMatchHook = [] {};
  BattleEntry::matchStage = 2;
  // Pieces of the same stage as the match, with the hook set, put the match button in the picture.
  GrantMatchKit(2);
  TrialZhanDouDatas today(4);  // a trial run of today to continue
  ASSERT_TRUE(GameDatas::SaveTrialZhanDouDatas(&today));
  for (const auto& [language, suffix] : {std::pair{screenstest::kLanguageEnglish, "en"},
                                         std::pair{screenstest::kLanguageSimplifiedChinese, "zh_hans"}}) {
    SCOPED_TRACE(suffix);
    // Done before ShowPanel, so that the panel fills its texts from the tables of this language.
    ReloadTablesInLanguage(language);
    panel->ShowPanel();
    Frames(2);
    ExpectDrawnAsStored(std::string("start_panel_") + suffix, {0, 0, 0, 255});
    panel->HidePanel();
    Frames(1);
  }
}

}  // namespace
