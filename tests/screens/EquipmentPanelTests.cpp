// The equipment screen, its cards and its detail window: what a card shows, the bag's order,
// the gem stock and the skill power list, every action of the detail window with its refusals
// and its confirmations, saves the store refuses, keys, and the stored pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/GameDatas.h"
#include "engine/input/Input.h"
#include "engine/store/PrefsStore.h"
#include "engine/ui/UI.h"
#include "engine/ui/UISystem.h"
#include "localization/Localization_Text.h"
#include "rules/Dialogs.h"
#include "rules/GameCore.h"
#include "screens/battle/GameOverPanel.h"
#include "screens/battle/GamePanel.h"
#include "screens/lobby/EquipmentInfoPanel.h"
#include "screens/lobby/EquipmentNavigation.h"
#include "screens/lobby/EquipmentPanel.h"
#include "screens/lobby/LobbyNavigation.h"
#include "screens/lobby/MainPanel.h"
#include "screens/lobby/PreEquipmentItem.h"
#include "screens/lobby/SelectPanel.h"
#include "support/ProfileFixtures.h"
#include "GameScreensWorld.h"
#include "TextContrast.h"

namespace {

using engine::ui::Find;
using engine::ui::UIText;

// Builds the lobby panels on one canvas and registers them with the game manager, so that the
// tests can call their handlers directly and then look at the panels, the dialogs shown and the
// game data. The constructor loads no profile: each test prepares its own data before it shows a
// panel, because a panel draws what it finds when it opens.
class EquipmentPanelTest : public screenstest::GameScreensWorld {
 protected:
  // The navigation hooks are static and would carry over from one test to the next, so they are
  // reset before any panel is made. The analytics hook captures this fixture, which is why the
  // destructor has to take it away again.
  EquipmentPanelTest() {
    LobbyNavigation::Reset();
    EquipmentNavigation::Reset();
    GameManager::analyticsHook = [this](int type, const std::vector<std::int64_t>&) { analytics.push_back(type); };
    gm->mainPanel = MainPanel::Create(*ui, canvas);
    gm->skillInfoPanel = SkillInfoPanel::Create(*ui, canvas);
    panel = EquipmentPanel::Create(*ui, canvas);
    info = EquipmentInfoPanel::Create(*ui, canvas);
    gm->equipmentPanel = panel;
    gm->equipmentInfoPanel = info;
  }
  // The hooks go here because they outlive the fixture: analyticsHook holds its `this` pointer.
  // The scene is emptied by hand while this class's members still exist, since the base destructor
  // runs only after this body.
  ~EquipmentPanelTest() override {
    GameManager::analyticsHook = nullptr;
    engine.scene().DestroyAll();
    LobbyNavigation::Reset();
    EquipmentNavigation::Reset();
    GameOverPanel::showEquipmentInfoHook = nullptr;
  }

  // A new game with the well-equipped profile (a reset game has no tables until they load).
  static void FreshEquippedProfile() {
    // The order matters: the reset drops the tables, the load brings them back, and the profile is
    // built last, on top of both. Calling this between cases also undoes RefuseSaves, so a case
    // that follows a refused one can save again.
    testenv::ResetGame();
    testenv::LoadShippedTables();
    testenv::MakeEquippedProfile();
  }
  // Swaps in a memory store whose predicate answers true for every key, which makes each later
  // save fail. The tests call it after the window or question is open, so that only the save under
  // test is refused.
  static void RefuseSaves() {
    GameDatas::AttachStore(engine::MakeMemoryPrefsStore([](std::string_view) { return true; }));
  }
  // The index is the place in the player's list, worn pieces included, and not the place in the
  // sorted bag. The returned pointer shares ownership, so a piece stays usable after it has left
  // the list. An index past the end throws.
  static EquipmentPtr At(int index) { return GameDatas::playerEquipmentList.at(index); }
  // Points into the list Dialogs keeps, so fetch it again after each action instead of holding on
  // to it. It is null when nothing was shown, hence the ASSERT_TRUE before most uses.
  static const Dialogs::Prompt* LastPrompt() {
    const auto& p = Dialogs::ShownPrompts();
    return p.empty() ? nullptr : &p.back();
  }
  // Not const, because the tests answer the question by calling onButton with the button's index.
  // In the questions with two buttons, 0 is Cancel and 1 goes ahead.
  static Dialogs::Select* LastSelect() {
    auto& s = Dialogs::ShownSelects();
    return s.empty() ? nullptr : &s.back();
  }
  // Opens the detail window for `e` and lets its card arrive.
  void OpenInfo(const EquipmentPtr& e, bool gamePanel = false) {
    info->ShowPanel(e, {540, 960}, gamePanel);
    Frames(12);
  }
  // A wrong path comes back as a marker with the path in it, so the comparison fails with a
  // readable message instead of following a null pointer.
  static std::string Text(engine::GameObject& root, const std::string& path) {
    auto* t = Find<UIText>(root, path);
    return t ? t->text : "<missing " + path + ">";
  }
  // Gives the pieces in the order of their cards. Comparing the result with another list compares
  // pointers, so an equal copy of a piece would not match.
  std::vector<EquipmentPtr> BagShown() const {
    std::vector<EquipmentPtr> shown;
    for (PreEquipmentItem* card : panel->equipmentItemList) shown.push_back(card->equipment);
    return shown;
  }

  // The types of the events sent, in order; the values that come with each event are dropped.
  std::vector<int> analytics;
  EquipmentPanel* panel = nullptr;
  EquipmentInfoPanel* info = nullptr;
};

// [SECTION] Pictures

TEST_F(EquipmentPanelTest, LooksAsStoredForANewAndAWellEquippedPlayer) {
  ASSERT_TRUE(panel && info);
  // The name is also the name of the stored picture, so renaming a case means renaming its
  // picture. Tabs count from 0: the bag, the gem stock, the skill power list.
  const struct {
    const char* name;
    int language;
    bool equipped;
    int tab;
  } cases[] = {{"equipment_new_en", screenstest::kLanguageEnglish, false, 0},
               {"equipment_new_zh_hans", screenstest::kLanguageSimplifiedChinese, false, 0},
               {"equipment_bag_en", screenstest::kLanguageEnglish, true, 0},
               {"equipment_bag_zh_hans", screenstest::kLanguageSimplifiedChinese, true, 0},
               {"equipment_gems_en", screenstest::kLanguageEnglish, true, 1},
               {"equipment_gems_zh_hans", screenstest::kLanguageSimplifiedChinese, true, 1},
               {"equipment_power_en", screenstest::kLanguageEnglish, true, 2},
               {"equipment_power_zh_hans", screenstest::kLanguageSimplifiedChinese, true, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The reset comes before the tables are loaded in the case's language, and the profile after
    // them, so nothing of the last case's language or pieces gets into the picture.
    testenv::ResetGame();
    ReloadTablesInLanguage(c.language);
    if (c.equipped) testenv::MakeEquippedProfile();
    panel->ShowPanel();
    // ShowPanel opens on tab 0, so only the other tabs need a tap.
    if (c.tab != 0) panel->OnYeQianButtonClick(c.tab);
    Seconds(1);  // the worn cards have turned in
    ExpectDrawnAsStored(c.name);
    EXPECT_EQ(screenstest::Unreadable(screenstest::MeasureTextContrast(engine, *renderer, screenstest::TopOf(engine, panel->gameObject()))), "");
    panel->HidePanel();
  }
}

TEST_F(EquipmentPanelTest, TheDetailWindowLooksAsStored) {
  ASSERT_TRUE(panel && info);
  const struct {
    const char* name;
    int language;
    int piece;
    bool gamePanel;
  } cases[] = {{"equipment_info_worn_en", screenstest::kLanguageEnglish, 0, false},
               {"equipment_info_worn_zh_hans", screenstest::kLanguageSimplifiedChinese, 0, false},
               {"equipment_info_bag_en", screenstest::kLanguageEnglish, 8, false},
               {"equipment_info_game_over_en", screenstest::kLanguageEnglish, 9, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testenv::ResetGame();
    ReloadTablesInLanguage(c.language);
    testenv::MakeEquippedProfile();
    // The read-only form is drawn without the equipment screen behind it, as it is opened from the
    // game-over screen.
    if (!c.gamePanel) panel->ShowPanel();
    Seconds(1);
    OpenInfo(At(c.piece), c.gamePanel);
    ExpectDrawnAsStored(c.name);
    EXPECT_EQ(screenstest::Unreadable(screenstest::MeasureTextContrast(engine, *renderer, info->gameObject())), "");
    info->HidePanel();
    panel->HidePanel();
  }
}

// [SECTION] The card

TEST_F(EquipmentPanelTest, ACardShowsItsHolesBonusesRechargeAndRecasts) {
  testenv::MakeEquippedProfile();
  PreEquipmentItem* card = PreEquipmentItem::Create(*ui, canvas);
  ASSERT_TRUE(card);
  struct Case {
    const char* name;
    int id;
    int stage;
    // Maps the hole's index to the level of the gem in it.
    std::map<int, int> gems;
    int recharge;
    std::vector<bool> covers;     // hole i closed
    std::vector<int> gemsShown;   // level in hole i, 0 for none
    bool attack;                  // the base line is attack (else hit points)
  };
  // In the third case only hole 0 is open, so only its level 2 gem is drawn. Index 3 is a hole on
  // the card, but a closed one for this piece, while 7 and -1 lie outside the card's four holes
  // and must not be used as an index into its lists.
  const Case cases[] = {
      {"a common piece has every hole closed", 0, 1, {}, 0, {true, true, true, true}, {0, 0, 0, 0}, true},
      {"a fine armour with a gem", 220, 3, {{1, 3}}, 0, {false, false, true, true}, {0, 3, 0, 0}, false},
      // A save may name holes the piece does not have: they are not drawn, and nothing breaks.
      {"holes past the quality are ignored", 110, 2, {{0, 2}, {3, 5}, {7, 6}, {-1, 1}}, 2, {false, true, true, true},
       {2, 0, 0, 0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto e = std::make_shared<Equipment>(c.id);
    e->equipmentStage = c.stage;
    e->inlayGems = c.gems;
    e->rechargeLevel(c.recharge);
    e->recastCount(3);
    card->SetData(e);
    // The expected vectors have four entries, so they must grow along with kHoleCount.
    for (int i = 0; i < PreEquipmentItem::kHoleCount; ++i) {
      EXPECT_EQ(card->genGridLockGoList[i]->activeSelf(), c.covers[i]) << "cover " << i;
      EXPECT_EQ(card->gemImageList[i]->gameObject().activeSelf(), c.gemsShown[i] != 0) << "gem " << i;
      if (c.gemsShown[i]) {
        // The picture is chosen by the gem's level alone: a level 3 gem uses GemImages/3.
        EXPECT_EQ(card->gemImageList[i]->texture, "GemImages/" + std::to_string(c.gemsShown[i]));
      }
    }
    const std::string base =
        (c.attack ? Localization_Text::GongJiLiText() : Localization_Text::ShengMingLiText()) + "+";
    // Searching backwards from position 0 can only match at the very start, so this checks that
    // the line begins with the right label. The number after it is left open here.
    EXPECT_EQ(card->baseBonusText->text.rfind(base, 0), 0u) << card->baseBonusText->text;
    EXPECT_EQ(card->recastCountText->text, Localization_Text::ChongZhuCiShuText() + "3/10");
    // The whole row disappears at recharge 0. At recharge 2 the row is there with pips 0 and 1 lit
    // and the later ones off.
    EXPECT_EQ(card->rechargeLevelGo->activeSelf(), c.recharge > 0);
    for (int i = 0; i < PreEquipmentItem::kMaxRechargeLevel; ++i)
      EXPECT_EQ(card->rechargeLevelGoList[i]->activeSelf(), i < c.recharge) << "pip " << i;
    EXPECT_EQ(card->bkImage->texture, "EquipmentBkImages/" + std::to_string(static_cast<int>(e->equipmentQuality)));
    EXPECT_EQ(card->equipmentImage->texture, "EquipmentImages/" + std::to_string(c.id));
  }
}

TEST_F(EquipmentPanelTest, ACardNamesEachExtraBonusWithItsSkillTypeAndPercent) {
  testenv::MakeEquippedProfile();
  PreEquipmentItem* card = PreEquipmentItem::Create(*ui, canvas);
  ASSERT_TRUE(card);
  // A stage-1 excellent (quality 3) piece at enhance 0: every extra bonus is worth 35%.
  auto e = std::make_shared<Equipment>(30);
  // Both bonuses belong to skill 2 and differ only in type, so the two lines can differ only in
  // the name of the bonus.
  e->extraBonusList = {{2, enExtraBonusType::Attack, 0}, {2, enExtraBonusType::FinalDamage, 0}};
  card->SetData(e);
  const std::string skill = GameDatas::gameSkillDatas.at(2).skillName;
  // One line for each bonus in list order, made of skill name, bonus name and percent. The line
  // break stands between the lines only, with none after the last.
  EXPECT_EQ(card->extraBonusText->text,
            skill + " " + Localization_Text::GongJiLiText2() + " +35%\r\n" + skill + " " +
                Localization_Text::ZuiZhongShangHaiText() + " +35%");
  EXPECT_EQ(card->baseBonusText->text, Localization_Text::GongJiLiText() + "+17%");  // round(0.1 x 1.728)
}

TEST_F(EquipmentPanelTest, TheCardsDotSaysWhyAndHidesForAPreview) {
  struct Case {
    const char* name;
    // A function and not a ready piece, because each case changes the souls, the gems or the worn
    // pieces, and that has to happen after the profile has been made anew for it.
    std::function<EquipmentPtr()> make;
    // The card writes the reason into the name of the dot's object: 0 for an affordable enhance, 1
    // for a bag piece whose type is not worn, 2 for a free hole with gems in stock. Empty means
    // that no dot is shown.
    std::string reason;
  };
  const Case cases[] = {
      {"worn, an enhance affordable", [] { return At(0); }, "0"},
      {"worn, too few souls to enhance, a hole free and gems in stock",
       [] {
         // Without souls no enhance is affordable, so the reason with the gems can come through.
         GameDatas::roleEnCryptData.equipmentSoul(0);
         return At(1);
       },
       "2"},
      {"worn, enhanced to the top, every hole filled", [] { return At(2); }, ""},
      {"worn, a hole free, no gem in stock",
       [] {
         GameDatas::roleEnCryptData.equipmentSoul(0);
         GameDatas::playerGems.clear();
         return At(1);
       },
       ""},
      {"worn, too few souls, a common piece has no hole to fill",
       [] {
         GameDatas::roleEnCryptData.equipmentSoul(0);
         auto e = std::make_shared<Equipment>(300);
         // The piece worn until now gives up its place, so the new one is the only worn piece of
         // its type. The new one also joins the player's list, so that it counts as the player's
         // own.
         At(3)->isEquip = false;
         e->isEquip = true;
         GameDatas::playerEquipmentList.push_back(e);
         return e;
       },
       ""},
      {"in the bag, its type worn", [] { return At(5); }, ""},
      {"in the bag, its type free",
       [] {
         At(3)->isEquip = false;
         return At(5);
       },
       "1"},
      {"not the player's (a preview)", [] { return std::make_shared<Equipment>(*At(5)); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshEquippedProfile();
    PreEquipmentItem* card = PreEquipmentItem::Create(*ui, canvas);
    ASSERT_TRUE(card);
    card->SetData(c.make());
    EXPECT_EQ(card->xiaoHongDianGo->activeSelf(), !c.reason.empty());
    if (!c.reason.empty()) {
      EXPECT_EQ(card->xiaoHongDianGo->name(), c.reason);
    }
    // A preview takes away the lock button as well as the dot, also in the cases where the dot was
    // on a moment ago.
    card->SetPreview(true);
    EXPECT_FALSE(card->xiaoHongDianGo->activeSelf());
    EXPECT_FALSE(card->suoFlgButtonGo->activeSelf());
  }
}

TEST_F(EquipmentPanelTest, ALockTapIsKeptOnlyWhenSaved) {
  testenv::MakeEquippedProfile();
  panel->ShowPanel();
  Seconds(1);
  PreEquipmentItem* card = panel->equipmentItemList.front();
  // Held apart from the card, because the tap rebuilds the bag and the old card must not be used
  // after it. The piece itself stays the same object, so the new card can be found by it.
  const EquipmentPtr piece = card->equipment;
  const bool was = piece->isLock;
  card->OnSuoFlgButtonClick();
  EXPECT_EQ(piece->isLock, !was);
  // The bag was rebuilt: its card for the piece shows the new lock.
  const auto again = std::find_if(panel->equipmentItemList.begin(), panel->equipmentItemList.end(),
                                  [&](PreEquipmentItem* c) { return c->equipment == piece; });
  ASSERT_NE(again, panel->equipmentItemList.end());
  EXPECT_EQ((*again)->lockGo->activeSelf(), !was);

  // From here the lock goes back to what it was when the save fails. The checks go on using the
  // iterator found above, which relies on a refused tap leaving the list of cards as it is.
  RefuseSaves();
  (*again)->OnSuoFlgButtonClick();
  EXPECT_EQ(piece->isLock, !was) << "a lock the store refused is not kept";
  EXPECT_EQ((*again)->lockGo->activeSelf(), !was);
  EXPECT_EQ((*again)->unLockGo->activeSelf(), was);
}

// [SECTION] The screen

TEST_F(EquipmentPanelTest, ShowingFillsTheSlotsByTypeSendsItsEventAndOpensOnTheBag) {
  testenv::MakeEquippedProfile();
  // Leaves the screen on the last tab first, so that the check for tab 0 shows that opening goes
  // back to the bag and not merely that 0 is the starting value.
  panel->OnYeQianButtonClick(2);
  panel->HidePanel();
  panel->ShowPanel();
  EXPECT_EQ(panel->currentYeQianIndex, 0);
  EXPECT_TRUE(panel->equipmentListBoxGo->activeSelf());
  EXPECT_FALSE(panel->gensBoxGo->activeSelf());
  // Exactly one event for one opening: neither the tap on the tab nor the hiding before it may add
  // another.
  EXPECT_EQ(analytics, (std::vector<int>{GameManager::AnalyticsType::OpenEquipmentPanel}));
  ASSERT_EQ(panel->equipEquipmentItemList.size(), 4u);
  for (PreEquipmentItem* card : panel->equipEquipmentItemList) {
    // The type's number is the index of the slot. Each worn card hangs under its slot's object,
    // and the text that marks the empty slot is switched off.
    const int slot = static_cast<int>(card->equipment->GetEquipmentType());
    EXPECT_EQ(card->gameObject().parent(), panel->equipmentPositionList[slot]->handle());
    EXPECT_FALSE(panel->equipmentPositionTextGoList[slot]->activeSelf());
  }
  // The profile has 16 pieces; the 4 worn ones are in the slots and must not appear in the bag a
  // second time.
  EXPECT_EQ(panel->equipmentItemList.size(), 12u);
  EXPECT_EQ(Text(panel->gameObject(), "Top/SoulBox/EquipmentSoulText"), "12,800");
}

TEST_F(EquipmentPanelTest, TheWornCardsTurnInOneAfterAnotherAndALockTapLeavesThemFlat) {
  testenv::MakeEquippedProfile();
  panel->ShowPanel();
  Frames(1);
  // The turn is done by scaling x: 0 is a card seen edge-on, 1 is a card lying flat.
  auto widths = [&] {
    std::vector<float> w;
    for (PreEquipmentItem* c : panel->equipEquipmentItemList) w.push_back(c->gameObject().local().scale.x);
    return w;
  };
  // Each card turns 90 degrees at 1000 a second: the first is in after about 5 frames.
  Frames(3);
  auto w = widths();
  EXPECT_GT(w[0], 0.0f);
  EXPECT_FLOAT_EQ(w[3], 0.0f) << "the last card waits its turn";
  // The tap rebuilds the cards in the middle of the turn. The rebuilt cards must come out flat at
  // once, or every lock tap would start the entrance again.
  panel->equipmentItemList.front()->OnSuoFlgButtonClick();
  EXPECT_FALSE(panel->IsFlipping());
  Frames(1);
  for (float x : widths()) EXPECT_FLOAT_EQ(x, 1.0f);
}

TEST_F(EquipmentPanelTest, TheBagIsSortedByStageQualityAndTypeKeepingTheOrderWonOnTies) {
  testenv::MakeEquippedProfile();
  panel->ShowPanel();
  // The whole list is compared, so each of the three sort keys and the handling of ties counts.
  // Pieces 22 and 20 are equal in all keys, and only a stable sort is bound to keep them in the
  // order of the player's list.
  std::vector<int> ids;
  for (const EquipmentPtr& e : BagShown()) ids.push_back(e->equipmentId);
  // 332 and 141 share stage 15 ... 22 and 20 tie on stage 14, fine quality and weapon: the
  // one won first stays first.
  EXPECT_EQ(ids, (std::vector<int>{332, 141, 22, 20, 231, 110, 321, 21, 111, 201, 300, 0}));
}

TEST_F(EquipmentPanelTest, ALongBagDrawsOnlyTheCardsNearTheViewAndBringsThemBackOnScroll) {
  // Sixty unworn pieces with ids 10 to 12 and stages 1 to 50. The stages start over at the 51st
  // piece, so the bag also has pieces that share a stage.
  for (int i = 0; i < 60; ++i) {
    auto e = std::make_shared<Equipment>(10 + i % 3);
    e->equipmentStage = 1 + i % 50;
    GameDatas::playerEquipmentList.push_back(e);
  }
  panel->ShowPanel();
  // The first cards come with the list, the rest over the next frames, in the bag's order.
  EXPECT_EQ(panel->equipmentItemList.size(), static_cast<std::size_t>(EquipmentPanel::kBagCardsAtOnce));
  EXPECT_TRUE(panel->IsBuildingBag());
  Frames(4);
  EXPECT_FALSE(panel->IsBuildingBag());
  ASSERT_EQ(panel->equipmentItemList.size(), 60u);
  EXPECT_EQ(BagShown(), EquipmentPanel::SortedBag());
  auto shown = [&] {
    std::vector<bool> out;
    // Only the body is switched off outside the view. The card's own object stays active, so it
    // keeps its cell in the grid and the scroll height does not change.
    for (PreEquipmentItem* c : panel->equipmentItemList) out.push_back(c->bodyGo->activeSelf());
    return out;
  };
  std::vector<bool> before = shown();
  EXPECT_TRUE(before.front());
  EXPECT_FALSE(before.back()) << "a card far below the view is not drawn";
  EXPECT_EQ(panel->equipmentItemList.back()->gameObject().activeSelf(), true) << "its frame keeps its place";

  auto* scroll = Find<engine::ui::UIScrollView>(panel->gameObject(), "Boxes/EquipmentListBox/Viewport");
  ASSERT_TRUE(scroll);
  // MaxOffset is the furthest the list can scroll, so this goes to the very end. The frames after
  // it give the cards time to be switched on and off for the new position.
  scroll->SetScrollOffset({0, scroll->MaxOffset().y});
  Frames(2);
  const std::vector<bool> after = shown();
  EXPECT_FALSE(after.front());
  EXPECT_TRUE(after.back());
}

TEST_F(EquipmentPanelTest, AnEmptyListHasNoHeight) {
  testenv::MakeEquippedProfile();
  GameDatas::playerGems.clear();
  auto& list = GameDatas::playerEquipmentList;
  // Keeps only the worn pieces. They are drawn in the slots and not in the bag, so the bag is
  // empty although the player still owns something.
  list.erase(std::remove_if(list.begin(), list.end(), [](const EquipmentPtr& e) { return !e->isEquip; }), list.end());
  panel->ShowPanel();
  EXPECT_TRUE(panel->equipmentItemList.empty());
  EXPECT_EQ(panel->equipmentListBoxGrid->rectTransform().sizeDelta.y, 0.0f);
  panel->OnYeQianButtonClick(1);
  EXPECT_TRUE(panel->gemItemList.empty());
  EXPECT_EQ(panel->gemBoxGrid->rectTransform().sizeDelta.y, 0.0f);
}

TEST_F(EquipmentPanelTest, TheSkillPowerOrderIsByHundredthsThenId) {
  struct Case {
    const char* name;
    std::map<int, double> powers;
    std::vector<int> order;
  };
  // Powers are rounded to hundredths before they are compared. In the last case 1.000, 1.006 and
  // 1.012 become 100, 101 and 101, so ids 1 and 2 tie, the lower id goes first, and id 0 comes
  // last. A tolerance would call 0 and 1 equal and 1 and 2 equal but not 0 and 2, which is no
  // valid order for a sort.
  const Case cases[] = {
      {"higher first", {{0, 1.12}, {1, 1.13}}, {1, 0}},
      {"equal: lower id first", {{3, 1.0}, {1, 1.0}}, {1, 3}},
      // 1.12 made by float sums sits a hair under or over: it still ties with 1.12.
      {"float error counts as equal", {{5, 1.1199999999}, {2, 1.12000001}}, {2, 5}},
      // Near-equal by difference is not transitive; by hundredths it is.
      {"a chain of near-equal powers", {{0, 1.000}, {1, 1.006}, {2, 1.012}}, {1, 2, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(EquipmentPanel::SortedSkillPower(c.powers), c.order);
  }
  std::map<int, double> many;
  // Gives 20 different hundredths in mixed order, each moved by -1e-9, 0 or +1e-9. Id 2, for
  // example, gets 74 % 23 = 5 and so 1.05 plus 1e-9. The tiny shift must not change the rounded
  // value.
  for (int id = 0; id < 20; ++id) many[id] = 1.0 + ((id * 37) % 23) * 0.01 + ((id % 3) - 1) * 1e-9;
  const std::vector<int> order = EquipmentPanel::SortedSkillPower(many);
  // Compares neighbours only, which is enough to show that the whole list never rises.
  for (std::size_t i = 1; i < order.size(); ++i)
    EXPECT_GE(std::llround(many[order[i - 1]] * 100), std::llround(many[order[i]] * 100)) << i;
}

TEST_F(EquipmentPanelTest, TheSkillPowerTabListsEverySkillAndOpensItsDetail) {
  testenv::MakeEquippedProfile();
  panel->ShowPanel();
  // A refresh can come while another tab is open. It must not build entries that nobody sees.
  panel->RefreshSkillBonus();
  EXPECT_TRUE(panel->skillPowerItemGoList.empty()) << "the power list fills only on its tab";
  panel->OnYeQianButtonClick(2);
  const auto powers = GameCore::GetSkillBonus();
  ASSERT_EQ(panel->skillPowerItemGoList.size(), powers.size());
  const int top = panel->skillPowerItemGoList.front()->skillId;
  EXPECT_EQ(panel->skillPowerItemGoList.front()->powerText->text,
            Localization_Text::SkillBonusButtonText2() + ": <color=#FFEA5E>" +
                CommonDefine::NumberToString(powers.at(top)) + "</color>");
  panel->skillPowerItemGoList.front()->OnSkillButtonClick();
  EXPECT_TRUE(gm->skillInfoPanel->gameObject().activeSelf());
}

// [SECTION] Gems

TEST_F(EquipmentPanelTest, TheGemStockShowsOneEntryPerGemHighestFirst) {
  // The map goes from level to count. Three gems of level 2 give three separate entries, placed
  // after the single one of level 5.
  GameDatas::playerGems = {{2, 3}, {5, 1}};
  panel->ShowPanel();
  panel->OnYeQianButtonClick(1);
  std::vector<int> levels;
  for (PreGemItem* g : panel->gemItemList) levels.push_back(g->gemLevel);
  EXPECT_EQ(levels, (std::vector<int>{5, 2, 2, 2}));
  EXPECT_EQ(panel->gemItemList.front()->levelText->text, "Lv5");
}

TEST_F(EquipmentPanelTest, TappingAGemDescribesItAndOffersTheUpgradeBelowTheTop) {
  GameDatas::playerGems = {{6, 1}, {2, 5}, {3, 2}};
  panel->ShowPanel();
  panel->OnYeQianButtonClick(1);

  // Level 6 is the top, so the box only describes the gem and has one button to close it.
  panel->DoGemItemButtonClick(0, 6);
  ASSERT_TRUE(LastSelect());
  EXPECT_EQ(LastSelect()->text, GameCore::GetGemString(6));
  EXPECT_EQ(LastSelect()->buttons, (std::vector<std::string>{Localization_Text::QueDingButtonText()}));

  struct Case {
    int level;
    bool merged;
  } cases[] = {{2, true}, {3, false}};
  // The cases share one stock, so their order matters. Four of the five level 2 gems become one of
  // level 3, leaving one of level 2 and raising level 3 from two to three. Three are still too
  // few, so the second case ends in an error prompt.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    // Clears the prompts of the case before, so that the last prompt can only come from this
    // merge.
    Dialogs::Reset();
    panel->DoGemItemButtonClick(0, c.level);
    ASSERT_TRUE(LastSelect());
    EXPECT_EQ(LastSelect()->buttons,
              (std::vector<std::string>{Localization_Text::QuXiaoButtonText(), Localization_Text::HeChengText()}));
    LastSelect()->onButton(1);
    ASSERT_TRUE(LastPrompt());
    EXPECT_EQ(LastPrompt()->isError, !c.merged);
    EXPECT_EQ(LastPrompt()->text == Localization_Text::GemUpgradeSuccessText(), c.merged);
  }
  EXPECT_EQ(GameDatas::playerGems, (std::map<int, int>{{6, 1}, {2, 1}, {3, 3}}));
  EXPECT_EQ(panel->gemItemList.size(), 5u) << "the stock was drawn again";
}

TEST_F(EquipmentPanelTest, QuickUpgradeSaysWhetherAnythingMerged) {
  // A save the store refuses is no "nothing to upgrade": the player had gems to merge, the
  // store said no and logged why, and the stock stays as it was.
  struct Case {
    const char* name;
    std::map<int, int> gems;
    bool refuse;
    const char* shown;  // "success", "nothing" or "" for no prompt at all
    std::map<int, int> after;
  } cases[] = {
      {"nothing to merge", {{1, 3}, {2, 3}}, false, "nothing", {{1, 3}, {2, 3}}},
      {"merged", {{1, 17}, {2, 3}}, false, "success", {{1, 1}, {2, 3}, {3, 1}}},
      {"the store refuses", {{1, 17}, {2, 3}}, true, "", {{1, 17}, {2, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshEquippedProfile();
    Dialogs::Reset();
    // Set after the fresh profile, which brings its own gems and would overwrite these.
    GameDatas::playerGems = c.gems;
    panel->ShowPanel();
    panel->OnQuikUpgradeButtonClick();
    ASSERT_TRUE(LastSelect());
    if (c.refuse) RefuseSaves();
    LastSelect()->onButton(1);
    const std::string shown = c.shown;
    if (shown.empty()) {
      // The text after << is only evaluated when the check fails, that is when there is a prompt,
      // so front() is not called on an empty list.
      EXPECT_TRUE(Dialogs::ShownPrompts().empty()) << Dialogs::ShownPrompts().front().text;
    } else {
      ASSERT_TRUE(LastPrompt());
      EXPECT_EQ(LastPrompt()->text,
                shown == "success" ? Localization_Text::GemUpgradeSuccessText() : Localization_Text::QuikUpgradeFailText());
    }
    // In the merged case 16 of the 17 level 1 gems become four of level 2. Together with the three
    // already there that makes seven, of which four become one of level 3, leaving 1, 3 and 1. So
    // the gems made on one level count for the next within the same tap.
    EXPECT_EQ(GameDatas::playerGems, c.after);
    panel->HidePanel();
  }
}

// [SECTION] Quick retrieve

TEST_F(EquipmentPanelTest, QuickRetrieveAsksWithTheTotalStartsOnCancelAndPaysWhatItSaid) {
  testenv::MakeEquippedProfile();
  panel->ShowPanel();
  long long total = 0;
  int inlaid = 0;
  for (const EquipmentPtr& e : GameDatas::playerEquipmentList)
    if (!e->isEquip && !e->isLock) {
      total += e->GetRetrieveEquipmentSoul();
      inlaid += static_cast<int>(e->inlayGems.size());
    }
  const int souls = GameDatas::roleEnCryptData.equipmentSoul();
  panel->OnQuikRetrieveButtonClick();
  ASSERT_TRUE(LastSelect());
  EXPECT_NE(LastSelect()->text.find(CommonDefine::NumberToString(total)), std::string::npos) << LastSelect()->text;
  EXPECT_EQ(LastSelect()->focusButton, 0) << "the keys start on Cancel";
  LastSelect()->onButton(0);
  EXPECT_EQ(GameDatas::roleEnCryptData.equipmentSoul(), souls) << "Cancel changes nothing";

  panel->OnQuikRetrieveButtonClick();
  LastSelect()->onButton(1);
  EXPECT_EQ(GameDatas::roleEnCryptData.equipmentSoul(), souls + total);
  // The four worn pieces and the three locked ones are left, and only the locked three are still
  // shown in the bag.
  EXPECT_EQ(GameDatas::playerEquipmentList.size(), 4u + 3u) << "worn and locked pieces stay";
  // A check on the profile and not on the screen: none of the pieces to be retrieved holds a gem,
  // so this test says nothing about what happens to inlaid gems.
  EXPECT_EQ(inlaid, 0);
  ASSERT_TRUE(LastPrompt());
  EXPECT_EQ(LastPrompt()->text, Localization_Text::YiJianFenJieChengGongText());
  EXPECT_EQ(panel->equipmentItemList.size(), 3u);
  EXPECT_EQ(Text(panel->gameObject(), "Top/SoulBox/EquipmentSoulText"), CommonDefine::NumberToString(souls + total));

  // Now only worn and locked pieces: refused at once, nothing asked.
  Dialogs::Reset();
  panel->OnQuikRetrieveButtonClick();
  EXPECT_TRUE(Dialogs::ShownSelects().empty());
  ASSERT_TRUE(LastPrompt());
  EXPECT_TRUE(LastPrompt()->isError);
  EXPECT_EQ(LastPrompt()->text, Localization_Text::WuKeFenJieZhuangBeiTiShiText());
}

TEST_F(EquipmentPanelTest, AQuickRetrieveTheStoreRefusesShowsNoSuccess) {
  testenv::MakeEquippedProfile();
  panel->ShowPanel();
  // The question is asked while the store still works; only the save after the answer is refused.
  // All 16 pieces must then still be there, since a partial retrieve would lose some of them.
  panel->OnQuikRetrieveButtonClick();
  RefuseSaves();
  LastSelect()->onButton(1);
  EXPECT_EQ(GameDatas::playerEquipmentList.size(), 16u);
  // Only the success text is ruled out; other prompts are allowed here.
  for (const auto& p : Dialogs::ShownPrompts()) EXPECT_NE(p.text, Localization_Text::YiJianFenJieChengGongText());
}

// [SECTION] The detail window

TEST_F(EquipmentPanelTest, TheDetailWindowFliesInThenShowsTheButtonsOfItsForm) {
  testenv::MakeEquippedProfile();
  panel->ShowPanel();
  struct Case {
    const char* name;
    int piece;
    bool gamePanel;
    bool buttons, equip, takeOff;
  } cases[] = {{"a worn piece", 0, false, true, false, true},
               {"a bag piece", 5, false, true, true, false},
               {"from the game-over screen", 9, true, false, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Opened without the OpenInfo helper, because that one waits until the card has arrived, and
    // here the first frame of the flight is checked too.
    info->ShowPanel(At(c.piece), {100, 1500}, c.gamePanel);
    Frames(1);
    EXPECT_FALSE(info->buttonsGridGo->activeSelf()) << "the buttons wait for the card";
    Frames(10);
    EXPECT_TRUE(info->HasArrived());
    EXPECT_EQ(info->buttonsGridGo->activeSelf(), c.buttons);
    // With the whole grid hidden the state of the single buttons does not matter, so they are only
    // checked where the grid is shown.
    if (c.buttons) {
      EXPECT_EQ(info->equipButtonGo->activeSelf(), c.equip);
      EXPECT_EQ(info->takeOffButtonGo->activeSelf(), c.takeOff);
    }
    ASSERT_TRUE(info->equipmentItem);
    EXPECT_FALSE(info->equipmentItem->xiaoHongDianGo->activeSelf());
    info->HidePanel();
  }
}

TEST_F(EquipmentPanelTest, TheGameOverScreenOpensTheReadOnlyWindow) {
  testenv::MakeEquippedProfile();
  // This test does not set the hook itself; it must be in place as soon as the fixture has made
  // its panels. Without it the game-over screen has no way to open this window.
  ASSERT_TRUE(GameOverPanel::showEquipmentInfoHook);
  GameOverPanel::showEquipmentInfoHook(At(9));
  Frames(12);
  EXPECT_TRUE(info->IsShowing());
  EXPECT_FALSE(info->buttonsGridGo->activeSelf());
  ASSERT_TRUE(info->equipmentItem);
  EXPECT_TRUE(info->equipmentItem->IsPreview());
}

TEST_F(EquipmentPanelTest, EquipAndTakeOffReportSuccessOnlyWhenSaved) {
  struct Case {
    const char* name;
    int piece;
    bool refuse;
    bool wornAfter;
    std::string success;
  };
  const Case cases[] = {
      {"equip", 5, false, true, Localization_Text::PeiDaiChengGongTiShiText()},
      {"equip refused", 5, true, false, ""},
      {"take off", 0, false, false, Localization_Text::XieZaiChengGongTiShiText()},
      {"take off refused", 0, true, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Dialogs::Reset();
    FreshEquippedProfile();
    panel->ShowPanel();
    OpenInfo(At(c.piece));
    // Refused only after the window is open. On a refusal the worn flag has to go back to its old
    // value and the window stays open, so that the player can try again.
    if (c.refuse) RefuseSaves();
    if (c.piece == 0) {
      info->OnTakeOffButton();
    } else {
      info->OnEquipButton();
    }
    EXPECT_EQ(At(c.piece)->isEquip, c.wornAfter);
    EXPECT_EQ(info->IsShowing(), c.refuse) << "the window closes only on success";
    if (c.success.empty()) {
      EXPECT_TRUE(Dialogs::ShownPrompts().empty());
    } else {
      ASSERT_TRUE(LastPrompt());
      EXPECT_EQ(LastPrompt()->text, c.success);
      const auto& worn = panel->equipEquipmentItemList;
      // The slots must be drawn again as well: an equipped piece now has a card among the worn
      // ones, and a piece taken off has none.
      EXPECT_EQ(std::any_of(worn.begin(), worn.end(), [&](PreEquipmentItem* w) { return w->equipment == At(c.piece); }),
                c.wornAfter);
    }
    info->HidePanel();
    panel->HidePanel();
  }
}

TEST_F(EquipmentPanelTest, RecastAndInlayRefuseACommonPieceAndOtherwiseLeadToTheirScreens) {
  testenv::MakeEquippedProfile();
  // Added at the end, so the indices of the profile's own pieces do not move.
  GameDatas::playerEquipmentList.push_back(std::make_shared<Equipment>(0));
  panel->ShowPanel();
  EquipmentPtr recast, enhance;
  PreEquipmentItem* handed = nullptr;
  // These hooks refer to local variables of this test, so nothing may call them once the test body
  // has ended. The fixture's destructor resets them.
  EquipmentNavigation::openRecast = [&](const EquipmentPtr& e) { recast = e; };
  EquipmentNavigation::openEnhance = [&](const EquipmentPtr& e) { enhance = e; };
  EquipmentNavigation::openInlay = [&](PreEquipmentItem* card) { handed = card; };

  OpenInfo(GameDatas::playerEquipmentList.back());
  info->OnRecastButtonClick();
  ASSERT_TRUE(LastPrompt());
  EXPECT_EQ(LastPrompt()->text, Localization_Text::WuFuJiaKeChongZhuTiShiText());
  info->OnInlayButtonClick();
  EXPECT_EQ(LastPrompt()->text, Localization_Text::PuTongZhuangBeiWuFaXiangQianText());
  EXPECT_TRUE(info->IsShowing());
  EXPECT_FALSE(recast || handed);

  OpenInfo(At(1));
  info->OnRecastButtonClick();
  EXPECT_EQ(recast, At(1));
  EXPECT_FALSE(info->IsShowing());
  // Each of these actions leaves for another screen, so the window is opened anew before the next
  // one.
  OpenInfo(At(1));
  info->OnEnhanceButton();
  EXPECT_EQ(enhance, At(1));
  OpenInfo(At(1));
  // Taken before the tap, because the window hands over this very card and not a copy. It then no
  // longer belongs to the window, so closing the window must not destroy it.
  PreEquipmentItem* card = info->equipmentItem;
  info->OnInlayButtonClick();
  EXPECT_EQ(handed, card);
  EXPECT_FALSE(info->IsShowing());
  Frames(2);
  ASSERT_TRUE(engine.scene().Get(card->owner())) << "the handed card is the inlay screen's now";
  EXPECT_EQ(card->equipment, At(1));
}

TEST_F(EquipmentPanelTest, RechargeRefusesAtTheTopAndOtherwiseAsksThenStaysOpen) {
  testenv::MakeEquippedProfile();
  panel->ShowPanel();
  const EquipmentPtr weapon = At(0);

  // Level 5 is the top, so the tap is refused at once, before any question is asked.
  weapon->rechargeLevel(5);
  OpenInfo(weapon);
  info->OnRechargeButtonClick();
  EXPECT_TRUE(Dialogs::ShownSelects().empty());
  ASSERT_TRUE(LastPrompt());
  EXPECT_EQ(LastPrompt()->text, Localization_Text::ZuiDaChongNengDengJiText());

  // One step below the top, with far more souls than needed, so that neither the level nor the
  // price stands in the way.
  weapon->rechargeLevel(4);
  GameDatas::roleEnCryptData.equipmentSoul(1'000'000);
  OpenInfo(weapon);
  // Read before the recharge, while the piece is still at level 4, because this is the price the
  // question names and the one that must be paid.
  const int cost = weapon->GetRechargeSoul();
  info->OnRechargeButtonClick();
  ASSERT_TRUE(LastSelect());
  EXPECT_NE(LastSelect()->text.find(CommonDefine::NumberToString(static_cast<long long>(cost))), std::string::npos);
  LastSelect()->onButton(1);
  EXPECT_EQ(weapon->rechargeLevel(), 5);
  EXPECT_EQ(GameDatas::roleEnCryptData.equipmentSoul(), 1'000'000 - cost);
  EXPECT_TRUE(info->IsShowing());
  EXPECT_EQ(LastPrompt()->text, Localization_Text::ChongNengChengGongText());
  // The pips count from 0, so index 4 is the fifth one, lit only at level 5.
  EXPECT_TRUE(info->equipmentItem->rechargeLevelGoList[4]->activeSelf()) << "the window's card was drawn again";
  EXPECT_EQ(Played("Sounds/EnhanceSuccess"), 1);
}

TEST_F(EquipmentPanelTest, RetrieveAsksFirstStartsOnCancelThenChecksWornAndLocked) {
  struct Case {
    const char* name;
    int piece;
    std::string says;
    bool gone;
  };
  const Case cases[] = {
      {"worn", 0, Localization_Text::FenJiePeiDaiZhuangBeiText(), false},
      {"locked", 6, Localization_Text::FenJieSuoDingText(), false},
      {"free", 7, Localization_Text::FenJieZhuangBeiChengGongText(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Dialogs::Reset();
    FreshEquippedProfile();
    panel->ShowPanel();
    // Keeps the piece alive after it has left the list, so its soul value can still be read in the
    // checks below.
    const EquipmentPtr piece = At(c.piece);
    const int souls = GameDatas::roleEnCryptData.equipmentSoul();
    OpenInfo(piece);
    info->OnRetrieveButtonClick();
    EXPECT_TRUE(Dialogs::ShownPrompts().empty()) << "nothing is checked before the box";
    ASSERT_TRUE(LastSelect());
    EXPECT_EQ(LastSelect()->focusButton, 0);
    EXPECT_NE(LastSelect()->text.find(CommonDefine::NumberToString(
                  static_cast<long long>(piece->GetRetrieveEquipmentSoul()))),
              std::string::npos);
    // Worn and locked are checked only now, after the answer. The question itself appears for
    // every piece and names its value, even if the retrieve is refused afterwards.
    LastSelect()->onButton(1);
    ASSERT_TRUE(LastPrompt());
    EXPECT_EQ(LastPrompt()->text, c.says);
    const auto& list = GameDatas::playerEquipmentList;
    EXPECT_EQ(std::find(list.begin(), list.end(), piece) == list.end(), c.gone);
    EXPECT_EQ(GameDatas::roleEnCryptData.equipmentSoul(), c.gone ? souls + piece->GetRetrieveEquipmentSoul() : souls);
    EXPECT_EQ(info->IsShowing(), !c.gone);
    info->HidePanel();
    panel->HidePanel();
  }
}

TEST_F(EquipmentPanelTest, ARetrieveTheStoreRefusesKeepsThePieceAndShowsNoSuccess) {
  testenv::MakeEquippedProfile();
  panel->ShowPanel();
  const EquipmentPtr piece = At(7);
  OpenInfo(piece);
  info->OnRetrieveButtonClick();
  RefuseSaves();
  LastSelect()->onButton(1);
  // The same object at the same index: the refused retrieve neither replaced the piece nor moved
  // it in the list.
  EXPECT_EQ(At(7), piece);
  EXPECT_TRUE(Dialogs::ShownPrompts().empty());
  EXPECT_TRUE(info->IsShowing());
}

TEST_F(EquipmentPanelTest, ABackgroundTapClosesTheWindowSilentlyAndDestroysItsCard) {
  testenv::MakeEquippedProfile();
  panel->ShowPanel();
  OpenInfo(At(0));
  PreEquipmentItem* card = info->equipmentItem;
  // A handle can be looked up after the object is gone and then gives nothing, while the card
  // pointer would be left dangling.
  const engine::Handle cardHandle = card->owner();
  const auto sounds = audio.PlayedSounds().size();
  ClickAt({10, 10});
  EXPECT_FALSE(info->IsShowing());
  EXPECT_EQ(audio.PlayedSounds().size(), sounds);
  // The card is only looked for one frame later, to leave time for objects that are removed at the
  // end of a frame.
  Frames(1);
  EXPECT_FALSE(engine.scene().Get(cardHandle));
}

// [SECTION] Keys and Back

TEST_F(EquipmentPanelTest, KeysSwitchTabsBackOutOfTheWindowThenTheScreen) {
  testenv::MakeEquippedProfile();
  // With the main panel hidden, the keys can only act on the equipment screen.
  gm->mainPanel->HidePanel();
  panel->ShowPanel();
  Frames(2);
  // Press and release come in separate frames, so that each is seen as a change. The right
  // shoulder button goes one tab forward, the left one goes back.
  FrameWith([](engine::Input& in) { in.OnPad(engine::PadButton::RightShoulder, true); });
  FrameWith([](engine::Input& in) { in.OnPad(engine::PadButton::RightShoulder, false); });
  EXPECT_EQ(panel->currentYeQianIndex, 1);
  FrameWith([](engine::Input& in) { in.OnPad(engine::PadButton::LeftShoulder, true); });
  FrameWith([](engine::Input& in) { in.OnPad(engine::PadButton::LeftShoulder, false); });
  EXPECT_EQ(panel->currentYeQianIndex, 0);

  // Down from the tabs reaches the bag; Enter opens the focused card's window.
  Key(engine::Key::Down);
  engine::GameObject* focused = engine.scene().Get(ui->focused());
  ASSERT_TRUE(focused);
  auto* card = focused->GetComponent<PreEquipmentItem>();
  ASSERT_TRUE(card) << "focus on " << focused->name();
  Key(engine::Key::Enter);
  Frames(12);
  EXPECT_TRUE(info->IsShowing());
  EXPECT_EQ(info->equipmentItem->equipment, card->equipment);
  Key(engine::Key::Escape);
  EXPECT_FALSE(info->IsShowing());
  EXPECT_TRUE(panel->IsShowing());

  // Equip by keys: the card that had the focus is rebuilt, and the focus lands on the bag.
  Key(engine::Key::Enter);
  Frames(12);
  ASSERT_TRUE(info->IsShowing());
  // The focus of the window starts on Equip for a bag piece, so a second Enter wears it and closes
  // the window.
  Key(engine::Key::Enter);
  EXPECT_FALSE(info->IsShowing());
  Frames(2);
  engine::GameObject* after = engine.scene().Get(ui->focused());
  // The old card was destroyed when the bag was rebuilt, so the focus must have moved to an object
  // that is still alive.
  ASSERT_TRUE(after && !after->destroyed());
  EXPECT_TRUE(after->GetComponent<PreEquipmentItem>()) << after->name();
  Key(engine::Key::Escape);
  EXPECT_FALSE(panel->IsShowing());
  EXPECT_TRUE(gm->mainPanel->IsShowing());
}

TEST_F(EquipmentPanelTest, AMergeByKeysLeavesTheFocusOnTheGemStock) {
  // Eight gems are enough to merge and still leave something in stock, so the focus has an entry
  // to land on afterwards.
  GameDatas::playerGems = {{1, 8}};
  gm->mainPanel->HidePanel();
  panel->ShowPanel();
  panel->OnYeQianButtonClick(1);
  Frames(2);
  Key(engine::Key::Down);  // the first key shows the focus on the tabs
  Key(engine::Key::Down);  // into the stock
  engine::GameObject* focused = engine.scene().Get(ui->focused());
  ASSERT_TRUE(focused);
  ASSERT_TRUE(focused->GetComponent<PreGemItem>()) << engine::ui::PathOf(*focused);
  focused->GetComponent<PreGemItem>()->OnGemButtonClick();
  ASSERT_TRUE(LastSelect());
  LastSelect()->onButton(1);  // the entries are drawn again
  Frames(2);
  engine::GameObject* after = engine.scene().Get(ui->focused());
  ASSERT_TRUE(after && !after->destroyed());
  EXPECT_TRUE(after->GetComponent<PreGemItem>()) << after->name();
}

// Every tab is opened once before leaving, because the skill power list is only filled while its
// tab is shown; its being empty would otherwise prove nothing.
TEST_F(EquipmentPanelTest, HidingDestroysEveryEntry) {
  testenv::MakeEquippedProfile();
  panel->ShowPanel();
  panel->OnYeQianButtonClick(1);
  panel->OnYeQianButtonClick(2);
  panel->OnYeQianButtonClick(0);
  panel->OnBackButtonClick();
  EXPECT_TRUE(panel->equipEquipmentItemList.empty());
  EXPECT_TRUE(panel->equipmentItemList.empty());
  EXPECT_TRUE(panel->gemItemList.empty());
  EXPECT_TRUE(panel->skillPowerItemGoList.empty());
  EXPECT_TRUE(gm->mainPanel->IsShowing());
}

}  // namespace
