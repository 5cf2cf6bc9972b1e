// The skill selection screen between waves, on a headless game screen with a game manager and
// a battle state but no HUD (the screen runs its no-HUD paths): prices and level limits,
// refreshing, the free refresh area and its video, the trial's quick upgrade and restore, the
// trial's saved offer, double taps and late video answers, and "Start".
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ScreensWorld.h"
#include "TextContrast.h"
#include "battle/GameManager.h"
#include "battle/SoundController.h"
#include "battle/TrialSave.h"
#include "battle/ZhanDouDatas.h"
#include "core/GameDatas.h"
#include "engine/audio/SilentAudio.h"
#include "engine/sdl/SdlText.h"
#include "engine/ui/UI.h"
#include "localization/Localization_Text.h"
#include "platform/InterfaceManager.h"
#include "rules/Dialogs.h"
#include "rules/GameCore.h"
#include "screens/battle/GamePanel.h"
#include "screens/battle/SelectSkillPanel.h"

namespace {

using screenstest::ScreensWorld;

constexpr int kLevel = 3;

class SelectSkillWorld : public ScreensWorld {
 protected:
  SelectSkillWorld() : audio(false) {
    testenv::LoadShippedTables();
    gm = &engine.scene().Create("GameManager").AddComponent<GameManager>();
    sound = &engine.scene().Create("Sound").AddComponent<SoundController>(audio);
    engine::GameObject& canvas = ui->CreateCanvas("Canvas");
    gm->ui = ui.get();
    gm->canvas = engine::ui::RectOf(canvas);
    panel = SelectSkillPanel::Create(*ui, canvas.handle());
    gm->selectSkillPanel = panel;
    InterfaceManager::SetVideoShower([this](std::function<void()> rewarded, std::function<void()> notWatched,
                                            std::function<void()> noVideo) {
      video = {std::move(rewarded), std::move(notWatched), std::move(noVideo)};
      ++videosAsked;
    });
  }

  ZhanDouBaseDatas& StartLevel(int levelId = kLevel) {
    gm->zhanDouBaseDatas = std::make_unique<GameLevelZhanDouDatas>(levelId);
    gm->gameStatus = enGameStatus::SelectSkill;
    return *gm->zhanDouBaseDatas;
  }
  ZhanDouBaseDatas& StartMatch() {
    PlayerMatchRecord competitor;
    gm->zhanDouBaseDatas = std::make_unique<MatchZhanDouDatas>(1, competitor);
    gm->gameStatus = enGameStatus::SelectSkill;
    return *gm->zhanDouBaseDatas;
  }
  TrialZhanDouDatas& StartTrial(int round = 0) {
    auto trial = std::make_unique<TrialZhanDouDatas>(round);
    TrialZhanDouDatas& t = *trial;
    gm->zhanDouBaseDatas = std::move(trial);
    gm->gameStatus = enGameStatus::SelectSkill;
    return t;
  }
  ZhanDouBaseDatas& battle() { return *gm->zhanDouBaseDatas; }

  // Opened and grown to full size.
  void Open() {
    panel->ShowPanel();
    Seconds(0.5);
  }
  PreSelectSkillItem& Entry(int skillId) {
    for (PreSelectSkillItem* e : panel->selectSkillItemList)
      if (e->skillId == skillId) return *e;
    ADD_FAILURE() << "skill " << skillId << " is not offered";
    return *panel->selectSkillItemList.front();
  }
  static void Own(ZhanDouBaseDatas& b, int skillId, int level, int exp = 0) {
    SkillBase& s = b.playerSkills.emplace(skillId, SkillBase(skillId)).first->second;
    s.skillLevel(level);
    s.skillExp(exp);
  }
  // Every skill of the catalogue owned at the top level except those given: the only skills
  // an offer can then hold.
  static void OwnAllMaxedExcept(ZhanDouBaseDatas& b, std::vector<int> below) {
    for (const auto& [id, data] : GameDatas::gameSkillDatas)
      if (std::find(below.begin(), below.end(), id) == below.end()) Own(b, id, GameDatas::MaxSkillLevel);
  }
  static std::string LastPrompt() {
    return Dialogs::ShownPrompts().empty() ? std::string() : Dialogs::ShownPrompts().back().text;
  }
  static bool LastPromptIsError() { return !Dialogs::ShownPrompts().empty() && Dialogs::ShownPrompts().back().isError; }
  // Presses the right-hand button ("OK") of the dialog just shown.
  static void ConfirmDialog() {
    ASSERT_FALSE(Dialogs::ShownSelects().empty());
    Dialogs::ShownSelects().back().onButton(1);
  }
  int Played(enSoundType type) const {
    const std::string& path = DefaultSoundClipList()[static_cast<int>(type)];
    const std::vector<std::string> played = audio.PlayedSounds();
    return static_cast<int>(std::count(played.begin(), played.end(), path));
  }
  static std::vector<int> SavedTrialOffer() {
    auto saved = TrialSave::ReadTrialZhanDouDatas();
    return saved && saved->selectSkillIdList ? *saved->selectSkillIdList : std::vector<int>{-1};
  }

  struct Video {
    std::function<void()> rewarded, notWatched, noVideo;
  };

  engine::SilentAudio audio;
  GameManager* gm = nullptr;
  SoundController* sound = nullptr;
  SelectSkillPanel* panel = nullptr;
  Video video;
  int videosAsked = 0;
};

TEST_F(SelectSkillWorld, BuildsFromItsLayoutHidden) {
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->IsShowing());
}

// [SECTION] Entries and prices

// The first offer of a battle with no equipment is skills 0, 1 and 2; the level marks them.
TEST_F(SelectSkillWorld, LevelLimitsShowTheirBadgeAndSetThePrice) {
  ASSERT_NE(panel, nullptr);
  GameDatas::skillLimitDatas[kLevel] = {{0, enSkillLimitType::Free},
                                         {1, enSkillLimitType::Disable},
                                         {2, enSkillLimitType::ProbabilityUp}};
  ZhanDouBaseDatas& b = StartLevel();
  b.playerCoin(0);
  Open();
  ASSERT_EQ(panel->OfferedSkillIds(), (std::vector<int>{0, 1, 2}));

  struct Case {
    int skillId;
    enSkillLimitType badge;
    const char* price;
  };
  for (const Case& c : {Case{0, enSkillLimitType::Free, "0"}, Case{1, enSkillLimitType::Disable, "1"},
                        Case{2, enSkillLimitType::ProbabilityUp, "1"}}) {
    SCOPED_TRACE(c.skillId);
    PreSelectSkillItem& e = Entry(c.skillId);
    for (int type = 0; type < 4; ++type)
      EXPECT_EQ(e.skillLimitFlgGoList[type]->activeSelf(), type == static_cast<int>(c.badge)) << "badge " << type;
    EXPECT_EQ(engine::ui::Find<engine::ui::UIText>(*e.skillLimitFlgGoList[static_cast<int>(c.badge)], "Text")->text,
              Localization_Text::GetSkillLimitTypeText(c.badge));
    EXPECT_EQ(e.coinText->text, c.price);
  }

  // The free skill is bought with no coins at all.
  EXPECT_TRUE(panel->DoSelectSkill(Entry(0)));
  EXPECT_EQ(b.playerCoin(), 0);
  EXPECT_TRUE(b.playerSkills.contains(0));
  EXPECT_EQ(panel->OfferedSkillIds(), (std::vector<int>{1, 2}));

  // The disabled one is never sold, whatever the purse holds.
  b.playerCoin(5);
  EXPECT_FALSE(panel->DoSelectSkill(Entry(1)));
  EXPECT_EQ(LastPrompt(), Localization_Text::JiNengJinYongText());
  EXPECT_TRUE(LastPromptIsError());
  EXPECT_EQ(b.playerCoin(), 5);
  EXPECT_FALSE(b.playerSkills.contains(1));
  EXPECT_EQ(panel->OfferedSkillIds(), (std::vector<int>{1, 2}));

  // A limited skill that is neither costs the usual coin.
  EXPECT_TRUE(panel->DoSelectSkill(Entry(2)));
  EXPECT_EQ(b.playerCoin(), 4);
}

TEST_F(SelectSkillWorld, LimitsBelongToStoryLevelsOnly) {
  ASSERT_NE(panel, nullptr);
  GameDatas::skillLimitDatas[kLevel] = {{0, enSkillLimitType::Free}, {1, enSkillLimitType::Disable}};
  GameDatas::skillLimitDatas[MatchZhanDouDatas(1, {}).GetLevelId()] = {{0, enSkillLimitType::Free},
                                                                     {1, enSkillLimitType::Disable}};
  ZhanDouBaseDatas& b = StartMatch();
  b.playerCoin(1);
  Open();
  for (PreSelectSkillItem* e : panel->selectSkillItemList) {
    for (engine::GameObject* badge : e->skillLimitFlgGoList) EXPECT_FALSE(badge->activeSelf());
    EXPECT_EQ(e->coinText->text, "1");
  }
  EXPECT_TRUE(panel->DoSelectSkill(Entry(1)));
  EXPECT_EQ(b.playerCoin(), 0);
}

// A card is tapped to buy: the wheel and a drag over its text move nothing, and its box shows
// whole lines only (the text is no taller than the box it is clipped to).
TEST_F(SelectSkillWorld, AnOfferCardsTextNeitherScrollsNorShowsACutLine) {
  ASSERT_NE(panel, nullptr);
  ZhanDouBaseDatas& b = StartLevel();
  Own(b, 1, 3);
  Open();
  Frames(30);
  for (PreSelectSkillItem* e : panel->selectSkillItemList) {
    SCOPED_TRACE(e->skillId);
    engine::ui::RectTransform& content = *e->contentRectTransfrom;
    const engine::ui::RectTransform& box = *content.parentRect();
    EXPECT_LE(content.size().y, box.size().y);
    EXPECT_TRUE(e->skillText->verticalOverflow == engine::ui::UIText::VerticalOverflow::Truncate);
    const engine::RectF r = box.ComputedScreenRect();
    const engine::Vec2 at{r.x + r.w / 2, r.y + r.h / 2};
    const engine::Vec2 before = content.anchoredPosition;
    FrameWith([&](engine::Input& in) {
      in.OnPointer({engine::PointerEvent::Type::Move, 0, at});
      in.OnPointer({engine::PointerEvent::Type::Wheel, 0, {}, -3});
    });
    Frames(10);
    EXPECT_EQ(content.anchoredPosition, before) << "wheel";
    FrameWith([&](engine::Input& in) { in.OnPointer({engine::PointerEvent::Type::Down, 0, at}); });
    for (int i = 1; i <= 10; ++i)
      FrameWith([&](engine::Input& in) { in.OnPointer({engine::PointerEvent::Type::Move, 0, at - engine::Vec2{0, 8.0f * i}}); });
    FrameWith([&](engine::Input& in) { in.OnPointer({engine::PointerEvent::Type::Up, 0, at - engine::Vec2{0, 80}}); });
    Frames(30);
    EXPECT_EQ(content.anchoredPosition, before) << "drag";
  }
}

TEST_F(SelectSkillWorld, AnEntryShowsOwnershipLevelAndSkillPower) {
  ASSERT_NE(panel, nullptr);
  ZhanDouBaseDatas& b = StartLevel();
  Own(b, 1, 3);
  b.skillBonus[1] = 1.254;
  Open();
  const SkillData& data = GameDatas::gameSkillDatas.at(1);
  PreSelectSkillItem& owned = Entry(1);
  EXPECT_EQ(owned.skillName->text, "<color=#93ee79>" + data.skillName + "</color>");
  EXPECT_EQ(owned.skillText->text, data.skillString + "\r\n" + Localization_Text::SkillBonusButtonText2() +
                                       ": <color=#FFEA5E>1.25</color>\r\n\r\n" + GameCore::GetSkillString(1, 3));
  PreSelectSkillItem& fresh = Entry(2);
  EXPECT_EQ(fresh.skillName->text, GameDatas::gameSkillDatas.at(2).skillName);
  EXPECT_NE(fresh.skillText->text.find(GameCore::GetSkillString(2, 1)), std::string::npos);
  EXPECT_EQ(fresh.skillImage->texture, "SkillImages/2");

  // Buying skill 2 makes it owned on the entries left (a repeat of it would turn green).
  EXPECT_TRUE(panel->DoSelectSkill(fresh));
  panel->RefreshShowSkill();
  EXPECT_EQ(Entry(1).skillText->text.substr(Entry(1).skillText->text.size() - GameCore::GetSkillString(1, 3).size()),
            GameCore::GetSkillString(1, 3));
}

TEST_F(SelectSkillWorld, TooFewCoinsOrARefusedSkillChargesNothing) {
  ASSERT_NE(panel, nullptr);
  ZhanDouBaseDatas& b = StartLevel();
  Own(b, 0, GameDatas::MaxSkillLevel);
  b.playerCoin(0);
  Open();
  EXPECT_FALSE(panel->DoSelectSkill(Entry(1)));
  EXPECT_EQ(LastPrompt(), Localization_Text::YinBiBuZuGouMaiJiNengText());
  EXPECT_FALSE(b.playerSkills.contains(1));

  // The rules refuse a skill already at the top level with their own message.
  b.playerCoin(3);
  EXPECT_FALSE(panel->DoSelectSkill(Entry(0)));
  EXPECT_EQ(LastPrompt(), Localization_Text::JiNengZuiDaDengJiText());
  EXPECT_EQ(b.playerCoin(), 3);
  EXPECT_EQ(panel->OfferedSkillIds(), (std::vector<int>{0, 1, 2}));
}

TEST_F(SelectSkillWorld, ASelectionTappedTwiceBuysOnce) {
  ASSERT_NE(panel, nullptr);
  ZhanDouBaseDatas& b = StartLevel();
  b.playerCoin(5);
  Open();
  PreSelectSkillItem& e = Entry(1);

  // Two taps reach the entry in one frame, before its object goes at the frame's end.
  engine::GameObject& card = e.gameObject();
  const engine::RectF r = engine::ui::RectOf(card)->screenRect();
  const engine::Vec2 p{r.x + r.w / 2, r.y + r.h / 2};
  FrameWith([&](engine::Input& in) {
    for (int i = 0; i < 2; ++i) {
      in.OnPointer({engine::PointerEvent::Type::Down, 0, p});
      in.OnPointer({engine::PointerEvent::Type::Up, 0, p});
    }
  });
  EXPECT_EQ(b.playerCoin(), 4);
  ASSERT_TRUE(b.playerSkills.contains(1));
  EXPECT_EQ(b.playerSkills.at(1).skillExp(), 0);

  // Handlers called twice in a row on a later frame (a bot, a pad held on A) are held to the
  // same rule.
  Frames(1);
  PreSelectSkillItem& other = Entry(2);
  other.OnSkillButtonClick();
  other.OnSkillButtonClick();
  EXPECT_EQ(b.playerCoin(), 3);
  EXPECT_EQ(panel->OfferedSkillIds(), (std::vector<int>{0}));
}

TEST_F(SelectSkillWorld, KeysStartOnTheFirstOfferAndStayInTheOfferAfterABuy) {
  ASSERT_NE(panel, nullptr);
  ZhanDouBaseDatas& b = StartLevel();
  b.playerCoin(5);
  Open();
  Key(engine::Key::Down);  // the first move shows where the focus is
  EXPECT_EQ(ui->focused(), panel->selectSkillItemList.front()->owner());
  EXPECT_TRUE(ui->focusVisible());
  Key(engine::Key::Enter);
  EXPECT_EQ(b.playerCoin(), 4);
  EXPECT_TRUE(b.playerSkills.contains(0));
  ASSERT_EQ(panel->OfferedSkillIds(), (std::vector<int>{1, 2}));
  EXPECT_EQ(ui->focused(), panel->selectSkillItemList.front()->owner());
  Key(engine::Key::Down);
  EXPECT_EQ(ui->focused(), panel->selectSkillItemList.back()->owner());
  Key(engine::Key::Enter);
  EXPECT_TRUE(b.playerSkills.contains(2));
  EXPECT_EQ(b.playerCoin(), 3);
}

// [SECTION] Refreshing

TEST_F(SelectSkillWorld, RefreshUsesFreeRefreshesBeforeCoins) {
  ASSERT_NE(panel, nullptr);
  ZhanDouBaseDatas& b = StartLevel();
  b.freeRefreshCount(1);
  b.playerCoin(2);
  b.currentRoundId(2);
  b.roundRefreshCounts[0] = 4;  // refreshes of an earlier round carry on in the running total
  Open();
  EXPECT_TRUE(panel->freeFreshTitleText->gameObject().activeSelf());
  EXPECT_FALSE(panel->coinFlgGo->activeSelf());

  panel->OnRefreshButtonClick();
  EXPECT_EQ(b.freeRefreshCount(), 0);
  EXPECT_EQ(b.playerCoin(), 2);
  EXPECT_EQ(b.roundRefreshCounts[2], 5);
  EXPECT_FALSE(panel->freeFreshTitleText->gameObject().activeSelf());
  EXPECT_TRUE(panel->coinFlgGo->activeSelf());
  EXPECT_EQ(panel->refreshSkillCostCoinText->text, "2");

  panel->OnRefreshButtonClick();
  EXPECT_EQ(b.playerCoin(), 0);
  EXPECT_EQ(b.roundRefreshCounts[2], 6);
  EXPECT_EQ(panel->selectSkillItemList.size(), 3u);

  const std::vector<int> offer = panel->OfferedSkillIds();
  panel->OnRefreshButtonClick();
  EXPECT_EQ(LastPrompt(), Localization_Text::YinBiBuZuShuaXinText());
  EXPECT_EQ(panel->OfferedSkillIds(), offer);
  EXPECT_EQ(b.roundRefreshCounts[2], 6);
}

// [SECTION] The free refresh area

TEST_F(SelectSkillWorld, FreeRefreshAreaByModeRoundAndVideosWatched) {
  ASSERT_NE(panel, nullptr);
  enum Mode { Level, Match, Trial };
  struct Case {
    Mode mode;
    int round;
    int videos;
    bool button;
    const char* explanationKey;  // empty: hidden
    const char* counter;
  };
  const Case cases[] = {
      {Level, 0, 0, true, "", "1/1"},
      {Level, 4, 1, false, "DiErCiZengJianMianFeiShuaXinText", "0/1"},
      {Level, 5, 1, true, "", "1/2"},
      {Level, 7, 2, false, "", "0/2"},
      {Match, 0, 0, false, "SaiChangMianFeiShuaXinCiShuText", "1/1"},
      {Trial, 0, 0, false, "SaiChangMianFeiShuaXinCiShuText", "1/1"},
      {Trial, 6, 0, false, "SaiChangMianFeiShuaXinCiShuText", "2/2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " round " << c.round << " videos " << c.videos);
    ZhanDouBaseDatas& b = c.mode == Level ? StartLevel() : c.mode == Match ? StartMatch() : StartTrial();
    b.currentRoundId(c.round);
    b.addFreeRefreshCount = c.videos;
    b.freeRefreshCount(3);
    panel->ShowPanel();
    Frames(1);
    EXPECT_EQ(panel->addFreeRefreshButtonGo->activeSelf(), c.button);
    const std::string key = c.explanationKey;
    EXPECT_EQ(panel->addFreeRefreshShuoMingText->gameObject().activeSelf(), !key.empty());
    if (!key.empty()) {
      EXPECT_EQ(panel->addFreeRefreshShuoMingText->text, Localization_Text::ByKey(key));
      // The marker sits just left of the explanation's first letter.
      EXPECT_FLOAT_EQ(panel->tiShiFlg->anchoredPosition.x,
                      -0.5f * panel->addFreeRefreshShuoMingText->PreferredWidth() - 10.0f);
    }
    EXPECT_EQ(panel->addCountText->text, c.counter);
    EXPECT_TRUE(panel->addCountText->gameObject().activeInHierarchy()) << "the counter shows in every mode";
    EXPECT_EQ(panel->adAddFreeRefreshCountText->text, "+8");
    EXPECT_EQ(panel->freeRefreshValueText->text, "<color=#93ee79>3</color> times to refresh free");
    panel->HidePanel();
  }
}

TEST_F(SelectSkillWorld, AVideoPaysEightFreeRefreshesAndItsOtherAnswersOnlyTell) {
  ASSERT_NE(panel, nullptr);
  ZhanDouBaseDatas& b = StartLevel();
  Open();

  panel->OnAddFreeRefreshButtonClick();
  ASSERT_EQ(videosAsked, 1);
  video.notWatched();
  EXPECT_EQ(LastPrompt(), Localization_Text::WeiWanZhengGuanKanAdText());
  EXPECT_TRUE(LastPromptIsError());

  panel->OnAddFreeRefreshButtonClick();
  video.noVideo();
  ASSERT_EQ(Dialogs::ShownSelects().size(), 1u);
  EXPECT_EQ(Dialogs::ShownSelects()[0].text, Localization_Text::HaveNotAdText());
  EXPECT_EQ(Dialogs::ShownSelects()[0].buttons, (std::vector<std::string>{Localization_Text::QueDingButtonText()}));
  EXPECT_TRUE(Dialogs::ShownSelects()[0].closeOnBackground);
  EXPECT_EQ(b.freeRefreshCount(), 0);
  EXPECT_EQ(b.addFreeRefreshCount, 0);

  panel->OnAddFreeRefreshButtonClick();
  video.rewarded();
  EXPECT_EQ(b.freeRefreshCount(), 8);
  EXPECT_EQ(b.addFreeRefreshCount, 1);
  EXPECT_EQ(LastPrompt(), "Add 8 times to refresh free");
  EXPECT_FALSE(LastPromptIsError());
  // Before round 5 the second video waits.
  EXPECT_FALSE(panel->addFreeRefreshButtonGo->activeSelf());
  EXPECT_EQ(panel->addCountText->text, "0/1");
  EXPECT_TRUE(panel->freeFreshTitleText->gameObject().activeSelf());

  // Its button is gone, so a stray press asks for no video.
  panel->OnAddFreeRefreshButtonClick();
  EXPECT_EQ(videosAsked, 3);
}

TEST_F(SelectSkillWorld, AVideoAnswerAfterTheScreenClosedChangesNothing) {
  ASSERT_NE(panel, nullptr);
  ZhanDouBaseDatas& b = StartLevel();
  Own(b, 0, 1);
  Open();
  panel->OnAddFreeRefreshButtonClick();
  // A second press while the first video is out does not ask for another.
  panel->OnAddFreeRefreshButtonClick();
  EXPECT_EQ(videosAsked, 1);
  const Video late = video;

  panel->OnStartButtonClick();
  Seconds(0.5);
  ASSERT_FALSE(panel->IsShowing());
  const std::size_t prompts = Dialogs::ShownPrompts().size();
  late.rewarded();
  late.notWatched();
  late.noVideo();
  EXPECT_EQ(b.freeRefreshCount(), 0);
  EXPECT_EQ(b.addFreeRefreshCount, 0);
  EXPECT_EQ(Dialogs::ShownPrompts().size(), prompts);
  EXPECT_TRUE(Dialogs::ShownSelects().empty());

  // Nor when it comes back while the screen shows again for the next round.
  gm->gameStatus = enGameStatus::SelectSkill;
  panel->ShowPanel();
  late.rewarded();
  EXPECT_EQ(b.freeRefreshCount(), 0);
  EXPECT_EQ(b.addFreeRefreshCount, 0);
  EXPECT_EQ(panel->addCountText->text, "1/1");
}

// [SECTION] Quick upgrade (trial)

TEST_F(SelectSkillWorld, QuickUpgradeRefusals) {
  ASSERT_NE(panel, nullptr);
  struct Case {
    const char* name;
    std::function<void(ZhanDouBaseDatas&)> setUp;
    std::string prompt;
  };
  const Case cases[] = {
      {"a slot still empty",
       [](ZhanDouBaseDatas& b) {
         for (int id = 0; id < GameCore::GetMaxSelectSkillCount() - 1; ++id) Own(b, id, 2);
       },
       Localization_Text::QuickUpgradeJiNengMeiYouXuanManText()},
      {"every skill at the top level",
       [](ZhanDouBaseDatas& b) {
         for (int id = 0; id < GameCore::GetMaxSelectSkillCount(); ++id) Own(b, id, GameDatas::MaxSkillLevel);
       },
       Localization_Text::QuickUpgradeSuoYouJiNengManJiText()},
      {"one coin and no free refresh",
       [](ZhanDouBaseDatas& b) {
         for (int id = 0; id < GameCore::GetMaxSelectSkillCount(); ++id) Own(b, id, 2);
         b.playerCoin(1);
       },
       Localization_Text::YinBiBuZuShuaXinText()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TrialZhanDouDatas& t = StartTrial();
    t.playerCoin(1);
    c.setUp(t);
    panel->ShowPanel();
    const std::vector<int> offer = panel->OfferedSkillIds();
    std::vector<int> levels;
    for (const auto& [id, s] : t.playerSkills) levels.push_back(s.skillLevel());
    Dialogs::Reset();

    panel->OnQuickUpgradeButtonClick();
    ASSERT_EQ(Dialogs::ShownSelects().size(), 1u);
    EXPECT_EQ(Dialogs::ShownSelects()[0].text, Localization_Text::YiJianShengJiShuoMingText());
    Dialogs::ShownSelects()[0].onButton(0);  // Cancel: nothing happens
    EXPECT_TRUE(Dialogs::ShownPrompts().empty());
    panel->OnQuickUpgradeButtonClick();
    ConfirmDialog();

    EXPECT_EQ(LastPrompt(), c.prompt);
    EXPECT_TRUE(LastPromptIsError());
    EXPECT_EQ(t.playerCoin(), 1);
    EXPECT_TRUE(t.roundRefreshCounts.empty());
    EXPECT_EQ(panel->OfferedSkillIds(), offer);  // no offer was drawn
    std::vector<int> after;
    for (const auto& [id, s] : t.playerSkills) after.push_back(s.skillLevel());
    EXPECT_EQ(after, levels);
    panel->HidePanel();
  }
}

// With every other skill at the top level, skill 3 is the only one an offer can hold.
TEST_F(SelectSkillWorld, QuickUpgradeOutOfCoinsMidPassKeepsWhatItPaidAndShowsTheRest) {
  ASSERT_NE(panel, nullptr);
  TrialZhanDouDatas& t = StartTrial();
  OwnAllMaxedExcept(t, {3});
  Own(t, 3, 4, 2);
  t.freeRefreshCount(2);
  t.playerCoin(1);
  panel->ShowPanel();

  panel->OnQuickUpgradeButtonClick();
  ConfirmDialog();
  // Pass 1: a free refresh, skill 3 bought with the last coin. Pass 2: a free refresh, and
  // skill 3 offered again with no coin left.
  EXPECT_EQ(LastPrompt(), Localization_Text::YinBiBuZuGouMaiJiNengText());
  EXPECT_EQ(t.playerCoin(), 0);
  EXPECT_EQ(t.freeRefreshCount(), 0);
  EXPECT_EQ(t.playerSkills.at(3).skillLevel(), 4);
  EXPECT_EQ(t.playerSkills.at(3).skillExp(), 3);
  EXPECT_EQ(t.roundRefreshCounts.at(0), 2);
  EXPECT_EQ(panel->OfferedSkillIds(), (std::vector<int>{3, 3, 3}));
  EXPECT_EQ(SavedTrialOffer(), (std::vector<int>{3, 3, 3}));
  EXPECT_EQ(Played(enSoundType::KillBoss), 0);
}

TEST_F(SelectSkillWorld, QuickUpgradeToTheTopShowsTheUnboughtRestAndSucceeds) {
  ASSERT_NE(panel, nullptr);
  TrialZhanDouDatas& t = StartTrial();
  OwnAllMaxedExcept(t, {3});
  Own(t, 3, 4, 7);  // one point from the top
  t.playerCoin(5);
  panel->ShowPanel();

  panel->OnQuickUpgradeButtonClick();
  ConfirmDialog();
  EXPECT_EQ(LastPrompt(), Localization_Text::QuickUpgradeSuccessText());
  EXPECT_FALSE(LastPromptIsError());
  EXPECT_EQ(Played(enSoundType::KillBoss), 1);
  EXPECT_EQ(t.playerSkills.at(3).skillLevel(), GameDatas::MaxSkillLevel);
  EXPECT_EQ(t.playerCoin(), 2);  // one refresh and one point
  EXPECT_EQ(panel->OfferedSkillIds(), (std::vector<int>{3, 3}));
  EXPECT_EQ(SavedTrialOffer(), (std::vector<int>{3, 3}));
}

// The bonus of a skill reaching the top is a full pass of its own, run before the pass that
// caused it goes on.
TEST_F(SelectSkillWorld, MaxLevelBonusNestsAFullPass) {
  ASSERT_NE(panel, nullptr);
  TrialZhanDouDatas& t = StartTrial();
  Own(t, 10, 5);
  Own(t, 11, 4, 7);
  Own(t, 12, 3, 0);
  Own(t, 13, 4, 7);
  panel->DoMaxSkillLevel();
  // 11 tops out -> nested pass: 12 +1, 13 tops out -> nested pass: 12 +1; back out: 12 +1.
  EXPECT_EQ(t.playerSkills.at(10).skillLevel(), 5);
  EXPECT_EQ(t.playerSkills.at(11).skillLevel(), 5);
  EXPECT_EQ(t.playerSkills.at(13).skillLevel(), 5);
  EXPECT_EQ(t.playerSkills.at(12).skillLevel(), 3);
  EXPECT_EQ(t.playerSkills.at(12).skillExp(), 3);
}

// [SECTION] Restore (trial)

TEST_F(SelectSkillWorld, RestoreBuysBackATenthOfTheHitPointsAtARisingPrice) {
  ASSERT_NE(panel, nullptr);
  struct Case {
    std::int64_t hp, maxHp;
    int coins, restoreCount;
    std::int64_t hpAfter;
    int coinsAfter;
    std::string prompt;
  };
  const Case cases[] = {
      {95, 100, 30, 0, 100, 20, Localization_Text::RestoreChengGongText()},
      {50, 100, 15, 1, 60, 0, Localization_Text::RestoreChengGongText()},
      {1, 1234, 20, 2, 124, 0, Localization_Text::RestoreChengGongText()},
      // Late-game hit points: the tenth in single precision, the sum exact (not 1,300,000,000).
      {1'000'000'001, 3'000'000'000, 10, 0, 1'300'000'001, 0, Localization_Text::RestoreChengGongText()},
      {100, 100, 30, 0, 100, 30, Localization_Text::ManXueWuXuHuiFuText()},
      {50, 100, 14, 1, 50, 14, Localization_Text::YinBiBuZuRestoreText()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.hp << "/" << c.maxHp << " coins " << c.coins);
    TrialZhanDouDatas& t = StartTrial();
    t.maxPlayerHp = c.maxHp;
    t.currentPlayerHp(c.hp);
    t.playerCoin(c.coins);
    t.restoreCount = c.restoreCount;
    panel->ShowPanel();
    const int price = 10 + 5 * c.restoreCount;
    EXPECT_EQ(panel->restoreCoinText->text, std::to_string(price));
    Dialogs::Reset();

    panel->OnRestoreButtonClick();
    ASSERT_EQ(Dialogs::ShownSelects().size(), 1u);
    EXPECT_EQ(Dialogs::ShownSelects()[0].text, "Cost " + std::to_string(price) + " coins to restore 10% hp");
    ConfirmDialog();

    const bool restored = c.prompt == Localization_Text::RestoreChengGongText();
    EXPECT_EQ(LastPrompt(), c.prompt);
    EXPECT_EQ(LastPromptIsError(), !restored);
    EXPECT_EQ(t.currentPlayerHp(), c.hpAfter);
    EXPECT_EQ(t.playerCoin(), c.coinsAfter);
    EXPECT_EQ(t.restoreCount, c.restoreCount + (restored ? 1 : 0));
    EXPECT_EQ(panel->restoreCoinText->text, std::to_string(price + (restored ? 5 : 0)));
    EXPECT_EQ(Played(enSoundType::HuiFu), restored ? 1 : 0);
    if (restored) {
      auto saved = TrialSave::ReadTrialZhanDouDatas();
      ASSERT_NE(saved, nullptr);
      EXPECT_EQ(saved->currentPlayerHp(), c.hpAfter);
      EXPECT_EQ(saved->restoreCount, c.restoreCount + 1);
      EXPECT_EQ(saved->selectSkillIdList, std::optional<std::vector<int>>(panel->OfferedSkillIds()));
    }
    audio.ClearRequests();
    panel->HidePanel();
  }
}

TEST_F(SelectSkillWorld, TrialButtonsShowInTheTrialOnly) {
  ASSERT_NE(panel, nullptr);
  StartLevel();
  panel->ShowPanel();
  EXPECT_FALSE(panel->quickUpgradeButton->activeSelf());
  EXPECT_FALSE(panel->restoreButton->activeSelf());
  EXPECT_EQ(panel->selectSkillTitleText->text, "Select skills 1/10");
  panel->HidePanel();
  StartTrial(6);
  panel->ShowPanel();
  EXPECT_TRUE(panel->quickUpgradeButton->activeSelf());
  EXPECT_TRUE(panel->restoreButton->activeSelf());
  EXPECT_EQ(panel->selectSkillTitleText->text, "Select skills RD 7");
}

// [SECTION] The trial's saved offer

TEST_F(SelectSkillWorld, ASavedTrialOfferShowsOnceThenANewOneIsDrawnAndSaved) {
  ASSERT_NE(panel, nullptr);
  TrialZhanDouDatas& t = StartTrial(4);
  t.selectSkillIdList = std::vector<int>{5, 6, 7};
  t.playerCoin(10);
  panel->ShowPanel();
  EXPECT_EQ(panel->OfferedSkillIds(), (std::vector<int>{5, 6, 7}));
  EXPECT_FALSE(t.selectSkillIdList.has_value());
  EXPECT_EQ(TrialSave::ReadTrialZhanDouDatas(), nullptr);  // it came from the save: nothing new to save

  // Buying saves what is left, in order.
  EXPECT_TRUE(panel->DoSelectSkill(Entry(6)));
  EXPECT_EQ(SavedTrialOffer(), (std::vector<int>{5, 7}));

  panel->OnRefreshButtonClick();
  EXPECT_EQ(panel->selectSkillItemList.size(), 3u);
  EXPECT_EQ(SavedTrialOffer(), panel->OfferedSkillIds());

  // An offer is also saved the moment it is drawn when the screen opens.
  panel->HidePanel();
  panel->ShowPanel();
  EXPECT_EQ(SavedTrialOffer(), panel->OfferedSkillIds());
}

// [SECTION] Opening and closing

TEST_F(SelectSkillWorld, OpenAndCloseGrowAndShrinkAtTheSharedCurvesPace) {
  ASSERT_NE(panel, nullptr);
  ZhanDouBaseDatas& b = StartLevel();
  Own(b, 0, 1);
  gm->animationCurve = [](float) { return 0.5f; };  // half speed: 0.2 s each way
  engine::GameObject& root = panel->rootTransfrom->gameObject();
  panel->ShowPanel();
  EXPECT_FLOAT_EQ(root.local().scale.x, 0.0f);
  Frames(6);
  EXPECT_NEAR(root.local().scale.x, 0.5f, 1e-4f);
  Frames(7);
  EXPECT_FLOAT_EQ(root.local().scale.x, 1.0f);  // and no further

  panel->OnStartButtonClick();
  Frames(6);
  EXPECT_NEAR(root.local().scale.x, 0.5f, 1e-4f);
  EXPECT_TRUE(panel->IsShowing());
  Frames(7);
  EXPECT_FALSE(panel->IsShowing());
  EXPECT_FALSE(panel->IsClosing());
}

// [SECTION] Start and the sounds

TEST_F(SelectSkillWorld, StartNeedsASkillThenStartsTheRoundOnceAndCloses) {
  ASSERT_NE(panel, nullptr);
  ZhanDouBaseDatas& b = StartLevel();
  Open();
  panel->OnStartButtonClick();
  EXPECT_EQ(LastPrompt(), Localization_Text::ZhiShaoXuYaoXuanZheJiNengText());
  EXPECT_TRUE(LastPromptIsError());
  EXPECT_EQ(gm->gameStatus, enGameStatus::SelectSkill);
  EXPECT_TRUE(panel->IsShowing());

  b.playerCoin(5);
  ASSERT_TRUE(panel->DoSelectSkill(Entry(0)));
  panel->OnStartButtonClick();
  EXPECT_EQ(gm->gameStatus, enGameStatus::Game);
  // A second press while the screen shrinks starts nothing more (the round start would set
  // the status again) and buys nothing.
  gm->gameStatus = enGameStatus::SelectSkill;
  panel->OnStartButtonClick();
  panel->selectSkillItemList.front()->OnSkillButtonClick();
  EXPECT_EQ(gm->gameStatus, enGameStatus::SelectSkill);
  EXPECT_EQ(b.playerCoin(), 4);
  EXPECT_TRUE(panel->IsClosing());
  Seconds(0.5);
  EXPECT_FALSE(panel->IsShowing());
  EXPECT_TRUE(panel->selectSkillItemList.empty());
  GameCore::StopPlayerSkill();
}

TEST_F(SelectSkillWorld, EveryHandlerPlaysTheButtonSoundEvenWhenItRefuses) {
  ASSERT_NE(panel, nullptr);
  ZhanDouBaseDatas& b = StartTrial();
  b.playerCoin(0);
  panel->ShowPanel();
  const std::pair<const char*, std::function<void()>> handlers[] = {
      {"refresh", [&] { panel->OnRefreshButtonClick(); }},
      {"video", [&] { panel->OnAddFreeRefreshButtonClick(); }},
      {"quick upgrade", [&] { panel->OnQuickUpgradeButtonClick(); }},
      {"restore", [&] { panel->OnRestoreButtonClick(); }},
      {"start", [&] { panel->OnStartButtonClick(); }},
      {"entry", [&] { panel->selectSkillItemList.front()->OnSkillButtonClick(); }},
  };
  for (const auto& [name, press] : handlers) {
    SCOPED_TRACE(name);
    audio.ClearRequests();
    press();
    ASSERT_FALSE(audio.PlayedSounds().empty());
    EXPECT_EQ(audio.PlayedSounds().front(), "Sounds/ButtonSound");
  }
}

// [SECTION] The icon flight into the HUD

class SelectSkillWithHud : public SelectSkillWorld {
 protected:
  SelectSkillWithHud() {
    hud = GamePanel::Create(*ui, gm->canvas->owner());
    gm->gamePanel = hud;
  }
  // The flying icons now on the battle canvas.
  std::vector<engine::GameObject*> Flights() {
    std::vector<engine::GameObject*> out;
    for (engine::Handle h : gm->canvas->gameObject().children())
      if (engine::GameObject* o = engine.scene().Get(h); o && o->name() == "SkillMoveImage") out.push_back(o);
    return out;
  }
  static int FramesToFly(engine::Vec2 from, engine::Vec2 to) {
    return static_cast<int>(std::ceil((to - from).Length() / (2000.0f / 60.0f)));
  }
  GamePanel* hud = nullptr;
};

TEST_F(SelectSkillWithHud, ANewSkillsSlotWaitsHiddenUntilItsIconLandsEvenAfterStart) {
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(hud, nullptr);
  ZhanDouBaseDatas& b = StartLevel();
  b.playerCoin(5);
  hud->DoGameStart();
  Open();
  const engine::Vec2 from = Entry(1).SkillImageCanvasPosition();
  ASSERT_TRUE(panel->DoSelectSkill(Entry(1)));

  ASSERT_EQ(hud->equipSkillItemGoList.size(), 1u);
  PreEquipSkillItem& slot = *hud->equipSkillItemGoList[0];
  EXPECT_EQ(slot.skillBase, &b.playerSkills.at(1));
  EXPECT_FALSE(slot.gameObject().activeSelf());
  ASSERT_EQ(Flights().size(), 1u);
  engine::GameObject& icon = *Flights()[0];
  EXPECT_EQ(engine::ui::Find<engine::ui::UIImage>(icon, "")->texture, "SkillImages/1");
  EXPECT_EQ(engine::ui::RectOf(icon)->anchoredPosition, from);
  EXPECT_EQ(engine::ui::RectOf(icon)->sizeDelta, (engine::Vec2{100, 100}));

  // It flies at 2000 canvas units a second toward the slot, and "Start" does not stop it.
  const engine::Vec2 to = hud->SkillSlotCanvasPosition(0);
  const int frames = FramesToFly(from, to);
  ASSERT_GT(frames, 3);
  Frames(frames / 2);
  const engine::Vec2 halfway = engine::ui::RectOf(icon)->anchoredPosition;
  EXPECT_NEAR((halfway - from).Length(), 2000.0f / 60.0f * static_cast<float>(frames / 2), 1.0f);
  panel->OnStartButtonClick();
  EXPECT_EQ(gm->gameStatus, enGameStatus::Game);
  Frames(frames - frames / 2 - 1);
  EXPECT_FALSE(slot.gameObject().activeSelf());
  Frames(2);
  EXPECT_TRUE(Flights().empty());
  EXPECT_TRUE(slot.gameObject().activeSelf());
  EXPECT_FALSE(panel->IsShowing());
}

TEST_F(SelectSkillWithHud, BuyingAnOwnedSkillFliesToItsSlotAndTheScreenCentreIsZero) {
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(hud, nullptr);
  ZhanDouBaseDatas& b = StartLevel();
  Own(b, 4, 1);
  Own(b, 2, 1);
  hud->DoGameStart();
  Open();
  ASSERT_EQ(hud->equipSkillItemGoList.size(), 2u);
  PreEquipSkillItem& slot = *hud->equipSkillItemGoList[1];
  ASSERT_TRUE(panel->DoSelectSkill(Entry(2)));
  EXPECT_EQ(hud->equipSkillItemGoList.size(), 2u);
  EXPECT_TRUE(slot.gameObject().activeSelf());
  EXPECT_EQ(slot.showSkillLevel, 1);  // the new level shows when the icon lands, not before

  // A flight asked for from the zero point (the HUD's max-level bonus) starts at the centre.
  panel->NewSkillMoveToPosition(b.playerSkills.at(4), {0, 0});
  ASSERT_EQ(Flights().size(), 2u);
  EXPECT_EQ(engine::ui::RectOf(*Flights()[1])->canvasRect().x + 50,
            gm->canvas->canvasRect().x + gm->canvas->canvasRect().w / 2);
  Seconds(1);
  EXPECT_TRUE(Flights().empty());
  EXPECT_EQ(slot.showSkillLevel, 2);
}

// The top-level bonus sends its points out a tenth of a second apart; a skill removed from its
// slot meanwhile is gone (its memory too): no flight and no new slot for it.
TEST_F(SelectSkillWithHud, ASkillRemovedWhileTheTopLevelBonusFliesOutGetsNoSlot) {
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(hud, nullptr);
  ZhanDouBaseDatas& b = StartLevel();
  Own(b, 1, 4, 7);
  Own(b, 2, 2);
  Own(b, 3, 2);
  Own(b, 4, 2);
  hud->DoGameStart();
  ASSERT_EQ(hud->equipSkillItemGoList.size(), 4u);
  Dialogs::Reset();
  SkillBase& top = b.playerSkills.at(1);
  top.AddOneExp();
  hud->RefreshEquipSkills(top);
  for (int i = 0; i < 120 && Dialogs::ShownPrompts().empty(); ++i) Frames(1);
  ASSERT_FALSE(Dialogs::ShownPrompts().empty()) << "the bonus began";
  PreEquipSkillItem* last = hud->equipSkillItemGoList.back();
  ASSERT_EQ(last->skillBase, &b.playerSkills.at(4));
  hud->DoRemoveEquipSkill(last);  // skill 4's point is still to fly
  Seconds(1.5);
  EXPECT_EQ(b.playerSkills.size(), 3u);
  ASSERT_EQ(hud->equipSkillItemGoList.size(), 3u) << "no slot for the removed skill";
  for (PreEquipSkillItem* slot : hud->equipSkillItemGoList) EXPECT_TRUE(slot->gameObject().activeSelf());
  EXPECT_EQ(b.playerSkills.at(2).skillExp(), 1);
  EXPECT_EQ(b.playerSkills.at(3).skillExp(), 1);
}

// [SECTION] How it looks

// Drawn offscreen at a third of the reference size over a stand-in for the arena, compared
// with the pictures in tests/fixtures/screens (RINGFALL_UPDATE_SCREENSHOTS=1 rewrites them;
// look at each before keeping it).
class SelectSkillScreenshot : public SelectSkillWorld {
 protected:
  void ExpectLooksAsStored(const std::string& name) {
    ExpectDrawnAsStored(name);
    // And every text on it reads on what is drawn behind it.
    EXPECT_EQ(screenstest::Unreadable(screenstest::MeasureTextContrast(engine, *renderer, screenstest::TopOf(engine, panel->gameObject()))), "");
  }
};

TEST_F(SelectSkillScreenshot, AStoryLevelAndATrialInEnglishAndSimplifiedChinese) {
  if (engine::sdl::FindFontFile().empty()) GTEST_SKIP() << "no CJK font installed (fonts-wqy-microhei)";
  ASSERT_NE(panel, nullptr);
  const std::pair<int, const char*> languages[] = {{screenstest::kLanguageEnglish, "en"},
                                                   {screenstest::kLanguageSimplifiedChinese, "zh_hans"}};
  for (const auto& [code, suffix] : languages) {
    SCOPED_TRACE(suffix);
    GameDatas::settingData.language = code;
    testenv::LoadShippedTables();  // skill names and descriptions in the language
    ui->RefreshLocalizedTexts();

    // A story level's first offer with its limits, one skill owned, no free refresh left.
    GameDatas::skillLimitDatas[kLevel] = {{0, enSkillLimitType::Free},
                                           {1, enSkillLimitType::Disable},
                                           {2, enSkillLimitType::ProbabilityUp}};
    ZhanDouBaseDatas& b = StartLevel();
    b.currentRoundId(2);
    b.playerCoin(7);
    Own(b, 1, 2);
    for (auto& [id, bonus] : b.skillBonus) bonus = 1;
    b.skillBonus[2] = 1.35;
    Open();
    ExpectLooksAsStored(std::string("select_skill_level_") + suffix);
    panel->HidePanel();

    // A resumed trial round with free refreshes and its own buttons.
    TrialZhanDouDatas& t = StartTrial(6);
    t.selectSkillIdList = std::vector<int>{7, 12, 15};
    t.freeRefreshCount(5);
    t.restoreCount = 2;
    Own(t, 12, 4, 3);
    Open();
    ExpectLooksAsStored(std::string("select_skill_trial_") + suffix);
    panel->HidePanel();
  }
}

}  // namespace
