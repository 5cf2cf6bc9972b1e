/*
 * Checks the equipment rules: value and cost formulas, equipping, enhancing, recharging,
 * recasting, retrieving and the drawing of new pieces. Reset() builds the same small world before
 * each test and again inside loops that need a clean start. Tests put pieces in with Own(), act
 * through GameCore and often call Reread(), so that the expectations see what the store kept.
 * Messages are read back from what Dialogs recorded, and a callback that answers at once takes the
 * place of a video. A piece changed by hand after Own() must be saved again before Reread().
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "QuillCommonDll/WebCommonDefine.h"
#include "core/GameDatas.h"
#include "engine/store/PrefsStore.h"
#include "localization/Localization_Text.h"
#include "platform/InterfaceManager.h"
#include "rules/Dialogs.h"
#include "rules/GameCore.h"
#include "support/TestEnv.h"

namespace {

// The fixed clock of these tests. The video tests compare stored times with it and count the
// waiting time from it.
const DateTime kNoon = DateTime::FromCivil(2026, 3, 14, 12, 0, 0);

// Piece id = quality * 10 + type, so every quality has one piece of every type.
int PieceId(enEquipmentQuality q, enEquipmentType t) { return static_cast<int>(q) * 10 + static_cast<int>(t); }

// A small world: 20 skills, one piece per quality and type, a ten-round level 0..15 and a
// four-step quality table.
class EquipmentTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }

  static void Reset(std::uint64_t seed = 11) {
    testenv::ResetGame(kNoon, seed);
    GameDatas::localPlayerDataVersion = GameDatas::PlayerDataVersion;
    GameDatas::roleEnCryptData.freeRecastCount(0);  // a new profile's three would hide the soul path
    GameDatas::SaveFreeRecastCount();
    for (int id = 0; id < 20; ++id) {
      SkillData s;
      s.skillId = id;
      GameDatas::gameSkillDatas[id] = s;
    }
    for (int q = 0; q < 5; ++q)
      for (int t = 0; t < 4; ++t) {
        EquipmentData d;
        d.equipmentId = q * 10 + t;
        d.equipmentType = static_cast<enEquipmentType>(t);
        d.equipmentQuality = static_cast<enEquipmentQuality>(q);
        d.equipmentName = "Piece" + std::to_string(d.equipmentId);
        GameDatas::equipmentDatas[d.equipmentId] = d;
        GameDatas::qualityEquipmentDatas[d.equipmentQuality].push_back(d);
      }
    for (int level = 0; level < 16; ++level) {
      auto data = std::make_shared<GameLevelData>();
      data->levelId = level;
      // The rounds carry no loops or monsters, because the reward tests pass their kill and
      // monster counts in themselves.
      for (int r = 0; r < 10; ++r) data->gameLevelRoundDatas[r].roundId = r;
      GameDatas::gameLevelDatas[level] = data;
    }
    // The key is the progress step and the five columns are weights in the order of
    // enEquipmentQuality. Each row adds up to 100, so with nothing added a weight is also a
    // percentage: 60 in step 0 is a chance of 0.6.
    GameDatas::newEquipmentRates = {{0, {60, 30, 10, 0, 0}}, {1, {40, 30, 20, 10, 0}},
                                    {2, {20, 30, 30, 15, 5}}, {3, {0, 20, 40, 30, 10}}};
  }

  // A piece in the player's list, saved.
  static EquipmentPtr Own(enEquipmentQuality q, enEquipmentType t, int stage = 1, int enhance = 0,
                          bool worn = false) {
    auto e = std::make_shared<Equipment>(PieceId(q, t));
    e->equipmentStage = stage;
    e->enhanceLevel(enhance);
    e->isEquip = worn;
    // The list and the caller share one object, so a test can change the returned piece and the
    // rules see it at once. The store gets such a change only with another save.
    GameDatas::playerEquipmentList.push_back(e);
    GameDatas::SavePlayerEquipments();
    return e;
  }

  static void SetSouls(int souls) {
    GameDatas::roleEnCryptData.equipmentSoul(souls);
    GameDatas::SaveEquipmentSoul();
  }

  // Rereads what the operations touch from the store, to prove it was saved.
  static void Reread() {
    // Only these five items are reread. A test that checks anything else against the store has to
    // read it itself, or it compares memory with memory.
    GameDatas::ReadPlayerEquipments();
    GameDatas::ReadEquipmentSoul();
    GameDatas::ReadPlayerGemsData();
    GameDatas::ReadFreeRecastCount();
    GameDatas::ReadLastAdAddFreeRecastDateTime();
  }

  static int Souls() { return GameDatas::roleEnCryptData.equipmentSoul(); }
  static EquipmentPtr At(std::size_t i) { return GameDatas::playerEquipmentList.at(i); }

  static void ExpectOnlyError(const std::string& text) {
    // A failed ASSERT leaves only this helper and not the calling test; here it keeps the lines
    // below from indexing an empty list. Earlier prompts count too, so a test that may already
    // have shown one calls Dialogs::Reset() before the step it checks.
    ASSERT_EQ(Dialogs::ShownPrompts().size(), 1u);
    EXPECT_EQ(Dialogs::ShownPrompts()[0].text, text);
    EXPECT_TRUE(Dialogs::ShownPrompts()[0].isError);
  }
};

// [SECTION] Value formulas

TEST_F(EquipmentTest, JingLiangWeaponOfStageThreeAtEnhanceFour) {
  Equipment e(PieceId(enEquipmentQuality::JingLiang, enEquipmentType::Weapon));
  e.equipmentStage = 3;
  e.enhanceLevel(4);
  EXPECT_DOUBLE_EQ(e.GetAllSkillAttackBonus(), 0.4);
  EXPECT_EQ(e.GetBasePlayerHpBonus(), 0);
  EXPECT_NEAR(e.GetBaseEquipmentSoul(), 32.4, 1e-4);
  // 86 is the price of the next step, from level 4 to 5. It is not part of the sum given back
  // below, which ends with the step from 3 to 4.
  EXPECT_EQ(e.GetEnhanceCostEquipmentSoul(), 86);
  EXPECT_EQ(e.GetRecastCostEquipmentSoul(), 32);
  // Half of 32.4 (16) plus the costs paid at levels 0..3: 39, 51, 62, 74.
  EXPECT_EQ(e.GetRetrieveEquipmentSoul(), 16 + 39 + 51 + 62 + 74);
}

TEST_F(EquipmentTest, BonusValuesByTypeQualityAndLevels) {
  struct Case {
    enEquipmentQuality q;
    enEquipmentType t;
    int stage, enhance, recharge;
    double attack;
    long hp;
    double extra;
  };
  const Case cases[] = {
      {enEquipmentQuality::PuTong, enEquipmentType::Jewelry, 1, 0, 0, 0.1, 0, 0.2},
      {enEquipmentQuality::PuTong, enEquipmentType::Armor, 1, 0, 0, 0, 20, 0.2},
      {enEquipmentQuality::PuTong, enEquipmentType::Armor, 1, 5, 0, 0, 30, 0.3},
      // h = round(1.96 x 20 x 1.44) = 56, then 56 x 1.3 = 72.8 truncated.
      {enEquipmentQuality::JingLiang, enEquipmentType::Shoes, 3, 3, 0, 0, 72, 0.37},
      {enEquipmentQuality::ZhuoYue, enEquipmentType::Weapon, 1, 0, 0, 0.17, 0, 0.35},
      // 1.728 x 0.2 x 1.1 x 1.2 = 0.456
      {enEquipmentQuality::ZhuoYue, enEquipmentType::Shoes, 1, 1, 2, 0, 38, 0.46},
  };
  // Each enhance level adds a tenth: level 5 turns 20 hp into 30. Stage raises hp but not the
  // extra bonus: at stage 3, 1.44 x 0.2 x 1.3 = 0.374 gives 0.37. Recharge does the reverse: in
  // the last case hp is 35 x 1.1 = 38.5, truncated to 38, while the extra bonus also takes the
  // factor 1.2.
  for (const Case& c : cases) {
    Equipment e(PieceId(c.q, c.t));
    e.equipmentStage = c.stage;
    e.enhanceLevel(c.enhance);
    e.rechargeLevel(c.recharge);
    // Neither stored value may come through. GetExtraBonusList() returns bonuses that carry the
    // value computed from the piece, and the 9.0 stays where it is.
    e.extraBonusList = {{3, enExtraBonusType::Attack, 9.0}, {5, enExtraBonusType::FinalDamage, 0}};
    SCOPED_TRACE(e.equipmentId);
    EXPECT_DOUBLE_EQ(e.GetAllSkillAttackBonus(), c.attack);
    EXPECT_EQ(e.GetBasePlayerHpBonus(), c.hp);
    EXPECT_DOUBLE_EQ(e.GetExtraBonusValue(), c.extra);
    for (const ExtraBonus& b : e.GetExtraBonusList()) EXPECT_DOUBLE_EQ(b.extraBonusValue, c.extra);
    EXPECT_EQ(e.extraBonusList[0].extraBonusValue, 9.0) << "the stored piece is not changed";
  }
}

TEST_F(EquipmentTest, SkillBonusAddsAttackAndMultipliesFinalDamage) {
  WebEquipment weapon;
  weapon.equipmentType = enEquipmentType::Weapon;
  weapon.equipmentQuality = enEquipmentQuality::JingLiang;
  weapon.equipmentStage = 3;
  weapon.enhanceLevel(4);  // attack 0.4
  WebEquipment ring;
  ring.equipmentType = enEquipmentType::Armor;  // no attack of its own
  ring.equipmentQuality = enEquipmentQuality::ZhuoYue;  // bonus value 0.35

  // An attack bonus is added to the weapon's before anything is multiplied: 1 + 0.4 + 0.35 = 1.75.
  // Final damage is a factor of its own: 1.4 x 1.35 = 1.89.
  for (auto [type, skill2] : {std::pair{enExtraBonusType::Attack, 1.75}, std::pair{enExtraBonusType::FinalDamage, 1.89}}) {
    ring.extraBonusList = {{2, type, 0}};
    // The 20 is the number of skills. The result has an entry for each of them, so skills that no
    // bonus names still get the weapon's 1.4.
    const auto bonus = WebCommonDefine::GetSkillBonus({weapon, ring}, 20);
    ASSERT_EQ(bonus.size(), 20u);
    EXPECT_DOUBLE_EQ(bonus.at(2), skill2);
    for (int k : {0, 1, 3, 19}) EXPECT_DOUBLE_EQ(bonus.at(k), 1.4);
  }
  // Bonuses of several pieces on one skill add up before the multiplication.
  ring.extraBonusList = {{2, enExtraBonusType::Attack, 0}, {2, enExtraBonusType::FinalDamage, 0}};
  // A copy of the ring piece under another type, so both bonuses on skill 2 now count twice at
  // 0.35 each. That makes 1 + 0.4 + 0.7 = 2.1 for attack and 1 + 0.7 = 1.7 for final damage.
  WebEquipment shoes = ring;
  shoes.equipmentType = enEquipmentType::Shoes;
  const auto extra = WebCommonDefine::GetEquipEquipmentExtraBonus({weapon, ring, shoes});
  EXPECT_DOUBLE_EQ(extra.at(2).at(enExtraBonusType::Attack), 0.7);
  EXPECT_DOUBLE_EQ(WebCommonDefine::GetSkillBonus({weapon, ring, shoes}, 3).at(2), 3.57);  // 2.1 x 1.7
}

TEST_F(EquipmentTest, WornTotalsCountOnlyWornPieces) {
  auto weapon = Own(enEquipmentQuality::JingLiang, enEquipmentType::Weapon, 3, 4, true);
  auto armor = Own(enEquipmentQuality::PuTong, enEquipmentType::Armor, 1, 5, true);
  auto spare = Own(enEquipmentQuality::ChuanShuo, enEquipmentType::Shoes, 9, 0, false);
  weapon->inlayGems = {{0, 1}, {1, 6}};
  spare->inlayGems = {{0, 6}};
  // Only the worn armor counts, with 20 x 1.5 = 30. The spare shoes of stage 9 would add to this
  // if wearing were not checked.
  EXPECT_EQ(GameCore::GetEquipEquipmentHpBonus(), 30);
  // With 30 from the armor, 50 hp are left that do not come from equipment.
  EXPECT_EQ(GameCore::GetPlayerHp(), 80);
  // The weapon's gems of level 1 and 6 give 0.01 + 0.32. Counting the gem in the spare shoes as
  // well would give 0.65.
  EXPECT_DOUBLE_EQ(GameCore::GetGemAdditionalDamageRate(), 0.33);
  EXPECT_DOUBLE_EQ(GameCore::GetSkillBonus().at(7), 1.4);
  GameDatas::roleEnCryptData.playerTalentLevel(37);
  EXPECT_DOUBLE_EQ(GameCore::GetTalentBaseAttackBonus(), 0.37);
}

TEST_F(EquipmentTest, GemRatesAndText) {
  const double rates[] = {0.01, 0.02, 0.04, 0.08, 0.16, 0.32};
  for (int level = 1; level <= 6; ++level) {
    EXPECT_DOUBLE_EQ(WebCommonDefine::GetGemDamageRate(level), rates[level - 1]);
    std::string expected = Localization_Text::GemMiaoShuText();
    expected.replace(expected.find("*1"), 2, std::to_string(level));
    // Adding 0.5 before the cast rounds to the nearest percent, so a product that lands just below
    // a whole number does not lose one.
    expected.replace(expected.find("*2"), 2, std::to_string(static_cast<int>(rates[level - 1] * 100 + 0.5)) + "%");
    EXPECT_EQ(GameCore::GetGemString(level), expected);
  }
}

TEST_F(EquipmentTest, CostsAndName) {
  struct Case {
    int stage, enhance, recharge;
    int rechargeCost;
    std::string suffix;
  };
  // Stage 1 match reward 500 (quarter 125); stage 3: round(1.44 x 500) = 720 (quarter 180).
  const Case cases[] = {{1, 0, 0, 125, ""}, {1, 2, 2, 150, "+2"}, {3, 10, 1, 198, "+10"}};
  // Each recharge level raises the price by a tenth of the quarter: 125 x 1.2 = 150 and 180 x 1.1
  // = 198. The third case has enhance 10 and still pays only one tenth more, so enhance plays no
  // part in this price.
  for (const Case& c : cases) {
    Equipment e(PieceId(enEquipmentQuality::YouXiu, enEquipmentType::Shoes));
    e.equipmentStage = c.stage;
    e.enhanceLevel(c.enhance);
    e.rechargeLevel(c.recharge);
    EXPECT_EQ(e.GetRechargeSoul(), c.rechargeCost);
    std::string level = Localization_Text::ZhuangBeiJieJiText();
    level.replace(level.find('*'), 1, std::to_string(c.stage));
    EXPECT_EQ(e.GetEquipmentName(), level + "\r\nPiece13" + c.suffix);
  }
}

// [SECTION] Equip, enhance, recharge

TEST_F(EquipmentTest, EquipTakesOffThePieceOfTheSameTypeOnly) {
  auto oldWeapon = Own(enEquipmentQuality::PuTong, enEquipmentType::Weapon, 1, 0, true);
  auto armor = Own(enEquipmentQuality::PuTong, enEquipmentType::Armor, 1, 0, true);
  auto newWeapon = Own(enEquipmentQuality::YouXiu, enEquipmentType::Weapon);
  EXPECT_TRUE(GameCore::DoEquipEquipment(newWeapon));
  Reread();
  EXPECT_FALSE(At(0)->isEquip);
  EXPECT_TRUE(At(1)->isEquip);
  EXPECT_TRUE(At(2)->isEquip);
  // The piece is taken from the list again after the reread, so the rule gets an object that the
  // current list holds.
  EXPECT_TRUE(GameCore::DoTakeOffEquipment(At(2)));
  Reread();
  EXPECT_FALSE(At(2)->isEquip);
}

TEST_F(EquipmentTest, EnhanceAndRechargePayOrRefuse) {
  struct Case {
    const char* name;
    bool (*op)(const EquipmentPtr&);
    int (*level)(const Equipment&);
    std::string refusal;
  };
  const Case cases[] = {
      {"enhance", &GameCore::DoEnhanceEquipment, [](const Equipment& e) { return e.enhanceLevel(); },
       Localization_Text::QiangHuaWuHunBuZuText()},
      {"recharge", &GameCore::DoRecharge, [](const Equipment& e) { return e.rechargeLevel(); },
       Localization_Text::ChongNengWuHunBuZuText()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    auto e = Own(enEquipmentQuality::JingLiang, enEquipmentType::Weapon, 3, 4);
    const int cost = std::string(c.name) == "enhance" ? e->GetEnhanceCostEquipmentSoul() : e->GetRechargeSoul();
    // One soul short is the closest a refusal can get to the price, so a comparison that is off by
    // one shows up here.
    SetSouls(cost - 1);
    const std::string before = EquipmentToJson(*e);
    Dialogs::Reset();
    EXPECT_FALSE(c.op(e));
    ExpectOnlyError(c.refusal);
    Reread();
    EXPECT_EQ(Souls(), cost - 1);
    // Comparing the JSON covers everything that is saved of the piece, not only the level this
    // operation would raise.
    EXPECT_EQ(EquipmentToJson(*At(0)), before);

    // The refusal left the levels alone, so the cost worked out above still holds. A remainder of
    // exactly 5 then proves that the cost was taken once and in full.
    SetSouls(cost + 5);
    // Removes the prompt of the refusal; without this the check for an empty list below would
    // fail.
    Dialogs::Reset();
    const int oldLevel = c.level(*At(0));
    EXPECT_TRUE(c.op(At(0)));
    EXPECT_TRUE(Dialogs::ShownPrompts().empty());
    Reread();
    EXPECT_EQ(Souls(), 5);
    EXPECT_EQ(c.level(*At(0)), oldLevel + 1);
  }
}

TEST_F(EquipmentTest, BattleStartClearsTheRechargeOfWornPieces) {
  auto worn = Own(enEquipmentQuality::JingLiang, enEquipmentType::Weapon, 1, 0, true);
  auto spare = Own(enEquipmentQuality::JingLiang, enEquipmentType::Armor);
  worn->rechargeLevel(2);
  spare->rechargeLevel(1);
  // Own() saved both pieces at recharge level 0, so the levels set here need a save of their own
  // before the reread can tell a cleared level from one that was never stored.
  GameDatas::SavePlayerEquipments();
  GameCore::DoClearRechargeLevels();
  Reread();
  EXPECT_EQ(At(0)->rechargeLevel(), 0);
  EXPECT_EQ(At(1)->rechargeLevel(), 1);
}

// [SECTION] Recast and the free-recast video

TEST_F(EquipmentTest, RecastRefusedAtMaxCount) {
  auto e = Own(enEquipmentQuality::ZhuoYue, enEquipmentType::Weapon);
  e->recastCount(GameDatas::MaxRecastCount);
  GameDatas::SavePlayerEquipments();
  // There are plenty of souls, and the text expected below is the one for the recast limit, so the
  // refusal comes from the count and not from the price.
  SetSouls(1000);
  Dialogs::Reset();
  EXPECT_FALSE(GameCore::DoRecastEquipment(e).has_value());
  ExpectOnlyError(Localization_Text::ZuiDaChongZhuCiShuText());
  Reread();
  EXPECT_EQ(Souls(), 1000);
  EXPECT_EQ(At(0)->recastCount(), GameDatas::MaxRecastCount);
}

TEST_F(EquipmentTest, RecastUsesFreeRecastsFirstThenSouls) {
  auto e = Own(enEquipmentQuality::ZhuoYue, enEquipmentType::Weapon);
  const auto oldBonuses = e->extraBonusList;
  const int cost = e->GetRecastCostEquipmentSoul();
  // One free recast and souls for exactly one more: the first call has to use the free one and
  // leave the souls alone, the second has to take them all.
  SetSouls(cost);
  GameDatas::roleEnCryptData.freeRecastCount(1);
  GameDatas::SaveFreeRecastCount();

  auto drawn = GameCore::DoRecastEquipment(e);
  ASSERT_TRUE(drawn.has_value());
  EXPECT_EQ(drawn->size(), 3u);
  Reread();
  EXPECT_EQ(GameDatas::roleEnCryptData.freeRecastCount(), 0);
  EXPECT_EQ(Souls(), cost);
  EXPECT_EQ(At(0)->recastCount(), 1);
  EXPECT_EQ(At(0)->extraBonusList, oldBonuses) << "the old bonuses stay until covered";

  // The bonuses drawn by this call are dropped. A recast is paid and counted even if it is never
  // covered, and the earlier draw can still be applied further down.
  ASSERT_TRUE(GameCore::DoRecastEquipment(At(0)).has_value());
  Reread();
  EXPECT_EQ(Souls(), 0);
  EXPECT_EQ(At(0)->recastCount(), 2);

  EXPECT_TRUE(GameCore::DoRecastCover(At(0), *drawn));
  Reread();
  EXPECT_EQ(At(0)->extraBonusList, *drawn);
}

TEST_F(EquipmentTest, RecastWithoutSoulsOffersTheVideo) {
  auto e = Own(enEquipmentQuality::ZhuoYue, enEquipmentType::Weapon);
  SetSouls(e->GetRecastCostEquipmentSoul() - 1);
  int videos = 0;
  // Calls rewarded before it returns, so the free recasts have been added by the time onButton(1)
  // comes back. The counter shows whether a video was asked for at all.
  InterfaceManager::SetVideoShower([&](auto rewarded, auto, auto) {
    ++videos;
    rewarded();
  });
  EXPECT_FALSE(GameCore::DoRecastEquipment(e).has_value());
  EXPECT_TRUE(Dialogs::ShownPrompts().empty());
  ASSERT_EQ(Dialogs::ShownSelects().size(), 1u);
  // A copy and not a reference, so its callbacks stay usable even if pressing a button changes the
  // list of recorded dialogs.
  const Dialogs::Select select = Dialogs::ShownSelects()[0];
  EXPECT_EQ(select.text, Localization_Text::ChongZhuWuHunBuZhuText());
  EXPECT_EQ(select.buttons,
            (std::vector<std::string>{Localization_Text::BuYaoButtonText(), Localization_Text::NaLaiBaButtonText()}));
  EXPECT_TRUE(select.closeOnBackground);
  // Offering the video must not count as a recast, or the offer itself would use up part of the
  // limit.
  Reread();
  EXPECT_EQ(At(0)->recastCount(), 0);

  select.onButton(0);
  EXPECT_EQ(videos, 0) << "refuse does nothing";
  select.onButton(1);
  EXPECT_EQ(videos, 1);
  Reread();
  EXPECT_EQ(GameDatas::roleEnCryptData.freeRecastCount(), GameDatas::AdAddFreeRecast);
}

TEST_F(EquipmentTest, FreeRecastVideoOutcomes) {
  enum class Outcome { Rewarded, NotWatched, NoVideo };
  struct Case {
    Outcome outcome;
    int freeAfter;
  };
  // The rewarded case adds AdAddFreeRecast to the 2 it starts with, 2 + 5 = 7. The other two
  // outcomes must leave the 2 alone.
  for (const Case c : {Case{Outcome::Rewarded, 7}, Case{Outcome::NotWatched, 2}, Case{Outcome::NoVideo, 2}}) {
    // The clock stands still between the cases. Without a reset, the time stored by the rewarded
    // case would put the next one inside the waiting period, and no video would be shown.
    Reset();
    GameDatas::roleEnCryptData.freeRecastCount(2);
    GameDatas::SaveFreeRecastCount();
    int refreshed = 0;
    GameCore::onFreeRecastChanged = [&] { ++refreshed; };
    InterfaceManager::SetVideoShower([&](auto rewarded, auto notWatched, auto noVideo) {
      if (c.outcome == Outcome::Rewarded) rewarded();
      if (c.outcome == Outcome::NotWatched) notWatched();
      if (c.outcome == Outcome::NoVideo) noVideo();
    });
    GameCore::DoAddFreeRecast();
    Reread();
    EXPECT_EQ(GameDatas::roleEnCryptData.freeRecastCount(), c.freeAfter);
    const auto& prompts = Dialogs::ShownPrompts();
    switch (c.outcome) {
      case Outcome::Rewarded:
        EXPECT_EQ(GameDatas::lastAdAddFreeRecastDateTime, kNoon);
        EXPECT_EQ(refreshed, 1);
        ASSERT_EQ(prompts.size(), 1u);
        EXPECT_EQ(prompts[0].text, Localization_Text::ChengGongZengJiaMianFeiChongZhuText());
        EXPECT_FALSE(prompts[0].isError);
        break;
      case Outcome::NotWatched:
        EXPECT_EQ(GameDatas::lastAdAddFreeRecastDateTime, DateTime::MinValue());
        ExpectOnlyError(Localization_Text::WeiWanZhengGuanKanAdText());
        break;
      case Outcome::NoVideo:
        // A missing video is not reported as an error prompt but in a dialog with a single button.
        EXPECT_TRUE(prompts.empty());
        ASSERT_EQ(Dialogs::ShownSelects().size(), 1u);
        EXPECT_EQ(Dialogs::ShownSelects()[0].text, Localization_Text::HaveNotAdText());
        EXPECT_EQ(Dialogs::ShownSelects()[0].buttons, std::vector<std::string>{Localization_Text::QueDingButtonText()});
        break;
    }
    // The callback refers to the local variable refreshed, which ends with this pass of the loop,
    // so it must not stay installed.
    GameCore::onFreeRecastChanged = nullptr;
  }
}

TEST_F(EquipmentTest, FreeRecastVideoWaitsFiveMinutes) {
  // 100 of the 300 seconds have passed, so 200 are left, which the message shows as 00:03:20.
  GameDatas::lastAdAddFreeRecastDateTime = kNoon.AddSeconds(-100);
  GameDatas::SaveLastAdAddFreeRecastDateTime();
  int videos = 0;
  InterfaceManager::SetVideoShower([&](auto rewarded, auto, auto) {
    ++videos;
    rewarded();
  });
  GameCore::DoAddFreeRecast();
  std::string text = Localization_Text::AddMianFeiChongZhuShiJianBuZhuText();
  text.replace(text.find('*'), 1, "00:03:20");
  ExpectOnlyError(text);
  EXPECT_EQ(videos, 0);
  Reread();
  EXPECT_EQ(GameDatas::roleEnCryptData.freeRecastCount(), 0);

  testenv::AdvanceSeconds(200);  // exactly 300 s since the last video
  Dialogs::Reset();
  GameCore::DoAddFreeRecast();
  // The limit is inclusive: at exactly 300 seconds the video is allowed again.
  EXPECT_EQ(videos, 1);
  Reread();
  EXPECT_EQ(GameDatas::roleEnCryptData.freeRecastCount(), GameDatas::AdAddFreeRecast);
}

// [SECTION] Retrieve

TEST_F(EquipmentTest, RetrieveReturnsSoulsAndGems) {
  auto keep = Own(enEquipmentQuality::PuTong, enEquipmentType::Armor);
  auto e = Own(enEquipmentQuality::JingLiang, enEquipmentType::Weapon, 3, 4);
  e->inlayGems = {{0, 3}, {2, 3}};
  GameDatas::SavePlayerEquipments();
  // One loose gem of level 3. The two in the piece join it, which makes the 3 expected below.
  GameCore::DoChangePlayerGems(3, 1);
  SetSouls(10);
  GameCore::DoRetrieveEquipment(e);
  Reread();
  EXPECT_EQ(Souls(), 10 + 242);
  EXPECT_EQ(GameDatas::playerGems, (std::map<int, int>{{3, 3}}));
  ASSERT_EQ(GameDatas::playerEquipmentList.size(), 1u);
  EXPECT_EQ(At(0)->equipmentId, keep->equipmentId);
}

// A change the store cannot keep (a full disk) stays off the disk as one transaction; play
// must agree: every rule leaves souls, gems, free recasts and pieces as they were.
TEST_F(EquipmentTest, AChangeTheStoreRefusesLeavesPlayAsItWas) {
  struct Case {
    const char* name;
    std::function<bool(const EquipmentPtr&)> act;  // whether the rule said it worked
  };
  const Case cases[] = {
      {"enhance", [](const EquipmentPtr& e) { return GameCore::DoEnhanceEquipment(e); }},
      {"recharge", [](const EquipmentPtr& e) { return GameCore::DoRecharge(e); }},
      {"recast", [](const EquipmentPtr& e) { return GameCore::DoRecastEquipment(e).has_value(); }},
      {"retrieve", [](const EquipmentPtr& e) { return GameCore::DoRetrieveEquipment(e); }},
      {"quick retrieve", [](const EquipmentPtr&) { return GameCore::DoQuikRetrieveButtonClick(); }},
      {"equip", [](const EquipmentPtr& e) { return GameCore::DoEquipEquipment(e); }},
      {"lock", [](const EquipmentPtr& e) { return GameCore::DoSetEquipmentLock(e, true); }},
      {"inlay", [](const EquipmentPtr& e) { return GameCore::DoInlayGem(e, 1, 2); }},
      {"take out", [](const EquipmentPtr& e) { return GameCore::DoQuChuGem(e, 0); }},
      {"cover", [](const EquipmentPtr& e) { return GameCore::DoRecastCover(e, {ExtraBonus{3, enExtraBonusType::Attack, 0}}); }},
      {"merge", [](const EquipmentPtr&) { return GameCore::DoHeChengGem(2); }},
      {"merge all", [](const EquipmentPtr&) { return GameCore::DoYiJianHeChengGem(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    // The setup gives each rule in the table something to do: the piece is neither worn nor
    // locked, hole 0 holds a gem to take out, hole 1 is free for one of the five loose gems of
    // level 2, and the souls cover the prices. A false result therefore comes from the store.
    auto piece = Own(enEquipmentQuality::ChuanShuo, enEquipmentType::Weapon, 3, 4);
    piece->inlayGems = {{0, 3}};
    GameDatas::SavePlayerEquipments();
    GameCore::DoChangePlayerGems(2, 5);
    SetSouls(1'000'000);
    GameDatas::roleEnCryptData.freeRecastCount(2);
    // Copied by value, because piece points to the object the rules work on and would show any
    // change they left behind.
    const Equipment before = *piece;
    const std::map<int, int> gems = GameDatas::playerGems;
    // Attached last, after the setup has been saved to the ordinary store. From here on the store
    // refuses each write.
    GameDatas::AttachStore(engine::MakeMemoryPrefsStore([](std::string_view) { return true; }));

    EXPECT_FALSE(c.act(piece)) << "a change not saved is not reported as done";
    EXPECT_EQ(Souls(), 1'000'000);
    EXPECT_EQ(GameDatas::roleEnCryptData.freeRecastCount(), 2);
    EXPECT_EQ(GameDatas::playerGems, gems);
    ASSERT_EQ(GameDatas::playerEquipmentList.size(), 1u);
    // This compares pointers, so the list has to hold the same object as before and not an equal
    // copy.
    EXPECT_EQ(At(0), piece);
    EXPECT_EQ(piece->enhanceLevel(), before.enhanceLevel());
    EXPECT_EQ(piece->rechargeLevel(), before.rechargeLevel());
    EXPECT_EQ(piece->recastCount(), before.recastCount());
    EXPECT_EQ(piece->inlayGems, before.inlayGems);
    EXPECT_EQ(piece->extraBonusList, before.extraBonusList);
    EXPECT_EQ(piece->isEquip, before.isEquip);
    EXPECT_EQ(piece->isLock, before.isLock);
  }
}

TEST_F(EquipmentTest, TakeOffRefusedByTheStoreKeepsThePieceWorn) {
  // This needs a worn piece, while the table in the test above works on one that is not worn and
  // has nothing to take off.
  auto worn = Own(enEquipmentQuality::PuTong, enEquipmentType::Armor, 1, 0, true);
  GameDatas::AttachStore(engine::MakeMemoryPrefsStore([](std::string_view) { return true; }));
  EXPECT_FALSE(GameCore::DoTakeOffEquipment(worn));
  EXPECT_TRUE(worn->isEquip);
}

TEST_F(EquipmentTest, RetrieveReportsWhetherItActed) {
  auto worn = Own(enEquipmentQuality::PuTong, enEquipmentType::Armor, 1, 0, true);
  auto locked = Own(enEquipmentQuality::YouXiu, enEquipmentType::Shoes);
  locked->isLock = true;
  GameDatas::SavePlayerEquipments();
  EXPECT_FALSE(GameCore::DoQuikRetrieveButtonClick()) << "only worn and locked pieces: nothing to retrieve";
  EXPECT_EQ(Souls(), 0);
  auto stranger = std::make_shared<Equipment>(*locked);  // a copy that is not in the list
  // The copy has the same contents as the locked piece, but it is a different object. Paying for
  // it would create souls while the list keeps all its pieces.
  EXPECT_FALSE(GameCore::DoRetrieveEquipment(stranger));
  EXPECT_EQ(Souls(), 0);
  EXPECT_EQ(GameDatas::playerEquipmentList.size(), 2u);
}

TEST_F(EquipmentTest, QuickRetrieveKeepsWornAndLockedPieces) {
  auto worn = Own(enEquipmentQuality::PuTong, enEquipmentType::Armor, 1, 0, true);
  auto locked = Own(enEquipmentQuality::YouXiu, enEquipmentType::Shoes);
  locked->isLock = true;
  auto a = Own(enEquipmentQuality::PuTong, enEquipmentType::Weapon);              // 5
  auto b = Own(enEquipmentQuality::JingLiang, enEquipmentType::Weapon, 3, 4);     // 242
  b->inlayGems = {{1, 2}};
  GameDatas::SavePlayerEquipments();
  EXPECT_TRUE(GameCore::DoQuikRetrieveButtonClick());
  Reread();
  // The plain weapon was never enhanced, so there are no enhance costs to give back and it yields
  // only 5. The other one has the levels worked out in the first formula test.
  EXPECT_EQ(Souls(), 5 + 242);
  EXPECT_EQ(GameDatas::playerGems, (std::map<int, int>{{2, 1}}));
  ASSERT_EQ(GameDatas::playerEquipmentList.size(), 2u);
  EXPECT_TRUE(At(0)->isEquip);
  EXPECT_TRUE(At(1)->isLock);
}

// [SECTION] New pieces

TEST_F(EquipmentTest, NewExtraBonusesFollowQuality) {
  Own(enEquipmentQuality::PuTong, enEquipmentType::Armor);  // not a new player
  std::set<int> skills;
  std::set<enExtraBonusType> types;
  for (int q = 0; q < 5; ++q) {
    Equipment e(PieceId(static_cast<enEquipmentQuality>(q), enEquipmentType::Weapon));
    // One round over the five qualities draws 0 + 1 + 2 + 3 + 4 = 10 bonuses, so 50 draws each
    // make 500. That is many times the 20 skills, enough for each of them to turn up.
    for (int draw = 0; draw < 50; ++draw) {
      const auto list = GameCore::GetNewExtraBonusList(e);
      ASSERT_EQ(list.size(), static_cast<std::size_t>(q));
      for (const ExtraBonus& b : list) {
        skills.insert(b.skillId);
        types.insert(b.extraBonusType);
        // A drawn bonus holds only its skill and type. The value is computed from the piece when
        // it is asked for.
        EXPECT_EQ(b.extraBonusValue, 0);
      }
    }
  }
  EXPECT_EQ(skills.size(), 20u) << "every skill of the table can be drawn";
  EXPECT_EQ(types.size(), 2u);
}

TEST_F(EquipmentTest, NewPlayerBonusesFallOnStarterSkills) {
  // This piece is not put in the player's list. The list stays empty, and that is what makes the
  // player a new one.
  Equipment e(PieceId(enEquipmentQuality::ChuanShuo, enEquipmentType::Weapon));
  std::set<int> skills;
  for (int draw = 0; draw < 100; ++draw)
    for (const ExtraBonus& b : GameCore::GetNewExtraBonusList(e)) skills.insert(b.skillId);
  EXPECT_EQ(skills, (std::set<int>{0, 4, 6, 9, 17, 18}));
}

TEST_F(EquipmentTest, NewEquipmentCountByRoundReached) {
  const std::pair<int, int> cases[] = {{-1, 0}, {0, 1}, {1, 2}, {4, 3}, {8, 6}, {9, 6}};
  // The counts fit six pieces over ten rounds, rounded up. Round index 1 means two rounds: 2 x 6 /
  // 10 = 1.2, which gives 2; index 4 gives exactly 3. An index of -1 means no round was cleared.
  for (auto [passRound, count] : cases) EXPECT_EQ(GameCore::GetNewEquipmentCount(passRound, 3), count) << passRound;
}

TEST_F(EquipmentTest, AddPlayerEquipmentSavesOnceInOrder) {
  const auto added = GameCore::DoAddPlayerEquipment({PieceId(enEquipmentQuality::ChuanShuo, enEquipmentType::Shoes),
                                                     PieceId(enEquipmentQuality::PuTong, enEquipmentType::Weapon)},
                                                    {7, 2});
  // Ids and stages belong together by position: the shoes get stage 7 and the weapon stage 2.
  ASSERT_EQ(added.size(), 2u);
  Reread();
  ASSERT_EQ(GameDatas::playerEquipmentList.size(), 2u);
  EXPECT_EQ(At(0)->equipmentType, enEquipmentType::Shoes);
  EXPECT_EQ(At(0)->equipmentStage, 7);
  EXPECT_EQ(At(0)->extraBonusList.size(), 4u);
  for (const ExtraBonus& b : At(0)->extraBonusList) EXPECT_TRUE(std::set<int>({0, 4, 6, 9, 17, 18}).count(b.skillId));
  EXPECT_EQ(At(1)->equipmentStage, 2);
  EXPECT_TRUE(At(1)->extraBonusList.empty());
}

TEST_F(EquipmentTest, OnlyANewPlayersFirstPieceUsesTheStarterSkills) {
  const int legendary = PieceId(enEquipmentQuality::ChuanShuo, enEquipmentType::Weapon);
  std::set<int> later;
  for (int batch = 0; batch < 10; ++batch) {
    // Emptying the list makes the player new again for each batch. Within a batch only the first
    // piece may be tied to the starter skills, so the bonuses of the second are collected apart.
    GameDatas::playerEquipmentList.clear();
    const auto added = GameCore::DoAddPlayerEquipment({legendary, legendary}, {1, 1});
    for (const ExtraBonus& b : added[0]->extraBonusList) EXPECT_TRUE(std::set<int>({0, 4, 6, 9, 17, 18}).count(b.skillId));
    for (const ExtraBonus& b : added[1]->extraBonusList) later.insert(b.skillId);
  }
  EXPECT_GT(later.size(), 6u) << "the second piece draws from the whole table";
}

TEST_F(EquipmentTest, NewPlayersFirstLevelReward) {
  int part = 0;
  // Level 0 won: six pieces; the first is ZhuoYue, the first four are one of each type.
  const auto won = GameCore::DoGameLevelOverRewards({0, 9, 12, 12, 0}, part);
  // The arguments above are level 0, round index 9 and 12 of 12 monsters killed, so all ten rounds
  // count and the full six pieces are due.
  ASSERT_EQ(won.size(), 6u);
  EXPECT_EQ(won[0]->equipmentQuality, enEquipmentQuality::ZhuoYue);
  EXPECT_EQ(won[0]->extraBonusList.size(), 3u);
  for (const ExtraBonus& b : won[0]->extraBonusList) EXPECT_TRUE(std::set<int>({0, 4, 6, 9, 17, 18}).count(b.skillId));
  for (int t = 0; t < 4; ++t) EXPECT_EQ(won[t]->equipmentType, static_cast<enEquipmentType>(t));
  for (const auto& e : won) EXPECT_EQ(e->equipmentStage, 1);
  Reread();
  EXPECT_EQ(GameDatas::playerEquipmentList.size(), 6u);
}

TEST_F(EquipmentTest, QualityRatesFollowProgressLevelAndBossChance) {
  // The last weight of step 3 is 94, so the chance factor can lift it above 100. Results of 141
  // and 122 show that the cap is applied before this factor and not after it.
  GameDatas::newEquipmentRates = {{0, {60, 30, 10, 0, 0}}, {1, {40, 30, 20, 10, 0}},
                                  {2, {20, 30, 30, 15, 5}}, {3, {0, 20, 40, 30, 94}}};
  struct Case {
    int passRound, levelId;
    double legendary;
    std::vector<int> weights;
  };
  const Case cases[] = {
      {-1, 0, 0, {60, 30, 10, 0, 0}},
      {4, 0, 0, {40, 30, 20, 10, 0}},   // (5 / 10) x 3 = 1.5: step 1; level 0 adds nothing
      {4, 7, 0, {61, 51, 41, 31, 21}},  // step 1 at level 7: (1 x 7 x 9) / 3 = 21 more each
      {9, 9, 0, {81, 100, 100, 100, 100}},  // step 3 at level 9 adds 81, capped at 100
      {9, 0, 0.5, {0, 20, 40, 30, 141}},    // 94 x 1.5 = 141 after the cap
      {9, 10, 0.3, {0, 20, 40, 30, 122}},   // 94 x 1.3 = 122.2 truncated
  };
  // Level 9 is the last one here with an addition. At level 10 nothing is added, so 20, 40 and 30
  // stay as they are in the table and only the legendary weight changes.
  for (const Case& c : cases) {
    const auto rates = GameCore::GetNewEquipmentRates(c.passRound, c.levelId, c.legendary);
    double sum = 0;
    for (int w : c.weights) sum += w;
    ASSERT_EQ(rates.size(), 5u);
    // The rule returns shares of the total and not the weights themselves: in the case of step 1
    // at level 7 the first is 61 / 205.
    for (std::size_t q = 0; q < 5; ++q)
      EXPECT_DOUBLE_EQ(rates[q], c.weights[q] / sum) << c.passRound << " " << c.levelId << " q" << q;
  }
}

TEST_F(EquipmentTest, AtMostOneLegendaryPerLevel) {
  // Every draw is legendary. A new player's first piece is ZhuoYue instead, so the one
  // legendary of the level is the second piece.
  for (bool newPlayer : {false, true}) {
    SCOPED_TRACE(newPlayer ? "new player" : "owns a piece");
    Reset();
    if (!newPlayer) Own(enEquipmentQuality::PuTong, enEquipmentType::Armor);
    GameDatas::newEquipmentRates = {{0, {0, 0, 0, 0, 100}}};
    int part = 0;
    const auto won = GameCore::DoGameLevelOverRewards({12, 9, 3, 3, 0}, part);
    ASSERT_EQ(won.size(), 6u);
    // Once the level has given its legendary piece, further legendary draws are turned into
    // ZhuoYue. For a new player the fixed first piece does not use up that one chance, so it moves
    // on to index 1.
    const std::size_t legendaryAt = newPlayer ? 1 : 0;
    for (std::size_t i = 0; i < won.size(); ++i) {
      EXPECT_EQ(won[i]->equipmentQuality,
                i == legendaryAt ? enEquipmentQuality::ChuanShuo : enEquipmentQuality::ZhuoYue) << i;
      EXPECT_EQ(won[i]->extraBonusList.size(), i == legendaryAt ? 4u : 3u);
      EXPECT_EQ(won[i]->equipmentStage, 2) << "level 12 is stage 2";
    }
  }
}

TEST_F(EquipmentTest, LostLevelRewardsTheRoundsCleared) {
  Own(enEquipmentQuality::PuTong, enEquipmentType::Armor);
  struct Case {
    int round, kills, monsters;
    std::size_t pieces;
  };
  // The round that was lost does not count. Losing at index 4 leaves four cleared rounds, 4 x 6 /
  // 10 = 2.4, rounded up to 3; losing at index 0 leaves none. The kills in the lost round earn no
  // pieces.
  for (const Case c : {Case{0, 2, 5, 0}, Case{1, 2, 5, 1}, Case{4, 0, 5, 3}}) {
    // Starts at a value the rule does not return here, so the -1 below must have been written by
    // the call.
    int part = 123;
    EXPECT_EQ(GameCore::DoGameLevelOverRewards({5, c.round, c.kills, c.monsters, 0}, part).size(), c.pieces);
    EXPECT_EQ(part, -1) << "no codex draw for a lost level";
  }
}

}  // namespace
