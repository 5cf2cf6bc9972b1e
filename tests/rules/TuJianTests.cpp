/*
 * Drives the codex rules in GameCore: drawing parts, activating an entry, and the draw that comes
 * with a level's rewards. The rules work on the static tables and lists of GameDatas, which the
 * fixture prepares before each test. Results are read back through ReadTuJianDatas, so a rule has
 * to save its change, not just make it in memory.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "core/GameDatas.h"
#include "localization/Localization_Text.h"
#include "rules/Dialogs.h"
#include "rules/GameCore.h"
#include "support/TestEnv.h"

namespace {

class TuJianTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testenv::ResetGame(DateTime::FromCivil(2026, 3, 14, 12, 0, 0), 13);
    // Ids 0 to 19 give one skill row per entry: 80 parts at four to an entry make 20 entries.
    for (int id = 0; id < 20; ++id) {
      SkillData s;
      s.skillId = id;
      GameDatas::gameSkillDatas[id] = s;
    }
  }

  // Reading replaces GameDatas::playerTuJian with the stored copy, so a test that edits the list
  // has to call SaveTuJianDatas before using this.
  static PlayerTuJian Saved() {
    GameDatas::ReadTuJianDatas();
    return GameDatas::playerTuJian;
  }
};

TEST_F(TuJianTest, DropsEveryPartOnceThenNothing) {
  int draws = 0, misses = 0;
  std::set<int> parts;
  // The draw limit ends the loop if some part can never drop; at a 0.2 chance a full set takes
  // about 80 / 0.2 = 400 draws.
  while (parts.size() < 80 && draws < 100000) {
    ++draws;
    const int part = GameCore::DoGetTuJianBuWei();
    if (part < 0) {
      ++misses;
      continue;
    }
    EXPECT_TRUE(parts.insert(part).second) << "part " << part << " dropped twice";
    EXPECT_GE(part, 0);
    EXPECT_LT(part, 80);
  }
  ASSERT_EQ(parts.size(), 80u);
  // About four misses for every drop at a 0.2 chance.
  EXPECT_GT(misses, 2 * 80);
  EXPECT_LT(misses, 8 * 80);
  for (int i = 0; i < 200; ++i) EXPECT_EQ(GameCore::DoGetTuJianBuWei(), -1);
  const auto saved = Saved().shouJiTuJianBuWeiIdList;
  EXPECT_EQ(std::set<int>(saved.begin(), saved.end()), parts);
  // The set comparison hides duplicates, the size does not.
  EXPECT_EQ(saved.size(), 80u);
}

TEST_F(TuJianTest, ActivationNeedsAllFourPartsAndHappensOnce) {
  // Four parts are held, but 9 belongs to entry 2 (8 to 11); entry 3 needs 12 to 15, so counting
  // parts is not enough.
  GameDatas::playerTuJian.shouJiTuJianBuWeiIdList = {12, 13, 14, 9};
  GameDatas::SaveTuJianDatas();
  EXPECT_FALSE(GameCore::DoJiHuoTuJian(3));
  ASSERT_EQ(Dialogs::ShownPrompts().size(), 1u);
  EXPECT_EQ(Dialogs::ShownPrompts()[0].text, Localization_Text::TuJianWeiShouJiManText());
  EXPECT_TRUE(Saved().jiHuoTuJianIdList.empty());

  GameDatas::playerTuJian.shouJiTuJianBuWeiIdList.push_back(15);
  GameDatas::SaveTuJianDatas();
  Dialogs::Reset();
  EXPECT_TRUE(GameCore::DoJiHuoTuJian(3));
  ASSERT_EQ(Dialogs::ShownPrompts().size(), 1u);
  EXPECT_EQ(Dialogs::ShownPrompts()[0].text, Localization_Text::TuJianJiHuoChengGongText());
  EXPECT_FALSE(Dialogs::ShownPrompts()[0].isError);
  EXPECT_EQ(Saved().jiHuoTuJianIdList, std::vector<int>{3});

  Dialogs::Reset();
  EXPECT_FALSE(GameCore::DoJiHuoTuJian(3));
  EXPECT_EQ(Dialogs::ShownPrompts().at(0).text, Localization_Text::TuJianYiChuYuJiHuoText());
  EXPECT_EQ(Saved().jiHuoTuJianIdList, std::vector<int>{3});
}

TEST_F(TuJianTest, AWonLevelDrawsAPart) {
  GameDatas::localPlayerDataVersion = GameDatas::PlayerDataVersion;
  auto level = std::make_shared<GameLevelData>();
  level->gameLevelRoundDatas[0].roundId = 0;
  GameDatas::gameLevelDatas[0] = level;
  GameDatas::newEquipmentRates = {{0, {100, 0, 0, 0, 0}}};
  for (int q = 0; q < 5; ++q) {
    EquipmentData d;
    d.equipmentId = q;
    d.equipmentQuality = static_cast<enEquipmentQuality>(q);
    GameDatas::equipmentDatas[q] = d;
    GameDatas::qualityEquipmentDatas[d.equipmentQuality].push_back(d);
  }
  int dropped = 0;
  for (int i = 0; i < 40; ++i) {
    // -2 is outside the results accepted below, so a call that leaves part untouched fails the
    // check for at least -1.
    int part = -2;
    GameCore::DoGameLevelOverRewards({0, 0, 1, 1, 0}, part);
    EXPECT_GE(part, -1);
    if (part >= 0) ++dropped;
  }
  EXPECT_GT(dropped, 0);
  EXPECT_EQ(Saved().shouJiTuJianBuWeiIdList.size(), static_cast<std::size_t>(dropped));
}

}  // namespace
