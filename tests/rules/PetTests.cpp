/*
 * Runs the pet rules of GameCore against a small fixed world: adoption, feeding, star-ups,
 * recasting, experience and treasure hunts. Tests of changing rules put a pet in
 * GameDatas::rolePatData, call the rule, and compare the pet in memory with an expected or earlier
 * state. Most then read the pet back from the store as well, so a rule that changes the pet
 * without saving it fails. Refusals and questions to the player are read from the prompts and
 * selects that Dialogs records, which is why these are cleared once a pet has been set up. Time
 * moves only through the test clock, and random draws start from the seed given to the reset.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "core/GameDatas.h"
#include "core/ProfileRecords.h"
#include "engine/store/PrefsStore.h"
#include "localization/Localization_Text.h"
#include "platform/InterfaceManager.h"
#include "rules/Dialogs.h"
#include "rules/GameCore.h"
#include "support/TestEnv.h"

namespace {

const DateTime kNoon = DateTime::FromCivil(2026, 3, 14, 12, 0, 0);

// A small pet world: three skills, stars up to 3, hunt rows for stars 0..3.
class PetTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(kNoon); }

  // Table-driven tests call this again for each row, so no row inherits a pet, gems or dialogs
  // from the one before. It leaves the game without a pet; Pet() has to be called before a rule
  // that needs one.
  void Reset(DateTime now, std::uint64_t seed = 7) {
    testenv::ResetGame(now, seed);
    for (int id : {1, 2, 3}) {
      SkillData s;
      s.skillId = id;
      s.skillName = "Skill" + std::to_string(id);
      GameDatas::gameSkillDatas[id] = s;
    }
    for (int star = 1; star <= 3; ++star) {
      // A row is keyed by the star being reached, not the star held: going from 0 to 1 uses row 1
      // (level 5, 50 cans), going from 2 to 3 uses row 3 (level 15, 150 cans).
      PatUpStarData row;
      row.patStar(star);
      row.needPatLevel(star * 5);
      row.costGuanTouCount(star * 50);
      GameDatas::patUpStarDatas[star] = row;
    }
    // Unlike the star-up rows these begin at 0, because a pet without stars can hunt too.
    for (int star = 0; star <= 3; ++star) {
      TanBaoData row;
      row.petStar = star;
      row.gemCountBase = 5;
      // Index 0 stands for gem level 1 and index 1 for level 2, so a claim in these tests can pay
      // out only those two levels.
      row.gemLevelRates[0] = 0.5;
      row.gemLevelRates[1] = 0.5;
      GameDatas::tanBaoDatas[star] = row;
    }
  }

  // A saved pet with the given numbers.
  static RolePatData& Pet(int star = 0, int level = 1, int cans = 0, int food = 10, int tiLi = 10) {
    // Creates the pet if there is none and otherwise leaves the existing one, whose numbers are
    // then overwritten. The returned reference is to the live pet, so a test that changes more
    // through it must call SaveRolePatData again, or memory and store differ before the rule even
    // runs.
    GameCore::DoGetPat();
    RolePatData& pet = *GameDatas::rolePatData;
    pet.patStar(star);
    pet.patLevel(level);
    pet.guanTouShuLiang(cans);
    pet.food(food);
    pet.patTiLi(tiLi);
    // One entry per star, as the rules keep it, and all of them skill 1, so that the recast test
    // knows what the old lines must say.
    pet.extBonusSkillIdList.assign(star, 1);
    GameDatas::SaveRolePatData();
    // Drops anything shown during the setup, so later counts of prompts cover only the rule under
    // test.
    Dialogs::Reset();
    return pet;
  }

  static std::string Json() { return RolePatDataToJson(*GameDatas::rolePatData); }
  // What the store holds, read back through the profile.
  static std::string Stored() {
    // Reading replaces the pet in memory, so the current one is held and put back afterwards.
    // Without that, comparing Stored() with Json() could end up comparing the store with itself
    // and hide a missing save. An empty string means that the store holds no pet.
    const auto inMemory = GameDatas::rolePatData;
    GameDatas::ReadRolePatData();
    std::string json = GameDatas::rolePatData ? RolePatDataToJson(*GameDatas::rolePatData) : "";
    GameDatas::rolePatData = inMemory;
    return json;
  }
  static void ExpectOnlyError(const std::string& text) {
    // The size is asserted first because the next lines index the list. A failed assertion leaves
    // only this helper; the calling test goes on.
    ASSERT_EQ(Dialogs::ShownPrompts().size(), 1u);
    EXPECT_EQ(Dialogs::ShownPrompts()[0].text, text);
    EXPECT_TRUE(Dialogs::ShownPrompts()[0].isError);
  }
};

TEST_F(PetTest, AdoptionGivesAFreshSavedPet) {
  EXPECT_TRUE(GameCore::DoGetPat());
  ASSERT_TRUE(GameDatas::rolePatData);
  const RolePatData& pet = *GameDatas::rolePatData;
  EXPECT_EQ(pet.patName, Localization_Text::MoRenChongWuNameText());
  EXPECT_EQ(pet.patStar(), 0);
  EXPECT_EQ(pet.patLevel(), 1);
  EXPECT_EQ(pet.patExp(), 0);
  EXPECT_EQ(pet.patTiLi(), 10);
  EXPECT_EQ(pet.food(), 10);
  EXPECT_EQ(pet.guanTouShuLiang(), 0);
  EXPECT_TRUE(pet.extBonusSkillIdList.empty());
  // MinValue is the mark for no hunt under way; claiming a hunt sets it back to this.
  EXPECT_EQ(pet.startTanBaoDateTime, DateTime::MinValue());
  EXPECT_DOUBLE_EQ(GameCore::GetPickupRadius(pet), 1.0);
  EXPECT_DOUBLE_EQ(GameCore::GetBaseHitRateBonus(pet), 0.1);
  EXPECT_DOUBLE_EQ(GameCore::GetExtHitDamageBonus(pet), 1.0);
  EXPECT_EQ(Stored(), Json());

  // A second adoption keeps the pet the player has.
  GameDatas::rolePatData->patLevel(7);
  // Level 7 and 40 cans differ from the fresh values, so a second adoption that started the pet
  // over would show up in both comparisons.
  GameDatas::rolePatData->guanTouShuLiang(40);
  GameDatas::SaveRolePatData();
  const std::string grown = Stored();
  EXPECT_FALSE(GameCore::DoGetPat());
  EXPECT_EQ(Json(), grown);
  EXPECT_EQ(Stored(), grown);
}

TEST_F(PetTest, DerivedValuesByStarAndLevel) {
  struct Case {
    int star, level;
    double radius, rate, extDamage;
    int upExp;
  };
  const Case cases[] = {
      {0, 1, 1.0, 0.1, 1.0, 10},     {1, 2, 1.2, 0.11, 1.01, 20},  {5, 3, 2.0, 0.15, 1.02, 31},
      {10, 10, 3.0, 0.2, 1.09, 120}, {10, 99, 3.0, 0.2, 1.98, 3391}, {10, 100, 3.0, 0.2, 1.99, 3450},
  };
  for (const Case& c : cases) {
    // This pet is never placed in GameDatas, so the functions must work from the argument. The
    // rows follow star and level separately: star 5 gives radius 1 + 5 * 0.2 = 2.0 and rate 0.1 +
    // 5 * 0.01 = 0.15, and level 3 gives extra damage 1 + 2 * 0.01 = 1.02.
    RolePatData pet;
    pet.patStar(c.star);
    pet.patLevel(c.level);
    SCOPED_TRACE("star " + std::to_string(c.star) + " level " + std::to_string(c.level));
    EXPECT_DOUBLE_EQ(GameCore::GetPickupRadius(pet), c.radius);
    EXPECT_DOUBLE_EQ(GameCore::GetBaseHitRateBonus(pet), c.rate);
    EXPECT_DOUBLE_EQ(GameCore::GetBaseHitDamageBonus(pet), 1.0);
    EXPECT_DOUBLE_EQ(GameCore::GetExtHitDamageBonus(pet), c.extDamage);
    EXPECT_EQ(GameCore::GetUpLevelExp(pet), c.upExp);
  }
  EXPECT_EQ(GameCore::GetPassLevelExp(5), 15);
}

TEST_F(PetTest, Feeding) {
  struct Case {
    int food, tiLi;
    bool ok;
    // Held as a function so that the text is fetched only when a refusal is checked. Rows that
    // succeed hold nullptr, and calling that would throw, so it may be used only in the branch
    // where ok is false.
    std::function<std::string()> refusal;
  };
  const Case cases[] = {
      {3, 4, true, nullptr},
      {3, 10, false, Localization_Text::ChongWuTiLiZuiDaText},  // full even with food
      {0, 4, false, Localization_Text::ChongWuShiWuBuZuText},
  };
  for (const Case& c : cases) {
    Reset(kNoon);
    Pet(0, 1, 0, c.food, c.tiLi);
    const std::string before = Stored();
    EXPECT_EQ(GameCore::DoPatWeiShi(), c.ok);
    if (c.ok) {
      // One food becomes one point of patTiLi: 3 and 4 turn into 2 and 5. At 10 points the rule
      // refuses before any food is spent.
      EXPECT_EQ(GameDatas::rolePatData->food(), c.food - 1);
      EXPECT_EQ(GameDatas::rolePatData->patTiLi(), c.tiLi + 1);
      EXPECT_TRUE(Dialogs::ShownPrompts().empty());
    } else {
      ExpectOnlyError(c.refusal());
      EXPECT_EQ(Json(), before);
    }
    EXPECT_EQ(Stored(), Json());
  }
}

TEST_F(PetTest, FoodRefillsOncePerUtc8Day) {
  struct Case {
    int foodBefore;
    DateTime last, now;
    int foodAfter;
    bool refilled;
  };
  const DateTime late = DateTime::FromCivil(2026, 3, 14, 23, 59, 59);
  const Case cases[] = {
      {3, DateTime::MinValue(), kNoon, 10, true},                        // never refilled
      {3, late, DateTime::FromCivil(2026, 3, 15, 0, 0, 0), 10, true},    // one second later, new day
      {12, late, DateTime::FromCivil(2026, 3, 15, 0, 0, 1), 12, true},   // more than a day's worth stays
      {3, DateTime::FromCivil(2026, 3, 14, 0, 0, 0), late, 3, false},    // same calendar day
      {3, DateTime::FromCivil(2026, 2, 14, 12, 0, 0), kNoon, 10, true},  // same day of another month
  };
  for (const Case& c : cases) {
    Reset(c.now);
    RolePatData& pet = Pet(0, 1, 0, c.foodBefore);
    pet.lastRecoveryFoodDateTime = c.last;
    // Pet() has already saved once, with the date from adoption, so the changed date needs a save
    // of its own.
    GameDatas::SaveRolePatData();
    GameCore::DoRecoveryFoodCheck();
    SCOPED_TRACE(c.now.ToStoredText());
    EXPECT_EQ(GameDatas::rolePatData->food(), c.foodAfter);
    // The date moves whenever a new day is noticed, even if the food does not: the row with 12
    // food keeps its 12 but is stamped with the current time. When nothing is refilled the old
    // date must stay.
    EXPECT_EQ(GameDatas::rolePatData->lastRecoveryFoodDateTime, c.refilled ? c.now : c.last);
    EXPECT_EQ(Stored(), Json());
  }
}

TEST_F(PetTest, FoodRefillFollowsTheGameClockAcrossMidnight) {
  Reset(DateTime::FromCivil(2026, 3, 14, 23, 59, 0));
  Pet(0, 1, 0, 2);
  // The pet was adopted on this same day and is still refilled, so adoption does not count as the
  // day's refill.
  GameCore::DoRecoveryFoodCheck();
  EXPECT_EQ(GameDatas::rolePatData->food(), 10);
  // Lowered again so that a wrong second refill would be visible; at 10 food it could not be told
  // from doing nothing.
  GameDatas::rolePatData->food(2);
  GameDatas::SaveRolePatData();
  GameCore::DoRecoveryFoodCheck();
  EXPECT_EQ(GameDatas::rolePatData->food(), 2) << "second check of the same day";
  // From 23:59:00 this lands exactly on 00:00:00, the first moment of the new day.
  testenv::AdvanceSeconds(60);
  GameCore::DoRecoveryFoodCheck();
  EXPECT_EQ(GameDatas::rolePatData->food(), 10) << "00:00 of the next day refills";
  EXPECT_EQ(Stored(), Json());
}

TEST_F(PetTest, FoodByVideo) {
  enum Outcome { Rewarded, NotWatched, NoVideo };
  struct Case {
    int food;
    Outcome outcome;
    int foodAfter;
  };
  const Case cases[] = {{0, Rewarded, 5}, {0, NotWatched, 0}, {0, NoVideo, 0}, {1, Rewarded, 1}};
  for (const Case& c : cases) {
    Reset(kNoon);
    Pet(0, 1, 0, c.food);
    int shown = 0;
    // Stands in for the video player: it counts the call and at once runs exactly one of the three
    // callbacks, the one the row asks for.
    InterfaceManager::SetVideoShower([&](auto rewarded, auto notWatched, auto noVideo) {
      ++shown;
      (c.outcome == Rewarded ? rewarded : c.outcome == NotWatched ? notWatched : noVideo)();
    });
    int refreshes = 0;
    GameCore::SetPetScreenRefresher([&] { ++refreshes; });
    GameCore::DoAddFoodButtonClick();
    // The refresher holds a reference to the local counter, so it is removed before the counter
    // goes out of scope at the end of the round.
    GameCore::SetPetScreenRefresher(nullptr);
    EXPECT_EQ(GameDatas::rolePatData->food(), c.foodAfter);
    EXPECT_EQ(Stored(), Json());
    if (c.food != 0) {
      EXPECT_EQ(shown, 0) << "no video offered while food remains";
      ExpectOnlyError(Localization_Text::ShiWuWeiLingCaiNengZengJiaText());
      continue;
    }
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(refreshes, c.outcome == Rewarded ? 1 : 0);
    // Having no video to show is reported in a select with a single button, while the two other
    // outcomes use a prompt, which is an error only when the video was not watched to the end.
    if (c.outcome == NoVideo) {
      EXPECT_TRUE(Dialogs::ShownPrompts().empty());
      ASSERT_EQ(Dialogs::ShownSelects().size(), 1u);
      EXPECT_EQ(Dialogs::ShownSelects()[0].text, Localization_Text::HaveNotAdText());
      EXPECT_EQ(Dialogs::ShownSelects()[0].buttons.size(), 1u);
    } else {
      ASSERT_EQ(Dialogs::ShownPrompts().size(), 1u);
      EXPECT_EQ(Dialogs::ShownPrompts()[0].isError, c.outcome != Rewarded);
      EXPECT_EQ(Dialogs::ShownPrompts()[0].text, c.outcome == Rewarded
                                                     ? Localization_Text::ZengJiaShiWuChengGongText()
                                                     : Localization_Text::WeiWanZhengGuanKanAdText());
    }
  }
}

TEST_F(PetTest, StarUp) {
  struct Case {
    int star, level, cans;
    bool ok;
    std::function<std::string()> refusal;
  };
  const Case cases[] = {
      {0, 5, 50, true, nullptr},     // exactly enough of both; level is not spent
      {2, 15, 200, true, nullptr},
      {0, 4, 999, false, Localization_Text::DengJiBuManZuShengXingTiaoJian},
      {1, 10, 99, false, Localization_Text::GuanTouBuManZuShengXingTiaoJian},
      {1, 1, 0, false, Localization_Text::DengJiBuManZuShengXingTiaoJian},  // level is checked first
  };
  for (const Case& c : cases) {
    Reset(kNoon);
    Pet(c.star, c.level, c.cans);
    const std::string before = Stored();
    SCOPED_TRACE("star " + std::to_string(c.star));
    EXPECT_EQ(GameCore::DoPatUpStar(), c.ok);
    const RolePatData& pet = *GameDatas::rolePatData;
    if (c.ok) {
      EXPECT_EQ(pet.patStar(), c.star + 1);
      EXPECT_EQ(pet.patLevel(), c.level);
      // The price is that of the star reached: from star 2 with 200 cans, 3 * 50 = 150 are spent
      // and 50 remain. The first row ends at exactly 0.
      EXPECT_EQ(pet.guanTouShuLiang(), c.cans - (c.star + 1) * 50);
      ASSERT_EQ(pet.extBonusSkillIdList.size(), static_cast<std::size_t>(c.star + 1));
      // The new skill is drawn at random, so the test asks only that it is in the skill table, not
      // which one it is.
      EXPECT_TRUE(GameDatas::gameSkillDatas.count(pet.extBonusSkillIdList.back()));
    } else {
      ExpectOnlyError(c.refusal());
      EXPECT_EQ(Json(), before);
    }
    EXPECT_EQ(Stored(), Json());
  }
}

TEST_F(PetTest, StarUpPastTheTableIsRefused) {
  // Level and cans are far above any row's price, so the missing row for star 4 is the only reason
  // left to refuse.
  Pet(3, 100, 9999);
  const std::string before = Stored();
  EXPECT_FALSE(GameCore::DoPatUpStar());
  EXPECT_EQ(Json(), before);
}

TEST_F(PetTest, ExtraBonusDrawHasOneSkillPerStar) {
  for (int star : {0, 1, 3}) {
    Reset(kNoon, 100 + star);
    Pet(star);
    const auto list = GameCore::RandomPatExtBonus();
    ASSERT_EQ(list.size(), static_cast<std::size_t>(star));
    for (int id : list) EXPECT_TRUE(GameDatas::gameSkillDatas.count(id));
  }
  // Over many draws every skill of the table comes up.
  Reset(kNoon, 5);
  Pet(3);
  // Fifty draws of three skills make 150 picks, enough that a skill which never turns up points to
  // a faulty draw rather than bad luck.
  std::set<int> seen;
  for (int i = 0; i < 50; ++i)
    for (int id : GameCore::RandomPatExtBonus()) seen.insert(id);
  EXPECT_EQ(seen, (std::set<int>{1, 2, 3}));
}

TEST_F(PetTest, RecastRefusals) {
  struct Case {
    int star, cans;
    std::function<std::string()> refusal;
  };
  // The first row has plenty of cans, so only the lack of stars can refuse it. The second is one
  // can short of the price of 100.
  const Case cases[] = {{0, 500, Localization_Text::WuFuJiaCiTiaoSuiJiText},
                        {2, 99, Localization_Text::GuanTouBuZuSuiJiText}};
  for (const Case& c : cases) {
    Reset(kNoon);
    Pet(c.star, 1, c.cans);
    const std::string before = Stored();
    EXPECT_FALSE(GameCore::DoRecastPat());
    ExpectOnlyError(c.refusal());
    EXPECT_TRUE(Dialogs::ShownSelects().empty());
    EXPECT_EQ(Json(), before);
    EXPECT_EQ(Stored(), before);
  }
}

TEST_F(PetTest, RecastCoverOrCancel) {
  // The number is the index of the button pressed: 0 cancels, 1 covers the old list. Both rounds
  // use the same seed and starting pet, so they differ only in the answer.
  for (int pressed : {0, 1}) {
    Reset(kNoon, 11);
    Pet(3, 1, 150);  // old list: three times skill 1
    int refreshes = 0;
    GameCore::SetPetScreenRefresher([&] { ++refreshes; });
    EXPECT_TRUE(GameCore::DoRecastPat());
    EXPECT_EQ(GameDatas::rolePatData->guanTouShuLiang(), 50);
    EXPECT_EQ(Stored(), Json()) << "the cans are spent before the player decides";
    ASSERT_EQ(Dialogs::ShownPrompts().size(), 1u);
    EXPECT_EQ(Dialogs::ShownPrompts()[0].text, Localization_Text::ChongWuXinCiTiaoText());
    EXPECT_FALSE(Dialogs::ShownPrompts()[0].isError);
    ASSERT_EQ(Dialogs::ShownSelects().size(), 1u);
    // Taken as a copy because Dialogs::Reset() below clears the recorded selects while the text
    // and the callback are still needed.
    const Dialogs::Select select = Dialogs::ShownSelects()[0];
    // The cans are already spent, so a tap beside the box must not dismiss the choice.
    EXPECT_FALSE(select.closeOnBackground);
    EXPECT_EQ(select.buttons,
              (std::vector<std::string>{Localization_Text::QuXiaoButtonText(), Localization_Text::FuGaiButtonText2()}));
    // Three lines, each "old +100% -> new +100%" at level 1.
    const std::string head = Localization_Text::ChongWuXinCiTiaoText() + ": \r\n<size=30>";
    const std::string tail = "</size>\r\n\r\n" + Localization_Text::FuGaiYuanCiTiaoText();
    ASSERT_EQ(select.text.rfind(head, 0), 0u);
    // Checked before the text is cut up: the sizes are unsigned, and a text shorter than head and
    // tail together would make the subtractions wrap round.
    ASSERT_GE(select.text.size(), head.size() + tail.size());
    EXPECT_EQ(select.text.substr(select.text.size() - tail.size()), tail);
    const std::string lines = select.text.substr(head.size(), select.text.size() - head.size() - tail.size());
    std::string oldLine = Localization_Text::BaoJiShangHaiText();
    oldLine.replace(oldLine.find('*'), 1, "Skill1");
    EXPECT_EQ(lines.rfind(oldLine + " +100% -> ", 0), 0u) << lines;
    std::size_t breaks = 0;
    for (std::size_t at = lines.find("\r\n"); at != std::string::npos; at = lines.find("\r\n", at + 2)) ++breaks;
    // Two breaks separate three lines, one for each of the three stars.
    EXPECT_EQ(breaks, 2u);

    Dialogs::Reset();
    const std::vector<int> oldList = GameDatas::rolePatData->extBonusSkillIdList;
    select.onButton(pressed);
    const auto& list = GameDatas::rolePatData->extBonusSkillIdList;
    EXPECT_EQ(list.size(), 3u);
    if (pressed == 0) {
      EXPECT_EQ(list, oldList);
      EXPECT_TRUE(Dialogs::ShownPrompts().empty());
      // The count covers the recast and the button together: one in all after cancelling, and one
      // more when the list is covered.
      EXPECT_EQ(refreshes, 1);
    } else {
      ASSERT_EQ(Dialogs::ShownPrompts().size(), 1u);
      EXPECT_EQ(Dialogs::ShownPrompts()[0].text, Localization_Text::FuGaiChengGongText());
      EXPECT_EQ(refreshes, 2);
      // The list kept is the one the player was shown.
      auto line = [](int id) {
        std::string t = Localization_Text::BaoJiShangHaiText();
        t.replace(t.find('*'), 1, "Skill" + std::to_string(id));
        return t + " +100%";
      };
      // Rebuilds the whole text from the old list and the list now kept, pairing them by position.
      // A second draw on the button press, or a changed order, would give different lines.
      std::string shown;
      for (std::size_t i = 0; i < list.size(); ++i)
        shown += (i ? "\r\n" : "") + line(oldList[i]) + " -> " + line(list[i]);
      EXPECT_EQ(lines, shown);
    }
    EXPECT_EQ(GameDatas::rolePatData->guanTouShuLiang(), 50);
    EXPECT_EQ(Stored(), Json());
    GameCore::SetPetScreenRefresher(nullptr);
  }
}

TEST_F(PetTest, ExperienceFromWonLevels) {
  struct Case {
    int level, exp;
    std::vector<int> won;
    int levelAfter, expAfter;
  };
  const Case cases[] = {
      {1, 0, {5}, 2, 5},
      {1, 0, {5, 30}, 3, 25},  // 45 at level 2 (need 20) -> level 3 with 25 (need 31)
      {99, 3380, {1}, 100, 0},  // reaching the top clears the experience
      {100, 0, {50}, 100, 0},   // nothing more at the top
      // 410 at once climbs several levels: needs 10+20+31+42+54+66+79+92 = 394 -> level 9 with 16.
      {1, 0, {400}, 9, 16},
  };
  for (const Case& c : cases) {
    Reset(kNoon);
    RolePatData& pet = Pet(0, c.level);
    // A won level gives more experience than its number: 5 gives 15, so the first row pays the 10
    // needed at level 1 and keeps 5. In the third row, winning level 1 gives 11, and 3380 + 11 is
    // exactly the 3391 needed at level 99.
    pet.patExp(c.exp);
    GameDatas::SaveRolePatData();
    for (int won : c.won) GameCore::DoAddPatExp(won);
    EXPECT_EQ(GameDatas::rolePatData->patLevel(), c.levelAfter);
    EXPECT_EQ(GameDatas::rolePatData->patExp(), c.expAfter);
    EXPECT_EQ(Stored(), Json());
  }
  // No pet: nothing happens and nothing is saved.
  Reset(kNoon);
  GameCore::DoAddPatExp(5);
  EXPECT_FALSE(GameDatas::rolePatData);
  EXPECT_EQ(Stored(), "");
}

TEST_F(PetTest, TreasureHuntStart) {
  struct Case {
    int cans, spend;
    bool ok;
  };
  const Case cases[] = {{10, 10, true}, {500, 500, true}, {9, 10, false}, {100, 101, false}};
  for (const Case& c : cases) {
    Reset(kNoon);
    Pet(1, 1, c.cans);
    const std::string before = Stored();
    EXPECT_EQ(GameCore::DoTanBao(c.spend), c.ok);
    const RolePatData& pet = *GameDatas::rolePatData;
    if (c.ok) {
      EXPECT_EQ(pet.guanTouShuLiang(), c.cans - c.spend);
      // The start time and the cans spent are both kept on the pet, because the claim needs the
      // first to know whether the hunt is over and the second to work out the gems.
      EXPECT_EQ(pet.startTanBaoDateTime, kNoon);
      EXPECT_EQ(pet.tanBaoCans, c.spend);
      EXPECT_TRUE(Dialogs::ShownPrompts().empty());
    } else {
      ExpectOnlyError(Localization_Text::TanBaoGuanTouBuZuText());
      EXPECT_EQ(Json(), before);
    }
    EXPECT_EQ(Stored(), Json());
  }
}

TEST_F(PetTest, TreasureHuntClaimPaysGemsByCans) {
  struct Case {
    int cans, gems;
  };
  const Case cases[] = {{10, 5}, {260, 7}, {500, 9}};  // integer part of (cans-10)/500+1 times 5
  for (const Case& c : cases) {
    Reset(kNoon, 3);
    Pet(1, 1, c.cans);
    ASSERT_TRUE(GameCore::DoTanBao(c.cans));
    // Waiting exactly the hunt's length is enough; no extra second is needed.
    testenv::AdvanceSeconds(GameDatas::PetTanBaoShiJian);
    const auto counts = GameCore::DoLingQuTanBaoJiangLi();
    int total = 0;
    for (const auto& [level, n] : counts) {
      EXPECT_TRUE(level == 1 || level == 2) << "only the levels with a rate come up";
      // The stock is empty before the claim, so the number held at each level must equal the
      // number just paid.
      EXPECT_EQ(GameDatas::playerGems[level], n);
      total += n;
    }
    // With 260 cans, 250 / 500 + 1 = 1.5, times 5 is 7.5, which pays 7. With 500 cans, 490 / 500 +
    // 1 = 1.98, times 5 is 9.9, which pays 9. The fraction is cut off only after multiplying.
    EXPECT_EQ(total, c.gems);
    EXPECT_EQ(GameDatas::rolePatData->startTanBaoDateTime, DateTime::MinValue());
    EXPECT_EQ(GameDatas::rolePatData->tanBaoCans, 0);
    EXPECT_EQ(Stored(), Json());
    const auto gems = GameDatas::playerGems;
    // Emptied first so that the gems compared below can only have come from the store.
    GameDatas::playerGems.clear();
    GameDatas::ReadPlayerGemsData();
    EXPECT_EQ(GameDatas::playerGems, gems) << "the gems were saved with the pet";
  }
}

// A change the store cannot keep (a full disk) is not kept in play either: the pet, its cans
// and the gems are as they were, and the rule says it did nothing.
TEST_F(PetTest, AChangeTheStoreRefusesLeavesThePetAsItWas) {
  struct Case {
    const char* name;
    std::function<bool()> act;  // whether the rule said it worked
  };
  const Case cases[] = {
      {"feed", [] { return GameCore::DoPatWeiShi(); }},
      {"star up", [] { return GameCore::DoPatUpStar(); }},
      {"start a hunt", [] { return GameCore::DoTanBao(100); }},
      {"claim a hunt", [] { return !GameCore::DoLingQuTanBaoJiangLi().empty(); }},
      {"experience", [] { GameCore::DoAddPatExp(40); return false; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset(kNoon);
    // These numbers would let the listed actions go through: level 5 and 300 cans cover the first
    // star and a hunt of 100, and patTiLi at 5 leaves room for feeding. Only the store can then be
    // the reason that nothing changes.
    Pet(0, 5, 300, 10, 5);
    // The text must match the row's name. Without a finished hunt the claim would return nothing
    // anyway, and the row would pass without testing the store.
    if (std::string(c.name) == "claim a hunt") {
      ASSERT_TRUE(GameCore::DoTanBao(100));
      testenv::AdvanceSeconds(GameDatas::PetTanBaoShiJian);
    }
    const std::string before = Json();
    const auto gems = GameDatas::playerGems;
    // The function answers true to make a write fail. This store is attached only after the setup,
    // whose own saves have to succeed.
    GameDatas::AttachStore(engine::MakeMemoryPrefsStore([](std::string_view) { return true; }));
    // DoAddPatExp reports no result, so its row always returns false; for that row only the two
    // comparisons below test anything.
    EXPECT_FALSE(c.act());
    EXPECT_EQ(Json(), before);
    EXPECT_EQ(GameDatas::playerGems, gems);
  }
}

TEST_F(PetTest, TreasureHuntCannotBeClaimedEarlyTwiceOrRestartedWhileRunning) {
  Pet(1, 1, 100);
  EXPECT_TRUE(GameDatas::playerGems.empty());
  EXPECT_TRUE(GameCore::DoLingQuTanBaoJiangLi().empty()) << "no hunt";
  ASSERT_TRUE(GameCore::DoTanBao(50));
  EXPECT_FALSE(GameCore::DoTanBao(50)) << "a running hunt would lose its cans";
  EXPECT_EQ(GameDatas::rolePatData->guanTouShuLiang(), 50);
  // Stops one second short of the end, and the single second added later reaches it exactly, so
  // both sides of the limit are tested on one hunt.
  testenv::AdvanceSeconds(GameDatas::PetTanBaoShiJian - 1);
  EXPECT_TRUE(GameCore::DoLingQuTanBaoJiangLi().empty()) << "one second before the end";
  // A claim made too early must leave the hunt running with its cans recorded, or the proper claim
  // would have nothing to pay from.
  EXPECT_EQ(GameDatas::rolePatData->tanBaoCans, 50);
  testenv::AdvanceSeconds(1);
  EXPECT_FALSE(GameCore::DoLingQuTanBaoJiangLi().empty());
  EXPECT_TRUE(GameCore::DoLingQuTanBaoJiangLi().empty()) << "claimed once only";
  EXPECT_TRUE(GameDatas::playerGems.size() > 0);
}

}  // namespace
