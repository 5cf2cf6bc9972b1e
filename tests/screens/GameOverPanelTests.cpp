// The result window: the damage table, the outcome of each kind of battle, the new pieces of
// a story level, the codex part found, the open animation, closing and the clean-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/ZhanDouDatas.h"
#include "core/CommonDefine.h"
#include "engine/sdl/SdlText.h"
#include "screens/battle/GameOverPanel.h"
#include "screens/battle/GamePanel.h"
#include "screens/lobby/PreTuJianItem.h"
#include "screens/lobby/SelectPanel.h"
#include "screens/lobby/MainPanel.h"
#include "GameScreensWorld.h"
#include "TextContrast.h"

namespace {

using engine::ui::Find;
using engine::ui::UIImage;
using engine::ui::UIText;

// Drives the result window with made-up battles and checks what it shows. The fixture builds one
// panel on the world's canvas and hands it to the game manager. A test first installs a battle in
// the manager through StoryLevel, Match or Trial, then calls ShowPanel with the pieces won, the
// match's soul amount and a codex part id (-1 for none), and reads the panel's fields. That order
// matters, because ShowPanel receives no battle as an argument. Tests that loop over cases share
// the one panel, so they usually hide it before the next case.
class GameOverPanelTest : public screenstest::GameScreensWorld {
 protected:
  GameOverPanelTest() {
    // The hook is static and outlives the panel, so it is cleared here and again in the
    // destructor. A test may store a lambda that captures its own locals by reference; left in
    // place after a failed assertion returns early, it would point at a dead vector.
    GameOverPanel::showEquipmentInfoHook = nullptr;
    panel = GameOverPanel::Create(*ui, canvas);
    gm->gameOverPanel = panel;
  }
  ~GameOverPanelTest() override { GameOverPanel::showEquipmentInfoHook = nullptr; }

  // A story level whose last fought round was cleared or not.
  GameLevelZhanDouDatas& StoryLevel(bool cleared) {
    auto battle = std::make_unique<GameLevelZhanDouDatas>(12);
    battle->currentRoundId(9);
    // One monster short of the round's count is enough for a lost level: with a round of 20,
    // cleared records 20 kills and lost records 19.
    battle->killMonsterCountInRound(battle->GetRoundMonsterCount() - (cleared ? 0 : 1));
    // Shown as 00:05:12 in the outcome test: 5 x 60 + 12 seconds, with the .4 not displayed.
    battle->gameTime = 312.4;
    // The reference is taken before the move. Moving the pointer changes the owner, not the
    // address, so callers can go on setting fields such as skillDamages until the next battle
    // replaces this one.
    auto& ref = *battle;
    gm->zhanDouBaseDatas = std::move(battle);
    return ref;
  }
  // A match standing in its last round (round ids start at 0, hence the count minus one), with
  // either all monsters of that round killed or three still missing. As with StoryLevel, the
  // manager owns the battle and the returned reference lasts until it is replaced.
  MatchZhanDouDatas& Match(bool finished) {
    auto battle = std::make_unique<MatchZhanDouDatas>(2, PlayerMatchRecord{});
    battle->currentRoundId(battle->GetLevelRoundCount() - 1);
    battle->killMonsterCountInRound(battle->GetRoundMonsterCount() - (finished ? 0 : 3));
    auto& ref = *battle;
    gm->zhanDouBaseDatas = std::move(battle);
    return ref;
  }
  // A trial needs no round or kill count here, since it has no won variant in these tests. Its 95
  // seconds read as 00:01:35.
  TrialZhanDouDatas& Trial() {
    auto battle = std::make_unique<TrialZhanDouDatas>(6);
    battle->gameTime = 95;
    auto& ref = *battle;
    gm->zhanDouBaseDatas = std::move(battle);
    return ref;
  }
  // Takes the first table row that matches both type and quality, so tests don't depend on
  // particular equipment ids. When no row matches, the failure is recorded but a default piece is
  // still returned: a fatal ASSERT cannot be used in a function that returns a value, and callers
  // dereference the result.
  static EquipmentPtr Piece(enEquipmentType type, enEquipmentQuality quality) {
    for (const auto& [id, row] : GameDatas::equipmentDatas)
      if (row.equipmentType == type && row.equipmentQuality == quality) {
        auto e = std::make_shared<Equipment>(id);
        e->equipmentStage = 2;
        return e;
      }
    ADD_FAILURE() << "no table row for type " << int(type) << " quality " << int(quality);
    return std::make_shared<Equipment>();
  }
  // Uses at() so that an id absent from the skill table throws and fails the test instead of
  // quietly adding an empty row.
  static std::string SkillName(int id) { return GameDatas::gameSkillDatas.at(id).skillName; }
  static std::string Lines(std::initializer_list<std::string> lines) {
    std::string s;
    for (const auto& l : lines) s += (s.empty() ? "" : "\r\n") + l;
    return s;
  }
  // The child list can still hold handles whose object is gone, and those resolve to null. Only
  // the live ones are returned, in child order, so the result serves both for counting and for
  // checking the order on screen.
  std::vector<engine::Handle> GridChildren() {
    std::vector<engine::Handle> live;
    for (engine::Handle h : engine.scene().Get(panel->equipmentGrid)->children())
      if (engine.scene().Get(h)) live.push_back(h);
    return live;
  }

  GameOverPanel* panel = nullptr;
};

// The damages sit in a map ordered by skill id, so the expected rows show that the panel sorts by
// damage itself: 3, 5, 1 with 200, 500, 300 read as 5, 1, 3. Shares are of the total, here 1000,
// giving 50%, 30% and 20%. Skills with equal damage are expected in ascending id order.
TEST_F(GameOverPanelTest, DamageRowsGoHighestFirstWithSharesRoundedHalfToEven) {
  ASSERT_TRUE(panel);
  const struct {
    const char* name;
    std::map<int, std::int64_t> damages;
    std::vector<int> order;  // skill ids as the rows should read
    std::string damageColumn, rateColumn;
  } cases[] = {
      {"three skills", {{3, 200}, {5, 500}, {1, 300}}, {5, 1, 3}, "500\r\n300\r\n200", "50%\r\n30%\r\n20%"},
      // 87.5 and 12.5: one rounds up to the even 88, the other down to the even 12.
      {"exact halves", {{1, 875}, {2, 125}}, {1, 2}, "875\r\n125", "88%\r\n12%"},
      {"long numbers and a silent skill", {{4, 0}, {2, 1234567}}, {2, 4}, "1,234,567\r\n0", "100%\r\n0%"},
      // Owned skills that never hit: no share to divide, every share is 0.
      {"nothing hit", {{6, 0}, {7, 0}}, {6, 7}, "0\r\n0", "0%\r\n0%"},
      {"no skills", {}, {}, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The damages must be in the battle before ShowPanel, which fills the three columns from them.
    StoryLevel(true).skillDamages = c.damages;
    panel->ShowPanel({}, 0, -1);
    std::string names;
    for (int id : c.order) names += (names.empty() ? "" : "\r\n") + SkillName(id);
    EXPECT_EQ(panel->skillNameValueText->text, names);
    EXPECT_EQ(panel->damageValueText->text, c.damageColumn);
    EXPECT_EQ(panel->rateValueText->text, c.rateColumn);
    // The scrolled content holds every row.
    EXPECT_GE(panel->damagesContentRectTransform->sizeDelta.y, panel->skillNameValueText->PreferredHeight());
    panel->gameObject().SetActive(false);
  }
}

// The damage list shows whole rows, at rest and wheeled to its end, and a scroll bar while
// there are more rows than it shows.
TEST_F(GameOverPanelTest, TheDamageListShowsWholeRowsAndABarWhenThereAreMore) {
  ASSERT_TRUE(panel);
  engine::GameObject* bar = Find(panel->gameObject(), "Box/Damages/Bar");
  engine::GameObject* thumb = Find(panel->gameObject(), "Box/Damages/Bar/Thumb");
  ASSERT_TRUE(bar && thumb);
  const engine::ui::RectTransform& view = *Find<engine::ui::RectTransform>(panel->gameObject(), "Box/Damages/Viewport");
  engine::ui::UIText& names = *panel->skillNameValueText;
  // The counts lie on both sides of the limit of four rows: 3 and 4 fit without a bar, 5 is the
  // first to need one, and 8 has a longer way to scroll.
  for (const int rows : {3, 4, 5, 8}) {
    SCOPED_TRACE(rows);
    std::map<int, std::int64_t> damages;
    for (int i = 0; i < rows; ++i) damages[i + 1] = 100 * (i + 1);
    StoryLevel(true).skillDamages = damages;
    panel->ShowPanel({}, 0, -1);
    // Long enough for the opening animation to end, so positions are measured on a box at full
    // size.
    Frames(40);
    // Where each row of the name column sits, from the text's own measure.
    const std::string all = names.text;
    // Measures the height of the first n rows by putting just those lines into the label, asking
    // for its preferred height at the current width, and then restoring the full text. Without the
    // restore, later measurements and the scrolled content would work on a shortened column.
    auto heightOf = [&](int n) {
      std::string first;
      std::size_t at = 0;
      for (int i = 0; i < n; ++i) {
        const std::size_t next = all.find("\r\n", at);
        first += (i ? "\r\n" : "") + all.substr(at, next == std::string::npos ? std::string::npos : next - at);
        at = next == std::string::npos ? all.size() : next + 2;
      }
      names.text = first;
      const float h = names.PreferredHeightAt(names.rectTransform().size().x);
      names.text = all;
      return h;
    };
    const float top = -names.rectTransform().sizeDelta.y / 2;  // the column's inset above the first row
    // The pitch is the difference between two rows and one, so it includes the line spacing that a
    // single row's height lacks. If one row measures 30 and two measure 70, rows start 40 apart.
    const float lineHeight = heightOf(1), pitch = heightOf(2) - heightOf(1);
    // Each row must be wholly inside the view or wholly outside it, with half a pixel of
    // tolerance. Say top is 10, pitch 40, line height 30 and the view 165 high: row 3 covers 130
    // to 160 and is inside, row 4 starts at 170 and is outside. A view 180 high would cut row 4
    // and fail.
    auto noRowCut = [&](float scrolled) {
      for (int k = 0; k < rows; ++k) {
        const float y0 = top + k * pitch - scrolled, y1 = y0 + lineHeight;
        const bool inView = y0 >= -0.5f && y1 <= view.size().y + 0.5f;
        const bool outOfView = y1 <= 0.5f || y0 >= view.size().y - 0.5f;
        if (!inView && !outOfView) return false;
      }
      return true;
    };
    auto* scroll = view.gameObject().GetComponent<engine::ui::UIScrollView>();
    EXPECT_TRUE(noRowCut(scroll->scrollOffset().y)) << "at rest";
    EXPECT_EQ(bar->activeSelf(), rows > 4);
    // Without a bar there is nothing to scroll. The panel stays open here, so the next count calls
    // ShowPanel on a window already showing.
    if (rows <= 4) continue;
    const engine::RectF r = view.ComputedScreenRect();
    for (int i = 0; i < 10; ++i) {
      FrameWith([&](engine::Input& in) {
        // The wheel event carries no position of its own, so the pointer is first moved to the
        // middle of the list. The frames after each step let the scrolling settle before the next
        // one.
        in.OnPointer({engine::PointerEvent::Type::Move, 0, {r.x + r.w / 2, r.y + r.h / 2}});
        in.OnPointer({engine::PointerEvent::Type::Wheel, 0, {}, -1});
      });
      Frames(40);
    }
    EXPECT_NEAR(scroll->normalizedPosition().y, 1, 1e-3) << "the wheel reaches the end";
    EXPECT_TRUE(noRowCut(scroll->scrollOffset().y)) << "at the end";
    const auto* thumbRect = Find<engine::ui::RectTransform>(panel->gameObject(), "Box/Damages/Bar/Thumb");
    const auto* trackRect = Find<engine::ui::RectTransform>(panel->gameObject(), "Box/Damages/Bar");
    EXPECT_LT(thumbRect->size().y, trackRect->size().y);
    EXPECT_NEAR(thumbRect->canvasRect().y + thumbRect->size().y, trackRect->canvasRect().y + trackRect->size().y, 0.5f)
        << "the thumb is at the bottom of its track";
    panel->gameObject().SetActive(false);
  }
}

// A trial is neither won nor lost: it borrows the fail title object and the fail sound but puts
// its own words in that title, and it has its own root and a lower box. The title object, its text
// and the sound are therefore checked separately.
TEST_F(GameOverPanelTest, EachBattleTypeShowsItsAreaHeightTitleAndSound) {
  ASSERT_TRUE(panel);
  enum class Kind { LevelWon, LevelLost, Trial };
  const struct {
    const char* name;
    Kind kind;
    float height;
    bool victory;
    std::string title;
    const char* sound;
    std::string desc;
  } cases[] = {
      {"won level", Kind::LevelWon, 1160, true, Localization_Text::VectoryTitleText(), "Sounds/Vectory", "00:05:12"},
      {"lost level", Kind::LevelLost, 1160, false, Localization_Text::FailTitleText(), "Sounds/Fail", "00:05:12"},
      {"trial", Kind::Trial, 1050, false, Localization_Text::TrialOverTitleText(), "Sounds/Fail", "00:01:35"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Played counts the requests gathered so far, so the earlier cases' sounds must go first; both
    // the lost level and the trial play the fail sound.
    audio.ClearRequests();
    if (c.kind == Kind::Trial)
      Trial();
    else
      StoryLevel(c.kind == Kind::LevelWon);
    panel->ShowPanel({}, 0, -1);
    EXPECT_EQ(panel->boxRect->sizeDelta.y, c.height);
    EXPECT_EQ(panel->vectoryTitleGo->activeSelf(), c.victory);
    EXPECT_EQ(panel->failTitleGo->activeSelf(), !c.victory);
    EXPECT_EQ((c.victory ? panel->vectoryTitleText : panel->failTitleText)->text, c.title);
    EXPECT_EQ(Played(c.sound), 1);
    EXPECT_EQ(panel->resultDescText->text, c.desc);
    EXPECT_EQ(panel->gameLevelOverRootGo->activeSelf(), c.kind != Kind::Trial);
    EXPECT_EQ(panel->trialOverRoot->activeSelf(), c.kind == Kind::Trial);
    EXPECT_FALSE(panel->matchOverRootGo->activeSelf());
    // The trial explanation is expected to be filled in for levels too, even though its root is
    // hidden then.
    EXPECT_EQ(panel->trialShuoMingText->text,
              Localization_Text::TrialJiXuTiaoZhanShuoMingText() + Localization_Text::TrialJiXuTiaoZhanJianYiText());
    panel->gameObject().SetActive(false);
  }
}

// Losing does not withhold the pieces: both are listed under the fail title. Hiding the window
// must empty both the panel's own list and the grid, or old pieces would join the next result.
TEST_F(GameOverPanelTest, ALostLevelListsThePiecesUnderFailAndTheyGoWhenHidden) {
  ASSERT_TRUE(panel);
  StoryLevel(false);
  panel->ShowPanel({Piece(enEquipmentType::Armor, enEquipmentQuality::YouXiu),
                    Piece(enEquipmentType::Weapon, enEquipmentQuality::PuTong)},
                   0, -1);
  EXPECT_TRUE(panel->failTitleGo->activeSelf());
  ASSERT_EQ(panel->newEquipmentItemList.size(), 2u);
  EXPECT_EQ(GridChildren().size(), 2u);
  panel->gameObject().SetActive(false);
  // The clean-up is checked after one frame, not right after hiding, so objects may be removed
  // during that frame.
  Frames(1);
  EXPECT_TRUE(panel->newEquipmentItemList.empty());
  EXPECT_TRUE(GridChildren().empty());
}

TEST_F(GameOverPanelTest, PiecesGoBestQualityFirstThenWeaponJewelryArmorShoes) {
  ASSERT_TRUE(panel);
  StoryLevel(true);
  using T = enEquipmentType;
  using Q = enEquipmentQuality;
  const std::vector<EquipmentPtr> given = {Piece(T::Shoes, Q::JingLiang), Piece(T::Armor, Q::JingLiang),
                                           Piece(T::Weapon, Q::YouXiu),   Piece(T::Jewelry, Q::JingLiang),
                                           Piece(T::Weapon, Q::JingLiang), Piece(T::Shoes, Q::ChuanShuo)};
  // Quality outweighs type: the one ChuanShuo piece leads although it is a pair of shoes, and the
  // YouXiu weapon comes last. The four JingLiang pieces between them fall in type order, given[4],
  // [3], [1], [0].
  const std::vector<EquipmentPtr> expected = {given[5], given[4], given[3], given[1], given[0], given[2]};
  panel->ShowPanel(given, 0, -1);
  ASSERT_EQ(panel->newEquipmentItemList.size(), expected.size());
  const std::vector<engine::Handle> cells = GridChildren();
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    const PreNewEquipmentItem* item = panel->newEquipmentItemList[i];
    // Compares the shared pointers, so the entry must hold the very piece that was passed in, not
    // an equal copy.
    EXPECT_EQ(item->equipment, expected[i]);
    EXPECT_EQ(cells[i], item->owner()) << "the grid shows the entries in the sorted order";
    EXPECT_EQ(item->equipmentImage->texture, "EquipmentImages/" + std::to_string(expected[i]->equipmentId));
    EXPECT_EQ(item->equipmentGridImage->texture,
              "EquipmentGridBkImages/" + std::to_string(static_cast<int>(expected[i]->equipmentQuality)));
  }
}

// With a hook set, a tap hands the piece to it and no dialog appears. Without one, the panel falls
// back to a dialog with the piece's name and quality and a single confirm button.
TEST_F(GameOverPanelTest, TappingAPieceOpensTheEquipmentWindowOrSaysWhatItIs) {
  ASSERT_TRUE(panel);
  for (bool withWindow : {true, false}) {
    SCOPED_TRACE(withWindow ? "equipment window installed" : "no equipment window yet");
    // The record of shown dialogs is shared between cases, so it is emptied before the counts
    // below.
    Dialogs::ShownSelects().clear();
    std::vector<EquipmentPtr> opened;
    GameOverPanel::showEquipmentInfoHook =
        withWindow ? std::function<void(const EquipmentPtr&)>([&](const EquipmentPtr& e) { opened.push_back(e); })
                   : nullptr;
    StoryLevel(true);
    const EquipmentPtr piece = Piece(enEquipmentType::Jewelry, enEquipmentQuality::ZhuoYue);
    panel->ShowPanel({piece}, 0, -1);
    // The box starts at scale zero, so the entry can be clicked only after the opening has run.
    Frames(12);  // opened
    Click(panel->newEquipmentItemList.at(0)->gameObject());
    if (withWindow) {
      ASSERT_EQ(opened.size(), 1u);
      EXPECT_EQ(opened[0], piece);
      EXPECT_TRUE(Dialogs::ShownSelects().empty());
    } else {
      ASSERT_EQ(Dialogs::ShownSelects().size(), 1u);
      const auto& shown = Dialogs::ShownSelects()[0];
      EXPECT_NE(shown.text.find(piece->GetEquipmentName()), std::string::npos) << shown.text;
      EXPECT_NE(shown.text.find(Localization_Text::GetEquipmentQualityText(piece->equipmentQuality)), std::string::npos);
      EXPECT_EQ(shown.buttons, std::vector<std::string>{Localization_Text::QueDingButtonText()});
    }
    panel->gameObject().SetActive(false);
  }
}

TEST_F(GameOverPanelTest, MatchOutcomeFollowsThePlayerAndTheCompetitorMarkers) {
  ASSERT_TRUE(panel);
  // The outcome depends on the HUD as well as on the battle: the panel learns how the competitor
  // fared from whether these two marker objects are active. They must be set before ShowPanel.
  auto& hud = engine.scene().Create("GamePanel").AddComponent<GamePanel>();
  engine::GameObject& failMarker = engine.scene().Create("CompetitorFail", hud.owner());
  engine::GameObject& completeMarker = engine.scene().Create("CompetitorComplete", hud.owner());
  hud.competitorFailGo = failMarker.handle();
  hud.competitorCompleteGo = completeMarker.handle();
  gm->gamePanel = &hud;
  // The player's own result comes first: in the first case the competitor has died, yet an
  // unfinished match is still lost. Once the player has finished, only a competitor who also
  // completed turns the result into a loss; one who died or is still fighting leaves a victory.
  const struct {
    const char* name;
    bool finished, competitorDied, competitorCompleted;
    std::string desc, shuoMing;
    bool victory;
  } cases[] = {
      {"not finished", false, true, false, Localization_Text::ZiJiWeiWanChengText(),
       Localization_Text::WeiWanChengJiangLiShuoMingText(), false},
      {"competitor died, you complete", true, true, false, Localization_Text::DuiShouTiQianZhenWangText(),
       Localization_Text::VictoryRewardTitleText(), true},
      {"both complete, you take longer", true, false, true, Localization_Text::ZiJiYongShiGengChangText(),
       Localization_Text::failRewardTitleText(), false},
      {"complete ahead of time", true, false, false, Localization_Text::ZiJiTiQianWanChengText(),
       Localization_Text::VictoryRewardTitleText(), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    audio.ClearRequests();
    failMarker.SetActive(c.competitorDied);
    completeMarker.SetActive(c.competitorCompleted);
    Match(c.finished);
    panel->ShowPanel({}, 1440, -1);
    EXPECT_EQ(panel->resultDescText->text, c.desc);
    EXPECT_EQ(panel->matchShuoMingText->text, c.shuoMing);
    EXPECT_EQ(panel->vectoryTitleGo->activeSelf(), c.victory);
    EXPECT_EQ(panel->failTitleGo->activeSelf(), !c.victory);
    EXPECT_EQ(Played(c.victory ? "Sounds/Vectory" : "Sounds/Fail"), 1);
    EXPECT_EQ(panel->soulValueText->text, "1,440");
    EXPECT_EQ(panel->boxRect->sizeDelta.y, 1100);
    EXPECT_TRUE(panel->matchOverRootGo->activeSelf());
    EXPECT_FALSE(panel->gameLevelOverRootGo->activeSelf());
    panel->gameObject().SetActive(false);
  }
}

TEST_F(GameOverPanelTest, ACodexPartMakesTheBoxTallerAndWobblesThatPart) {
  ASSERT_TRUE(panel);
  // Entry 3 is complete: the result window's entry must explain, never activate it.
  GameDatas::playerTuJian.shouJiTuJianBuWeiIdList = {12, 14, 13, 15};
  // Part ids run four to an entry: 14 = 3 x 4 + 2, so entry 3 owns 12 to 15 and the image that
  // moves is the one at index 2.
  const int found = 14;  // entry 3, part 2
  const struct {
    const char* name;
    bool match;
    int tuJianBuWeiId;
    // A found part adds 310 to the height that the battle type gives, so a level goes from 1160 to
    // 1470 and a match from 1100 to 1410.
    float height;
  } cases[] = {
      {"level, no part", false, -1, 1160},
      {"level, a part", false, found, 1160 + 310},
      {"match, no part", true, -1, 1100},
      {"match, a part", true, found, 1100 + 310},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.match)
      Match(true);
    else
      StoryLevel(true);
    panel->ShowPanel({}, 0, c.tuJianBuWeiId);
    Frames(1);
    EXPECT_EQ(panel->boxRect->sizeDelta.y, c.height);
    EXPECT_EQ(panel->tuJianBoxGo->activeSelf(), c.tuJianBuWeiId != -1);
    PreTuJianItem* item = panel->ShownTuJianItem();
    if (c.tuJianBuWeiId == -1) {
      EXPECT_EQ(item, nullptr);
      panel->gameObject().SetActive(false);
      continue;
    }
    ASSERT_TRUE(item);
    EXPECT_EQ(item->tuJianId, 3);
    EXPECT_FALSE(engine.scene().Get(item->tuJianText->gameObject().parent())->activeSelf()) << "caption area hidden";
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(item->buWeiImageList[i]->gameObject().activeSelf()) << i;

    // 200 degrees a second between -10 and +10, only the found part.
    float low = 0, high = 0;
    // A full swing from -10 to +10 and back covers 40 degrees, which takes 0.2 seconds or 12
    // frames. The 120 frames hold about ten swings, enough to meet both ends.
    for (int f = 0; f < 120; ++f) {
      Frames(1);
      const float a = item->buWeiImageList[2]->gameObject().local().rotation;
      low = std::min(low, a);
      high = std::max(high, a);
    }
    // The turn is made only after the limit is reached, so the angle may pass it by up to one
    // frame's step of 200 / 60, about 3.3 degrees. The upper and lower checks together demand that
    // 10 is reached and 13.3 not passed.
    EXPECT_LE(high, 10.0f + 200.0f / 60);
    EXPECT_GE(high, 10.0f);
    EXPECT_GE(low, -10.0f - 200.0f / 60);
    EXPECT_LE(low, -10.0f);
    for (int i : {0, 1, 3}) EXPECT_EQ(item->buWeiImageList[i]->gameObject().local().rotation, 0.0f) << i;

    Dialogs::ShownSelects().clear();
    // All four parts of this entry are collected, so a tap could count as activating it. Here it
    // may only show the hint, and the list of activated entries must stay empty.
    Click(item->gameObject());
    ASSERT_EQ(Dialogs::ShownSelects().size(), 1u);
    EXPECT_EQ(Dialogs::ShownSelects()[0].text, Localization_Text::TuJianTiShiText());
    EXPECT_TRUE(GameDatas::playerTuJian.jiHuoTuJianIdList.empty());

    panel->OnCloseTuJianBoxButtonClick();
    EXPECT_FALSE(panel->tuJianBoxGo->activeSelf());
    panel->gameObject().SetActive(false);
    Frames(1);
    EXPECT_EQ(panel->ShownTuJianItem(), nullptr) << "the entry goes with the window";
  }
}

TEST_F(GameOverPanelTest, TheBoxGrowsFromNothingToFullSizeAndStays) {
  ASSERT_TRUE(panel);
  StoryLevel(true);
  // A constant curve makes the growth per frame predictable: 10 / 60 x 0.5, about 0.083.
  gm->animationCurve = [](float) { return 0.5f; };
  panel->ShowPanel({}, 0, -1);
  EXPECT_EQ(panel->boxRect->gameObject().local().scale.x, 0.0f);
  Frames(6);  // 6 x 10 x 1/60 x 0.5
  EXPECT_NEAR(panel->boxRect->gameObject().local().scale.x, 0.5f, 1e-4);
  // At that rate 30 more frames would add 2.5, so ending on exactly 1 shows that the scale is
  // capped and does not run on.
  Frames(30);
  EXPECT_EQ(panel->boxRect->gameObject().local().scale.x, 1.0f);
  EXPECT_EQ(panel->boxRect->gameObject().local().scale.y, 1.0f);
}

// Closing must end on the start screen whether or not a HUD exists. With one, the HUD has to be
// hidden too; without one, the panel must cope with a null gamePanel.
TEST_F(GameOverPanelTest, CloseLeavesThroughTheHudOrStraightToTheStartScreen) {
  ASSERT_TRUE(panel);
  MainPanel* start = MainPanel::Create(*ui, canvas);
  ASSERT_TRUE(start);
  gm->mainPanel = start;
  for (bool withHud : {true, false}) {
    SCOPED_TRACE(withHud ? "through the HUD" : "no HUD");
    GamePanel* hud = withHud ? &engine.scene().Create("GamePanel").AddComponent<GamePanel>() : nullptr;
    gm->gamePanel = hud;
    StoryLevel(true);
    panel->ShowPanel({}, 0, -1);
    Frames(12);
    Click(*Find(panel->gameObject(), "Box/CloseButton"));
    EXPECT_FALSE(panel->IsShowing());
    EXPECT_TRUE(start->IsShowing());
    if (hud) {
      EXPECT_FALSE(hud->IsShowing());
    }
    // Hidden again so that in the next case only the close button can have brought it up.
    start->HidePanel();
  }
}

// [SECTION] Looks

class GameOverScreenshot : public GameOverPanelTest {
 protected:
  // Compares the drawn frame with the stored picture of this name, then measures the text
  // contrast. Unreadable answers with a string, and an empty one means that no text was found too
  // faint.
  void ExpectLooksAsStored(const std::string& name) {
    ExpectDrawnAsStored(name);
    // And every text on it reads on what is drawn behind it.
    EXPECT_EQ(screenstest::Unreadable(screenstest::MeasureTextContrast(engine, *renderer, screenstest::TopOf(engine, panel->gameObject()))), "");
  }
};

TEST_F(GameOverScreenshot, EachBattleTypeInEnglishAndSimplifiedChinese) {
  // The pictures include Chinese text, which cannot be drawn as stored without such a font, so the
  // test is skipped instead of failing.
  if (engine::sdl::FindFontFile().empty()) GTEST_SKIP() << "no CJK font installed (fonts-wqy-microhei)";
  ASSERT_TRUE(panel);
  GameDatas::playerTuJian.shouJiTuJianBuWeiIdList = {4, 6, 5};
  for (const auto& [language, suffix] : {std::pair{screenstest::kLanguageEnglish, "en"},
                                         std::pair{screenstest::kLanguageSimplifiedChinese, "zh_hans"}}) {
    SCOPED_TRACE(suffix);
    // Must come before the battles and pieces are made, because skill and equipment names are read
    // from the tables in the language set at loading.
    ReloadTablesInLanguage(language);
    // Four rows, the most the list shows without a scroll bar. Of the total 3,315,160 the shares
    // come to 56%, 29%, 9% and 6%.
    const std::map<int, std::int64_t> damages = {{1, 1864210}, {3, 952300}, {7, 311250}, {12, 187400}};

    // A won level with four pieces and a codex part.
    StoryLevel(true).skillDamages = damages;
    using T = enEquipmentType;
    using Q = enEquipmentQuality;
    // Part 6 = 1 x 4 + 2 belongs to entry 1, whose part 7 is not among the collected ids, so this
    // picture shows an incomplete entry, unlike the codex test above.
    panel->ShowPanel({Piece(T::Shoes, Q::YouXiu), Piece(T::Weapon, Q::ChuanShuo), Piece(T::Armor, Q::ZhuoYue),
                      Piece(T::Jewelry, Q::JingLiang)},
                     0, 6);
    // The picture is taken after the opening, since a box still growing would not match the stored
    // one.
    Frames(20);
    ExpectLooksAsStored(std::string("game_over_level_") + suffix);
    panel->gameObject().SetActive(false);

    // A match left unfinished.
    Match(false).skillDamages = damages;
    panel->ShowPanel({}, 300, -1);
    Frames(20);
    ExpectLooksAsStored(std::string("game_over_match_") + suffix);
    panel->gameObject().SetActive(false);

    // The end of a trial run.
    Trial().skillDamages = {{2, 145120}, {9, 130800}};
    panel->ShowPanel({}, 0, -1);
    Frames(20);
    ExpectLooksAsStored(std::string("game_over_trial_") + suffix);
    panel->gameObject().SetActive(false);
    // Gives the hidden window a frame to let go of its entries before the tables are loaded again
    // in the next language.
    Frames(1);
  }
}

}  // namespace
