#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/GameDatas.h"
#include "localization/Localization_Text.h"
#include "rules/Dialogs.h"
#include "rules/GameCore.h"
#include "support/TestEnv.h"

namespace {

using Stock = std::map<int, int>;

class GemsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testenv::ResetGame(DateTime::FromCivil(2026, 3, 14, 12, 0, 0), 3);
    GameDatas::localPlayerDataVersion = GameDatas::PlayerDataVersion;
    EquipmentData d;
    d.equipmentId = 1;
    d.equipmentQuality = enEquipmentQuality::JingLiang;  // two holes
    GameDatas::equipmentDatas[1] = d;
  }

  static void SetStock(const Stock& stock) {
    GameDatas::playerGems = stock;
    GameDatas::SavePlayerGemsData();
  }

  // The stock as the store holds it.
  static Stock SavedStock() {
    // The read replaces the stock in memory, so a change that a rule left unsaved is dropped here.
    GameDatas::ReadPlayerGemsData();
    return GameDatas::playerGems;
  }
};

TEST_F(GemsTest, ChangeCreatesAddsAndRemovesStocks) {
  struct Case {
    Stock before;
    int level, change;
    Stock after;
  };
  // A level whose count falls to zero loses its entry: {4, 1} with change -1 leaves no key 4, not
  // a key with 0.
  const Case cases[] = {
      {{}, 2, 3, {{2, 3}}},
      {{{2, 3}}, 2, 1, {{2, 4}}},
      {{{2, 3}}, 2, -1, {{2, 2}}},
      {{{2, 3}, {4, 1}}, 4, -1, {{2, 3}}},
      {{{2, 3}}, 5, -1, {{2, 3}}},  // nothing to take: unchanged
  };
  for (const Case& c : cases) {
    SetStock(c.before);
    GameCore::DoChangePlayerGems(c.level, c.change);
    EXPECT_EQ(SavedStock(), c.after) << c.level << " " << c.change;
  }
}

TEST_F(GemsTest, MergeFourIntoOneOrRefuse) {
  struct Case {
    Stock before;
    int level;
    bool merged;
    Stock after;
  };
  // One call makes one merge even when more would fit: 9 gems of level 1 become 5, and level 2
  // goes from 2 to 3.
  const Case cases[] = {
      {{{1, 4}}, 1, true, {{2, 1}}},
      {{{1, 9}, {2, 2}}, 1, true, {{1, 5}, {2, 3}}},
      {{{1, 3}}, 1, false, {{1, 3}}},
      {{}, 5, false, {}},
  };
  for (const Case& c : cases) {
    SetStock(c.before);
    Dialogs::Reset();
    EXPECT_EQ(GameCore::DoHeChengGem(c.level), c.merged);
    EXPECT_EQ(SavedStock(), c.after);
    if (c.merged) {
      EXPECT_TRUE(Dialogs::ShownPrompts().empty());
    } else {
      std::string text = Localization_Text::GemUpgradeFailText();
      text.replace(text.find('*'), 1, std::to_string(c.level));
      ASSERT_EQ(Dialogs::ShownPrompts().size(), 1u);
      EXPECT_EQ(Dialogs::ShownPrompts()[0].text, text);
      EXPECT_TRUE(Dialogs::ShownPrompts()[0].isError);
    }
  }
}

TEST_F(GemsTest, MergeAllWalksTheLevelsUpwards) {
  struct Case {
    Stock before;
    bool merged;
    Stock after;
  };
  const Case cases[] = {
      {{{1, 17}, {2, 3}}, true, {{1, 1}, {2, 3}, {3, 1}}},
      {{{5, 8}, {6, 1}}, true, {{6, 3}}},  // nothing above the top level
      {{{6, 9}}, false, {{6, 9}}},
      {{{1, 3}, {2, 3}}, false, {{1, 3}, {2, 3}}},
  };
  for (const Case& c : cases) {
    SetStock(c.before);
    EXPECT_EQ(GameCore::HasGemToMerge(), c.merged);
    EXPECT_EQ(GameCore::DoYiJianHeChengGem(), c.merged);
    EXPECT_EQ(SavedStock(), c.after);
  }
}

TEST_F(GemsTest, InlayAndTakeOutMoveOneGem) {
  auto e = std::make_shared<Equipment>(1);
  GameDatas::playerEquipmentList.push_back(e);
  GameDatas::SavePlayerEquipments();
  SetStock({{3, 1}, {4, 2}});

  EXPECT_TRUE(GameCore::DoInlayGem(e, 1, 4));
  GameDatas::ReadPlayerEquipments();
  EXPECT_EQ(GameDatas::playerEquipmentList.at(0)->inlayGems, (std::map<int, int>{{1, 4}}));
  EXPECT_EQ(SavedStock(), (Stock{{3, 1}, {4, 1}}));

  EXPECT_TRUE(GameCore::DoInlayGem(GameDatas::playerEquipmentList.at(0), 0, 3));
  EXPECT_EQ(SavedStock(), (Stock{{4, 1}}));

  EXPECT_TRUE(GameCore::DoQuChuGem(GameDatas::playerEquipmentList.at(0), 1));
  GameDatas::ReadPlayerEquipments();
  EXPECT_EQ(GameDatas::playerEquipmentList.at(0)->inlayGems, (std::map<int, int>{{0, 3}}));
  EXPECT_EQ(SavedStock(), (Stock{{4, 2}}));

  // An empty hole gives nothing back, and says so.
  EXPECT_FALSE(GameCore::DoQuChuGem(GameDatas::playerEquipmentList.at(0), 1));
  EXPECT_FALSE(GameCore::DoQuChuGem(GameDatas::playerEquipmentList.at(0), 5));
  EXPECT_EQ(SavedStock(), (Stock{{4, 2}}));
}

// Inlaying into a taken hole would destroy its gem, a gem not in stock would be made from
// nothing, and a hole the piece does not have (an old or edited save can name any number)
// would hold a gem no screen shows: all leave the piece and the stock as they were.
TEST_F(GemsTest, InlayRefusesATakenHoleAMissingGemAndAHoleThePieceLacks) {
  auto e = std::make_shared<Equipment>(1);
  e->inlayGems = {{0, 2}};
  GameDatas::playerEquipmentList.push_back(e);
  GameDatas::SavePlayerEquipments();
  SetStock({{3, 1}});
  struct Case {
    const char* name;
    int hole, level;
  };
  const Case cases[] = {
      {"taken hole", 0, 3}, {"no stock", 1, 5}, {"past the last hole", 2, 3},
      {"far past", 7, 3},   {"negative", -1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(GameCore::DoInlayGem(GameDatas::playerEquipmentList.at(0), c.hole, c.level));
    GameDatas::ReadPlayerEquipments();
    EXPECT_EQ(GameDatas::playerEquipmentList.at(0)->inlayGems, (std::map<int, int>{{0, 2}}));
    EXPECT_EQ(SavedStock(), (Stock{{3, 1}}));
  }
}

// A common piece has no hole at all.
TEST_F(GemsTest, ACommonPieceTakesNoGem) {
  GameDatas::equipmentDatas[1].equipmentQuality = enEquipmentQuality::PuTong;
  auto e = std::make_shared<Equipment>(1);
  GameDatas::playerEquipmentList.push_back(e);
  GameDatas::SavePlayerEquipments();
  SetStock({{3, 1}});
  EXPECT_FALSE(GameCore::DoInlayGem(e, 0, 3));
  EXPECT_TRUE(e->inlayGems.empty());
  EXPECT_EQ(SavedStock(), (Stock{{3, 1}}));
}

// A gem an old save left in a hole the piece does not have still comes back to the stock.
TEST_F(GemsTest, AGemInAHoleThePieceLacksCanStillBeTakenOut) {
  auto e = std::make_shared<Equipment>(1);
  e->inlayGems = {{7, 3}};
  GameDatas::playerEquipmentList.push_back(e);
  GameDatas::SavePlayerEquipments();
  SetStock({});
  EXPECT_TRUE(GameCore::DoQuChuGem(e, 7));
  GameDatas::ReadPlayerEquipments();
  EXPECT_TRUE(GameDatas::playerEquipmentList.at(0)->inlayGems.empty());
  EXPECT_EQ(SavedStock(), (Stock{{3, 1}}));
}

}  // namespace
