/*
 * Turns a language number and a text key or enum value into the text the game shows. The key
 * lookup and the line spacing take the language from the saved setting through CurrentLanguage, so
 * nothing here caches it. The enum helpers each pick one text function and give an empty string
 * for a value they don't list. InstallCoreTexts hands a few text functions to GameDatas, and the
 * last helpers supply profile and build values with fallbacks for a missing pet or colour.
 */
#include "localization/Localization_Text.h"

#include "core/BuildSettings.h"
#include "core/GameDatas.h"

// Total over int: 10 and any unlisted number, such as 0 or 7, read as English, so a damaged
// setting still selects a language.
Localization_Text::Language Localization_Text::LanguageOf(int languageCode) {
  // The platform's numbering: 6 is Chinese without a script (some devices report it), 40 and
  // 41 the two scripts. The settings screen offers 40, 41 and 10.
  switch (languageCode) {
    case 6:
    case 40: return Language::SimplifiedChinese;
    case 41: return Language::TraditionalChinese;
    default: return Language::English;
  }
}

Localization_Text::Language Localization_Text::CurrentLanguage() {
  return LanguageOf(GameDatas::settingData.language);
}

// Drops the found flag, so an unknown key looks the same as an empty text; use the two-argument
// form where that matters.
std::string Localization_Text::ByKey(std::string_view key) {
  std::string text;
  ByKey(key, text);
  return text;
}

bool Localization_Text::ByKey(std::string_view key, std::string& text) {
  const std::size_t index = IndexOf(key);
  // IndexOf reports an unknown key as an index at or past KeyCount, so this test must come before
  // TextAt. Clearing keeps a reused string from showing its earlier text.
  if (index >= KeyCount()) {
    text.clear();
    return false;
  }
  text = TextAt(index, CurrentLanguage());
  return true;
}

std::string Localization_Text::GetEquipmentQualityText(enEquipmentQuality quality) {
  switch (quality) {
    case enEquipmentQuality::PuTong: return PuTongText();
    case enEquipmentQuality::YouXiu: return YouXiuText();
    case enEquipmentQuality::JingLiang: return JingLiang();
    case enEquipmentQuality::ZhuoYue: return ZhuoYueText();
    case enEquipmentQuality::ChuanShuo: return ChuanShuoText();
  }
  // Reached only by a number cast to the enum that matches no case.
  return {};
}

std::string Localization_Text::GetEquipmentTypeString(enEquipmentType type) {
  switch (type) {
    case enEquipmentType::Weapon: return WeaponText();
    case enEquipmentType::Jewelry: return JewelryText();
    case enEquipmentType::Armor: return ArmorText();
    case enEquipmentType::Shoes: return ShoesText();
  }
  return {};
}

std::string Localization_Text::GetSkillLimitTypeText(enSkillLimitType type) {
  switch (type) {
    case enSkillLimitType::Disable: return DisableText();
    case enSkillLimitType::Free: return FreeText();
    case enSkillLimitType::ProbabilityDown: return ProbabilityDownText();
    case enSkillLimitType::ProbabilityUp: return ProbabilityUpText();
  }
  return {};
}

std::string Localization_Text::GetExtraBonusTypeString(enExtraBonusType type) {
  switch (type) {
    case enExtraBonusType::Attack: return GongJiLiText2();
    case enExtraBonusType::FinalDamage: return ZuiZhongShangHaiText();
  }
  return {};
}

std::string Localization_Text::GetAchievTypeText(enAchievType type) {
  switch (type) {
    case enAchievType::Match: return OneMatchText();
    case enAchievType::PassChapter: return PassChapterText();
    case enAchievType::PassLevel: return PassLevelText();
  }
  return {};
}

float Localization_Text::ChapterButtonTextLineSpacing() {
  // Both Chinese scripts share the wider 1.5 spacing.
  return CurrentLanguage() == Language::English ? 1.0f : 1.5f;
}

void Localization_Text::InstallCoreTexts() {
  auto& t = GameDatas::coreTexts;
  // Stores the function's address, not its result, so the text is produced when it is called, not
  // when it is installed.
  t.KongGeText = &KongGeText;
  t.GuoJiBanTiShiText = &GuoJiBanTiShiText;
  t.BanBenWuHunZhuanHuanText = &BanBenWuHunZhuanHuanText;
  t.LaoBanBenZengSongBaoShiText = &LaoBanBenZengSongBaoShiText;
}

// Without a pet the pet texts still read sensibly: a new pet starts at level 1 and star 0.
int Localization_Text::PetLevelForTexts() {
  return GameDatas::rolePatData ? GameDatas::rolePatData->patLevel() : 1;
}

int Localization_Text::PetStarForTexts() {
  return GameDatas::rolePatData ? GameDatas::rolePatData->patStar() : 0;
}

std::string Localization_Text::ChatGroupForTexts() { return BuildSettings::Get().playerChatGroup; }

std::string Localization_Text::QualityColorForTexts(enEquipmentQuality quality) {
  // Uses find because indexing would add an empty entry to the shared map for a missing quality.
  const auto it = GameDatas::qualityColorStrings.find(quality);
  return it == GameDatas::qualityColorStrings.end() ? std::string() : it->second;
}
