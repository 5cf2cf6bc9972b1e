// The tutorial's guide on the whole game scene: a new player led from the lobby through the
// first level's skill choices back to the equipment, by the guide button over the real
// screens; its typing, its step kept in the store and resumed after the game is closed, a step
// it cannot show, a guided action the game refuses, the update prompt, keys and the pad.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "GameSceneRig.h"
#include "battle/GameManager.h"
#include "core/GameDatas.h"
#include "core/SaveKeys.h"
#include "engine/headless/NullRenderer.h"
#include "engine/input/Input.h"
#include "engine/store/PrefsStore.h"
#include "engine/ui/UI.h"
#include "engine/ui/UISystem.h"
#include "localization/Localization_Text.h"
#include "online/WebController.h"
#include "platform/OldPlayerPanel.h"
#include "platform/SetPanel.h"
#include "rules/GameCore.h"
#include "screens/battle/GameOverPanel.h"
#include "screens/battle/SelectSkillPanel.h"
#include "screens/lobby/EquipmentInfoPanel.h"
#include "screens/lobby/EquipmentPanel.h"
#include "screens/lobby/MainPanel.h"
#include "screens/lobby/PreEquipmentItem.h"
#include "screens/lobby/PreZhiDaoItem.h"
#include "screens/lobby/SelectPanel.h"
#include "screens/lobby/StartLevelPanel.h"
#include "screens/lobby/ZhiDaoPanel.h"
#include "support/TestEnv.h"

namespace {

using engine::Key;

class ZhiDaoWorld : public ::testing::Test, protected gamescene::GameSceneRig {
 protected:
  ZhiDaoWorld() {
    testenv::ResetGame();
    testenv::LoadShippedTables();
    store_ = engine::MakeMemoryPrefsStore();
    GameDatas::AttachStore(store_);
  }

  // The game as it opens: the scene, the profile read from the store, the lobby, the guide.
  void Open() {
    BuildScene(std::make_unique<engine::NullRenderer>(540, 960));
    ASSERT_TRUE(scene) << scene.error;
    gm().DoStartUp();
    Frames(1);
  }
  // The game closed and opened again on the same store.
  void Reopen() {
    TearDownScene();
    testenv::ResetGame();
    testenv::LoadShippedTables();
    GameDatas::AttachStore(store_);
    Open();
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      input.BeginFrame();
      engine.Frame(0);
    }
  }
  void Seconds(double s) { Frames(static_cast<int>(s / kStep + 0.5)); }
  bool RunUntil(const std::function<bool()>& done, double limit = 5) {
    for (int i = 0, n = static_cast<int>(limit / kStep); i < n && !done(); ++i) Frames(1);
    return done();
  }
  void PressKey(Key k) {
    input.BeginFrame();
    input.OnKey(k, true);
    engine.Frame(0);
    input.BeginFrame();
    input.OnKey(k, false);
    engine.Frame(0);
  }
  void PressPad(engine::PadButton b) {
    input.BeginFrame();
    input.OnPad(b, true);
    engine.Frame(0);
    input.BeginFrame();
    input.OnPad(b, false);
    engine.Frame(0);
  }
  // A finger's tap at a point of the screen (output pixels).
  void TapAt(engine::Vec2 at) {
    input.BeginFrame();
    input.OnPointer({engine::PointerEvent::Type::Down, 1, at, 0});
    engine.Frame(0);
    input.BeginFrame();
    input.OnPointer({engine::PointerEvent::Type::Up, 1, at, 0});
    engine.Frame(0);
  }
  static engine::Vec2 CentreOf(const engine::GameObject& o) {
    const engine::RectF r = engine::ui::RectOf(o)->ComputedScreenRect();
    return {r.x + r.w / 2, r.y + r.h / 2};
  }

  ZhiDaoPanel& guide() { return *gm().zhiDaoPanel; }
  PreZhiDaoItem* Shown() { return guide().ShownEntry(); }
  enZhiDao ShownStep() {
    PreZhiDaoItem* e = Shown();
    return e ? e->tempCurrentZhiDao : enZhiDao::NULL_;
  }
  std::string Stored() { return store_->GetString(SaveKeys::CurrentZhiDaoKey).value_or("(absent)"); }

  // Waits for the entry of `step` and lets it finish typing.
  ::testing::AssertionResult WaitForStep(enZhiDao step, double limit = 5) {
    if (!RunUntil([&] { return ShownStep() == step && Shown()->IsArmed(); }, limit + 30))
      return ::testing::AssertionFailure() << "step " << ZhiDaoName(step) << " never showed armed; showing "
                                           << ZhiDaoName(ShownStep()) << ", current " << ZhiDaoName(GameDatas::currentZhiDao);
    return ::testing::AssertionSuccess();
  }
  // The player taps the guide where it shows.
  void TapGuide() {
    ASSERT_TRUE(Shown());
    guide().zhiDaoButton->Press();
    Frames(1);
  }

  void GiveBag(const std::vector<int>& ids) { GameCore::DoAddPlayerEquipment(ids, std::vector<int>(ids.size(), 0)); }

  std::shared_ptr<engine::PrefsStore> store_;
};

// [SECTION] The whole path

TEST_F(ZhiDaoWorld, ANewPlayerIsLedFromTheLobbyThroughTheFirstLevelToTheEquipment) {
  Open();
  ASSERT_TRUE(WaitForStep(enZhiDao::MatchShuoMing));
  ASSERT_FALSE(HasFailure());

  // The level entry's own tap opens its start screen; the finger's tap lands on the guide
  // button over it, and a tap beside it does nothing.
  TapGuide();
  ASSERT_TRUE(WaitForStep(enZhiDao::SelectLevel));
  EXPECT_EQ(Stored(), "SelectLevel");
  engine::GameObject& level = *engine.scene().Get(Shown()->clickButtonGo);
  const engine::RectF button = guide().zhiDaoButton->rectTransform().ComputedScreenRect();
  const engine::RectF target = engine::ui::RectOf(level)->ComputedScreenRect();
  EXPECT_NEAR(button.x, target.x, 1);
  EXPECT_NEAR(button.w, target.w, 1);
  TapAt({10, 10});  // the top-left corner: the stamina box of the lobby
  EXPECT_EQ(ShownStep(), enZhiDao::SelectLevel);
  EXPECT_FALSE(gm().startLevelPanel->IsShowing());
  TapAt(CentreOf(level));
  EXPECT_TRUE(gm().startLevelPanel->IsShowing());
  EXPECT_EQ(gm().startLevelPanel->levelId, 0);

  ASSERT_TRUE(WaitForStep(enZhiDao::StartLevel));
  EXPECT_EQ(Stored(), "StartLevel");
  TapGuide();
  EXPECT_EQ(gm().gameStatus, enGameStatus::SelectSkill);
  EXPECT_EQ(Stored(), "RoundShuoMing");

  // The first selection: explained, then every offered skill bought under the finger.
  ASSERT_TRUE(WaitForStep(enZhiDao::RoundShuoMing));
  EXPECT_EQ(gm().selectSkillPanel->OfferedSkillIds(), (std::vector<int>{0, 10, 13}));
  TapGuide();
  for (int bought = 0; bought < 3; ++bought) {
    ASSERT_TRUE(WaitForStep(enZhiDao::SelectSkill)) << "purchase " << bought;
    TapGuide();
  }
  EXPECT_EQ(state().playerSkills.size(), 3u);
  EXPECT_EQ(Stored(), "RoundShuoMing") << "the steps inside the first battle are never stored";
  ASSERT_TRUE(WaitForStep(enZhiDao::RefreshShuoMing));
  TapGuide();
  ASSERT_TRUE(WaitForStep(enZhiDao::StartRound));
  TapGuide();
  EXPECT_TRUE(RunUntil([&] { return gm().gameStatus == enGameStatus::Game; }));
  EXPECT_EQ(GameDatas::currentZhiDao, enZhiDao::SameSkillShuoMing);

  // After the first round the second selection repeats skill 10 in second place.
  gm().DoRoundOver();
  ASSERT_TRUE(WaitForStep(enZhiDao::SameSkillShuoMing));
  EXPECT_EQ(gm().selectSkillPanel->OfferedSkillIds(), (std::vector<int>{4, 10, 17}));
  const int levelBefore = state().playerSkills.at(10).skillLevel();
  const int expBefore = state().playerSkills.at(10).skillExp();
  TapGuide();
  EXPECT_TRUE(state().playerSkills.at(10).skillLevel() > levelBefore || state().playerSkills.at(10).skillExp() > expBefore);
  EXPECT_EQ(Stored(), "OpenEquipment");

  // The level won, back in the lobby with pieces for empty slots of two kinds.
  ZhanDouBaseDatas& battle = state();
  battle.currentRoundId(battle.GetLevelRoundCount() - 1);
  gm().DoRoundOver();
  ASSERT_TRUE(RunUntil([&] { return gm().gameOverPanel->IsShowing(); }));
  GiveBag({0, 100});
  gm().gameOverPanel->OnCloseButtonClick();
  std::set<enEquipmentType> kinds;
  for (const EquipmentPtr& e : GameDatas::playerEquipmentList) kinds.insert(e->GetEquipmentType());

  ASSERT_TRUE(WaitForStep(enZhiDao::OpenEquipment));
  TapGuide();
  EXPECT_TRUE(gm().equipmentPanel->IsShowing());
  EXPECT_EQ(Stored(), "ClickEquipment");
  std::size_t rounds = 0;
  while (GameDatas::currentZhiDao != enZhiDao::End && rounds <= kinds.size()) {
    ASSERT_TRUE(WaitForStep(enZhiDao::ClickEquipment)) << "round " << rounds;
    TapGuide();
    EXPECT_TRUE(gm().equipmentInfoPanel->IsShowing());
    EXPECT_EQ(Stored(), "EquipEquipment");
    ASSERT_TRUE(WaitForStep(enZhiDao::EquipEquipment));
    TapGuide();
    ++rounds;
  }
  EXPECT_EQ(rounds, kinds.size()) << "one round of the bag per empty slot that can be filled";
  EXPECT_EQ(Stored(), "End");
  for (enEquipmentType kind : kinds) {
    bool worn = false;
    for (const EquipmentPtr& e : GameDatas::playerEquipmentList) worn |= e->isEquip && e->GetEquipmentType() == kind;
    EXPECT_TRUE(worn);
  }
  Seconds(0.5);
  EXPECT_FALSE(guide().IsShowing());
  EXPECT_FALSE(guide().IsChecking());
}

// [SECTION] Typing

TEST(ZhiDaoTyping, PiecesAreCharactersOrWordsAndNeverCutATag) {
  const std::string text = "Tap <color=#00ff00>the green</color> word";
  const std::vector<std::string> words = PreZhiDaoItem::TypingSteps(text, false);
  EXPECT_EQ(words, (std::vector<std::string>{"Tap ", "Tap <color=#00ff00>the </color>",
                                             "Tap <color=#00ff00>the green</color>", "Tap <color=#00ff00>the green</color> ",
                                             "Tap <color=#00ff00>the green</color> word"}));
  const std::vector<std::string> chars = PreZhiDaoItem::TypingSteps("点<color=#00ff00>击</color>了", true);
  EXPECT_EQ(chars, (std::vector<std::string>{"点", "点<color=#00ff00>击</color>", "点<color=#00ff00>击</color>了"}));
  // A tag closed out of order, and a lone '<' that opens none, are typed as they are written.
  EXPECT_EQ(PreZhiDaoItem::TypingSteps("a<size=50><color=red>b</size>c", true).back(), "a<size=50><color=red>b</size>c");
  EXPECT_EQ(PreZhiDaoItem::TypingSteps("1 < 2", false), (std::vector<std::string>{"1 ", "1 < ", "1 < 2"}));
}

TEST(ZhiDaoTyping, TheShippedExplanationsShowNoStrayMarkupAtAnyTick) {
  for (int language : {0, 6, 41}) {
    GameDatas::settingData.language = language;
    for (enZhiDao step : {enZhiDao::MatchShuoMing, enZhiDao::RoundShuoMing, enZhiDao::RefreshShuoMing, enZhiDao::SameSkillShuoMing}) {
      const std::string text = PreZhiDaoItem::ShuoMingTextOf(step);
      ASSERT_FALSE(text.empty());
      const auto steps = PreZhiDaoItem::TypingSteps(text, PreZhiDaoItem::TypesByCharacter(language));
      EXPECT_EQ(steps.back(), text);
      for (const std::string& shown : steps) {
        for (const engine::ui::TextSpan& span : engine::ui::ParseRichText(shown))
          EXPECT_EQ(span.text.find("color"), std::string::npos) << "language " << language << ": " << shown;
      }
    }
  }
  GameDatas::settingData.language = 0;
}

struct TypingCase {
  int language;
  double interval;
};
void PrintTo(const TypingCase& c, std::ostream* os) { *os << "language " << c.language; }

class ZhiDaoTypingTiming : public ZhiDaoWorld, public ::testing::WithParamInterface<TypingCase> {};

TEST_P(ZhiDaoTypingTiming, TheExplanationTypesAtItsLanguagesPaceAndATapCompletesIt) {
  GameDatas::settingData.language = GetParam().language;
  GameDatas::SaveSettingData();
  testenv::LoadShippedTables();
  GameDatas::AttachStore(store_);
  Open();
  ASSERT_TRUE(RunUntil([&] { return ShownStep() == enZhiDao::MatchShuoMing; }));
  const auto steps = PreZhiDaoItem::TypingSteps(PreZhiDaoItem::ShuoMingTextOf(enZhiDao::MatchShuoMing),
                                                PreZhiDaoItem::TypesByCharacter(GetParam().language));
  ASSERT_GT(steps.size(), 12u);
  // Ten intervals in, the tenth or eleventh piece shows (frames do not fall on the boundaries).
  Seconds(GetParam().interval * 10 - kStep);
  const std::string shown = Shown()->shuoMingText->text;
  EXPECT_TRUE(shown == steps[9] || shown == steps[10]) << shown;
  EXPECT_FALSE(Shown()->IsArmed());

  // A tap completes the text instead of doing nothing; only the next one moves on.
  TapGuide();
  EXPECT_EQ(ShownStep(), enZhiDao::MatchShuoMing);
  EXPECT_EQ(Shown()->shuoMingText->text,
            PreZhiDaoItem::ShuoMingTextOf(enZhiDao::MatchShuoMing) + Localization_Text::DianJiKaiShiGuanKaText());
  EXPECT_TRUE(Shown()->IsArmed());
  TapGuide();
  EXPECT_EQ(GameDatas::currentZhiDao, enZhiDao::SelectLevel);
}

INSTANTIATE_TEST_SUITE_P(Languages, ZhiDaoTypingTiming,
                         ::testing::Values(TypingCase{0, 0.2}, TypingCase{6, 0.1}, TypingCase{41, 0.1}),
                         [](const auto& info) { return std::to_string(info.param.language); });

// [SECTION] The stored step

struct StoredCase {
  const char* name;
  const char* stored;  // null: no stored step
  int passGameLevel;
  enZhiDao step;       // where the guide stands once the game is up
  const char* storedAfter;
  bool shows;  // its entry shows over the lobby
};
void PrintTo(const StoredCase& c, std::ostream* os) { *os << c.name; }

class ZhiDaoStored : public ZhiDaoWorld, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(ZhiDaoStored, TheGuideStartsFromTheStoredStepOrEnds) {
  const StoredCase& c = GetParam();
  if (c.passGameLevel >= 0) {
    GameDatas::ReadPlayerDatas();
    GameDatas::roleEnCryptData.passGameLevel(c.passGameLevel);
    GameDatas::SavePassGameLevel();
    store_->DeleteKey(SaveKeys::CurrentZhiDaoKey);
    testenv::ResetGame();
    testenv::LoadShippedTables();
    GameDatas::AttachStore(store_);
  }
  if (c.stored) store_->SetString(SaveKeys::CurrentZhiDaoKey, c.stored);
  Open();
  // The notice of a damaged value comes first; the guide waits for it to be read.
  if (gm().selectPanel->IsShowing()) gm().selectPanel->OnSelectButtonClick(0);
  Seconds(0.5);
  EXPECT_EQ(GameDatas::currentZhiDao, c.step);
  EXPECT_EQ(Stored(), c.storedAfter);
  EXPECT_EQ(guide().IsShowing(), c.shows);
  if (c.shows) {
    EXPECT_EQ(ShownStep(), c.step);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ZhiDaoStored,
    ::testing::Values(StoredCase{"NewPlayer", nullptr, -1, enZhiDao::MatchShuoMing, "(absent)", true},
                      StoredCase{"PlayedWithoutAStep", nullptr, 3, enZhiDao::End, "(absent)", false},
                      StoredCase{"NullEnds", "NULL", -1, enZhiDao::End, "End", false},
                      // A name the game does not know is a damaged value: as if absent, and stored so.
                      StoredCase{"UnknownNameForANewPlayer", "Finished", -1, enZhiDao::MatchShuoMing, "MatchShuoMing", true},
                      StoredCase{"UnknownNameForAPlayedProfile", "Finished", 3, enZhiDao::End, "End", false},
                      StoredCase{"BattleStepResumesBeforeTheBattle", "SelectSkill", -1, enZhiDao::RoundShuoMing, "SelectSkill", false},
                      StoredCase{"ResumedOnTheLobby", "SelectLevel", -1, enZhiDao::SelectLevel, "SelectLevel", true},
                      StoredCase{"ResumedWaitingForASlot", "OpenEquipment", 0, enZhiDao::OpenEquipment, "OpenEquipment", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ZhiDaoWorld, LeavingDuringTheFirstBattleResumesAtItsFirstSelection) {
  Open();
  ASSERT_TRUE(WaitForStep(enZhiDao::MatchShuoMing));
  TapGuide();
  ASSERT_TRUE(WaitForStep(enZhiDao::SelectLevel));
  TapGuide();
  ASSERT_TRUE(WaitForStep(enZhiDao::StartLevel));
  TapGuide();
  ASSERT_TRUE(WaitForStep(enZhiDao::RoundShuoMing));
  TapGuide();
  ASSERT_TRUE(WaitForStep(enZhiDao::SelectSkill));
  TapGuide();

  Reopen();
  EXPECT_EQ(GameDatas::currentZhiDao, enZhiDao::RoundShuoMing);
  Seconds(0.5);
  EXPECT_FALSE(guide().IsShowing()) << "the lobby has nothing for the step to point at";
  // The player starts the level again by hand; the selection's first full opening is guided.
  gm().mainPanel->OnEquipmentButtonClick();  // a detour first: nothing shows on another screen
  Seconds(0.5);
  EXPECT_FALSE(guide().IsShowing());
  gm().equipmentPanel->OnBackButtonClick();
  ASSERT_TRUE(gm().mainPanel->IsShowing());
  gm().startLevelPanel->ShowPanel(0);
  gm().startLevelPanel->DoStartGameLevel();
  ASSERT_TRUE(WaitForStep(enZhiDao::RoundShuoMing));
  EXPECT_EQ(gm().selectSkillPanel->rootTransfrom->gameObject().local().scale.x, 1.0f);
}

TEST_F(ZhiDaoWorld, AFirstBattleLeftWithoutClosingTheGameStartsItsStepsOverAtTheNext) {
  store_->SetString(SaveKeys::CurrentZhiDaoKey, "StartLevel");
  Open();
  gm().startLevelPanel->ShowPanel(0);
  ASSERT_TRUE(WaitForStep(enZhiDao::StartLevel));
  TapGuide();
  ASSERT_TRUE(WaitForStep(enZhiDao::RoundShuoMing));
  TapGuide();
  ASSERT_TRUE(WaitForStep(enZhiDao::SelectSkill));
  TapGuide();
  ASSERT_EQ(GameDatas::currentZhiDao, enZhiDao::SelectSkill);

  gm().DoGameOver(true);  // the player confirmed leaving the battle
  Frames(1);
  EXPECT_EQ(GameDatas::currentZhiDao, enZhiDao::RoundShuoMing);
  gm().startLevelPanel->ShowPanel(0);
  gm().startLevelPanel->DoStartGameLevel();
  EXPECT_TRUE(WaitForStep(enZhiDao::RoundShuoMing));
}

TEST_F(ZhiDaoWorld, OpenEquipmentWaitsForASlotToFillAndForTheReturningPlayersScreen) {
  store_->SetString(SaveKeys::CurrentZhiDaoKey, "OpenEquipment");
  Open();
  Seconds(0.5);
  EXPECT_FALSE(guide().IsShowing()) << "no piece for an empty slot";

  gm().oldPlayerPanel->ShowPanel();
  GiveBag({100});
  gm().mainPanel->RefreshEquipmentXiaoHongDianGo();
  Seconds(0.5);
  EXPECT_FALSE(guide().IsShowing()) << "the returning player's screen is open";

  gm().oldPlayerPanel->gameObject().SetActive(false);
  ASSERT_TRUE(WaitForStep(enZhiDao::OpenEquipment));
  // Wearing the pieces some other way takes the target away at once.
  for (const EquipmentPtr& e : std::vector<EquipmentPtr>(GameDatas::playerEquipmentList)) GameCore::DoEquipEquipment(e);
  gm().mainPanel->RefreshEquipmentXiaoHongDianGo();
  Seconds(0.1);
  EXPECT_FALSE(guide().IsShowing());
}

TEST_F(ZhiDaoWorld, ACardDeepInABigBagIsScrolledIntoViewBeforeTheFingerPointsAtIt) {
  // Thirty weapons for a worn weapon slot, and the one piece for the empty necklace slot sorted
  // last (the lowest stage).
  GameDatas::ReadPlayerDatas();
  GameCore::DoAddPlayerEquipment(std::vector<int>(30, 0), std::vector<int>(30, 5));
  GameCore::DoEquipEquipment(GameDatas::playerEquipmentList.front());
  GiveBag({100});
  GameDatas::currentZhiDao = enZhiDao::ClickEquipment;
  GameDatas::SaveCurrentZhiDao();
  testenv::ResetGame();
  testenv::LoadShippedTables();
  GameDatas::AttachStore(store_);
  Open();
  gm().mainPanel->OnEquipmentButtonClick();
  ASSERT_TRUE(WaitForStep(enZhiDao::ClickEquipment));
  Frames(2);
  engine::GameObject& card = *engine.scene().Get(Shown()->clickButtonGo);
  EXPECT_EQ(card.GetComponent<PreEquipmentItem>()->equipment->GetEquipmentType(), enEquipmentType::Jewelry);
  engine::GameObject* view = &card;
  while (view && !view->GetComponent<engine::ui::UIScrollView>()) view = engine.scene().Get(view->parent());
  ASSERT_TRUE(view);
  const engine::RectF shown = engine::ui::RectOf(*view)->ComputedScreenRect();
  const engine::RectF at = engine::ui::RectOf(card)->ComputedScreenRect();
  EXPECT_GE(at.y, shown.y - 1);
  EXPECT_LE(at.y + at.h, shown.y + shown.h + 1);
  TapGuide();
  EXPECT_TRUE(gm().equipmentInfoPanel->IsShowing());
}

// [SECTION] Refused actions

TEST_F(ZhiDaoWorld, AStartRefusedForStaminaNeitherMovesOnNorTrapsThePlayer) {
  store_->SetString(SaveKeys::CurrentZhiDaoKey, "StartLevel");
  Open();
  GameDatas::roleEnCryptData.playerTiLi(0);
  gm().startLevelPanel->ShowPanel(0);
  ASSERT_TRUE(WaitForStep(enZhiDao::StartLevel));
  TapGuide();
  EXPECT_EQ(gm().gameStatus, enGameStatus::NULL_);
  EXPECT_EQ(GameDatas::currentZhiDao, enZhiDao::StartLevel);
  EXPECT_EQ(Stored(), "StartLevel");
  ASSERT_TRUE(gm().selectPanel->IsShowing()) << "the stamina offer";
  Seconds(0.5);
  EXPECT_FALSE(guide().IsShowing()) << "the guide never covers the box";

  // The box closed, the guide stands aside: the start screen's own buttons work.
  gm().selectPanel->OnSelectButtonClick(0);
  Seconds(0.5);
  EXPECT_FALSE(guide().IsShowing());
  gm().startLevelPanel->OnCloseButtonCilck();
  Seconds(0.2);
  EXPECT_TRUE(gm().mainPanel->IsShowing());

  // With the stamina back, the next opening is guided again, and the start moves on.
  GameDatas::roleEnCryptData.playerTiLi(20);
  gm().startLevelPanel->ShowPanel(0);
  ASSERT_TRUE(WaitForStep(enZhiDao::StartLevel));
  TapGuide();
  EXPECT_EQ(gm().gameStatus, enGameStatus::SelectSkill);
  EXPECT_EQ(Stored(), "RoundShuoMing");
}

TEST_F(ZhiDaoWorld, AStartDoneByHandWhileTheGuideStandsAsideStillMovesOn) {
  store_->SetString(SaveKeys::CurrentZhiDaoKey, "StartLevel");
  Open();
  GameDatas::roleEnCryptData.playerTiLi(0);
  gm().startLevelPanel->ShowPanel(0);
  ASSERT_TRUE(WaitForStep(enZhiDao::StartLevel));
  TapGuide();
  gm().selectPanel->OnSelectButtonClick(0);
  GameDatas::roleEnCryptData.playerTiLi(20);
  gm().startLevelPanel->OnStartButtonClick();
  Frames(2);
  EXPECT_EQ(GameDatas::currentZhiDao, enZhiDao::RoundShuoMing);
  EXPECT_TRUE(WaitForStep(enZhiDao::RoundShuoMing));
}

TEST_F(ZhiDaoWorld, ARefusedPurchaseLeavesTheSelectionFreeAndTheStepWhereItWas) {
  store_->SetString(SaveKeys::CurrentZhiDaoKey, "RoundShuoMing");
  Open();
  gm().startLevelPanel->ShowPanel(0);
  gm().startLevelPanel->DoStartGameLevel();
  ASSERT_TRUE(WaitForStep(enZhiDao::RoundShuoMing));
  TapGuide();
  ASSERT_TRUE(WaitForStep(enZhiDao::SelectSkill));
  // Nothing on offer is free and there are no coins.
  state().playerCoin(0);
  for (PreSelectSkillItem* item : gm().selectSkillPanel->selectSkillItemList) item->isFree = false;
  const std::size_t offers = gm().selectSkillPanel->selectSkillItemList.size();
  TapGuide();
  EXPECT_EQ(gm().selectSkillPanel->selectSkillItemList.size(), offers);
  EXPECT_EQ(GameDatas::currentZhiDao, enZhiDao::SelectSkill);
  Seconds(1.0);
  EXPECT_FALSE(guide().IsShowing()) << "the same refused press must not be the only one left";
  // The screen's own buttons take presses again.
  PressKey(Key::Escape);
  EXPECT_TRUE(gm().selectSkillPanel->IsShowing());
}

// [SECTION] The update prompt

TEST_F(ZhiDaoWorld, TheUpdatePromptEndsAShowingGuideAndSavesTheEnd) {
  Open();
  ASSERT_TRUE(RunUntil([&] { return guide().IsShowing(); }));
  WebController::ShowUpdatePrompt("1.2");
  EXPECT_EQ(GameDatas::currentZhiDao, enZhiDao::End);
  EXPECT_EQ(Stored(), "End");
  EXPECT_FALSE(guide().IsShowing());
  EXPECT_TRUE(gm().selectPanel->IsShowing());
  gm().selectPanel->OnBkButtonClick();
  Seconds(0.5);
  EXPECT_FALSE(guide().IsShowing());
  EXPECT_FALSE(guide().IsChecking());
}

TEST_F(ZhiDaoWorld, TheUpdatePromptLeavesAWaitingGuideAlone) {
  store_->SetString(SaveKeys::CurrentZhiDaoKey, "OpenEquipment");
  Open();
  Seconds(0.2);
  WebController::ShowUpdatePrompt("1.2");
  EXPECT_EQ(GameDatas::currentZhiDao, enZhiDao::OpenEquipment);
}

// [SECTION] Keys and the pad

TEST_F(ZhiDaoWorld, EnterAndPadAPerformTheGuidedActionAndNothingElseGetsThrough) {
  Open();
  ASSERT_TRUE(RunUntil([&] { return guide().IsShowing(); }));
  EXPECT_EQ(ui->focused(), guide().zhiDaoButton->owner());
  for (Key k : {Key::Escape, Key::Left, Key::Down, Key::Tab}) {
    PressKey(k);
    EXPECT_EQ(ui->focused(), guide().zhiDaoButton->owner()) << "key " << static_cast<int>(k);
  }
  PressPad(engine::PadButton::B);
  EXPECT_TRUE(gm().mainPanel->IsShowing());
  EXPECT_FALSE(gm().setPanel->IsShowing());
  EXPECT_EQ(ShownStep(), enZhiDao::MatchShuoMing);

  PressKey(Key::Enter);  // completes the typing
  EXPECT_EQ(GameDatas::currentZhiDao, enZhiDao::MatchShuoMing);
  PressKey(Key::Enter);  // moves on
  ASSERT_TRUE(WaitForStep(enZhiDao::SelectLevel));
  EXPECT_EQ(ui->focused(), guide().zhiDaoButton->owner());
  PressPad(engine::PadButton::A);
  EXPECT_TRUE(gm().startLevelPanel->IsShowing());
  ASSERT_TRUE(WaitForStep(enZhiDao::StartLevel));
  PressKey(Key::Escape);
  EXPECT_TRUE(gm().startLevelPanel->IsShowing()) << "Escape does not close the screen under the finger";
  PressKey(Key::Enter);
  EXPECT_EQ(gm().gameStatus, enGameStatus::SelectSkill);
}

}  // namespace
