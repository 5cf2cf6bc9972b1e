// The lobby, a level's start screen and the trial screen: what a new and a well-advanced
// player see, the path's scroll for every chapter, the level entries' texts, the stamina and
// its refill, the skill-rule groups, the pet's energy check, the trial's continue and reset,
// the red dots, and where each button leads.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "battle/ZhanDouDatas.h"
#include "engine/store/PrefsStore.h"
#include "engine/sdl/SdlText.h"
#include "platform/OldPlayerPanel.h"
#include "rules/GameCore.h"
#include "screens/lobby/BattleEntry.h"
#include "screens/lobby/LobbyNavigation.h"
#include "screens/lobby/MainPanel.h"
#include "screens/lobby/StartLevelPanel.h"
#include "screens/lobby/TrialPanel.h"
#include "support/ProfileFixtures.h"
#include "support/RefusingStore.h"
#include "GameScreensWorld.h"
#include "TextContrast.h"

namespace {

using engine::ui::Find;
using engine::ui::UIText;

// The search resumes after the inserted text, so a `to` that contains `from` is not replaced
// again. `from` must not be empty, since an empty string is found everywhere and the loop would
// not end. The tests use it to fill the "*" of a table text, so "*" with "20" puts 20 in its
// place.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

using testenv::RefusingStore;

// Builds the three panels once for each test on the world's canvas and hands them out as plain
// pointers. The scene owns the objects behind them, so they are good only until the destructor's
// DestroyAll.
class LobbyTest : public screenstest::GameScreensWorld {
 protected:
  // The navigation openers and the analytics hook are static and outlive a fixture, so they are
  // reset here before use and again in the destructor. A handler left from one test would
  // otherwise answer presses in the next.
  LobbyTest() {
    LobbyNavigation::Reset();
    BattleEntry::Reset();
    // Keeps only the event type and drops the values. The lambda holds this fixture, so the
    // destructor must clear the hook before the fixture is gone.
    GameManager::analyticsHook = [this](int type, const std::vector<std::int64_t>&) { analytics.push_back(type); };
    gm->startLevelPanel = StartLevelPanel::Create(*ui, canvas);
    gm->trialPanel = TrialPanel::Create(*ui, canvas);
    lobby = MainPanel::Create(*ui, canvas);
    gm->mainPanel = lobby;
    // `start` and `trial` are the same objects that `gm` holds, so a test may go through either.
    start = gm->startLevelPanel;
    trial = gm->trialPanel;
  }
  // The hook goes first, as it points at this fixture and must not be called while the scene is
  // torn down. The openers set by tests hold `this` or a test's locals, so they may not survive
  // the test either.
  ~LobbyTest() override {
    GameManager::analyticsHook = nullptr;
    engine.scene().DestroyAll();
    LobbyNavigation::Reset();
    BattleEntry::Reset();
  }

  // The refill clock ticked just now, so the lobby's refill adds nothing yet.
  static void SetProfile(int passGameLevel, int tiLi) {
    // The value is the zero-based id of the last level passed, with -1 for none. The level open to
    // the player is therefore always one higher: -1 opens id 0, and 99 opens id 100, the first of
    // the second chapter.
    GameDatas::roleEnCryptData.passGameLevel(passGameLevel);
    GameDatas::roleEnCryptData.playerTiLi(tiLi);
    GameDatas::lastRecoveryTiLiDateTime = GameDatas::GetDateTimeNow();
  }
  // The tab is looked up again on each call, and `at` throws on a wrong index where a plain
  // subscript would read past the list.
  PreChapterItem& Tab(int c) { return *engine.scene().Get(lobby->chapterItemList.at(c))->GetComponent<PreChapterItem>(); }
  // `i` is the place within the chapter shown, 0 to 99, and not the level id. The lobby destroys
  // its entries when it hides, so this may be called only while it shows, and a reference from
  // before a hide must not be kept.
  PreGameLevelItem& Entry(int i) {
    return *engine.scene().Get(lobby->gameLevelItemList.at(i))->GetComponent<PreGameLevelItem>();
  }
  // Both rectangles are in canvas coordinates, so an entry can be compared directly with the
  // visible window whatever the scroll is.
  engine::RectF ViewportRect() { return lobby->gameLevelScroll->viewportRect()->canvasRect(); }
  engine::RectF EntryRect(int i) { return engine::ui::RectOf(Entry(i).gameObject())->canvasRect(); }
  // At least one prompt must have been shown before, since `back` on an empty list is undefined.
  const std::string& LastPrompt() { return Dialogs::ShownPrompts().back().text; }

  std::vector<int> analytics;
  MainPanel* lobby = nullptr;
  StartLevelPanel* start = nullptr;
  TrialPanel* trial = nullptr;
};

// [SECTION] The lobby

TEST_F(LobbyTest, ANewPlayerHasTheFirstChapterAndLevelAndNoDots) {
  // The panels are checked first because everything below goes through these pointers. An ASSERT
  // leaves the test at once, where an EXPECT would go on to a null pointer.
  ASSERT_TRUE(lobby && start && trial);
  SetProfile(-1, 20);
  lobby->ShowPanel();
  Frames(1);
  ASSERT_EQ(lobby->chapterItemList.size(), 5u);
  EXPECT_EQ(lobby->currentChapterId, 0);
  // One row for each chapter. The open chapter is shown and selected, the next one is shown with
  // its lock, and those further on are not shown at all.
  const struct {
    bool shown, locked, selected;
  } tabs[] = {{true, false, true}, {true, true, false}, {false, false, false}, {false, false, false}, {false, false, false}};
  for (int c = 0; c < 5; ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(Tab(c).gameObject().activeSelf(), tabs[c].shown);
    EXPECT_EQ(Tab(c).lockFlg->activeSelf(), tabs[c].locked);
    EXPECT_EQ(Tab(c).selectBkGo->activeSelf(), tabs[c].selected);
  }
  // The path has a hundred entries for a chapter, and the tests below turn an index into a level
  // id by adding chapter * 100.
  ASSERT_EQ(lobby->gameLevelItemList.size(), 100u);
  EXPECT_TRUE(Entry(0).currentLevelImageGo->activeSelf());
  EXPECT_FALSE(Entry(0).lockLevelImageGo->activeSelf());
  EXPECT_TRUE(Entry(1).lockLevelImageGo->activeSelf());
  for (engine::GameObject* dot : {lobby->equipmentXiaoHongDianGo, lobby->talentXiaoHongDianGo, lobby->trialXiaoHongDianGo,
                                  lobby->achievXiaoHongDianGo, lobby->tuJianXiaoHongDianGo, lobby->patXiaoHongDianGo})
    EXPECT_FALSE(dot->activeSelf()) << dot->name();

  // Level 2 is refused with the reason; level 1 opens its start screen.
  LobbyNavigation::openStartLevel = [this](int id) { start->ShowPanel(id); };
  // Index 1 is level id 1, which the player sees as level 2. The opener is set before this press,
  // so a start screen that stays closed proves the refusal and not merely a missing opener.
  Entry(1).OnGameLevelButtonClick();
  EXPECT_FALSE(start->IsShowing());
  EXPECT_EQ(LastPrompt(), Localization_Text::TongGuanQianMianTiShiText());
  EXPECT_TRUE(Dialogs::ShownPrompts().back().isError);
  Entry(0).OnGameLevelButtonClick();
  EXPECT_TRUE(start->IsShowing());
  EXPECT_EQ(start->levelId, 0);
  // The locked chapter answers with its reason.
  Tab(1).OnChapterClick();
  // The prompt alone would not do: the chosen chapter must also be unchanged after the refused
  // press.
  EXPECT_EQ(lobby->currentChapterId, 0);
  EXPECT_EQ(LastPrompt(), Localization_Text::ClickLockChapterText());
}

TEST_F(LobbyTest, TheLogoIsLetteredInTheLanguageShown) {
  ASSERT_TRUE(lobby);
  // Simplified Chinese stands at both ends, so the last row also checks the way back from another
  // language and not just the first choice of a picture.
  const struct {
    int language;
    const char* logo;
  } cases[] = {{screenstest::kLanguageSimplifiedChinese, "Lettered/logo_zh"},
               {41, "Lettered/logo_zht"},  // Traditional Chinese
               {screenstest::kLanguageEnglish, "Lettered/logo_en"},
               {screenstest::kLanguageSimplifiedChinese, "Lettered/logo_zh"}};
  // One showing after another, as a language change re-shows the lobby.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    // The language has to change before the showing, because it is ShowPanel that is expected to
    // pick the picture.
    ReloadTablesInLanguage(c.language);
    lobby->ShowPanel();
    EXPECT_EQ(lobby->logoImage->texture, c.logo);
  }
}

TEST_F(LobbyTest, ThePathOpensOnTheCurrentLevelAndNeverScrollsPastItsEnd) {
  ASSERT_TRUE(lobby);
  // The open chapter is (p + 1) / 100, held at 4. So 98 gives 99 / 100 = 0, 99 gives 1, and 499
  // gives 5, which is held at 4 because there is no sixth chapter. The values past 499 check that
  // the limit holds further out too.
  const struct {
    int passGameLevel, unlockChapter;
  } cases[] = {{-1, 0}, {98, 0}, {99, 1}, {150, 1}, {499, 4}, {598, 4}, {499 + 100, 4}};
  for (const auto& c : cases) {
    SetProfile(c.passGameLevel, 20);
    // Without this, the chapter 0 chosen at the end of the previous case would be kept, and the
    // showing would not pick the open chapter by itself.
    lobby->currentChapterId = -1;  // a first showing
    lobby->ShowPanel();
    Frames(1);
    EXPECT_EQ(lobby->currentChapterId, c.unlockChapter) << "p = " << c.passGameLevel;
    EXPECT_EQ(lobby->chapterItemList.size(), 5u) << "never a sixth tab";
    // Every open chapter is visited, the finished ones included, because the scroll has to be
    // right there as well and not just in the chapter that holds the current level.
    for (int chapter = 0; chapter <= c.unlockChapter; ++chapter) {
      SCOPED_TRACE("p = " + std::to_string(c.passGameLevel) + ", chapter " + std::to_string(chapter));
      lobby->DoChapterClick(chapter);
      Frames(1);
      const float offset = lobby->gameLevelScroll->scrollOffset().y;
      EXPECT_GE(offset, 0.0f);
      // The half unit here and below allows for rounding in the layout's floats.
      EXPECT_LE(offset, lobby->gameLevelScroll->MaxOffset().y + 0.5f);
      // The entry that must be in view, as an index within this chapter. With p = 150, chapter 1
      // gives 151 - 100 = 51, while the finished chapter 0 gives 151, held at its last entry, 99.
      // With p = 599, chapter 4 gives 200, also held at 99.
      const int current = std::clamp(c.passGameLevel + 1 - chapter * 100, 0, 99);
      // Measured after the frame above, so that the layout has followed the chapter change. The
      // whole entry must lie within the window, top and bottom.
      const engine::RectF view = ViewportRect(), entry = EntryRect(current);
      EXPECT_GE(entry.y, view.y - 0.5f);
      EXPECT_LE(entry.y + entry.h, view.y + view.h + 0.5f);
      // Entries kept across a chapter change show their new level's state.
      const int id = chapter * 100 + current;
      EXPECT_EQ(Entry(current).levelId, id);
      // In a finished chapter, and once all levels are passed, the held index points at a passed
      // level. This must then be false, so the comparison uses the id and does not expect a
      // current mark everywhere.
      EXPECT_EQ(Entry(current).currentLevelImageGo->activeSelf(), id == c.passGameLevel + 1);
      EXPECT_EQ(Entry(current).passLevelImageGo->activeSelf(), id <= c.passGameLevel);
      EXPECT_EQ(Entry(current).levelText->text, PreGameLevelItem::LevelText(id));
    }
    // A later showing keeps the chapter last chosen.
    lobby->DoChapterClick(0);
    lobby->HidePanel();
    lobby->ShowPanel();
    EXPECT_EQ(lobby->currentChapterId, 0);
    lobby->HidePanel();
  }
}

TEST_F(LobbyTest, FinishingAChapterOpensTheNextOnceThenTheChoiceStays) {
  ASSERT_TRUE(lobby);
  SetProfile(98, 20);
  lobby->ShowPanel();
  EXPECT_EQ(lobby->currentChapterId, 0);
  lobby->HidePanel();
  SetProfile(99, 20);  // the hundredth level won
  // A new chapter has opened since the last showing, so this one moves on to it. At the showing
  // further down nothing new has opened, and the same call must leave the player's choice alone.
  lobby->ShowPanel();
  EXPECT_EQ(lobby->currentChapterId, 1);
  EXPECT_TRUE(Entry(0).currentLevelImageGo->activeSelf());
  lobby->DoChapterClick(0);
  lobby->HidePanel();
  lobby->ShowPanel();
  EXPECT_EQ(lobby->currentChapterId, 0) << "a chapter chosen by the player stays";
}

TEST_F(LobbyTest, ThePadsShoulderButtonsTurnTheOpenChapters) {
  ASSERT_TRUE(lobby);
  SetProfile(150, 20);
  lobby->ShowPanel();
  Frames(1);
  // Press and release each get a frame of their own, so every call is seen as one new press. With
  // the button still held, a second call would not be a fresh press.
  auto shoulder = [&](engine::PadButton b) {
    FrameWith([&](engine::Input& in) { in.OnPad(b, true); });
    FrameWith([&](engine::Input& in) { in.OnPad(b, false); });
  };
  EXPECT_EQ(lobby->currentChapterId, 1);
  shoulder(engine::PadButton::RightShoulder);
  // With 150 passed, ids 0 and 1 are open. The message counts chapters from one, so its chapter 3
  // is id 2.
  EXPECT_EQ(lobby->currentChapterId, 1) << "chapter 3 is still locked";
  shoulder(engine::PadButton::LeftShoulder);
  EXPECT_EQ(lobby->currentChapterId, 0);
  EXPECT_EQ(Entry(0).levelId, 0);
  shoulder(engine::PadButton::LeftShoulder);
  // The other end of the range: a left press on the first chapter neither wraps round nor goes
  // below 0.
  EXPECT_EQ(lobby->currentChapterId, 0);
  // Not while a window is open over the lobby.
  start->ShowPanel(3);
  // Chapter 1 is open and would be reached from 0 by this press, as the earlier steps show.
  // Staying at 0 therefore proves that the open window holds the press back.
  shoulder(engine::PadButton::RightShoulder);
  EXPECT_EQ(lobby->currentChapterId, 0);
}

TEST_F(LobbyTest, TheScrollRuleStaysInsideTheContent) {
  const float viewport = 1200;
  for (int p : {-1, 0, 1, 2, 50, 98, 99, 150, 199, 499, 598}) {
    // As long as the unlocked id is not negative, the + 4 reaches the last chapter and `chapter <
    // 5` is the real limit. Each p is thus tried with all five chapters, also with those it has
    // not reached.
    for (int chapter = 0; chapter <= GameCore::GetUnlockChapterId() + 4 && chapter < 5; ++chapter) {
      const float y = MainPanel::GameLevelScrollFor(p, chapter, viewport);
      EXPECT_GE(y, 0.0f) << p << " " << chapter;
      // Content height less the window's height is the furthest offset at which the window is
      // still filled.
      EXPECT_LE(y, MainPanel::kContentHeight - viewport) << p << " " << chapter;
    }
  }
  // With p = 10 the current entry is index 11, and an offset of 9 steps of 300 leaves two entries
  // ahead of it in view. For p = 0 the same reckoning gives 1 - 2 = -1 step, which is held at 0.
  EXPECT_EQ(MainPanel::GameLevelScrollFor(10, 0, viewport), 9 * 300.0f);
  EXPECT_EQ(MainPanel::GameLevelScrollFor(0, 0, viewport), 0.0f);
}

TEST_F(LobbyTest, LevelEntriesShowTheirNumberDropsLinesAndCost) {
  ASSERT_TRUE(lobby);
  // Every level of the fifth chapter, ids 400 to 499, lies below 598, so all its entries are in
  // the passed state.
  SetProfile(598, 20);
  lobby->currentChapterId = 4;
  lobby->ShowPanel();
  // The bonus grows by 50% a level and starts again every ten: index 9 gives 9 * 50 = 450, and 98
  // gives 8 * 50 = 400. The stage is id / 10 + 1, so 409 gives 41 and 498 gives 50. The joining
  // line is on the left for even entries and on the right for odd ones, but the last entry has
  // none, as nothing follows it.
  const struct {
    int index;
    const char* bonus;
    int stage;
    bool left, right;
  } cases[] = {{0, "+0%", 41, true, false}, {9, "+450%", 41, false, true}, {98, "+400%", 50, true, false},
               {99, "+450%", 50, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    PreGameLevelItem& e = Entry(c.index);
    // Players count levels from one over all chapters, so index 9 of the fifth chapter is 400 + 9
    // + 1 = 410.
    EXPECT_EQ(e.levelText->text, Replace(Localization_Text::GuanKaBianHaoText(), "*", std::to_string(400 + c.index + 1)));
    EXPECT_NE(e.diaoLuoText->text.find(c.bonus), std::string::npos) << e.diaoLuoText->text;
    // The number stands between two markup tags, and looking for ">41<" keeps it from matching
    // part of a longer number or of the bonus.
    EXPECT_NE(e.diaoLuoText->text.find(">" + std::to_string(c.stage) + "<"), std::string::npos) << e.diaoLuoText->text;
    EXPECT_EQ(e.leftXianGo->activeSelf(), c.left);
    EXPECT_EQ(e.rightXianGo->activeSelf(), c.right);
    EXPECT_EQ(e.costTiLiValueText->text, "x2");
    EXPECT_TRUE(e.passLevelImageGo->activeSelf());
  }
}

TEST_F(LobbyTest, AShowingRestartsTheStaminaCountdownAndHidingEndsIt) {
  ASSERT_TRUE(lobby && trial);
  // One point comes back each 3600 seconds. The 9000 seconds below bring 2 points, 15 to 17, and
  // leave 1800 seconds already counted, so the next point is 1800 seconds away, the 00:30:00
  // expected further down.
  SetProfile(5, 15);
  testenv::AdvanceSeconds(9000);
  lobby->ShowPanel();
  lobby->ShowPanel();  // a language change shows it again while it shows
  // The second showing has to end the first countdown before it starts its own. Two at once would
  // both write the same texts.
  EXPECT_EQ(engine.tasks().RunningCount(lobby->owner()), 1u);
  // The countdown runs as a task, so it is given a frame before its texts are read.
  Frames(1);
  EXPECT_EQ(lobby->tiLiValueText->text, "17/20");
  EXPECT_TRUE(lobby->recoveryTiLiTimeText->gameObject().activeSelf());
  // `rfind` with position 0 can match only at the very start, so this checks how the text begins
  // and leaves open what follows the time.
  EXPECT_EQ(lobby->recoveryTiLiTimeText->text.rfind("00:30:00", 0), 0u) << lobby->recoveryTiLiTimeText->text;
  lobby->HidePanel();
  EXPECT_EQ(engine.tasks().RunningCount(lobby->owner()), 0u);
  EXPECT_TRUE(lobby->gameLevelItemList.empty()) << "entries are destroyed while hidden";
  trial->ShowPanel();
  trial->ShowPanel();
  // The trial screen has a countdown of its own, held to the same rule when it is shown twice.
  EXPECT_EQ(engine.tasks().RunningCount(trial->owner()), 1u);
  // Full stamina: no countdown.
  SetProfile(5, 20);
  lobby->ShowPanel();
  Frames(1);
  EXPECT_FALSE(lobby->recoveryTiLiTimeText->gameObject().activeSelf());
}

TEST_F(LobbyTest, TheRefillByVideoFillsToTwentyOnlyWhenWatched) {
  ASSERT_TRUE(lobby);
  enum Answer { Rewarded, NotWatched, NoVideo };
  const struct {
    const char* name;
    int tiLi;
    Answer answer;
    int tiLiAfter;
  } cases[] = {{"watched at 5", 5, Rewarded, 20}, {"not watched", 5, NotWatched, 5}, {"no video", 5, NoVideo, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetProfile(3, c.tiLi);
    lobby->ShowPanel();
    InterfaceManager::SetVideoShower([&](auto rewarded, auto notWatched, auto noVideo) {
      if (c.answer == Rewarded) rewarded();
      if (c.answer == NotWatched) notWatched();
      if (c.answer == NoVideo) noVideo();
    });
    // Cleared so that the count and index 0 below belong to this press alone.
    Dialogs::ShownSelects().clear();
    lobby->OnAddTiLiButtonClick();
    ASSERT_EQ(Dialogs::ShownSelects().size(), 1u);
    EXPECT_EQ(Dialogs::ShownSelects()[0].text, Localization_Text::AddTiLiTiShiText());
    // Button 1 accepts the offer. Only then is the video asked for.
    Dialogs::ShownSelects()[0].onButton(1);
    EXPECT_EQ(GameDatas::roleEnCryptData.playerTiLi(), c.tiLiAfter);
    // The text must already be right here, with no frame in between, so the refill itself has to
    // redraw it and not leave that to the countdown.
    EXPECT_EQ(lobby->tiLiValueText->text, std::to_string(c.tiLiAfter) + "/20");
    if (c.answer == Rewarded) {
      EXPECT_EQ(LastPrompt(), Replace(Localization_Text::AddTiLiSuccessText(), "*", "20"));
      EXPECT_FALSE(Dialogs::ShownPrompts().back().isError);
    }
    if (c.answer == NotWatched) {
      EXPECT_EQ(LastPrompt(), Localization_Text::WeiWanZhengGuanKanAdText());
    }
    if (c.answer == NoVideo) {
      // The missing video is told in a second box and not in a prompt, so the newest box is read
      // and no longer index 0.
      EXPECT_EQ(Dialogs::ShownSelects().back().text, Localization_Text::HaveNotAdText());
    }
    lobby->HidePanel();
  }
  // A refill whose save is refused keeps the old stamina and shows no success.
  auto store = std::make_shared<RefusingStore>();
  // The store is attached and the profile set while it still accepts writes. Refusing is turned on
  // only just before the refill, so the refusal strikes that one save.
  GameDatas::AttachStore(store);
  SetProfile(3, 5);
  lobby->ShowPanel();
  // Counts the videos, so that unchanged stamina can be put down to the refused save and not to a
  // video that was never shown.
  int watched = 0;
  InterfaceManager::SetVideoShower([&](auto rewarded, auto, auto) {
    ++watched;
    rewarded();
  });
  const std::size_t prompts = Dialogs::ShownPrompts().size();
  store->refuse = true;
  // Called directly, past the question box, since this part is only about what follows the video.
  lobby->DoShowAdToAddTiLi();
  EXPECT_EQ(watched, 1);
  EXPECT_EQ(GameDatas::roleEnCryptData.playerTiLi(), 5);
  EXPECT_EQ(lobby->tiLiValueText->text, "5/20");
  EXPECT_EQ(Dialogs::ShownPrompts().size(), prompts) << "no success shown";
  store->refuse = false;
  lobby->HidePanel();
  // At full stamina the offer refuses without asking.
  SetProfile(3, 20);
  // Emptied first, so an empty list afterwards means that this press asked nothing.
  Dialogs::ShownSelects().clear();
  lobby->OnAddTiLiButtonClick();
  EXPECT_TRUE(Dialogs::ShownSelects().empty());
  EXPECT_EQ(LastPrompt(), Localization_Text::TiLiYiManTiShiText());
}

// The first rule that holds names the dot; the tutorial reads that name.
TEST_F(LobbyTest, TheEquipmentDotNamesItsFirstReason) {
  ASSERT_TRUE(lobby);
  // Each call makes a new object, so no two rows of the table share a piece, and gems put into one
  // cannot show up in another.
  auto piece = [](enEquipmentType type, bool worn, enEquipmentQuality quality, int enhance) {
    auto e = std::make_shared<Equipment>();
    e->equipmentType = type;
    e->equipmentQuality = quality;
    e->isEquip = worn;
    e->enhanceLevel(enhance);
    return e;
  };
  // The pointer is shared, so this changes the piece it is given and returns that same piece for
  // use in the table. Holes are numbered from 0.
  auto inlaid = [](EquipmentPtr e, std::initializer_list<int> holes) {
    for (int hole : holes) e->inlayGems[hole] = 1;
    return e;
  };
  const auto W = enEquipmentType::Weapon, J = enEquipmentType::Jewelry, A = enEquipmentType::Armor,
             S = enEquipmentType::Shoes;
  // The rows rest on the holes of these two qualities: Q0 has none, and Q2 has two, numbers 0 and
  // 1. A gem in hole 2 or 3 of a Q2 piece therefore does not fill it.
  const auto Q0 = enEquipmentQuality::PuTong, Q2 = enEquipmentQuality::JingLiang;
  // The rules are tried in the order "1" for an empty slot with a piece for it, "0" for an
  // enhancement the souls can pay, "2" for a free hole with a gem at hand. The second row meets
  // all three and must give "1". The third has no empty slot and gives "0". The fourth is at the
  // top enhancement, so neither earlier rule holds and "2" is left.
  const struct {
    const char* name;
    std::vector<EquipmentPtr> pieces;
    int souls, gems;
    std::string reason;
  } cases[] = {
      {"nothing at all", {}, 0, 0, ""},
      {"an empty slot, a piece for it, and everything else too",
       {piece(W, true, Q2, 0), piece(J, false, Q0, 0)}, 100000, 3, "1"},
      {"all worn, affordable enhance, and a gem", {piece(W, true, Q2, 0), piece(J, true, Q2, 0), piece(A, true, Q2, 0), piece(S, true, Q2, 0)}, 100000, 3, "0"},
      {"all at the top enhance, a gem, free holes", {piece(W, true, Q2, 10), piece(J, true, Q2, 10), piece(A, true, Q2, 10), piece(S, true, Q2, 10)}, 100000, 3, "2"},
      {"free holes but no gem", {piece(W, true, Q2, 10), piece(J, true, Q2, 10), piece(A, true, Q2, 10), piece(S, true, Q2, 10)}, 0, 0, ""},
      {"lowest quality has no holes", {piece(W, true, Q0, 10), piece(J, true, Q0, 10), piece(A, true, Q0, 10), piece(S, true, Q0, 10)}, 0, 3, ""},
      {"an empty slot with nothing to put in it", {piece(W, true, Q0, 10)}, 0, 0, ""},
      // An old save may keep gems in holes past the piece's quality: they fill none of its own.
      {"gems only in holes the piece lacks", {inlaid(piece(W, true, Q2, 10), {2, 3}), inlaid(piece(J, true, Q2, 10), {0, 1}),
        inlaid(piece(A, true, Q2, 10), {0, 1}), inlaid(piece(S, true, Q2, 10), {0, 1})}, 0, 3, "2"},
      {"every own hole filled", {inlaid(piece(W, true, Q2, 10), {0, 1}), inlaid(piece(J, true, Q2, 10), {0, 1}),
        inlaid(piece(A, true, Q2, 10), {0, 1}), inlaid(piece(S, true, Q2, 10), {0, 1})}, 0, 3, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameDatas::playerEquipmentList = c.pieces;
    GameDatas::roleEnCryptData.equipmentSoul(c.souls);
    GameDatas::playerGems.clear();
    // With no gems the entry is left out altogether, not stored as a zero.
    if (c.gems) GameDatas::playerGems[1] = c.gems;
    EXPECT_EQ(MainPanel::EquipmentXiaoHongDianReason(), c.reason);
    lobby->ShowPanel();
    // The gift screen's call reaches the dot while the lobby shows.
    lobby->equipmentXiaoHongDianGo->SetActive(c.reason.empty());
    ASSERT_TRUE(OldPlayerPanel::refreshEquipmentXiaoHongDianHook);
    // The dot was just set to the opposite of what is expected, so the next check can hold only if
    // this call really sets it again.
    OldPlayerPanel::refreshEquipmentXiaoHongDianHook();
    EXPECT_EQ(lobby->equipmentXiaoHongDianGo->activeSelf(), !c.reason.empty());
    if (!c.reason.empty()) {
      // The object's name is compared only when the dot is on, as an unlit dot has no reason to
      // carry.
      EXPECT_EQ(lobby->equipmentXiaoHongDianGo->name(), c.reason);
    }
    lobby->HidePanel();
  }
}

TEST_F(LobbyTest, TheOtherDotsFollowTheirRules) {
  SetProfile(10, 20);
  // One below and then exactly at the price of the next talent for this profile, so the dot must
  // come on when the gold is just enough.
  GameDatas::roleEnCryptData.playerGold(1);
  EXPECT_FALSE(MainPanel::TalentXiaoHongDian());
  GameDatas::roleEnCryptData.playerGold(2);
  EXPECT_TRUE(MainPanel::TalentXiaoHongDian());

  // An achievement already finished and one not yet reached give no dot. Only the Reached state
  // added below does.
  GameDatas::playerAchievStatus = {{0, enAchievStatus::Finish}, {1, enAchievStatus::NotReached}};
  EXPECT_FALSE(MainPanel::AchievXiaoHongDian());
  GameDatas::playerAchievStatus[2] = enAchievStatus::Reached;
  EXPECT_TRUE(MainPanel::AchievXiaoHongDian());

  GameDatas::playerTuJian = {};
  // Part ids run four to a codex entry, so entry 5 owns 20 to 23. The loop adds 20, 21 and 22, and
  // the dot must wait for 23, the last one.
  for (int part = 0; part < 3; ++part) GameDatas::playerTuJian.shouJiTuJianBuWeiIdList.push_back(5 * 4 + part);
  EXPECT_FALSE(MainPanel::TuJianXiaoHongDian());
  GameDatas::playerTuJian.shouJiTuJianBuWeiIdList.push_back(5 * 4 + 3);
  EXPECT_TRUE(MainPanel::TuJianXiaoHongDian());
  // Once entry 5 is activated there is nothing left to do for it, though its parts are still
  // listed.
  GameDatas::playerTuJian.jiHuoTuJianIdList.push_back(5);
  EXPECT_FALSE(MainPanel::TuJianXiaoHongDian());

  // No pet: the adoption is invited once a level is passed.
  GameDatas::rolePatData.reset();
  EXPECT_TRUE(MainPanel::PatXiaoHongDian());
  GameDatas::roleEnCryptData.passGameLevel(-1);
  EXPECT_FALSE(MainPanel::PatXiaoHongDian());
  GameDatas::roleEnCryptData.passGameLevel(10);
  RolePatData pet;
  pet.patStar(1);
  pet.patLevel(1);
  GameDatas::rolePatData = pet;
  // Signed in today, so this reason for a dot is out of the way and the following checks each
  // bring in one reason at a time.
  GameDatas::yiQianDaoDate = GameCore::GetDateTimeId();
  EXPECT_FALSE(MainPanel::PatXiaoHongDian()) << "signed in, few cans, no hunt";
  GameDatas::yiQianDaoDate = "";
  EXPECT_TRUE(MainPanel::PatXiaoHongDian()) << "not signed in today";
  GameDatas::yiQianDaoDate = GameCore::GetDateTimeId();
  GameDatas::rolePatData->guanTouShuLiang(10);
  EXPECT_TRUE(MainPanel::PatXiaoHongDian()) << "cans for a hunt";
  // The ten cans are still there, so this also shows that a running hunt outranks the invitation
  // to start one.
  GameDatas::rolePatData->startTanBaoDateTime = GameDatas::GetDateTimeNow();
  EXPECT_FALSE(MainPanel::PatXiaoHongDian()) << "a hunt under way";
  // Moved on by exactly the hunt's length, so the hunt has to count as finished at that moment and
  // not only after it.
  testenv::AdvanceSeconds(GameDatas::PetTanBaoShiJian);
  EXPECT_TRUE(MainPanel::PatXiaoHongDian()) << "a hunt finished";
}

TEST_F(LobbyTest, EachButtonOpensItsScreenOrSaysItIsComing) {
  ASSERT_TRUE(lobby);
  SetProfile(10, 20);
  // `opener` points at the static function object itself, so the loop can empty and set it.
  // `click` is a plain function pointer, which the lambdas convert to because they capture
  // nothing.
  struct Case {
    const char* name;
    std::function<void()>* opener;
    void (*click)(MainPanel&);
    bool hidesLobby;
  };
  const Case cases[] = {
      {"equipment", &LobbyNavigation::openEquipment, [](MainPanel& m) { m.OnEquipmentButtonClick(); }, true},
      {"talent", &LobbyNavigation::openTalent, [](MainPanel& m) { m.OnTalentButtonClick(); }, true},
      {"pet", &LobbyNavigation::openPet, [](MainPanel& m) { m.OnPatButtonClick(); }, true},
      {"codex", &LobbyNavigation::openCodex, [](MainPanel& m) { m.OnTuJianButtonClick(); }, true},
      {"achievements", &LobbyNavigation::openAchievements, [](MainPanel& m) { m.OnAchievButtonClick(); }, true},
      {"ranking", &LobbyNavigation::openRanking, [](MainPanel& m) { m.OnRankButtonClick(); }, false},
      {"match", &LobbyNavigation::openMatch, [](MainPanel& m) { m.OnMatchButtonClick(); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    *c.opener = nullptr;
    // Shown again for each case, since the previous one may have hidden it.
    lobby->ShowPanel();
    c.click(*lobby);
    EXPECT_TRUE(lobby->IsShowing());
    EXPECT_EQ(LastPrompt(), Localization_Text::ComingSoonText());
    // The counter lives for one round of the loop and the opener refers to it, which is why the
    // opener is emptied again at the end of the round.
    int opened = 0;
    *c.opener = [&] { ++opened; };
    c.click(*lobby);
    EXPECT_EQ(opened, 1);
    // Ranking and match open over the lobby and leave it showing; the other screens take its
    // place.
    EXPECT_EQ(lobby->IsShowing(), !c.hidesLobby);
    *c.opener = nullptr;
  }
  // The match button was pressed twice, without and with an opener, and both presses are reported.
  // The record covers the whole test, so no other press may send this type.
  EXPECT_EQ(std::count(analytics.begin(), analytics.end(), GameManager::AnalyticsType::OpenMatchPanel), 2);
  // The trial is this lobby's own screen; closing it comes back.
  LobbyNavigation::openTrial = [this] { trial->ShowPanel(); };
  lobby->ShowPanel();
  lobby->OnTrialButtonClick();
  EXPECT_FALSE(lobby->IsShowing());
  EXPECT_TRUE(trial->IsShowing());
  trial->OnCloseButtonClick();
  EXPECT_FALSE(trial->IsShowing());
  EXPECT_TRUE(lobby->IsShowing());
}

// Every press answers with the button sound, refused or not; closing a level's start screen
// is the one quiet press.
TEST_F(LobbyTest, PressesPlayTheButtonSoundExceptTheStartScreensClose) {
  ASSERT_TRUE(lobby && start && trial);
  // One level passed and full stamina: level index 5, the second chapter and the trial are all
  // locked and the refill has nothing to add, so most of the presses below are refusals.
  SetProfile(0, 20);
  lobby->ShowPanel();
  // The rows run in this order on one profile. The entry and tab rows need the lobby still
  // showing, so they come before the level start, which can hide it.
  const struct {
    const char* name;
    std::function<void()> press;
    int sounds;
  } cases[] = {
      {"a locked level", [&] { Entry(5).OnGameLevelButtonClick(); }, 1},
      {"a locked chapter", [&] { Tab(1).OnChapterClick(); }, 1},
      {"the refill", [&] { lobby->OnAddTiLiButtonClick(); }, 1},
      {"a screen still to come", [&] { lobby->OnEquipmentButtonClick(); }, 1},
      {"the level start", [&] { start->OnStartButtonClick(); }, 1},
      {"the level start's close", [&] { start->OnCloseButtonCilck(); }, 0},
      {"the trial's start", [&] { trial->OnStartButtonClick(); }, 1},
      {"the trial's close", [&] { trial->OnCloseButtonClick(); }, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The count runs on through the test, so each press is judged by the difference it makes.
    const int before = Played("Sounds/ButtonSound");
    c.press();
    EXPECT_EQ(Played("Sounds/ButtonSound") - before, c.sounds);
  }
}

// [SECTION] A level's start screen

TEST_F(LobbyTest, StartingPaysStaminaOrOpensTheRefillAndTakesNothing) {
  ASSERT_TRUE(lobby && start);
  // Links the request for more stamina to the lobby's offer. The "one short" case depends on this
  // to see the question box.
  GameCore::openAddTiLiOfferHook = [this] { lobby->ShowAddTiLiOffer(); };
  // A start costs 2. Exactly 2 is enough and leaves 0, while 1 must stay untouched, with no part
  // of the price taken.
  const struct {
    const char* name;
    int tiLi;
    bool starts;
    int tiLiAfter;
  } cases[] = {{"enough stamina", 2, true, 0}, {"one short", 1, false, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Emptied so that battle data found after the press can only come from this case.
    gm->zhanDouBaseDatas.reset();
    Dialogs::ShownSelects().clear();
    SetProfile(2, c.tiLi);
    lobby->ShowPanel();
    start->ShowPanel(3);
    start->OnStartButtonClick();
    EXPECT_EQ(GameDatas::roleEnCryptData.playerTiLi(), c.tiLiAfter);
    EXPECT_EQ(gm->zhanDouBaseDatas != nullptr, c.starts);
    EXPECT_EQ(start->IsShowing(), !c.starts);
    EXPECT_EQ(lobby->IsShowing(), !c.starts);
    // The list is tested for emptiness first, because `back` on an empty list is undefined and the
    // successful start may show no box at all.
    const bool offered = !Dialogs::ShownSelects().empty() &&
                         Dialogs::ShownSelects().back().text == Localization_Text::AddTiLiTiShiText();
    EXPECT_EQ(offered, !c.starts);
    start->HidePanel();
    lobby->HidePanel();
  }
  // Ids the path never offers take nothing.
  SetProfile(499, 20);
  // Ids end at 499. With 499 passed, 500 would be the next in line, so it has to be refused for
  // being out of range and not for being locked.
  EXPECT_FALSE(BattleEntry::StartLevel(500));
  EXPECT_FALSE(BattleEntry::StartLevel(-1));
  EXPECT_EQ(GameDatas::roleEnCryptData.playerTiLi(), 20);
}

TEST_F(LobbyTest, TheRuleGroupsAreThoseOfTheLevelInTypeOrder) {
  ASSERT_TRUE(start);
  // Levels of the shipped table with many rule types and with fewer.
  int many = -1, fewer = -1;
  // Finds one level with at least three rule types and a later one with a single type. The test
  // shows them in that order, so the second showing has groups of the first to clear away.
  // Choosing by content and not by a fixed id keeps the test working when the table changes.
  for (const auto& [level, limits] : GameDatas::skillLimitDatas) {
    std::set<enSkillLimitType> types;
    for (const auto& [skill, type] : limits) types.insert(type);
    if (many < 0 && types.size() >= 3) many = level;
    if (many >= 0 && fewer < 0 && level > many && types.size() == 1) fewer = level;
  }
  // Both searches must have found a level, since `at` below would throw for -1.
  ASSERT_GE(many, 0);
  ASSERT_GE(fewer, 0);
  for (int level : {many, fewer}) {
    SCOPED_TRACE(level);
    start->ShowPanel(level);
    Frames(1);  // the previous level's entries are gone
    const auto& limits = GameDatas::skillLimitDatas.at(level);
    // The set drops repeated types and sorts them by enum value, which is the order the screen's
    // groups must follow.
    std::set<enSkillLimitType> types;
    for (const auto& [skill, type] : limits) types.insert(type);
    // Counts the groups in use and is carried on into the loop after this one, which checks that
    // all the remaining groups are hidden.
    int g = 0;
    for (enSkillLimitType type : types) {
      EXPECT_TRUE(start->skillLimitTextList[g]->gameObject().activeSelf());
      EXPECT_EQ(start->skillLimitTextList[g]->text, Localization_Text::GetSkillLimitTypeText(type));
      // The grid's entries are the skills of that type, in the table's order.
      std::vector<std::string> want, got;
      for (const auto& [skill, t] : limits)
        if (t == type) want.push_back(std::to_string(skill));
      // Each entry object is named after its skill id, which is what is compared. Children whose
      // handle no longer resolves are passed over.
      for (engine::Handle child : start->gridList[g]->gameObject().children())
        if (engine::GameObject* o = engine.scene().Get(child)) got.push_back(o->name());
      EXPECT_EQ(got, want);
      ++g;
    }
    for (; g < StartLevelPanel::kGroupCount; ++g) {
      EXPECT_FALSE(start->skillLimitTextList[g]->gameObject().activeSelf()) << "group " << g << " left from before";
      EXPECT_FALSE(start->gridList[g]->gameObject().activeSelf());
    }
    EXPECT_EQ(start->levelText->text, PreGameLevelItem::LevelText(level));
  }
}

TEST_F(LobbyTest, APetOutOfEnergyAsksFirstAndFeedOpensThePetScreen) {
  ASSERT_TRUE(lobby && start);
  int petOpened = 0;
  LobbyNavigation::openPet = [&] { ++petOpened; };
  RolePatData pet;
  pet.patTiLi(0);
  // Button 0 ignores the warning and starts the battle; button 1 goes to feed the pet and starts
  // nothing.
  for (int button : {0, 1}) {
    SCOPED_TRACE(button == 0 ? "Ignore" : "Feed");
    gm->zhanDouBaseDatas.reset();
    // The pet is set anew with no energy for each answer, so nothing the first round does to it
    // reaches the second.
    GameDatas::rolePatData = pet;
    SetProfile(2, 20);
    lobby->ShowPanel();
    start->ShowPanel(1);
    EXPECT_TRUE(start->tiShiFlgTransfrom->gameObject().activeSelf());
    EXPECT_EQ(start->patExpText->text,
              Replace(Localization_Text::ChongWuExpText(), "*", std::to_string(GameCore::GetPassLevelExp(1))));
    Dialogs::ShownSelects().clear();
    start->OnStartButtonClick();
    ASSERT_EQ(Dialogs::ShownSelects().size(), 1u);
    EXPECT_EQ(Dialogs::ShownSelects()[0].text, Localization_Text::PatTiLiBuZuTiShiText());
    EXPECT_EQ(gm->zhanDouBaseDatas, nullptr) << "nothing before the answer";
    Dialogs::ShownSelects()[0].onButton(button);
    EXPECT_EQ(gm->zhanDouBaseDatas != nullptr, button == 0);
    // The counter is not reset between rounds. It equals `button` because Ignore comes first and
    // leaves 0, and then Feed makes it 1.
    EXPECT_EQ(petOpened, button);
    EXPECT_FALSE(start->IsShowing());
    EXPECT_FALSE(lobby->IsShowing());
  }
  // Without a pet: no line and no marker.
  GameDatas::rolePatData.reset();
  start->ShowPanel(1);
  EXPECT_TRUE(start->patExpText->text.empty());
  EXPECT_FALSE(start->tiShiFlgTransfrom->gameObject().activeSelf());
}

// [SECTION] The trial screen

TEST_F(LobbyTest, TheTrialContinuesOnlyTodaysRun) {
  ASSERT_TRUE(trial);
  // The trial is still locked with only level id 0 passed. A locked trial shows no dot, and an
  // unlocked one shows it just when there is no run of today to continue.
  const struct {
    const char* name;
    int passGameLevel;
    int savedDaysAgo;  // -1: none
    bool continues, dot;
  } cases[] = {{"new player", -1, -1, false, false},
               {"one level passed only", 0, -1, false, false},
               {"unlocked, nothing saved", 3, -1, false, true},
               {"saved today", 3, 0, true, false},
               {"saved yesterday", 3, 1, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetProfile(c.passGameLevel, 20);
    // A null pointer removes the saved run, so nothing of the previous case is left.
    GameDatas::SaveTrialZhanDouDatas(nullptr);
    if (c.savedDaysAgo >= 0) {
      TrialZhanDouDatas saved(6);
      // A run is marked with the day it belongs to. With 0 days the shift is 0 and the id is
      // today's; with 1 day it is yesterday's, and that run no longer counts.
      saved.zhanDouId = GameDatas::GetDateTimeNow().AddSeconds(-86400.0 * c.savedDaysAgo).ToDayText();
      ASSERT_TRUE(GameDatas::SaveTrialZhanDouDatas(&saved));
    }
    trial->ShowPanel();
    EXPECT_EQ(trial->startButtonText->text,
              c.continues ? Localization_Text::JiXuTrialButtonText() : Localization_Text::StartTrialButtonText());
    EXPECT_EQ(trial->currentRoundText->gameObject().activeSelf(), c.continues);
    if (c.continues) {
      // Rounds are stored from zero and shown from one, so the run saved with 6 reads 7.
      EXPECT_NE(trial->currentRoundText->text.find(">7<"), std::string::npos) << trial->currentRoundText->text;
    }
    EXPECT_EQ(trial->xiaoHongDianGo->activeSelf(), c.dot);
    // The dot on this screen and the one in the lobby must agree, so both are held to the same
    // column.
    EXPECT_EQ(MainPanel::TrialXiaoHongDian(), c.dot);
    trial->HidePanel();
  }
  // Locked: the box says why and nothing starts.
  SetProfile(0, 20);
  Dialogs::ShownSelects().clear();
  trial->ShowPanel();
  trial->OnStartButtonClick();
  ASSERT_EQ(Dialogs::ShownSelects().size(), 1u);
  EXPECT_EQ(Dialogs::ShownSelects()[0].text, Localization_Text::UnlockTrialText());
  EXPECT_EQ(gm->zhanDouBaseDatas, nullptr);
}

TEST_F(LobbyTest, TheTrialShowsTheBestRoundTheStartAfterResetAndTheCountdown) {
  ASSERT_TRUE(trial);
  // The best round is stored from zero, with -1 for none, shown as a dash. Best 5 reads 6 and best
  // 25 reads 26. After a reset the first two cases start from round 1, while the best of 25 starts
  // from round 17.
  const struct {
    int best;
    const char* bestShown;
    int startShown;
  } cases[] = {{-1, ">-<", 1}, {5, ">6<", 1}, {25, ">26<", 17}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.best);
    GameDatas::trialMaxRound = c.best;
    trial->ShowPanel();
    const std::string& text = trial->maxRoundValueText->text;
    // The text has two lines, the best round above and the start round below. Searching each half
    // by itself keeps a number from being found in the wrong line.
    const auto lineBreak = text.find("\r\n");
    ASSERT_NE(lineBreak, std::string::npos) << text;
    EXPECT_NE(text.substr(0, lineBreak).find(c.bestShown), std::string::npos) << text;
    EXPECT_NE(text.substr(lineBreak).find(">" + std::to_string(c.startShown) + "<"), std::string::npos) << text;
    trial->HidePanel();
  }
  // 12:00:00 of the test's clock: twelve hours to the reset.
  trial->ShowPanel();
  Frames(1);
  EXPECT_NE(trial->resetTimeText->text.find("12:00:00"), std::string::npos) << trial->resetTimeText->text;
}

TEST_F(LobbyTest, ARunThatWouldStartWithoutHitPointsIsRefusedAndTheScreenStays) {
  ASSERT_TRUE(trial);
  // Level id 1 passed is enough to unlock the trial, so a refusal here is not the one for a locked
  // trial.
  SetProfile(1, 20);
  TrialZhanDouDatas saved(0);
  // The saved run had a maximum 1000 above what the player has now, with 1 hit point left. Taking
  // that loss from what is left gives 1 - 1000 = -999, so the run cannot go on.
  saved.maxPlayerHp = GameCore::GetPlayerHp() + 1000;
  saved.currentPlayerHp(1);
  ASSERT_TRUE(GameDatas::SaveTrialZhanDouDatas(&saved));
  trial->ShowPanel();
  Dialogs::ShownSelects().clear();
  EXPECT_FALSE(trial->DoStartTrial());
  ASSERT_EQ(Dialogs::ShownSelects().size(), 1u);
  EXPECT_EQ(Dialogs::ShownSelects()[0].text, Localization_Text::ShengMingXiaoYuLingText());
  EXPECT_TRUE(trial->IsShowing());
  EXPECT_EQ(gm->zhanDouBaseDatas, nullptr);
  // A new run starts and closes the screen.
  GameDatas::SaveTrialZhanDouDatas(nullptr);
  // The screen was left open by the refusal, so the start needs no new showing. With the saved run
  // removed, a new one has full hit points.
  EXPECT_TRUE(trial->DoStartTrial());
  EXPECT_FALSE(trial->IsShowing());
  ASSERT_NE(gm->zhanDouBaseDatas, nullptr);
}

TEST_F(LobbyTest, TheDamagedSaveNoticeNamesEachItemOnce) {
  // The first two records are the same item, which must be named once. The last is an item the
  // name table does not know.
  GameDatas::damagedSaveItems = {{"ReadPlayerGold", "k1", "not a scrambled whole number"},
                                 {"ReadPlayerGold", "k1", "not a scrambled whole number"},
                                 {"ReadTrialZhanDouDatas", "k2", "unreadable JSON"},
                                 {"ReadSomethingNew", "k3", "unreadable"}};
  BattleEntry::ShowStartUpNotices();
  ASSERT_EQ(Dialogs::ShownSelects().size(), 1u);
  const std::string& text = Dialogs::ShownSelects()[0].text;
  const auto gold = text.find("Gold");
  ASSERT_NE(gold, std::string::npos) << text;
  // The search goes on just past the first hit, so finding nothing means the name stands there
  // only once.
  EXPECT_EQ(text.find("Gold", gold + 1), std::string::npos) << "named once: " << text;
  EXPECT_NE(text.find("Saved trial run"), std::string::npos) << text;
  EXPECT_NE(text.find("SomethingNew"), std::string::npos) << "an item the table lacks keeps its own name: " << text;
  // Showing the notice empties the list, and that is what keeps the second call below from telling
  // it again.
  EXPECT_TRUE(GameDatas::damagedSaveItems.empty());
  BattleEntry::ShowStartUpNotices();
  EXPECT_EQ(Dialogs::ShownSelects().size(), 1u) << "told once";
}

TEST_F(LobbyTest, AnUnreadableSaveKeptAsideIsToldOnceFirstInThePlayersLanguage) {
  struct Case {
    int language;
    const char* says;  // a piece of the table's text for that language
  };
  const Case cases[] = {{screenstest::kLanguageEnglish, "could not be read"},
                        {screenstest::kLanguageSimplifiedChinese, "无法读取"},
                        {41, "無法讀取"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    // Only the setting is changed, without loading the tables again as other tests do, so the
    // notice has to follow the setting by itself.
    GameDatas::settingData.language = c.language;
    Dialogs::ShownSelects().clear();
    GameDatas::keptAsideStoreFile = "/home/p/.local/share/ringfall/profile.sqlite.unreadable-20270103T120000Z";
    GameDatas::damagedSaveItems = {{"ReadPlayerGold", "k1", "not a scrambled whole number"}};
    BattleEntry::ShowStartUpNotices();
    // Both matters, the save kept aside and the damaged item, share a single box.
    ASSERT_EQ(Dialogs::ShownSelects().size(), 1u);
    const std::string& text = Dialogs::ShownSelects()[0].text;
    // Just the file's name is looked for, so the test does not settle how much of the folder path
    // is shown.
    const auto where = text.find("profile.sqlite.unreadable-20270103T120000Z");
    ASSERT_NE(where, std::string::npos) << text;
    EXPECT_NE(text.find(c.says), std::string::npos) << text;
    EXPECT_LT(where, text.find(Localization_Text::DamagedSaveTitleText())) << "the set-aside save comes first";
    EXPECT_TRUE(GameDatas::keptAsideStoreFile.empty());
    BattleEntry::ShowStartUpNotices();
    EXPECT_EQ(Dialogs::ShownSelects().size(), 1u) << "told once";
  }
}

// Every saved item the profile reads has a name in the table, in every language.
TEST_F(LobbyTest, EverySavedItemHasAName) {
  for (const char* item : {"PlayerDataVersion", "PlayerCountry", "NickName", "PlayerEquipments", "EquipmentSoul",
                           "RolePatData", "PassGameLevel", "PlayerGold", "PlayerTalentLevel", "AchievStatus",
                           "FreeRecastCount", "LastAdAddFreeRecastDateTime", "PlayerTiLi", "LastRecoveryTiLiDateTime",
                           "MatchShengYuCiShu", "LastRecoveryMatchShengYuCiShuDateTime", "TuJianDatas",
                           "YiLingQuLiBaoIdList", "YiQianDaoDate", "PlayerGemsData", "TrialMaxRound", "CurrentZhiDao",
                           "SettingData", "TrialZhanDouDatas"}) {
    // The key is put together from the item's name, so "PlayerGold" is looked up as
    // "SaveItemPlayerGoldText". An item added to the profile's reading needs such an entry and a
    // place in this list.
    std::string text;
    EXPECT_TRUE(Localization_Text::ByKey(std::string("SaveItem") + item + "Text", text)) << item;
  }
}

// [SECTION] Looks

class LobbyScreenshot : public LobbyTest {
 protected:
  // Calls `draw` four times, for a new and an advanced profile in two languages, with a name such
  // as "new_en" that tells the stored pictures apart.
  void ForEachLanguageAndProfile(const std::function<void(const std::string& name)>& draw) {
    // The skip leaves only this function. The calling test returns to its end with nothing drawn,
    // so it must not check anything after this call that depends on a drawing.
    if (engine::sdl::FindFontFile().empty()) GTEST_SKIP() << "no CJK font installed (fonts-wqy-microhei)";
    for (const bool advanced : {false, true}) {
      // The game's state is cleared before each profile, so nothing of the new player's is left
      // when the advanced one is made. Both branches then load the tables again before filling the
      // profile.
      testenv::ResetGame();
      if (advanced) {
        testenv::LoadShippedTables();
        testenv::MakeAdvancedProfile();
      } else {
        testenv::LoadShippedTables();
        GameDatas::ReadPlayerDatas();  // what a first start-up reads from an empty store
        SetProfile(-1, 20);
      }
      for (const auto& [language, suffix] : {std::pair{screenstest::kLanguageEnglish, "en"},
                                             std::pair{screenstest::kLanguageSimplifiedChinese, "zh_hans"}}) {
        SCOPED_TRACE(std::string(suffix) + (advanced ? " advanced" : " new"));
        ReloadTablesInLanguage(language);
        draw(std::string(advanced ? "advanced_" : "new_") + suffix);
      }
    }
  }
  // Drawn as stored, and every text of `screen` reads on what is drawn behind it.
  void ExpectLooksAsStored(const std::string& name, engine::GameObject& screen) {
    // The picture and the contrast check use the same opaque black behind the screen, so the
    // contrast is judged on the colours that are drawn.
    ExpectDrawnAsStored(name, {0, 0, 0, 255});
    // The result lists the texts that fail, so an empty string means that all can be read, and a
    // failure prints which ones cannot.
    EXPECT_EQ(screenstest::Unreadable(screenstest::MeasureTextContrast(engine, *renderer, screen, {0, 0, 0, 255})), "");
  }
};

TEST_F(LobbyScreenshot, TheLobby) {
  ASSERT_TRUE(lobby);
  ForEachLanguageAndProfile([&](const std::string& name) {
    // Makes every drawing a first showing, so the picture shows the open chapter of that profile
    // and not the one left from the profile before.
    lobby->currentChapterId = -1;
    lobby->ShowPanel();
    Frames(2);
    ExpectLooksAsStored("lobby_" + name, lobby->gameObject());
    lobby->HidePanel();
  });
}

TEST_F(LobbyScreenshot, ALevelStartScreenWithRuleGroups) {
  ASSERT_TRUE(lobby && start);
  ForEachLanguageAndProfile([&](const std::string& name) {
    lobby->currentChapterId = -1;
    lobby->ShowPanel();
    // The advanced profile opens level id 120, which lies in the second chapter, and the new
    // player has only id 0.
    start->ShowPanel(GameDatas::roleEnCryptData.passGameLevel() >= 0 ? 120 : 0);
    Frames(30);
    ExpectLooksAsStored("start_level_" + name, start->gameObject());
    start->HidePanel();
    lobby->HidePanel();
  });
}

TEST_F(LobbyScreenshot, TheTrialScreen) {
  ASSERT_TRUE(trial);
  ForEachLanguageAndProfile([&](const std::string& name) {
    if (GameDatas::roleEnCryptData.passGameLevel() > 0) {
      // Saved only where a trial can be played. The advanced pictures then show a run to continue,
      // at round 17 + 1 = 18, and the new player's show the screen without one.
      TrialZhanDouDatas today(17);
      ASSERT_TRUE(GameDatas::SaveTrialZhanDouDatas(&today));
    }
    trial->ShowPanel();
    Frames(2);
    ExpectLooksAsStored("trial_" + name, trial->gameObject());
    trial->HidePanel();
  });
}

}  // namespace
