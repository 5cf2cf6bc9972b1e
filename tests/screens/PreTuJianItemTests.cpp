// The codex entry: which parts show, its caption, name plate and red dot, and the activation
// a tap runs.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "core/CommonDefine.h"
#include "engine/sdl/SdlText.h"
#include "screens/lobby/PreTuJianItem.h"
#include "GameScreensWorld.h"

namespace {

// Builds codex entries in a centred row on the test canvas and drives them through SetData and
// taps. Each test writes the collected part ids and activated entry ids straight into
// GameDatas::playerTuJian, then calls SetData so the entry picks them up. Entry n owns the four
// parts 4n to 4n+3, which is why the tests pair entry 2 with parts 8 to 11.
class PreTuJianItemTest : public screenstest::GameScreensWorld {
 protected:
  PreTuJianItemTest() {
    engine::GameObject& row = ui->CreateElement("Row", canvas);
    auto* rt = row.GetComponent<engine::ui::RectTransform>();
    // The row fills the canvas, so MiddleCenter places the entries around the middle of the
    // screen.
    rt->SetStretch();
    auto& layout = row.AddComponent<engine::ui::UIHorizontalLayout>();
    layout.spacing = 40;
    layout.childAlignment = engine::ui::Align::MiddleCenter;
    // The local reference shadows the member, so this-> is needed to store the handle that Make()
    // uses as parent.
    this->row = row.handle();
  }
  PreTuJianItem* Make() { return PreTuJianItem::Create(*ui, row); }
  static std::string Progress(int n) {
    return Localization_Text::TuJianShouJiJinDuText() + std::string(CommonDefine::noBreakSpace) + std::to_string(n) + "/4";
  }
  engine::Handle row;
};

TEST_F(PreTuJianItemTest, ShowsTheCollectedPartsAndWhatTheEntryMayDoNext) {
  const int id = 5;  // parts 20..23
  // The expected bonus caption is the localized text with its '*' replaced by 10. A text without
  // '*' would make replace throw std::out_of_range.
  const std::string bonus = [] {
    std::string t = Localization_Text::TuJianZengJiaBaoJiText();
    t.replace(t.find('*'), 1, "10");
    return t;
  }();
  // Ids 19 and 24 sit just outside 20..23 and catch an off-by-one in the range. The lists are out
  // of order on purpose: {23, 20, 22} must light slots 3, 0 and 2 and leave slot 1 dark.
  const struct {
    const char* name;
    std::vector<int> collected, activated;
    std::array<bool, 4> shown;
    std::string caption;
    bool plate, dot;
  } cases[] = {
      {"only the neighbours' parts", {19, 24}, {}, {false, false, false, false}, Progress(0), false, false},
      {"parts 0, 2 and 3", {23, 20, 22}, {}, {true, false, true, true}, Progress(3), false, false},
      {"complete", {21, 20, 23, 22}, {}, {true, true, true, true}, Localization_Text::DianJiJiHuoText(), false, true},
      {"activated", {20, 21, 22, 23}, {id}, {true, true, true, true}, bonus, true, false},
  };
  // One entry serves all the cases, so SetData must also undo earlier state: the dot lit by
  // "complete" has to go out for "activated".
  PreTuJianItem* item = Make();
  ASSERT_TRUE(item);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameDatas::playerTuJian.shouJiTuJianBuWeiIdList = c.collected;
    GameDatas::playerTuJian.jiHuoTuJianIdList = c.activated;
    item->SetData(id);
    EXPECT_EQ(item->tuJianImage->texture, "SkillImages/5");
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(item->buWeiImageList[i]->gameObject().activeSelf(), c.shown[i]) << "part " << i;
      EXPECT_EQ(item->buWeiImageList[i]->texture, "SkillImages/5");
    }
    EXPECT_EQ(item->tuJianText->text, c.caption);
    EXPECT_EQ(item->skillNamePlateGo->activeSelf(), c.plate);
    EXPECT_EQ(item->xiaoHongDianGo->activeSelf(), c.dot);
    if (c.plate) {
      EXPECT_EQ(item->skillNameText->text, "<color=#FFFFFF>" + GameDatas::gameSkillDatas.at(id).skillName + "</color>");
    }
  }
}

TEST_F(PreTuJianItemTest, ATapActivatesACompleteEntryOnce) {
  const struct {
    const char* name;
    std::vector<int> collected, activatedBefore;
    std::string prompt;
    bool activates;
  } cases[] = {
      {"three parts", {8, 9, 10}, {}, Localization_Text::TuJianWeiShouJiManText(), false},
      {"four parts", {8, 9, 10, 11}, {}, Localization_Text::TuJianJiHuoChengGongText(), true},
      {"already active", {8, 9, 10, 11}, {2}, Localization_Text::TuJianYiChuYuJiHuoText(), false},
  };
  PreTuJianItem* item = Make();
  ASSERT_TRUE(item);
  Frames(1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, sounds of the previous case would add to the exact counts expected below.
    audio.ClearRequests();
    GameDatas::playerTuJian.shouJiTuJianBuWeiIdList = c.collected;
    GameDatas::playerTuJian.jiHuoTuJianIdList = c.activatedBefore;
    item->SetData(2);
    Click(item->gameObject());
    // Fatal on purpose, because back() on an empty list is undefined.
    ASSERT_FALSE(Dialogs::ShownPrompts().empty());
    EXPECT_EQ(Dialogs::ShownPrompts().back().text, c.prompt);
    EXPECT_EQ(Played("Sounds/ButtonSound"), 1);
    EXPECT_EQ(Played("Sounds/EnhanceSuccess"), c.activates ? 1 : 0);
    if (c.activates) {
      // Comparing the whole list also rules out a duplicate id.
      EXPECT_EQ(GameDatas::playerTuJian.jiHuoTuJianIdList, std::vector<int>{2});
      EXPECT_TRUE(item->skillNamePlateGo->activeSelf()) << "refreshed after the activation";
      EXPECT_FALSE(item->xiaoHongDianGo->activeSelf());
    } else {
      // A refused tap leaves the list as it was: empty for three parts, still a single 2 for the
      // active entry.
      EXPECT_EQ(GameDatas::playerTuJian.jiHuoTuJianIdList, c.activatedBefore);
    }
  }
}

TEST_F(PreTuJianItemTest, ASetTapActionReplacesTheActivation) {
  PreTuJianItem* item = Make();
  ASSERT_TRUE(item);
  // The entry is complete and not activated, so the default tap would have activated it; the empty
  // list at the end proves that onTap ran instead.
  GameDatas::playerTuJian.shouJiTuJianBuWeiIdList = {8, 9, 10, 11};
  item->SetData(2);
  int taps = 0;
  item->onTap = [&] { ++taps; };
  Frames(1);
  Click(item->gameObject());
  EXPECT_EQ(taps, 1);
  EXPECT_TRUE(GameDatas::playerTuJian.jiHuoTuJianIdList.empty());
}

TEST_F(PreTuJianItemTest, LooksInEnglishAndSimplifiedChinese) {
  if (engine::sdl::FindFontFile().empty()) GTEST_SKIP() << "no CJK font installed (fonts-wqy-microhei)";
  std::vector<PreTuJianItem*> items = {Make(), Make(), Make()};
  for (auto* item : items) ASSERT_TRUE(item);
  // Entry 1 lacks part 5, entry 2 has all of 8..11, and entry 3 has all of 12..15 and is activated
  // below.
  GameDatas::playerTuJian.shouJiTuJianBuWeiIdList = {4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
  GameDatas::playerTuJian.jiHuoTuJianIdList = {3};
  for (const auto& [language, suffix] : {std::pair{screenstest::kLanguageEnglish, "en"},
                                         std::pair{screenstest::kLanguageSimplifiedChinese, "zh_hans"}}) {
    SCOPED_TRACE(suffix);
    ReloadTablesInLanguage(language);
    // SetData runs again after each reload so that the captions are filled from the new language's
    // texts.
    for (int i = 0; i < 3; ++i) items[i]->SetData(i + 1);  // 3 of 4, complete, activated
    ExpectDrawnAsStored(std::string("tujian_item_") + suffix, {20, 30, 52, 255});
  }
}

}  // namespace
