/*
 * Checks the gem rules: changing a stock, merging four gems into one of the next level, merging
 * all levels at once, and moving gems between the stock and an equipment piece. A stock maps gem
 * level to count. The fixture puts it in memory and in the store, the rule runs, and the result is
 * read back from the store, so a change that was not saved fails the test.
 */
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
  // Gems made on one level count on the next: 17 of level 1 leave 1 and make 4, so level 2 has 3 +
  // 4 = 7, which leaves 3 and makes one of level 3.
  const Case cases[] = {
      {{{1, 17}, {2, 3}}, true, {{1, 1}, {2, 3}, {3, 1}}},
      {{{5, 8}, {6, 1}}, true, {{6, 3}}},  // nothing above the top level
      {{{6, 9}}, false, {{6, 9}}},
      {{{1, 3}, {2, 3}}, false, {{1, 3}, {2, 3}}},
  };
  for (const Case& c : cases) {
    SetStock(c.before);
    EXPECT_EQ(GameCore::DoYiJianHeChengGem(), c.merged);
    EXPECT_EQ(SavedStock(), c.after);
  }
}

TEST_F(GemsTest, InlayAndTakeOutMoveOneGem) {
  auto e = std::make_shared<Equipment>(1);
  GameDatas::playerEquipmentList.push_back(e);
  GameDatas::SavePlayerEquipments();
  SetStock({{3, 1}, {4, 2}});

  GameCore::DoInlayGem(e, 1, 4);
  GameDatas::ReadPlayerEquipments();
  EXPECT_EQ(GameDatas::playerEquipmentList.at(0)->inlayGems, (std::map<int, int>{{1, 4}}));
  EXPECT_EQ(SavedStock(), (Stock{{3, 1}, {4, 1}}));

  // The piece is taken from the list again because the list was reread above. This uses up the
  // last level 3 gem, so its entry goes.
  GameCore::DoInlayGem(GameDatas::playerEquipmentList.at(0), 0, 3);
  EXPECT_EQ(SavedStock(), (Stock{{4, 1}}));

  GameCore::DoQuChuGem(GameDatas::playerEquipmentList.at(0), 1);
  GameDatas::ReadPlayerEquipments();
  EXPECT_EQ(GameDatas::playerEquipmentList.at(0)->inlayGems, (std::map<int, int>{{0, 3}}));
  EXPECT_EQ(SavedStock(), (Stock{{4, 2}}));

  // An empty hole gives nothing back.
  GameCore::DoQuChuGem(GameDatas::playerEquipmentList.at(0), 5);
  EXPECT_EQ(SavedStock(), (Stock{{4, 2}}));
}

// Inlaying into a taken hole would destroy its gem, and a gem not in stock would be made from
// nothing: both leave the piece and the stock as they were.
TEST_F(GemsTest, InlayRefusesATakenHoleAndAMissingGem) {
  auto e = std::make_shared<Equipment>(1);
  e->inlayGems = {{0, 2}};
  GameDatas::playerEquipmentList.push_back(e);
  GameDatas::SavePlayerEquipments();
  SetStock({{3, 1}});
  // Each case breaks one rule only: level 3 is in stock but hole 0 is taken, while hole 1 is free
  // but level 5 is not in stock.
  const std::pair<int, int> cases[] = {{0, 3}, {1, 5}};  // hole, level
  for (auto [hole, level] : cases) {
    GameCore::DoInlayGem(GameDatas::playerEquipmentList.at(0), hole, level);
    GameDatas::ReadPlayerEquipments();
    EXPECT_EQ(GameDatas::playerEquipmentList.at(0)->inlayGems, (std::map<int, int>{{0, 2}}));
    EXPECT_EQ(SavedStock(), (Stock{{3, 1}}));
  }
}

}  // namespace
