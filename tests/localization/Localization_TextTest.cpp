/*
 * Checks the game's text table through its public readers: a text is read by its own function or
 * by key name, in Simplified Chinese, Traditional Chinese or English. The language, the pet and
 * the build settings are global state, so a test first sets what it needs and then reads; the
 * fixture resets the game before each test. Some tests pin exact strings, spaces included. Others
 * walk the whole key list and check rules that hold across languages: no empty text, matching
 * markers, balanced tags. Small string helpers pull out the markers, tags, lines and characters
 * that those rules speak of.
 */
#include "localization/Localization_Text.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "QuillCommonDll/WebEquipment.h"
#include "core/BuildSettings.h"
#include "core/GameDatas.h"
#include "core/GameTables.h"
#include "support/TestEnv.h"

namespace {

using L = Localization_Text;
using TextFn = std::string (*)();

// These codes are the values of settingData.language. Simplified Chinese also answers to code 6,
// and the tests below expect an unlisted code to read as English.
constexpr int kSimplified = 40;
constexpr int kTraditional = 41;
constexpr int kEnglish = 10;
// One code for each text column, so a loop over it reads each language once.
constexpr int kCodes[] = {kSimplified, kTraditional, kEnglish};

const std::string kNbsp = "\u00A0";

// Holds no state of its own: the helpers write to GameDatas, and what they set stays in force for
// the later reads of the same test.
class LocalizationTextTest : public ::testing::Test {
 protected:
  // The tests count on a fresh start. The pet test, for one, makes its first reads without a pet,
  // while other tests leave one behind in the global data.
  void SetUp() override { testenv::ResetGame(); }

  // Sets the language and does not put it back, so a direct L:: call after it reads in the same
  // language. Several tests use that.
  static std::string In(int code, TextFn text) {
    GameDatas::settingData.language = code;
    return text();
  }
  // The same read through the lookup by name. A string literal or a string_view picks this
  // overload, a function pointer the one above.
  static std::string In(int code, std::string_view key) {
    GameDatas::settingData.language = code;
    return L::ByKey(key);
  }
  // Replaces the whole pet, so level and star are always set together. Both should differ from the
  // defaults of level 1 and star 0 where a test must see that the pet was really read.
  static void GivePet(int level, int star) {
    RolePatData pet;
    pet.patLevel(level);
    pet.patStar(star);
    GameDatas::rolePatData = pet;
  }
};

// The markers a caller replaces in a text.
std::multiset<std::string> MarkersOf(const std::string& text) {
  // A multiset keeps repeats: a text with "*" twice gives two entries. Callers that only care
  // which markers occur pass the result through Distinct().
  std::multiset<std::string> found;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '*') {
      // A star followed by 1 to 4 is one numbered marker, and a star before anything else, or at
      // the end of the text, is a plain one. "Round *1*2" gives "*1" and "*2", while "+*%" gives
      // "*".
      const bool numbered = i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '4';
      // The post-increment cuts from the star but leaves i on the digit, and the loop's own step
      // then moves past it.
      found.insert(numbered ? text.substr(i++, 2) : "*");
    } else if (text.compare(i, 3, "{0}") == 0) {
      found.insert("{0}");
    }
  }
  return found;
}

// Languages may repeat a marker a different number of times, since their sentences are built
// differently. The set compares only which markers occur.
std::set<std::string> Distinct(const std::multiset<std::string>& m) { return {m.begin(), m.end()}; }

// Empty when the colour and size tags of `text` are balanced, else what is wrong.
std::string TagFault(const std::string& text) {
  // A stack of the tags still open, the innermost last. Only color and size are looked at; any
  // other text after '<' is passed over.
  std::vector<std::string> open;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '<') continue;
    for (const std::string tag : {"color", "size"}) {
      // The length is the tag name plus '<' and '=': 5 + 2 = 7 for "<color=". A "<color>" without
      // a value is therefore not taken as an opening tag.
      if (text.compare(i, tag.size() + 2, "<" + tag + "=") == 0) {
        const auto end = text.find('>', i);
        if (end == std::string::npos) return "unterminated <" + tag;
        open.push_back(tag);
        // Jumps to the closing '>'. The inner loop may still try "size" from there, but nothing
        // matches at a '>', so one tag is never counted twice.
        i = end;
      } else if (text.compare(i, tag.size() + 3, "</" + tag + ">") == 0) {
        // Only the innermost tag may close. "<color=red><size=30>x</color></size>" fails at
        // "</color>", because size is on top of the stack, although each tag has its partner.
        if (open.empty() || open.back() != tag) return "stray </" + tag + "> at byte " + std::to_string(i);
        open.pop_back();
        // "</color>" has 5 + 3 = 8 bytes, so adding 5 + 2 lands on its '>', and the outer loop
        // steps past it.
        i += tag.size() + 2;
      }
    }
  }
  // If several tags stay open, only the innermost is named.
  return open.empty() ? "" : "unclosed <" + open.back() + ">";
}

// The text cut at its line breaks.
std::vector<std::string> Lines(const std::string& text) {
  // Only "\r\n" counts as a break; a lone "\n" stays inside its line. There is always at least one
  // line, and a text that ends in a break gives an empty last one.
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t pos; (pos = text.find("\r\n", start)) != std::string::npos; start = pos + 2)
    lines.push_back(text.substr(start, pos - start));
  lines.push_back(text.substr(start));
  return lines;
}

// Counts the UTF-8 bytes that are not continuation bytes, which have the form 10xxxxxx. "传" is E4
// BC A0: only E4 is counted, so three bytes make one character.
std::size_t CodePoints(const std::string& s) {
  std::size_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

// The size test must come first: with a tail longer than the text the unsigned subtraction would
// wrap and compare() would throw. An empty tail matches any text.
bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

TEST_F(LocalizationTextTest, TheLanguageCodeChoosesTheColumn) {
  struct Case {
    int code;
    L::Language language;
    const char* qualityName;  // ChuanShuoText differs in every language
  };
  // The neighbours 39 and 42 show that 40 and 41 are matched exactly and not as part of a range.
  // Zero, a negative and a large code fall back to English.
  const Case cases[] = {
      {6, L::Language::SimplifiedChinese, "传说"},   {40, L::Language::SimplifiedChinese, "传说"},
      {41, L::Language::TraditionalChinese, "傳說"}, {10, L::Language::English, "Red"},
      {0, L::Language::English, "Red"},             {1, L::Language::English, "Red"},
      {99, L::Language::English, "Red"},            {-1, L::Language::English, "Red"},
      {39, L::Language::English, "Red"},            {42, L::Language::English, "Red"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("language code " + std::to_string(c.code));
    EXPECT_EQ(L::LanguageOf(c.code), c.language);
    // In() also sets the language that the two checks after it read, so this line has to stay
    // before them.
    EXPECT_EQ(In(c.code, &L::ChuanShuoText), c.qualityName);
    EXPECT_EQ(L::CurrentLanguage(), c.language);
    EXPECT_EQ(L::ByKey("ChuanShuoText"), c.qualityName);
  }
}

TEST_F(LocalizationTextTest, TheChapterLabelIsSpacedWiderInChinese) {
  // The spacing goes by the same codes as the texts: 6, 40 and 41 give 1.5, and the others tried
  // here give 1.0.
  const std::pair<int, float> cases[] = {{6, 1.5f}, {40, 1.5f}, {41, 1.5f}, {10, 1.0f}, {0, 1.0f}, {99, 1.0f}};
  for (const auto& [code, spacing] : cases) {
    GameDatas::settingData.language = code;
    EXPECT_FLOAT_EQ(L::ChapterButtonTextLineSpacing(), spacing) << "language code " << code;
  }
}

TEST_F(LocalizationTextTest, EveryKeyHasATextInEveryLanguage) {
  // Adding or removing a key means changing this number, and a key added at either end of the list
  // also changes the names checked below.
  ASSERT_EQ(L::KeyCount(), 411u);
  ASSERT_EQ(L::Keys().size(), L::KeyCount());
  EXPECT_EQ(L::Keys().front(), "ZhuangBeiJieJiText");
  EXPECT_EQ(L::Keys().back(), "SaveKeptAsideText");
  // A set drops duplicates, so equal sizes prove that no key is listed twice.
  EXPECT_EQ(std::set<std::string_view>(L::Keys().begin(), L::Keys().end()).size(), L::KeyCount());
  for (int code : kCodes) {
    GameDatas::settingData.language = code;
    for (std::string_view key : L::Keys()) {
      std::string text = "stale";
      EXPECT_TRUE(L::ByKey(key, text)) << key;
      EXPECT_FALSE(text.empty()) << key << " in language " << code;
    }
  }
}

TEST_F(LocalizationTextTest, ReadingByNameGivesTheKeysOwnText) {
  // The lookup by name runs on its own index; a wrong entry there shows another key's text.
  const std::pair<const char*, TextFn> cases[] = {
      {"ZhuangBeiJieJiText", &L::ZhuangBeiJieJiText}, {"LoadingText", &L::LoadingText},
      {"JingLiang", &L::JingLiang},                   {"failRewardTitleText", &L::failRewardTitleText},
      {"PatDengJiText", &L::PatDengJiText},           {"AdAddGemText", &L::AdAddGemText},
      {"DengJiBuManZuShengXingTiaoJian", &L::DengJiBuManZuShengXingTiaoJian},
      {"StartMatchButtonText2", &L::StartMatchButtonText2}, {"ShoesText", &L::ShoesText},
  };
  // PatDengJiText is composed from the pet. With a level other than the default, a lookup by name
  // that ignored the pet would show "Lv1" against "Lv7" and fail.
  GivePet(7, 3);
  for (int code : kCodes)
    for (const auto& [key, fn] : cases) EXPECT_EQ(In(code, key), In(code, fn)) << key << " in language " << code;
}

TEST_F(LocalizationTextTest, AnUnknownKeyGivesTheEmptyText) {
  // Mostly near misses of LoadingText: a prefix of it, the wrong case and a trailing space. The
  // match must be exact, with no trimming or folding of case.
  for (const char* key : {"NoSuchText", "", "Loading", "loadingtext", "LoadingText ", "ZZZ", "AAA"}) {
    // Starts filled to prove that a failed lookup clears the string; a caller that ignores the
    // result then shows nothing instead of an older text.
    std::string text = "stale";
    EXPECT_FALSE(L::ByKey(key, text)) << '"' << key << '"';
    EXPECT_EQ(text, "");
    EXPECT_EQ(L::ByKey(key), "");
  }
}

TEST_F(LocalizationTextTest, HelperLookupsNameTheirKeys) {
  // The lambdas capture nothing, so they convert to plain function pointers and can go through
  // In() like the text functions themselves.
  struct Case {
    std::string (*lookup)();
    TextFn expected;
    const char* what;
  };
  // Key names do not follow one pattern, so each pairing is spelled out: JingLiang has no "Text"
  // ending, and Attack reads GongJiLiText2.
  const Case cases[] = {
      {[] { return L::GetEquipmentQualityText(enEquipmentQuality::PuTong); }, &L::PuTongText, "PuTong"},
      {[] { return L::GetEquipmentQualityText(enEquipmentQuality::YouXiu); }, &L::YouXiuText, "YouXiu"},
      {[] { return L::GetEquipmentQualityText(enEquipmentQuality::JingLiang); }, &L::JingLiang, "JingLiang"},
      {[] { return L::GetEquipmentQualityText(enEquipmentQuality::ZhuoYue); }, &L::ZhuoYueText, "ZhuoYue"},
      {[] { return L::GetEquipmentQualityText(enEquipmentQuality::ChuanShuo); }, &L::ChuanShuoText, "ChuanShuo"},
      {[] { return L::GetEquipmentTypeString(enEquipmentType::Weapon); }, &L::WeaponText, "Weapon"},
      {[] { return L::GetEquipmentTypeString(enEquipmentType::Jewelry); }, &L::JewelryText, "Jewelry"},
      {[] { return L::GetEquipmentTypeString(enEquipmentType::Armor); }, &L::ArmorText, "Armor"},
      {[] { return L::GetEquipmentTypeString(enEquipmentType::Shoes); }, &L::ShoesText, "Shoes"},
      {[] { return L::GetSkillLimitTypeText(enSkillLimitType::Disable); }, &L::DisableText, "Disable"},
      {[] { return L::GetSkillLimitTypeText(enSkillLimitType::Free); }, &L::FreeText, "Free"},
      {[] { return L::GetSkillLimitTypeText(enSkillLimitType::ProbabilityDown); }, &L::ProbabilityDownText,
       "ProbabilityDown"},
      {[] { return L::GetSkillLimitTypeText(enSkillLimitType::ProbabilityUp); }, &L::ProbabilityUpText,
       "ProbabilityUp"},
      {[] { return L::GetExtraBonusTypeString(enExtraBonusType::Attack); }, &L::GongJiLiText2, "Attack"},
      {[] { return L::GetExtraBonusTypeString(enExtraBonusType::FinalDamage); }, &L::ZuiZhongShangHaiText,
       "FinalDamage"},
      {[] { return L::GetAchievTypeText(enAchievType::Match); }, &L::OneMatchText, "Match"},
      {[] { return L::GetAchievTypeText(enAchievType::PassChapter); }, &L::PassChapterText, "PassChapter"},
      {[] { return L::GetAchievTypeText(enAchievType::PassLevel); }, &L::PassLevelText, "PassLevel"},
  };
  for (int code : kCodes)
    for (const Case& c : cases) EXPECT_EQ(In(code, c.lookup), In(code, c.expected)) << c.what << " in " << code;

  // The English names of the qualities are colours, not the Chinese words' meanings.
  GameDatas::settingData.language = kEnglish;
  // Fixed strings as well, because the loop above only compares two reads with each other and
  // would not notice if both changed together.
  EXPECT_EQ(L::GetEquipmentQualityText(enEquipmentQuality::PuTong), "Green");
  EXPECT_EQ(L::GetEquipmentQualityText(enEquipmentQuality::JingLiang), "Orange");
  EXPECT_EQ(L::GetExtraBonusTypeString(enExtraBonusType::Attack), "ATK ");

  // Numbers that match no case give the empty text in each language, with no exception and no
  // fallback to a neighbouring case.
  for (int code : kCodes) {
    GameDatas::settingData.language = code;
    EXPECT_EQ(L::GetEquipmentQualityText(static_cast<enEquipmentQuality>(5)), "");
    EXPECT_EQ(L::GetEquipmentTypeString(static_cast<enEquipmentType>(4)), "");
    EXPECT_EQ(L::GetSkillLimitTypeText(static_cast<enSkillLimitType>(200)), "");
    EXPECT_EQ(L::GetExtraBonusTypeString(static_cast<enExtraBonusType>(2)), "");
    EXPECT_EQ(L::GetAchievTypeText(static_cast<enAchievType>(3)), "");
  }
}

TEST_F(LocalizationTextTest, ComposedTextsShowTheRulesOfTheGame) {
  // English texts with the numbers of the rules joined in; a float rule is shown rounded
  // (0.4 must read 40, not 39).
  const std::pair<TextFn, const char*> cases[] = {
      {&L::NiChengChangDuTiShiText, "Cannot exceed 15 characters"},
      {&L::NiChengShuoMingText, "Cannot exceed 15 characters"},
      {&L::GemUpgradeText, "Upgrade: Cost 4 lower level gems to upgrade to 1 higher level gem"},
      {&L::RestoreTiShiText, "Cost * coins to restore 10% hp"},
      {&L::TuJianTiShiText, "The bonus can be activated in the Collect panel after the 4 parts are collected"},
      {&L::RecoveryFoodTimeText, "Recover to <color=#a3f765>10</color> after\r\n*"},
      {&L::PatRecastTiShiText, "Cost 100 cans to recast pet's extra bonus."},
      {&L::QianDaoTiShiText, "You can claim 30 cans per 24 hours, cans are costed when pet up star level."},
      {&L::GuanTouFanWeiCuoWuText, "The number must be between 10 to 500"},
      {&L::GuanTouShuoMingText,
       "Set range: 10 to 500. The level and number of gems obtained are related to the number of cans costed."},
      {&L::UnlockTrialText,
       "Need to pass the level 2 first.\r\n\r\nTrial: You can get gem rewards every time you successfully defend "
       "a round of enemy."},
      {&L::RechargeTiShiText,
       "Cost * souls to recharge the equipment, extra bonus raise 10% per recharge level.\r\n\r\nDuration: The "
       "recharge bonus can only maintain one battle, and will disappear after the battle."},
      {&L::StartTanBaoQueRenText,
       "Cost * cans to assign pet to a 22 hours treasure hunt.\r\n\r\nThe level and number of gems obtained by "
       "treasure hunt are related to the number of cans costed and the pet's star level when treasure hunt end. In "
       "any case, there is probability to obtain Lv.6 gem(s)."},
      {&L::AdAddGemText,
       "You can claim 40% additional gem rewards from the round *1 to the round *2, total: *4 Lv.*3 gem(s).\r\n\r\n"
       "Need to watch a 15-30 second ads"},
      {&L::ChongZhuWuHunBuZhuText,
       "Insufficient equipment souls to recast, you can get 5 times to recast free.\r\n\r\nNeed to watch a 15-30 "
       "second ads"},
  };
  // The numbers of the rules are already filled in, while a "*" is left for the caller. "Cost *
  // coins to restore 10% hp" holds both kinds, so the joining must not touch the stars.
  for (const auto& [fn, english] : cases) EXPECT_EQ(In(kEnglish, fn), english);

  // The Chinese texts carry the same numbers.
  EXPECT_EQ(In(kSimplified, &L::NiChengChangDuTiShiText), "昵称长度不能超过15个字符");
  // The Traditional column has wording of its own: "字元" here where the Simplified text says "字符",
  // which is more than a change of character forms.
  EXPECT_EQ(In(kTraditional, &L::NiChengChangDuTiShiText), "昵稱長度不能超過15個字元");
  EXPECT_EQ(In(kSimplified, &L::GuanTouFanWeiCuoWuText), "数量必须在10-500之间");
  // For long texts only the part that carries the number is checked, so the rest may be reworded
  // freely.
  EXPECT_NE(In(kTraditional, &L::StartTanBaoQueRenText).find("為期22小時"), std::string::npos);
  EXPECT_NE(In(kSimplified, &L::AdAddGemText).find("第*1-*2波40%的宝石奖励"), std::string::npos);
}

TEST_F(LocalizationTextTest, PetTextsShowThePetAsItIsWhenRead) {
  // Without a pet: level 1, star 0.
  EXPECT_EQ(In(kEnglish, &L::PatDengJiText), "<color=#fff95d>Lv1</color>");
  // The second number is worked out as the star plus one: 0 and 1 without a pet, 3 and 4 for the
  // pet below.
  EXPECT_EQ(In(kEnglish, &L::ShengXingTiaoJianTilteText), "[Star level 0] up to [Star level 1] condition:");

  GivePet(7, 3);
  EXPECT_EQ(In(kEnglish, &L::PatDengJiText), "<color=#fff95d>Lv7</color>");
  EXPECT_EQ(In(kSimplified, &L::PatDengJiText), "<color=#fff95d>7级</color>");
  EXPECT_EQ(In(kTraditional, &L::PatDengJiText), "<color=#fff95d>7級</color>");
  EXPECT_EQ(In(kEnglish, &L::ShengXingTiaoJianTilteText), "[Star level 3] up to [Star level 4] condition:");
  EXPECT_EQ(In(kSimplified, &L::ShengXingTiaoJianTilteText), "[3星]升级到[4星]条件：");
  EXPECT_EQ(In(kTraditional, &L::ShengXingTiaoJianTilteText), "[3星]陞級到[4星]條件：");
  EXPECT_EQ(In(kEnglish, &L::XinFuJiaCiTiaoText), "3, Unlock the 4th extra bonus");
  EXPECT_EQ(In(kSimplified, &L::XinFuJiaCiTiaoText), "3、解锁宠物第4个附加词条");

  // A level-up between two reads shows at once.
  GameDatas::rolePatData->patLevel(12);
  // The same text was read as "Lv7" in English a few lines up, so a string cached per language
  // would show here. The read by name must be just as fresh.
  EXPECT_EQ(In(kEnglish, &L::PatDengJiText), "<color=#fff95d>Lv12</color>");
  EXPECT_EQ(In(kEnglish, "PatDengJiText"), "<color=#fff95d>Lv12</color>");
}

TEST_F(LocalizationTextTest, PlacesReadAsTheNumberFollowedByTh) {
  EXPECT_EQ(In(kEnglish, &L::DiJiMingText), "*th");
  EXPECT_EQ(In(kSimplified, &L::DiJiMingText), "第*名");
  EXPECT_EQ(In(kTraditional, &L::DiJiMingText), "第*名");
}

TEST_F(LocalizationTextTest, OffersAndConfirmationsEndWithTheirNotice) {
  // Each pair is a text and the notice it must end with. The notice is itself a key, so rewording
  // it changes both sides together.
  const std::pair<TextFn, TextFn> cases[] = {
      {&L::AdAddGemText, &L::ZanZhuShangGuangGaoText},
      {&L::AddTiLiTiShiText, &L::ZanZhuShangGuangGaoText},
      {&L::AddBiSaiCiShuText, &L::ZanZhuShangGuangGaoText},
      {&L::ChongZhuWuHunBuZhuText, &L::ZanZhuShangGuangGaoText},
      {&L::FenJieZhuangBeiQueRenText, &L::FenJieZhuangBeiFanHuanText},
      {&L::ZhuangBeiFenJiTiShiText, &L::FenJieZhuangBeiFanHuanText},
      {&L::QuikUpgradeQueRenText, &L::GemUpgradeText},
  };
  // The notice brings its own blank line in front, so it can be joined straight onto an offer
  // without a separator.
  EXPECT_EQ(In(kEnglish, &L::ZanZhuShangGuangGaoText), "\r\n\r\nNeed to watch a 15-30 second ads");
  for (int code : kCodes)
    for (const auto& [offer, notice] : cases) {
      // Both are read in the same language; an offer that picked up its notice from another column
      // would fail.
      const std::string text = In(code, offer), tail = In(code, notice);
      // The length check rules out a text that is nothing but the notice, which EndsWith() alone
      // would accept.
      EXPECT_TRUE(EndsWith(text, tail) && text.size() > tail.size()) << text << "\n  should end with " << tail;
    }
  EXPECT_EQ(In(kEnglish, &L::AddTiLiTiShiText), "Replenish your energy immediately\r\n\r\nNeed to watch a 15-30 second ads");
  EXPECT_EQ(In(kEnglish, &L::ZhuangBeiFenJiTiShiText),
            "Retrieve the equipment to obtain * equipment souls.\r\n\r\nReturn all gems that be inlaid and all "
            "equipment souls that costed by enhance when retrieve.");
}

TEST_F(LocalizationTextTest, TheLegendDropLineOpensWithTheLegendColour) {
  // Taken from the colour table, so a new legend colour needs no change here. The text supplies
  // the matching "</color>", so the entry has to be an opening tag. at() throws if the quality has
  // no entry.
  const std::string colour = GameDatas::qualityColorStrings.at(enEquipmentQuality::ChuanShuo);
  EXPECT_EQ(In(kEnglish, &L::ChuanShuoZhuangBeiDiaoLvText),
            colour + "Red</color> equip probability <color=#79dc37>+*%</color>");
  EXPECT_EQ(In(kSimplified, &L::ChuanShuoZhuangBeiDiaoLvText), colour + "传说</color>级装备掉率<color=#79dc37>+*%</color>");
  EXPECT_EQ(In(kTraditional, &L::ChuanShuoZhuangBeiDiaoLvText), colour + "傳說</color>級裝備掉率<color=#79dc37>+*%</color>");
}

TEST_F(LocalizationTextTest, TheNewEditionNoticeNamesTheChatGroupInEveryLanguage) {
  // Copies the current settings and changes one field, so the other settings stay as they were.
  // This has to come before the first read, as the text takes the group from here.
  BuildSettings s = BuildSettings::Get();
  s.playerChatGroup = "730215486";
  BuildSettings::Set(s);
  const std::string simplified = In(kSimplified, &L::GuoJiBanTiShiText);
  EXPECT_NE(simplified.find("可以加游戏交流QQ群：730215486，我可以帮你恢复原来的国内版存档"), std::string::npos);
  // rfind() with position 0 can only match at the very start, which makes this a "starts with"
  // test.
  EXPECT_EQ(simplified.rfind("你更新了国际版客户端", 0), 0u);
  EXPECT_TRUE(EndsWith(simplified, "但前提是你不要卸载当前的版本！！切记！！"));
  // This notice is the same Chinese text for all three languages, the English one included.
  EXPECT_EQ(In(kTraditional, &L::GuoJiBanTiShiText), simplified);
  EXPECT_EQ(In(kEnglish, &L::GuoJiBanTiShiText), simplified);
}

TEST_F(LocalizationTextTest, LabelsThatMustNotWrapUseNoBreakSpaces) {
  const std::pair<TextFn, const char*> cases[] = {
      {&L::JiChuGongJiLiText, "Initial\u00A0ATK:\u00A0"},     {&L::FaSheJianGeText, "Launch\u00A0interval:\u00A0"},
      {&L::FaSheShuLiangText, "Launch\u00A0number:\u00A0"},   {&L::GongJiCiShuText, "Attack\u00A0times:\u00A0"},
      {&L::ChiXuShiJianText, "Duration:\u00A0"},              {&L::ShangHaiJianGeText, "Damage\u00A0interval:\u00A0"},
      {&L::XuanZhuanBanJinText, "Rotate\u00A0radius:\u00A0"}, {&L::TuiKaiKuanDuText, "Push\u00A0width:\u00A0"},
      {&L::ShangHaiFanWeiText, "Damage\u00A0radius:\u00A0"},  {&L::MoRenChongWuNameText, "My\u00A0dog"},
  };
  for (const auto& [fn, english] : cases) {
    const std::string text = In(kEnglish, fn);
    EXPECT_EQ(text, english);
    // Also guards the table above: an ordinary space typed into both the text and its expected
    // value would pass the comparison but is caught here.
    EXPECT_EQ(text.find(' '), std::string::npos) << text;
  }
  // Here only the space before "+*%" is a no-break space, and in Chinese too.
  EXPECT_EQ(In(kEnglish, &L::TuJianZengJiaBaoJiText), "<color=#FFF340>Crit rate\u00A0+*%</color>");
  EXPECT_EQ(In(kSimplified, &L::TuJianZengJiaBaoJiText), "<color=#FFF340>暴击率\u00A0+*%</color>");
  EXPECT_EQ(In(kTraditional, &L::TuJianZengJiaBaoJiText), "<color=#FFF340>暴擊率\u00A0+*%</color>");
  // The Chinese labels end in an ASCII colon and no space.
  EXPECT_EQ(In(kSimplified, &L::FaSheJianGeText), "发射间隔:");
  EXPECT_EQ(In(kTraditional, &L::FaSheJianGeText), "發射間隔:");
}

TEST_F(LocalizationTextTest, TwoTextKeysShareOneChineseText) {
  // Keys with one Chinese text for both codes 40 and 41.
  const TextFn twoText[] = {&L::ChapterButtonText, &L::DiJiMingText, &L::ChongZhiJinDuDaoJiShiText,
                            &L::PuTongText,        &L::JingLiang,    &L::ZhuoYueText,
                            &L::WeaponText,        &L::ArmorText,    &L::ShoesText};
  for (TextFn fn : twoText) {
    EXPECT_EQ(In(kTraditional, fn), In(kSimplified, fn));
    // Without this, a key that gave the same text in all languages would pass the check above.
    EXPECT_NE(In(kEnglish, fn), In(kSimplified, fn));
  }
  // Its Traditional column keeps the simplified characters.
  EXPECT_EQ(In(kTraditional, &L::ChongZhiJinDuDaoJiShiText), "每日<color=#a3f765>0</color>点(UTC+8)重置进度");
}

TEST_F(LocalizationTextTest, EveryLanguageCarriesTheSameMarkers) {
  // These state the daily reset time in words in Chinese; only English has "*".
  const std::set<std::string_view> englishOnly = {"RankRewardShuoMingText", "RecoveryFoodTimeText",
                                                  "ChongZhiJinDuDaoJiShiText"};
  GivePet(7, 3);
  for (std::string_view key : L::Keys()) {
    // English is the reference that both Chinese columns are compared with.
    const auto en = MarkersOf(In(kEnglish, key));
    for (int code : {kSimplified, kTraditional}) {
      const auto zh = MarkersOf(In(code, key));
      if (englishOnly.count(key)) {
        EXPECT_TRUE(zh.empty()) << key << " in " << code;
        // Compared as a set, so the English text may hold its "*" more than once but no other
        // marker.
        EXPECT_EQ(Distinct(en), std::set<std::string>{"*"}) << key;
      } else {
        EXPECT_EQ(Distinct(zh), Distinct(en)) << key << " in " << code;
      }
    }
    for (int code : kCodes) {
      const auto m = Distinct(MarkersOf(In(code, key)));
      const bool numbered = m.count("*1") || m.count("*2") || m.count("*3") || m.count("*4");
      // With both kinds in one text, as in "* of *1", filling "*" with 5 would give "5 of 51", and
      // the numbered marker would be gone.
      EXPECT_FALSE(m.count("*") && numbered) << key << " mixes * with *1..*4: replacing * would break *1";
    }
  }
  // The "{0}" form counts as a marker too. The multiset also proves that it occurs exactly once.
  EXPECT_EQ(MarkersOf(In(kTraditional, &L::QianDaoChengGongText)), std::multiset<std::string>{"{0}"});
  EXPECT_EQ(MarkersOf(In(kEnglish, &L::AdAddGemText)), (std::multiset<std::string>{"*1", "*2", "*3", "*4"}));
}

TEST_F(LocalizationTextTest, TagsAreBalancedOnceTheMarkersAreFilled) {
  GivePet(7, 3);
  for (int code : kCodes)
    for (std::string_view key : L::Keys()) {
      std::string text = In(code, key);
      // The trial screen passes a colour tag for "*1" of this one, closed by the text itself.
      const std::string first = key == "DiJiBoText2" ? "<color=#79dc37>" : "7";
      // The loop ends because neither replacement contains "*1". "Round *1*2</color>" becomes
      // "Round <color=#79dc37>*2</color>"; with a plain 7 the closing tag would be reported as
      // stray. Other markers may stay, as they hold no '<'.
      for (std::size_t p; (p = text.find("*1")) != std::string::npos;) text.replace(p, 2, first);
      EXPECT_EQ(TagFault(text), "") << key << " in " << code << ": " << text;
    }
}

TEST_F(LocalizationTextTest, VerticalLabelsHaveOneCharacterPerLine) {
  // The "*" is a line of its own and counts as one character; the caller puts the chapter there.
  EXPECT_EQ(In(kEnglish, &L::ChapterButtonText), "C\r\nh\r\na\r\np\r\n*");
  EXPECT_EQ(In(kEnglish, &L::NoPatTitleText), "D\r\no\r\ng");
  EXPECT_EQ(In(kEnglish, &L::OldPlayerTitleText), "G\r\ni\r\nf\r\nt");
  for (TextFn fn : {&L::ChapterButtonText, &L::NoPatTitleText, &L::OldPlayerTitleText})
    for (int code : kCodes)
      for (const std::string& line : Lines(In(code, fn))) EXPECT_EQ(CodePoints(line), 1u) << In(code, fn);
  // Pins the number of lines as well, since the loop above would also accept a text that had lost
  // some of them.
  EXPECT_EQ(Lines(In(kSimplified, &L::NoPatTitleText)).size(), 7u);
}

TEST_F(LocalizationTextTest, SpacesAndTabsAtTheEdgesAreKept) {
  // An editor that trims cells would break these: the callers append numbers or words.
  const std::pair<TextFn, const char*> cases[] = {
      {&L::ZhuangBeiJieJiBuZuText, "\tNeed all equipments are not less than level *"},
      {&L::TiaoGuanJiangLiTitleText, "Successfully pass the round 1 to  the round *, you can claim rewards: "},
      {&L::TiLiHuiFuShiJianText, " <color=#a3f765><size=30>+1</size></color>"},
      {&L::GongJiLiText2, "ATK "},
      {&L::ZuiZhongShangHaiText, "DMG "},
      {&L::ShengYuCiShuText, "Match energy: "},
      {&L::NiChengPinBiTiShiText, "Cannot contain "},
      {&L::SuoYouJiNengBaoJiShangHaiText, "Crit dmg of all skill "},
      {&L::PatTiLiTiShiText, "Energy will be consumed when starting a battle. Obtain 1 food \r\nafter passing any game level"},
      {&L::KongGeText, "sapce"},
      {&L::QianDaoChengGongText, "Claim {0} cans"},
      {&L::DiJiBoText2, "<size=30>Round *1*2</color></size>"},
  };
  // Compared byte for byte: the leading tab, the double space in "to  the" and the space before
  // "\r\n" are all part of the text.
  for (const auto& [fn, english] : cases) EXPECT_EQ(In(kEnglish, fn), english);
  // The two spaces between the characters belong to the button label and must not be folded into
  // one.
  EXPECT_EQ(In(kSimplified, &L::QueDingButtonText), "确  定");
  EXPECT_EQ(In(kTraditional, &L::QuXiaoButtonText), "取  消");
  EXPECT_NE(In(kTraditional, &L::AddTiLiTiShiText).find("耗光了？ 來來來"), std::string::npos);
}

TEST_F(LocalizationTextTest, TheCoreReadsItsTextsThroughTheInstalledReaders) {
  // Fills GameDatas::coreTexts, through which the core reads its texts, so it has to run before
  // the reads below.
  L::InstallCoreTexts();
  GameDatas::settingData.language = kEnglish;
  EXPECT_EQ(GameDatas::coreTexts.KongGeText(), "sapce");
  EXPECT_EQ(GameDatas::coreTexts.BanBenWuHunZhuanHuanText(), L::BanBenWuHunZhuanHuanText());
  // The language changes after the install and the readers are not installed again: they must look
  // up the language at each call and not keep the text they gave before.
  GameDatas::settingData.language = kTraditional;
  EXPECT_EQ(GameDatas::coreTexts.KongGeText(), "空格");
  EXPECT_EQ(GameDatas::coreTexts.LaoBanBenZengSongBaoShiText(), L::LaoBanBenZengSongBaoShiText());
  EXPECT_EQ(GameDatas::coreTexts.GuoJiBanTiShiText(), L::GuoJiBanTiShiText());
}

}  // namespace
