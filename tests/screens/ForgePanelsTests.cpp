// The enhance, recast and inlay screens: what each shows of the piece and its price, what it
// asks before an action, that success is shown only when the rule acted, the free recasts and
// their video countdown, the hole picker, keys and the stored pictures.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/CommonDefine.h"
#include "core/GameDatas.h"
#include "engine/store/PrefsStore.h"
#include "engine/ui/UI.h"
#include "engine/ui/UISystem.h"
#include "localization/Localization_Text.h"
#include "platform/InterfaceManager.h"
#include "rules/Dialogs.h"
#include "rules/GameCore.h"
#include "screens/lobby/EnhancePanel.h"
#include "screens/lobby/EquipmentInfoPanel.h"
#include "screens/lobby/EquipmentNavigation.h"
#include "screens/lobby/EquipmentPanel.h"
#include "screens/lobby/InlayPanel.h"
#include "screens/lobby/PreEquipmentItem.h"
#include "screens/lobby/RecastPanel.h"
#include "screens/lobby/SelectPanel.h"
#include "support/ProfileFixtures.h"
#include "GameScreensWorld.h"

namespace {

using engine::ui::Find;
using engine::ui::UIText;

// Swaps the first match of from and leaves the text as it is when there is none. The picker test
// uses it to put a coloured count in place of the "*" in the stock text.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  if (const auto at = text.find(from); at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// Builds the forge screens and the two equipment windows on one canvas for each test and hands
// them to gm, so that a test can open a screen through EquipmentNavigation and then read the
// panel's own fields. Button handlers are called directly, and the results are read from
// GameDatas, the list of prompts and the list of question boxes.
class ForgePanelsTest : public screenstest::GameScreensWorld {
 protected:
  ForgePanelsTest() {
    // The navigation and the free recast callback are global and outlive a test. They are cleared
    // before the panels exist and again in the destructor, so that no test calls into the panels
    // of another.
    EquipmentNavigation::Reset();
    GameCore::onFreeRecastChanged = nullptr;
    gm->equipmentPanel = EquipmentPanel::Create(*ui, canvas);
    gm->equipmentInfoPanel = EquipmentInfoPanel::Create(*ui, canvas);
    enhance = gm->enhancePanel = EnhancePanel::Create(*ui, canvas);
    recast = gm->recastPanel = RecastPanel::Create(*ui, canvas);
    inlay = gm->inlayPanel = InlayPanel::Create(*ui, canvas);
    // No video plays here: the three outcomes are stored, and a test picks one by calling it, as
    // the countdown test does with video.rewarded().
    InterfaceManager::SetVideoShower(
        [this](std::function<void()> rewarded, std::function<void()> notWatched, std::function<void()> noVideo) {
          video = {std::move(rewarded), std::move(notWatched), std::move(noVideo)};
        });
    // The tests below count on this profile. Piece 0 is at level 6 with four holes, the last one
    // empty; piece 1 has been recast once and has three holes, two of them filled; piece 2 is at
    // the top level with two holes. Changing the fixture changes their expected numbers.
    testenv::MakeEquippedProfile();
    GameDatas::localPlayerDataVersion = GameDatas::PlayerDataVersion;
  }
  ~ForgePanelsTest() override {
    EquipmentNavigation::Reset();
    GameCore::onFreeRecastChanged = nullptr;
  }

  // Looks the piece up in the list at each call, and at() throws if the profile has fewer pieces.
  // After Reload, call it again instead of using a pointer taken before.
  static EquipmentPtr Piece(std::size_t i) { return GameDatas::playerEquipmentList.at(i); }
  static int Souls() { return GameDatas::roleEnCryptData.equipmentSoul(); }
  // Saves as well as sets, so that a later Reload reads the same number back. A failed ASSERT in a
  // helper leaves the helper, not the test that called it.
  static void SetSouls(int souls) {
    GameDatas::roleEnCryptData.equipmentSoul(souls);
    ASSERT_TRUE(GameDatas::SaveEquipmentSoul());
  }
  static void SetFreeRecasts(int n) {
    GameDatas::roleEnCryptData.freeRecastCount(n);
    ASSERT_TRUE(GameDatas::SaveFreeRecastCount());
  }
  // A level with no entry counts as 0. The lookup uses find because operator[] would add an empty
  // entry to the stock the test is checking.
  static int Stock(int level) {
    auto it = GameDatas::playerGems.find(level);
    return it == GameDatas::playerGems.end() ? 0 : it->second;
  }
  // Attaches a new memory store whose filter says yes to each key, which makes the saves that
  // follow fail. Call it after the setup has been saved: SetSouls and SetFreeRecasts assert that
  // their save succeeds.
  static void RefuseSaves() {
    GameDatas::AttachStore(engine::MakeMemoryPrefsStore([](std::string_view) { return true; }));
  }
  // The profile as the store holds it, as after a restart.
  static void Reload() {
    // These reads replace the values in memory, so a check made afterwards passes only if the
    // action really saved its result. The pieces come back as new objects.
    GameDatas::ReadEquipmentSoul();
    GameDatas::ReadFreeRecastCount();
    GameDatas::ReadPlayerGemsData();
    GameDatas::ReadPlayerEquipments();
  }
  // Null until something has been prompted. An old prompt stays the last one, so a test that
  // expects silence has to compare PromptCount before and after.
  static const Dialogs::Prompt* LastPrompt() {
    return Dialogs::ShownPrompts().empty() ? nullptr : &Dialogs::ShownPrompts().back();
  }
  static std::size_t PromptCount() { return Dialogs::ShownPrompts().size(); }
  static Dialogs::Select* LastSelect() {
    return Dialogs::ShownSelects().empty() ? nullptr : &Dialogs::ShownSelects().back();
  }
  static std::size_t SelectCount() { return Dialogs::ShownSelects().size(); }
  // Answers the newest box by calling its handler, without a dialog on screen. In the boxes used
  // here 0 is Cancel and 1 is the action.
  static void Press(int index) {
    Dialogs::Select* box = LastSelect();
    ASSERT_TRUE(box);
    ASSERT_TRUE(box->onButton);
    box->onButton(index);
  }
  // Needs the object and all its parents to be active. A null object counts as hidden, so
  // EXPECT_FALSE(Shown(Find(...))) also passes when Find returns nothing.
  static bool Shown(const engine::GameObject* o) { return o && o->activeInHierarchy(); }
  static engine::Vec2 At(const PreEquipmentItem* card) {
    return card->gameObject().GetComponent<engine::ui::RectTransform>()->anchoredPosition;
  }
  // Cards are moved by animation, so their places are compared with a tolerance: {0.4, -0.4} is
  // near {0, 0}, {0.5, 0} is not.
  static bool Near(engine::Vec2 a, engine::Vec2 b) { return std::abs(a.x - b.x) < 0.5f && std::abs(a.y - b.y) < 0.5f; }

  // Opens the inlay screen the way the detail window's button does, and lets it open.
  void OpenInlay(std::size_t piece) {
    // The detail window has to show the piece first, because its card is the one the inlay screen
    // takes over. The half second at the end lets that card reach its place.
    gm->equipmentInfoPanel->ShowPanel(Piece(piece), {}, false);
    gm->equipmentInfoPanel->OnInlayButtonClick();
    Seconds(0.5);
  }

  // All three are empty until a screen asks for a video, so testing video.rewarded also tests that
  // the request was made. The member order must match the braces in the fixture's constructor.
  struct Video {
    std::function<void()> rewarded, notWatched, noVideo;
  } video;
  // Copies of the pointers kept in gm. They may be null if a panel could not be created, which is
  // why the tests begin by asserting them.
  EnhancePanel* enhance = nullptr;
  RecastPanel* recast = nullptr;
  InlayPanel* inlay = nullptr;
};

// [SECTION] Pictures

TEST_F(ForgePanelsTest, LookAsStoredInEnglishAndChinese) {
  ASSERT_TRUE(enhance && recast && inlay);
  // The pictures need real dialogs on the canvas. The abandon box is therefore answered through
  // dialogs.select and not through Press.
  const InstalledDialogs dialogs = InstallDialogs(*ui);
  ASSERT_TRUE(dialogs.select);
  const struct {
    const char* name;
    int language;
  } languages[] = {{"en", screenstest::kLanguageEnglish}, {"zh_hans", screenstest::kLanguageSimplifiedChinese}};
  for (const auto& l : languages) {
    SCOPED_TRACE(l.name);
    ReloadTablesInLanguage(l.language);
    // The recast below spends souls and raises the piece's recast count, so each language starts
    // from a new profile. Otherwise the second set of pictures would show other numbers than the
    // first.
    testenv::MakeEquippedProfile();
    const std::string suffix = std::string("_") + l.name;

    EquipmentNavigation::openEnhance(Piece(0));
    Seconds(1);
    ExpectDrawnAsStored("forge_enhance" + suffix);
    enhance->HidePanel();

    EquipmentNavigation::openEnhance(Piece(2));  // at the top level
    Seconds(1);
    ExpectDrawnAsStored("forge_enhance_top" + suffix);
    enhance->HidePanel();

    // Without free recasts the roll is paid in souls, and the picture shows the price.
    SetFreeRecasts(0);
    EquipmentNavigation::openRecast(Piece(1));
    recast->OnRecastButtonClick();
    Seconds(2.5);  // the card in place and the toast gone
    ExpectDrawnAsStored("forge_recast_rolled" + suffix);
    recast->OnBackButtonClick();
    Frames(1);
    ExpectDrawnAsStored("forge_recast_abandon" + suffix);
    // Button 1 gives up the pending roll and closes the screen, which leaves nothing pending for
    // the next language.
    dialogs.select->OnSelectButtonClick(1);
    Frames(1);
    EXPECT_FALSE(recast->IsShowing());

    OpenInlay(0);
    ExpectDrawnAsStored("forge_inlay" + suffix);
    // Index 3 is the one empty hole of this piece; a filled hole would not open the picker.
    inlay->OnGemGridButtonClick(3);
    Seconds(0.5);
    ExpectDrawnAsStored("forge_inlay_picker" + suffix);
    inlay->HidePanel();
    Frames(1);
  }
}

// [SECTION] Enhance

TEST_F(ForgePanelsTest, EnhanceRaisesTheLevelAndShowsThePieceOneLevelUp) {
  ASSERT_TRUE(enhance);
  const EquipmentPtr piece = Piece(0);
  const int cost = piece->GetEnhanceCostEquipmentSoul();
  // The 5 left over prove that exactly the price was taken, and they are too few for the next
  // level, so the red dot must go out.
  SetSouls(cost + 5);
  EquipmentNavigation::openEnhance(piece);
  Seconds(1);
  ASSERT_EQ(enhance->equipmentItemList.size(), 2u);
  EXPECT_EQ(enhance->costEquipmentSoulValueText->text, CommonDefine::NumberToString(static_cast<long long>(cost)));
  EXPECT_TRUE(Shown(enhance->xiaoHongDianGo));
  EXPECT_TRUE(Near(At(enhance->equipmentItemList[0]), enhance->currentPosition));
  EXPECT_TRUE(Near(At(enhance->equipmentItemList[1]), enhance->nextPosition)) << "the preview flies to its place";
  // The piece is at level 6, so the second card shows 7. After the enhance the cards are built
  // again and the second one shows 8.
  EXPECT_EQ(enhance->equipmentItemList[1]->equipment->enhanceLevel(), 7);
  EXPECT_EQ(piece->enhanceLevel(), 6) << "the preview is a copy";

  enhance->OnCommitEnhanceButtonClick();
  Reload();
  // Read through Piece(0) because Reload has replaced the list; the older pointer would not show
  // what was stored.
  EXPECT_EQ(Piece(0)->enhanceLevel(), 7);
  EXPECT_EQ(Souls(), 5);
  ASSERT_TRUE(LastPrompt());
  EXPECT_EQ(LastPrompt()->text, Localization_Text::QiangHuaChengGongText());
  EXPECT_FALSE(LastPrompt()->isError);
  EXPECT_EQ(Played("Sounds/EnhanceSuccess"), 1);
  Seconds(1);
  ASSERT_EQ(enhance->equipmentItemList.size(), 2u);
  EXPECT_EQ(enhance->equipmentItemList[1]->equipment->enhanceLevel(), 8);
  EXPECT_FALSE(Shown(enhance->xiaoHongDianGo)) << "5 souls do not pay the next level";
}

TEST_F(ForgePanelsTest, EnhanceRefusesAtTheTopLevelAndWithTooFewSouls) {
  ASSERT_TRUE(enhance);
  // At the top level: one card in the middle, no price, and a refusal.
  const EquipmentPtr top = Piece(2);
  ASSERT_EQ(top->enhanceLevel(), GameDatas::MaxEnhanceLevel);
  // Far more souls than needed, so the level is the only possible reason for the refusal.
  SetSouls(1'000'000);
  EquipmentNavigation::openEnhance(top);
  Seconds(1);
  ASSERT_EQ(enhance->equipmentItemList.size(), 1u);
  EXPECT_TRUE(Near(At(enhance->equipmentItemList[0]), {0, 0}));
  EXPECT_EQ(enhance->costEquipmentSoulValueText->text, "-");
  EXPECT_FALSE(Shown(enhance->xiaoHongDianGo));
  enhance->OnCommitEnhanceButtonClick();
  ASSERT_TRUE(LastPrompt());
  EXPECT_EQ(LastPrompt()->text, Localization_Text::ZuiDaQiangHuaDengJiText());
  EXPECT_TRUE(LastPrompt()->isError);
  EXPECT_EQ(Souls(), 1'000'000);

  // Too few souls: the rule's own refusal, nothing else.
  const EquipmentPtr piece = Piece(0);
  // One soul below the price is the nearest amount that must still be refused.
  SetSouls(piece->GetEnhanceCostEquipmentSoul() - 1);
  EquipmentNavigation::openEnhance(piece);
  Frames(1);
  enhance->OnCommitEnhanceButtonClick();
  ASSERT_TRUE(LastPrompt());
  EXPECT_EQ(LastPrompt()->text, Localization_Text::QiangHuaWuHunBuZuText());
  EXPECT_EQ(piece->enhanceLevel(), 6);
  // Counts over the whole test, so neither of the two refusals may have played the success sound.
  EXPECT_EQ(Played("Sounds/EnhanceSuccess"), 0);
}

// [SECTION] Recast

TEST_F(ForgePanelsTest, RecastUsesFreeRecastsFirstAndCoverKeepsTheNewRoll) {
  ASSERT_TRUE(recast);
  const EquipmentPtr piece = Piece(1);
  // A copy, not a reference: it has to stay as it was when Cover changes the piece.
  const auto oldBonuses = piece->extraBonusList;
  SetSouls(1000);
  SetFreeRecasts(1);
  EquipmentNavigation::openRecast(piece);
  Frames(1);
  EXPECT_TRUE(Shown(&recast->freeRecastTitleText->gameObject()));
  EXPECT_FALSE(Shown(recast->costSoulRootGo));
  EXPECT_FALSE(Shown(recast->coverButtonGo));
  // The count stands between colour tags, so searching for ">1<" matches the whole number; a count
  // of 10 would read ">10<" and fail.
  EXPECT_NE(recast->freeRecastText->text.find(">1<"), std::string::npos) << recast->freeRecastText->text;

  recast->OnRecastButtonClick();
  ASSERT_TRUE(recast->newExtraBonusList);
  // The free recast went from 1 to 0 and the 1000 souls are untouched, so the roll was paid one
  // way and not both.
  EXPECT_EQ(GameDatas::roleEnCryptData.freeRecastCount(), 0);
  EXPECT_EQ(Souls(), 1000);
  EXPECT_EQ(piece->extraBonusList, oldBonuses) << "the roll waits for Cover";
  EXPECT_TRUE(Shown(recast->coverButtonGo));
  EXPECT_TRUE(Shown(recast->costSoulRootGo)) << "no free recast left: the price shows";
  ASSERT_TRUE(LastPrompt());
  EXPECT_EQ(LastPrompt()->text, Localization_Text::ChongZhuChengGongText());
  Seconds(1);
  ASSERT_EQ(recast->equipmentItemList.size(), 2u);
  EXPECT_EQ(recast->equipmentItemList[1]->equipment->extraBonusList, *recast->newExtraBonusList);
  EXPECT_TRUE(Near(At(recast->equipmentItemList[1]), recast->nextPosition));

  // Copied before Cover, because a successful cover clears newExtraBonusList and there would be
  // nothing left to compare with.
  const auto rolled = *recast->newExtraBonusList;
  recast->OnCoverButtonClick();
  ASSERT_TRUE(LastSelect());
  EXPECT_EQ(LastSelect()->text, Localization_Text::FuGaiQueRenText());
  Press(0);
  EXPECT_EQ(piece->extraBonusList, oldBonuses) << "Cancel covers nothing";
  recast->OnCoverButtonClick();
  Press(1);
  Reload();
  EXPECT_EQ(Piece(1)->extraBonusList, rolled);
  // The profile starts this piece at 1 and one roll was made. The count goes up with the roll, not
  // with the cover: the next test sees it rise by two with nothing covered.
  EXPECT_EQ(Piece(1)->recastCount(), 2);
  EXPECT_FALSE(recast->newExtraBonusList);
  EXPECT_FALSE(Shown(recast->coverButtonGo));
  ASSERT_TRUE(LastPrompt());
  EXPECT_EQ(LastPrompt()->text, Localization_Text::FuGaiChengGongText());

  // Covered: Back asks nothing.
  const std::size_t boxes = SelectCount();
  recast->OnBackButtonClick();
  EXPECT_EQ(SelectCount(), boxes);
  EXPECT_FALSE(recast->IsShowing());
}

// A second Recast or Back would throw away a roll already paid for: both ask first, the keys
// start on Cancel, and Cancel keeps the roll.
TEST_F(ForgePanelsTest, APendingRollIsNeverDroppedUnasked) {
  ASSERT_TRUE(recast);
  const EquipmentPtr piece = Piece(1);
  SetFreeRecasts(0);
  const int cost = piece->GetRecastCostEquipmentSoul();
  // Enough for three rolls at one price. The first roll leaves cost * 2, a cancelled question must
  // leave that as it is, and the confirmed second roll leaves cost. A roll charged without asking
  // would show up as a lower number.
  SetSouls(cost * 3);
  const int recasts = piece->recastCount();
  EquipmentNavigation::openRecast(piece);
  recast->OnRecastButtonClick();
  ASSERT_TRUE(recast->newExtraBonusList);
  const auto first = *recast->newExtraBonusList;

  struct Case {
    const char* name;
    std::function<void()> act;
  };
  // Both ways of losing the roll go through the same checks. Since Cancel must change nothing, the
  // second case starts from the state the first one started from.
  const Case cases[] = {{"recast again", [&] { recast->OnRecastButtonClick(); }},
                        {"back", [&] { recast->OnBackButtonClick(); }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t boxes = SelectCount();
    c.act();
    ASSERT_EQ(SelectCount(), boxes + 1);
    EXPECT_EQ(LastSelect()->text, Localization_Text::FangQiChongZhuText());
    // Focus on button 0 means that Enter, pressed without reading, keeps the roll.
    EXPECT_EQ(LastSelect()->focusButton, 0);
    EXPECT_TRUE(LastSelect()->closeOnBackground);
    Press(0);
    EXPECT_TRUE(recast->IsShowing());
    ASSERT_TRUE(recast->newExtraBonusList);
    EXPECT_EQ(*recast->newExtraBonusList, first);
    EXPECT_EQ(Souls(), cost * 2);
  }

  // OK on the second recast: the new roll replaces the first, paid once more.
  recast->OnRecastButtonClick();
  Press(1);
  EXPECT_EQ(Souls(), cost);
  EXPECT_EQ(piece->recastCount(), recasts + 2);
  ASSERT_TRUE(recast->newExtraBonusList);

  // OK on Back: the screen closes and the roll is gone; the piece keeps its bonuses.
  const auto kept = piece->extraBonusList;
  recast->OnBackButtonClick();
  Press(1);
  EXPECT_FALSE(recast->IsShowing());
  EXPECT_FALSE(recast->newExtraBonusList);
  EXPECT_EQ(piece->extraBonusList, kept);
}

TEST_F(ForgePanelsTest, ACoverTheStoreRefusesShowsNoSuccessAndKeepsTheRoll) {
  ASSERT_TRUE(recast);
  const EquipmentPtr piece = Piece(1);
  const auto oldBonuses = piece->extraBonusList;
  // Has to come before RefuseSaves: both this helper and the roll need a store that accepts saves,
  // and only the cover is meant to fail.
  SetFreeRecasts(2);
  EquipmentNavigation::openRecast(piece);
  recast->OnRecastButtonClick();
  ASSERT_TRUE(recast->newExtraBonusList);
  // Taken after the roll, so the roll's own success prompt is already counted and any further
  // prompt must come from the cover.
  const std::size_t prompts = PromptCount();
  RefuseSaves();
  recast->OnCoverButtonClick();
  Press(1);
  EXPECT_EQ(PromptCount(), prompts) << "no success for a cover that was not kept";
  EXPECT_EQ(piece->extraBonusList, oldBonuses);
  EXPECT_TRUE(recast->newExtraBonusList) << "the roll can still be covered";
  EXPECT_TRUE(Shown(recast->coverButtonGo));
}

TEST_F(ForgePanelsTest, TheFreeRecastVideoWaitsFiveMinutesWithACountdown) {
  ASSERT_TRUE(recast);
  // The earliest possible time means that no wait is running, so the button is there at once.
  GameDatas::lastAdAddFreeRecastDateTime = DateTime::MinValue();
  SetFreeRecasts(0);
  EquipmentNavigation::openRecast(Piece(1));
  Frames(1);
  EXPECT_TRUE(Shown(recast->addFreeRecastButton));
  EXPECT_FALSE(Shown(&recast->addFreeRecastTimeText->gameObject()));
  EXPECT_EQ(recast->adAddText->text, "+5");

  // The click only asks for the video. The five recasts arrive when the test calls rewarded.
  recast->OnAddFreeRecastButtonClick();
  ASSERT_TRUE(video.rewarded);
  video.rewarded();
  Frames(1);
  EXPECT_EQ(GameDatas::roleEnCryptData.freeRecastCount(), 5);
  EXPECT_NE(recast->freeRecastText->text.find(">5<"), std::string::npos) << "the video's refresh reaches the screen";
  EXPECT_TRUE(Shown(&recast->freeRecastTitleText->gameObject()));
  EXPECT_FALSE(Shown(recast->addFreeRecastButton));
  EXPECT_EQ(recast->addFreeRecastTimeText->text, CommonDefine::TimeToString(300));

  // One second before the end of the 300 second wait: the text must show 1 second and the button
  // must stay hidden. The next step reaches 300 exactly, which is enough to bring the button back.
  testenv::AdvanceSeconds(299);
  Frames(1);
  EXPECT_EQ(recast->addFreeRecastTimeText->text, CommonDefine::TimeToString(1));
  EXPECT_FALSE(Shown(recast->addFreeRecastButton));
  testenv::AdvanceSeconds(1);
  Frames(2);
  EXPECT_TRUE(Shown(recast->addFreeRecastButton));
  EXPECT_FALSE(Shown(&recast->addFreeRecastTimeText->gameObject()));
}

// [SECTION] Inlay

TEST_F(ForgePanelsTest, TheHolesAreThePiecesOwnWithTheirGemsAndDots) {
  ASSERT_TRUE(inlay);
  // The legendary weapon: four holes, three filled; the fourth waits with a dot.
  OpenInlay(0);
  ASSERT_TRUE(inlay->IsShowing());
  ASSERT_TRUE(inlay->equipmentItem);
  EXPECT_EQ(inlay->equipmentItem->equipment, Piece(0)) << "the detail window's own card";
  EXPECT_FALSE(gm->equipmentInfoPanel->IsShowing());
  EXPECT_EQ(inlay->gemItemList.size(), 3u);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(Shown(inlay->gemPositionList[i]));
    // A dot needs an empty hole and a gem in stock. Holes 0 to 2 are filled, so only hole 3 has
    // one.
    EXPECT_EQ(Shown(Find(*inlay->gemPositionList[i], "XiaoHongDian")), i == 3);
  }
  inlay->HidePanel();
  Frames(1);

  // A save naming hole 7 on a two-hole piece: two holes, and the stray gem not shown.
  Piece(2)->inlayGems = {{0, 2}, {7, 3}};
  // With the stock empty, hole 1 is shown and free but must have no dot, which tests the stock
  // half of the rule.
  GameDatas::playerGems.clear();
  OpenInlay(2);
  EXPECT_EQ(inlay->gemItemList.size(), 1u);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Shown(inlay->gemPositionList[i]), i < 2);
    EXPECT_FALSE(Shown(Find(*inlay->gemPositionList[i], "XiaoHongDian"))) << "no gem in stock, no dot";
  }
  const std::size_t prompts = PromptCount();
  // Hole 7 is outside the piece and hole 0 is taken. Both clicks must be ignored in silence, with
  // neither a picker nor a prompt.
  inlay->OnGemGridButtonClick(7);
  inlay->OnGemGridButtonClick(0);  // filled
  Seconds(0.5);
  EXPECT_FALSE(inlay->IsPickerOpen());
  EXPECT_EQ(PromptCount(), prompts);
}

TEST_F(ForgePanelsTest, ThePickerShowsEachLevelsStockAndInlaysOneGem) {
  ASSERT_TRUE(inlay);
  GameDatas::playerGems = {{2, 3}, {5, 1}};
  // Saved as well as set, because the test reloads after the inlay and then expects the one level
  // 5 gem to be gone.
  ASSERT_TRUE(GameDatas::SavePlayerGemsData());
  OpenInlay(0);
  inlay->OnGemGridButtonClick(3);
  Seconds(0.5);
  ASSERT_TRUE(inlay->IsPickerOpen());
  // One row for each gem level, whether in stock or not, in order of level. Level n is therefore
  // at index n - 1, and the row for level 5 is number 4.
  ASSERT_EQ(inlay->selectInlayGemItemList.size(), 6u);
  EXPECT_TRUE(Near(At(inlay->equipmentItem), inlay->equipmentPosition2));
  EXPECT_FALSE(Shown(inlay->gemGridGo));
  const struct {
    // Red for none in stock and green for any. The tags are part of the expected text, so a wrong
    // colour fails the test too.
    int level;
    std::string stock;
  } rows[] = {{1, "<color=#CF1D1D>0</color>"}, {2, "<color=#00bb00>3</color>"}, {5, "<color=#00bb00>1</color>"}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.level);
    const PreSelectInlayGemItem* item = inlay->selectInlayGemItemList[r.level - 1];
    EXPECT_EQ(item->gemLevel, r.level);
    EXPECT_EQ(item->position, 3);
    EXPECT_EQ(item->gemImage->texture, "GemImages/" + std::to_string(r.level));
    EXPECT_EQ(item->stockText->text, Replaced(Localization_Text::GemStockText(), "*", r.stock));
  }

  // No stock: refused, nothing asked.
  const std::size_t boxes = SelectCount();
  // Index 0 is level 1, of which there are none. The refusal has to come before the question, so
  // the number of boxes stays the same.
  inlay->selectInlayGemItemList[0]->OnGemButtonClick();
  EXPECT_EQ(SelectCount(), boxes);
  ASSERT_TRUE(LastPrompt());
  EXPECT_EQ(LastPrompt()->text, Localization_Text::BaoShiMeiYouKuCunText());
  EXPECT_TRUE(LastPrompt()->isError);

  // With stock: asks with the gem's description, Cancel changes nothing, Inlay inlays.
  inlay->selectInlayGemItemList[4]->OnGemButtonClick();
  ASSERT_TRUE(LastSelect());
  EXPECT_EQ(LastSelect()->text, GameCore::GetGemString(5));
  // The last button is the action, so the label that back() gives belongs to the button that
  // Press(1) answers.
  EXPECT_EQ(LastSelect()->buttons.back(), Localization_Text::QueRenXiangQianButtonText());
  Press(0);
  EXPECT_EQ(Stock(5), 1);
  inlay->selectInlayGemItemList[4]->OnGemButtonClick();
  Press(1);
  Reload();
  EXPECT_EQ(Stock(5), 0);
  EXPECT_EQ(Piece(0)->inlayGems.at(3), 5);
  ASSERT_TRUE(LastPrompt());
  EXPECT_EQ(LastPrompt()->text, Localization_Text::BaoShiXiangQianChengGongText());
  EXPECT_EQ(Played("Sounds/EnhanceSuccess"), 1);
  EXPECT_FALSE(inlay->IsPickerOpen());
  // The picker is closed at once, but the card needs time to fly back, so its place and the grid
  // are checked after the wait.
  Seconds(0.5);
  EXPECT_TRUE(Shown(inlay->gemGridGo));
  EXPECT_TRUE(Near(At(inlay->equipmentItem), inlay->equipmentPosition));
}

TEST_F(ForgePanelsTest, TakingOutAGemReturnsItAndBringsTheDotBack) {
  ASSERT_TRUE(inlay);
  const EquipmentPtr piece = Piece(1);  // three holes: level 3 in 0, level 2 in 1
  // Starting from an empty stock, the single level 3 gem that comes out is what brings the dots
  // back, on the hole just emptied and on the one that was empty before.
  GameDatas::playerGems.clear();
  ASSERT_TRUE(GameDatas::SavePlayerGemsData());
  OpenInlay(1);
  EXPECT_FALSE(Shown(Find(*inlay->gemPositionList[2], "XiaoHongDian"))) << "no gem owned";
  ASSERT_EQ(inlay->gemItemList.size(), 2u);
  // The arguments are the hole and the level of the gem in it: hole 0 holds level 3.
  inlay->DoGemItemButtonClick(0, 3);
  ASSERT_TRUE(LastSelect());
  EXPECT_EQ(LastSelect()->buttons.back(), Localization_Text::QuXiaBaoShiButtonText());
  Press(1);
  Reload();
  EXPECT_EQ(Stock(3), 1);
  EXPECT_EQ(Piece(1)->inlayGems.count(0), 0u);
  ASSERT_TRUE(LastPrompt());
  EXPECT_EQ(LastPrompt()->text, Localization_Text::QuChuBaoShiChengGongText());
  EXPECT_EQ(inlay->gemItemList.size(), 1u);
  EXPECT_TRUE(Shown(Find(*inlay->gemPositionList[0], "XiaoHongDian")));
  EXPECT_TRUE(Shown(Find(*inlay->gemPositionList[2], "XiaoHongDian")));

  // A take-out the store refuses: the gem stays in its hole, no success.
  const std::size_t prompts = PromptCount();
  RefuseSaves();
  inlay->DoGemItemButtonClick(1, 2);
  Press(1);
  EXPECT_EQ(PromptCount(), prompts);
  EXPECT_EQ(piece->inlayGems.count(1), 0u) << "the reloaded piece is the one in the list";
  EXPECT_EQ(Piece(1)->inlayGems.at(1), 2);
}

// Back closes the picker first, then the screen; pressed twice while the card flies back, the
// screen closes and opens again whole.
TEST_F(ForgePanelsTest, BackClosesThePickerFirstThenTheScreen) {
  ASSERT_TRUE(inlay);
  OpenInlay(0);
  inlay->OnGemGridButtonClick(3);
  Seconds(0.5);
  ASSERT_TRUE(inlay->IsPickerOpen());
  Key(engine::Key::Escape);
  EXPECT_TRUE(inlay->IsShowing());
  EXPECT_FALSE(inlay->IsPickerOpen());
  EXPECT_TRUE(inlay->selectInlayGemItemList.empty());
  Seconds(0.5);
  EXPECT_TRUE(Shown(inlay->gemGridGo));
  Key(engine::Key::Escape);
  EXPECT_FALSE(inlay->IsShowing());
  Frames(1);

  OpenInlay(0);
  inlay->OnGemGridButtonClick(3);
  Seconds(0.5);
  // No time passes between the two calls, so the second comes while the card is still on its way
  // back from the picker. It must close the screen without leaving the picker half open for the
  // next opening.
  inlay->OnCloseButtonClick();
  inlay->OnCloseButtonClick();
  EXPECT_FALSE(inlay->IsShowing());
  Frames(1);
  OpenInlay(0);
  EXPECT_TRUE(Shown(inlay->gemGridGo));
  EXPECT_FALSE(Shown(inlay->selectGemGo));
  EXPECT_EQ(inlay->gemItemList.size(), 3u);
  EXPECT_TRUE(Near(At(inlay->equipmentItem), inlay->equipmentPosition));
}

// [SECTION] Keys

TEST_F(ForgePanelsTest, KeysAloneEnhanceRecastAndInlay) {
  ASSERT_TRUE(enhance && recast && inlay);
  // Plenty of souls, so that the Enter presses below cannot fail on the price.
  SetSouls(1'000'000);
  EquipmentNavigation::openEnhance(Piece(0));
  Frames(1);
  // Nothing is selected first: the screen must open with its main button in focus. The same holds
  // for the recast screen below.
  Key(engine::Key::Enter);
  EXPECT_EQ(Piece(0)->enhanceLevel(), 7);
  Key(engine::Key::Escape);
  EXPECT_FALSE(enhance->IsShowing());

  SetFreeRecasts(1);
  EquipmentNavigation::openRecast(Piece(1));
  Frames(1);
  Key(engine::Key::Enter);
  EXPECT_TRUE(recast->newExtraBonusList);
  Key(engine::Key::Escape);
  ASSERT_TRUE(LastSelect());
  EXPECT_EQ(LastSelect()->text, Localization_Text::FangQiChongZhuText());
  Press(1);
  EXPECT_FALSE(recast->IsShowing());

  // One gem of level 1, so the row that the picker focuses first is one that can be inlaid. It is
  // not saved, as this test does not reload.
  GameDatas::playerGems = {{1, 1}};
  OpenInlay(0);
  // Three steps to the right go from the first hole to the fourth, index 3, passing over the
  // filled ones one at a time.
  Key(engine::Key::Right);
  Key(engine::Key::Right);
  Key(engine::Key::Right);
  Key(engine::Key::Enter);
  Seconds(0.5);
  ASSERT_TRUE(inlay->IsPickerOpen()) << "the fourth hole, the empty one, opens the picker";
  EXPECT_EQ(ui->focused(), inlay->selectInlayGemItemList.front()->owner());
  // Enter on the focused row raises the question, and Press(1) then confirms it.
  Key(engine::Key::Enter);
  Press(1);
  EXPECT_EQ(Piece(0)->inlayGems.at(3), 1);
}

}  // namespace
