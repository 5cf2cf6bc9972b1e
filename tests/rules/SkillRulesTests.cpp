/*
 * Checks the skill rules of a battle: which skills are offered, what a purchase does, how hard a
 * hit lands and what the description says. The fixture fills the static game tables and hands a
 * battle to its game controller; the static rules then work on those tables and that battle, so a
 * test changes either one before it calls a rule. Tests that loop over cases run the setup again
 * to drop what the last case left. Random rules are judged by their frequency over many draws.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "battle/GameManager.h"
#include "battle/PreMonsterItem.h"
#include "battle/SkillBase.h"
#include "battle/ZhanDouDatas.h"
#include "core/GameDatas.h"
#include "localization/Localization_Text.h"
#include "rules/Dialogs.h"
#include "rules/GameCore.h"
#include "support/TestEnv.h"

namespace {

// The battle's level and the key in the limit table must be the same number, or the limits a test
// sets would not apply to the running battle.
constexpr int kLevelId = 3;

// Twenty skills of five levels (attack 10 x level, nothing else), a story level 3 without
// limits and a game controller holding that level's battle.
class SkillRulesTest : public ::testing::Test {
 protected:
  // Tests also call this in the middle of a case loop, so it must rebuild the whole state and not
  // rely on a fresh fixture.
  void SetUp() override {
    testenv::ResetGame();
    for (int id = 0; id < 20; ++id) {
      SkillData s;
      s.skillId = id;
      s.skillMoveType = enSkillMoveType::MoveByDirection;
      for (int level = 1; level <= 5; ++level) {
        SkillLevelData l;
        l.skillLevel = level;
        l.skillAttack(10.0 * level);
        s.skillLevelDatas[level] = l;
      }
      GameDatas::gameSkillDatas[id] = s;
    }
    // An empty entry means that the level is known and has no limits. A level without any entry is
    // a different situation with its own test below.
    GameDatas::skillLimitDatas[kLevelId] = {};
    Start(std::make_unique<GameLevelZhanDouDatas>(kLevelId));
  }

  // Moving the new battle in destroys the old one, so references from Battle() or Own() must not
  // be kept across this call.
  void Start(std::unique_ptr<ZhanDouBaseDatas> battle) { gm.zhanDouBaseDatas = std::move(battle); }
  ZhanDouBaseDatas& Battle() { return *gm.zhanDouBaseDatas; }

  // Owns `skillId` at `level` without going through a purchase.
  SkillBase& Own(int skillId, int level) {
    // An existing skill is kept by emplace and only its level changes. The slot limit is not
    // checked here, which lets a test own all twenty skills.
    SkillBase& s = Battle().playerSkills.emplace(skillId, SkillBase(skillId)).first->second;
    s.skillLevel(level);
    return s;
  }

  static std::vector<int> OwnedIds(const ZhanDouBaseDatas& battle) {
    std::vector<int> ids;
    for (const auto& [id, skill] : battle.playerSkills) ids.push_back(id);
    return ids;
  }

  GameManager gm;
};

// [SECTION] The offer

TEST_F(SkillRulesTest, FirstOfferShowsWhatTheEquipmentFavoursThenDraws) {
  // The first offer is the three skills with the highest equipment bonus, and ties go to the lower
  // id. Without equipment they all tie, which gives 0, 1, 2. A skill already at the top level can
  // still appear there, but not in the drawn offers that follow.
  struct Case {
    const char* name;
    std::vector<int> extraSkills;  // one extra attack bonus on a worn piece per entry
    int ownedAtTopLevel;           // -1: none
    std::vector<int> firstOffer;
  };
  // A worn excellent armor: each of its extra bonuses is worth 0.35 and armor adds nothing to
  // all skills, so the bonuses are 2.05 (7), 1.7 (3), 1.35 (9 and 2) and 1 for the rest.
  const Case cases[] = {
      {"no equipment", {}, -1, {0, 1, 2}},
      {"equal bonuses keep the lower id first", {7, 7, 7, 3, 3, 9, 2}, -1, {7, 3, 2}},
      {"ownership is not looked at", {}, 0, {0, 1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The first offer uses up a flag on the battle and a case may add worn equipment, so each case
    // needs both fresh.
    SetUp();
    if (!c.extraSkills.empty()) {
      auto armor = std::make_shared<Equipment>();
      armor->equipmentType = enEquipmentType::Armor;
      armor->equipmentQuality = enEquipmentQuality::ZhuoYue;
      armor->isEquip = true;
      for (int id : c.extraSkills) armor->extraBonusList.push_back({id, enExtraBonusType::Attack, 0});
      GameDatas::playerEquipmentList.push_back(armor);
    }
    if (c.ownedAtTopLevel >= 0) Own(c.ownedAtTopLevel, 5);
    EXPECT_EQ(GameCore::RandomSelectSkillIdList(), c.firstOffer);
    EXPECT_FALSE(Battle().isFirstRefreshSkill);
    // Later offers are drawn: three skills that can still be bought.
    const std::vector<int> next = GameCore::RandomSelectSkillIdList();
    ASSERT_EQ(next.size(), 3u);
    for (int id : next) {
      EXPECT_TRUE(GameDatas::gameSkillDatas.count(id)) << id;
      // For cases that own nothing the value is -1, which no skill id equals, so the check passes
      // trivially.
      EXPECT_NE(id, c.ownedAtTopLevel);
    }
  }
}

TEST_F(SkillRulesTest, TutorialStepsOfferFixedSkills) {
  GameDatas::currentZhiDao = enZhiDao::StartLevel;
  EXPECT_EQ(GameCore::RandomSelectSkillIdList(), (std::vector<int>{0, 10, 13}));
  EXPECT_EQ(GameCore::RandomSelectSkillIdList(), (std::vector<int>{0, 10, 13}));
  // This step stops before the first-offer rule, which is still ahead once the tutorial moves on.
  EXPECT_TRUE(Battle().isFirstRefreshSkill);
  // The step's list must not depend on the flag, so it is asked for once more with the first offer
  // already used up.
  Battle().isFirstRefreshSkill = false;
  EXPECT_EQ(GameCore::RandomSelectSkillIdList(), (std::vector<int>{0, 10, 13}));

  GameDatas::currentZhiDao = enZhiDao::SameSkillShuoMing;
  Battle().isFirstRefreshSkill = true;
  EXPECT_EQ(GameCore::RandomSelectSkillIdList(), (std::vector<int>{4, 10, 17}));
  EXPECT_FALSE(Battle().isFirstRefreshSkill) << "the later steps still run and use up the first offer";
  EXPECT_EQ(GameCore::RandomSelectSkillIdList(), (std::vector<int>{4, 10, 17}));
}

TEST_F(SkillRulesTest, DrawWeightsFollowTheStoryLevelsLimits) {
  // A skill without a limit has weight 10; pushed up it has 20, pushed down 5. With nine others at
  // 10, skill 5 comes up in 20 of 110 or 5 of 95 draws.
  struct Case {
    const char* name;
    enZhanDouType mode;
    enSkillLimitType limitOfSkill5;
    double expectedRate;
  };
  // Ten candidates; the other nine have no limit.
  const Case cases[] = {
      {"pushed up", enZhanDouType::GameLevel, enSkillLimitType::ProbabilityUp, 20.0 / 110},
      {"pushed down", enZhanDouType::GameLevel, enSkillLimitType::ProbabilityDown, 5.0 / 95},
      {"disabled is drawn as usual", enZhanDouType::GameLevel, enSkillLimitType::Disable, 10.0 / 100},
      {"free is drawn as usual", enZhanDouType::GameLevel, enSkillLimitType::Free, 10.0 / 100},
      {"a match ignores limits", enZhanDouType::Match, enSkillLimitType::ProbabilityUp, 10.0 / 100},
      {"the trial ignores limits", enZhanDouType::Trial, enSkillLimitType::ProbabilityUp, 10.0 / 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    for (int id = 10; id < 20; ++id) GameDatas::gameSkillDatas.erase(id);
    // The match plays stage 1 as level 4: give that level the same limit, to see it ignored.
    for (int level : {kLevelId, 4}) GameDatas::skillLimitDatas[level] = {{5, c.limitOfSkill5}};
    if (c.mode == enZhanDouType::Match) Start(std::make_unique<MatchZhanDouDatas>(1, PlayerMatchRecord{}));
    if (c.mode == enZhanDouType::Trial) Start(std::make_unique<TrialZhanDouDatas>(0));
    // The first offer is fixed by rule, so it is skipped here to make each counted offer a real
    // draw.
    Battle().isFirstRefreshSkill = false;

    const int offers = 10000;
    int drawn5 = 0, offersWithRepeats = 0;
    for (int i = 0; i < offers; ++i) {
      const std::vector<int> offer = GameCore::RandomSelectSkillIdList();
      ASSERT_EQ(offer.size(), 3u);
      drawn5 += static_cast<int>(std::count(offer.begin(), offer.end(), 5));
      offersWithRepeats += std::set<int>(offer.begin(), offer.end()).size() < 3;
    }
    // 30000 draws keep chance deviations near 0.002, so 0.01 leaves room for luck but still
    // separates 0.18 and 0.05 from the plain 0.10.
    EXPECT_NEAR(drawn5 / (3.0 * offers), c.expectedRate, 0.01);
    EXPECT_GT(offersWithRepeats, 0) << "draws are independent, so one offer can repeat a skill";
  }
}

TEST_F(SkillRulesTest, SkillsAtTheTopLevelAreNoLongerDrawn) {
  Battle().isFirstRefreshSkill = false;
  // Skill 5 is at the top and must vanish from the draw, while skill 6, one level lower, must stay
  // in it.
  Own(5, 5);
  Own(6, 4);
  int drawn6 = 0;
  for (int i = 0; i < 2000; ++i) {
    const std::vector<int> offer = GameCore::RandomSelectSkillIdList();
    EXPECT_EQ(std::count(offer.begin(), offer.end(), 5), 0);
    // 6000 draws over 19 remaining skills give skill 6 about 316 hits, so a count of zero would
    // mean that it was excluded.
    drawn6 += static_cast<int>(std::count(offer.begin(), offer.end(), 6));
  }
  EXPECT_GT(drawn6, 0) << "level 4 can still grow";

  // Nothing left to buy: a short offer, never a skill that cannot be bought.
  for (int id = 0; id < 20; ++id) Own(id, 5);
  // The list may hold fewer than three ids, so code that shows an offer has to go by its size.
  EXPECT_TRUE(GameCore::RandomSelectSkillIdList().empty());
}

TEST_F(SkillRulesTest, AStoryLevelMissingFromTheLimitTableStillDraws) {
  // With no entry for the level, the draw must fall back to plain weights instead of failing on
  // the lookup.
  GameDatas::skillLimitDatas.clear();
  Battle().isFirstRefreshSkill = false;
  const std::vector<int> offer = GameCore::RandomSelectSkillIdList();
  ASSERT_EQ(offer.size(), 3u);
  for (int id : offer) EXPECT_TRUE(GameDatas::gameSkillDatas.count(id)) << id;
}

// [SECTION] Buying

TEST_F(SkillRulesTest, PassedLevelsOpenSkillSlotsAndAFullHeroIsRefused) {
  // A hero starts with six slots and gains one at passed level 9 and one more at 19. Levels count
  // from zero, so these are the tenth and the twentieth level.
  struct Case {
    int passGameLevel;
    int slots;
  };
  const Case cases[] = {{-1, 6}, {8, 6}, {9, 7}, {18, 7}, {19, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE("passGameLevel " + std::to_string(c.passGameLevel));
    SetUp();
    GameDatas::roleEnCryptData.passGameLevel(c.passGameLevel);
    ASSERT_EQ(GameCore::GetMaxSelectSkillCount(), c.slots);
    for (int id = 0; id < c.slots; ++id) ASSERT_NE(GameCore::PlayerAddSkill(id), nullptr) << id;
    EXPECT_TRUE(Dialogs::ShownPrompts().empty());
    const std::vector<int> before = OwnedIds(Battle());

    // Ids 0 to slots - 1 are owned by now, so this id is the first new skill, and it must be
    // refused without changing what is owned.
    EXPECT_EQ(GameCore::PlayerAddSkill(c.slots), nullptr);
    EXPECT_EQ(OwnedIds(Battle()), before);
    ASSERT_EQ(Dialogs::ShownPrompts().size(), 1u);
    EXPECT_EQ(Dialogs::ShownPrompts()[0].text, "No skill grid available");
    EXPECT_TRUE(Dialogs::ShownPrompts()[0].isError);
    // A full hero can still grow what it owns.
    EXPECT_EQ(GameCore::PlayerAddSkill(0), &Battle().playerSkills.at(0));
    // The count is still the one from the refusal: growing an owned skill needs no slot and shows
    // no prompt.
    EXPECT_EQ(Dialogs::ShownPrompts().size(), 1u);
  }
}

TEST_F(SkillRulesTest, PurchasesGrowASkillByPowersOfTwoUpToTheTopLevel) {
  // The purchases are running totals, and exp is what is left over after the last level gained.
  // Seven purchases are four to reach level 3 and three of the four that level 4 needs.
  struct Step {
    int purchases;
    int level, exp;
  };
  // 1 purchase makes it, 1 more makes level 2, 2 more level 3, 4 more level 4, 8 more level 5.
  const Step steps[] = {{1, 1, 0}, {2, 2, 0}, {3, 2, 1}, {4, 3, 0}, {5, 3, 1},
                        {7, 3, 3}, {8, 4, 0}, {15, 4, 7}, {16, 5, 0}};
  int bought = 0;
  SkillBase* first = nullptr;
  for (const Step& s : steps) {
    // The counter carries over between steps, so each step buys only the difference to its total.
    for (; bought < s.purchases; ++bought) {
      SkillBase* skill = GameCore::PlayerAddSkill(9);
      ASSERT_NE(skill, nullptr);
      if (!first) first = skill;
      // Growth must keep the same object, so that a pointer returned by an earlier purchase stays
      // valid.
      EXPECT_EQ(skill, first) << "one skill, grown in place";
    }
    SCOPED_TRACE("after " + std::to_string(s.purchases) + " purchases");
    EXPECT_EQ(first->skillLevel(), s.level);
    EXPECT_EQ(first->skillExp(), s.exp);
    EXPECT_EQ(first->GetUpgradeExp(), 1 << (s.level - 1));
  }
  EXPECT_EQ(Battle().playerSkills.size(), 1u);

  // This is the seventeenth purchase. The skill is at the top, so the call returns null with a
  // prompt, unlike the direct AddOneExp below, which simply has no effect.
  EXPECT_EQ(GameCore::PlayerAddSkill(9), nullptr);
  ASSERT_EQ(Dialogs::ShownPrompts().size(), 1u);
  EXPECT_EQ(Dialogs::ShownPrompts()[0].text, "Max skill level");
  EXPECT_TRUE(Dialogs::ShownPrompts()[0].isError);
  // The top level stays the top level, whoever adds experience (the max-level bonus too).
  first->AddOneExp();
  EXPECT_EQ(first->skillLevel(), 5);
  EXPECT_EQ(first->skillExp(), 0);
}

TEST_F(SkillRulesTest, NoBattleBuysNothing) {
  // The controller still exists but holds no battle, so the purchase has to check for that before
  // it touches the player's skills.
  gm.zhanDouBaseDatas.reset();
  EXPECT_EQ(GameCore::PlayerAddSkill(1), nullptr);
}

// [SECTION] Attack and damage

TEST_F(SkillRulesTest, AttackIsTheTableAttackWithTheTalentToOneDecimalHalfToEven) {
  struct Case {
    double tableAttack;
    int talentLevel;
    double attack;
  };
  // Each talent level adds one percent: 20 at talent 37 gives 27.4. The values 12.25 and 12.75 are
  // exact in binary and so true ties, which go to the even digit: 12.2 and 12.8. Rounding half up
  // would give 12.3 for the first.
  const Case cases[] = {{10, 0, 10}, {10, 10, 11}, {12.25, 0, 12.2}, {12.75, 0, 12.8}, {20, 37, 27.4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.tableAttack) + " at talent " + std::to_string(c.talentLevel));
    // A new skill starts at level 1, so changing that row is enough for the temporary skill below
    // to read it.
    GameDatas::gameSkillDatas[2].skillLevelDatas[1].skillAttack(c.tableAttack);
    GameDatas::roleEnCryptData.playerTalentLevel(c.talentLevel);
    EXPECT_DOUBLE_EQ(SkillBase(2).GetAttack(), c.attack);
  }
}

TEST_F(SkillRulesTest, DamageOfOneHitWithCodexAndPetCriticals) {
  // The gem share and the critical share are added together before the equipment bonus multiplies
  // them. A plain hit is 10 x 1.5 x 1.2 = 18, and with the pet's critical 10 x 1.5 x 2.2 = 33. Two
  // pet bonuses on skill 1 make it 10 x 1.5 x 4.2 = 63; the one on skill 4 does not count.
  struct Case {
    const char* name;
    bool codex, petFights;
    std::vector<int> petExtSkills;
    double critRate;
    std::int64_t critDamage;
  };
  // Attack 10, equipment x1.5, gems +0.2: 18 a hit. A critical with the pet adds its 1.0, and
  // 1.0 more for every extra bonus of the pet on this skill (pet level 1).
  const Case cases[] = {
      {"no codex, no pet: never critical", false, false, {}, 0.0, 18},
      {"codex alone: critical but no harder", true, false, {}, 0.1, 18},
      {"pet alone", false, true, {}, 0.1, 33},
      {"codex and pet add their chances", true, true, {}, 0.2, 33},
      {"pet bonuses on this skill", false, true, {1, 4, 1}, 0.1, 63},
      {"a pet at home gives nothing", true, false, {1}, 0.1, 18},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    // The pet exists in all the cases; whether it helps depends on isPatFight alone.
    GameDatas::rolePatData.emplace();
    GameDatas::rolePatData->extBonusSkillIdList = c.petExtSkills;
    // These active codex entries add 0.1 to the critical chance and leave the damage unchanged.
    if (c.codex) GameDatas::playerTuJian.jiHuoTuJianIdList = {0, 1};
    Battle().skillBonus[1] = 1.5;
    Battle().gemAdditionalDamageRate = 0.2;
    Battle().isPatFight = c.petFights;
    SkillBase skill(1);

    const int hits = 20000;
    int crits = 0;
    for (int i = 0; i < hits; ++i) {
      const DamageData d = skill.GetDamage();
      ASSERT_EQ(d.skillId, 1);
      // Only the critical is random. Each hit must be exactly one of the two amounts, so a wrong
      // sum shows on the first hit it affects.
      ASSERT_EQ(d.damage, d.isCirt ? c.critDamage : 18);
      crits += d.isCirt;
    }
    EXPECT_NEAR(crits / static_cast<double>(hits), c.critRate, 0.01);
  }
}

TEST_F(SkillRulesTest, TheLargestHitIsRecordedPerSkillAndLevel) {
  SkillBase skill(3);
  // A bonus of one leaves the gems as the only factor: 12 at 0.2, then 10 at 0.0, which must not
  // lower the record, then 20 at 1.0. Without codex or pet no hit is critical, so the numbers are
  // fixed.
  Battle().skillBonus[3] = 1;
  for (auto [gems, best] : {std::pair{0.2, 12}, std::pair{0.0, 12}, std::pair{1.0, 20}}) {
    Battle().gemAdditionalDamageRate = gems;
    skill.GetDamage();
    EXPECT_EQ(Battle().skd[3][1], best) << gems;
  }
  skill.skillLevel(2);
  Battle().gemAdditionalDamageRate = 0;
  EXPECT_EQ(skill.GetDamage().damage, 20);
  // The record is kept by skill and then by level, so a hit at level 2 opens its own entry and
  // leaves level 1 alone.
  EXPECT_EQ(Battle().skd[3][2], 20);
  EXPECT_EQ(Battle().skd[3][1], 20);
  EXPECT_EQ(Battle().skd.size(), 1u);
}

// [SECTION] The description

TEST_F(SkillRulesTest, DescriptionListsAttacksWithTheCurrentLevelInGreen) {
  const double attacks[] = {10, 12, 15, 19, 24};
  for (int level = 1; level <= 5; ++level) GameDatas::gameSkillDatas[6].skillLevelDatas[level].skillAttack(attacks[level - 1]);
  // White marks the other levels and green the level passed in. The labels use non-breaking
  // spaces, so a comparison with ordinary spaces would fail although both look alike.
  const std::string w = "<color=#ffffff>", g = "<color=#93ee79>", e = "</color>";
  EXPECT_EQ(GameCore::GetSkillString(6, 2),
            "Initial\u00A0ATK:\u00A0" + w + "10" + e + "/" + g + "12" + e + "/" + w + "15" + e + "/" + w + "19" + e + "/" +
                w + "24" + e);
  // The talent raises every level's attack, rounded to one decimal.
  GameDatas::roleEnCryptData.playerTalentLevel(10);
  // Level 0 matches none of the five, so nothing is green. Talent 10 turns 12 into 13.2 and 19
  // into 20.9, while a whole result such as 11 is written without a decimal.
  EXPECT_EQ(GameCore::GetSkillString(6, 0),
            "Initial\u00A0ATK:\u00A0" + w + "11" + e + "/" + w + "13.2" + e + "/" + w + "16.5" + e + "/" + w + "20.9" + e +
                "/" + w + "26.4" + e);
}

TEST_F(SkillRulesTest, DescriptionWritesEveryNonZeroValueOnItsOwnLine) {
  SkillData& s = GameDatas::gameSkillDatas[5];
  // Most of these have no exact float form, so the text must be rounded: 0.3f has to read as 0.3
  // without trailing digits.
  const float radii[] = {0.3f, 0.6f, 0.9f, 1.2f, 1.5f};
  for (int level = 1; level <= 5; ++level) {
    SkillLevelData& l = s.skillLevelDatas[level];
    l.skillAttack(level);
    l.skillSpace(level == 1 ? 0.0f : 2.5f);  // zero values leave their level out of the list
    l.launchCount(level);
    l.attackRadius(radii[level - 1]);
    l.dotAttackSpace(0.2f);
  }
  const std::string w = "<color=#ffffff>", g = "<color=#93ee79>", e = "</color>";
  // firstLevel ties a position in the list to its level. The launch interval begins at level 2, so
  // level 3 is its second value there and the third elsewhere. Coloring by position alone would
  // mark the wrong one.
  auto list = [&](std::vector<std::string> values, int firstLevel) {
    std::string out;
    for (std::size_t i = 0; i < values.size(); ++i)
      out += (i ? "/" : "") + (static_cast<int>(i) + firstLevel == 3 ? g : w) + values[i] + e;
    return out;
  };
  const std::string expected =
      "Initial\u00A0ATK:\u00A0" + list({"1", "2", "3", "4", "5"}, 1) + "\r\n" +
      "Launch\u00A0interval:\u00A0" + list({"2.5", "2.5", "2.5", "2.5"}, 2) + "\r\n" +
      "Launch\u00A0number:\u00A0" + list({"1", "2", "3", "4", "5"}, 1) + "\r\n" +
      "Damage\u00A0radius:\u00A0" + list({"0.3", "0.6", "0.9", "1.2", "1.5"}, 1) + "\r\n" +
      "Damage\u00A0interval:\u00A0" + list({"0.2", "0.2", "0.2", "0.2", "0.2"}, 1);
  EXPECT_EQ(GameCore::GetSkillString(5, 3), expected);
  EXPECT_EQ(GameCore::GetSkillString(99, 1), "") << "an unknown skill has no description";
}

TEST_F(SkillRulesTest, TheRadiusLabelSaysWhatTheRadiusDoes) {
  // Rotating around the player decides the label first, whatever the skill. Otherwise skill 8 has
  // a push width, and the others shown here have a damage radius.
  struct Case {
    int skillId;
    enSkillMoveType moveType;
    std::string label;
  };
  const Case cases[] = {
      {3, enSkillMoveType::RotatePlayer, "Rotate\u00A0radius:\u00A0"},
      {8, enSkillMoveType::MoveByDirection, "Push\u00A0width:\u00A0"},
      {8, enSkillMoveType::RotatePlayer, "Rotate\u00A0radius:\u00A0"},
      {4, enSkillMoveType::MoveToTarget, "Damage\u00A0radius:\u00A0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SkillData& s = GameDatas::gameSkillDatas[c.skillId];
    s.skillMoveType = c.moveType;
    // Only level 1 gets a radius and level 1 is asked for, so the line holds a single green value.
    s.skillLevelDatas[1].attackRadius(1.5f);
    const std::string text = GameCore::GetSkillString(c.skillId, 1);
    // The leading line break in the search shows that the label starts a line of its own after the
    // attack line.
    EXPECT_NE(text.find("\r\n" + c.label + "<color=#93ee79>1.5</color>"), std::string::npos) << text;
  }
}

}  // namespace
