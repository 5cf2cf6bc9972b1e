#include "rules/GameCorePet.h"

#include <charconv>
#include <cmath>
#include <string>

#include "core/CommonDefine.h"
#include "core/GameDatas.h"
#include "core/ProfileRecords.h"
#include "engine/Log.h"
#include "engine/store/PrefsStore.h"
#include "engine/ui/Utf8.h"
#include "localization/Localization_Text.h"
#include "platform/InterfaceManager.h"
#include "rules/Dialogs.h"
#include "rules/GameCoreEquipment.h"

namespace {

// A function-local static is built on first use, so a refresher can be registered at any point of
// start-up. Returning a reference lets the setter and RefreshPetScreen share the same object.
std::function<void()>& Refresher() {
  static std::function<void()> refresh;
  return refresh;
}

// The test matters because calling an empty std::function throws; with no screen registered, a
// refresh does nothing.
void RefreshPetScreen() {
  if (Refresher()) Refresher()();
}

// The ids are copied out so that one can be picked by index. An empty skill table gives id 0.
int DrawSkillId() {
  std::vector<int> ids;
  ids.reserve(GameDatas::gameSkillDatas.size());
  for (const auto& [id, skill] : GameDatas::gameSkillDatas) ids.push_back(id);
  if (ids.empty()) return 0;
  return ids[CommonDefine::RandomInt(0, static_cast<int>(ids.size()) - 1)];
}

// An id that is no longer in the skill table shows as its number, so old saves still produce a
// readable line.
std::string SkillName(int skillId) {
  auto it = GameDatas::gameSkillDatas.find(skillId);
  return it == GameDatas::gameSkillDatas.end() ? std::to_string(skillId) : it->second.skillName;
}

// The shortest text that reads back as the number: 100 -> "100", 199.5 -> "199.5".
std::string PlainNumber(double value) {
  char buf[64];
  // to_chars writes no terminating zero, so the string is built from the range up to res.ptr. The
  // shortest form of a double needs at most 24 characters, well within the buffer.
  auto res = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, res.ptr);
}

std::string CritLine(int skillId, const std::string& percent) {
  std::string text = Localization_Text::BaoJiShangHaiText();
  // Only the first '*' of the localized text is replaced by the skill's name; a translation
  // without one is kept as it is and names no skill.
  const auto star = text.find('*');
  if (star != std::string::npos) text.replace(star, 1, SkillName(skillId));
  return text + " +" + percent + "%";
}

}  // namespace

namespace {

// Saves the pet. When the store refuses (a full disk) the pet in play goes back to `before`,
// so play agrees with the disk: a change that showed now would be gone after a restart.
bool SavePetOrPutBack(const RolePatData& before) {
  if (GameDatas::SaveRolePatData()) return true;
  engine::LogError("pet: the change could not be saved (" + GameDatas::Store().LastError() + "); nothing changed");
  // Assigns into the pet already held, so a caller's `pet` reference stays valid and shows the old
  // values again.
  if (GameDatas::rolePatData) *GameDatas::rolePatData = before;
  return false;
}

}  // namespace

// Replaces the previous refresher. Whatever the function captures must stay alive until another
// one, or an empty one, is set.
void GameCorePet::SetPetScreenRefresher(std::function<void()> refresh) { Refresher() = std::move(refresh); }

// Star 3 gives 1 + 0.2 * 3 = 1.6. The sum is made in float, and rounding to two places removes its
// tail.
double GameCorePet::GetPickupRadius(const RolePatData& pet) {
  const float v = 1.0f + 0.2f * static_cast<float>(pet.patStar());
  return CommonDefine::RoundHalfEven(v, 2);
}

double GameCorePet::GetBaseHitRateBonus(const RolePatData& pet) {
  const float v = 0.1f + 0.01f * static_cast<float>(pet.patStar());
  return CommonDefine::RoundHalfEven(v, 2);
}

double GameCorePet::GetBaseHitDamageBonus(const RolePatData&) { return 1.0; }

// Level 1 gives 1.0 and each further level adds 0.01, so level 51 gives 1.5.
double GameCorePet::GetExtHitDamageBonus(const RolePatData& pet) {
  const float v = 1.0f + 0.01f * static_cast<float>(pet.patLevel() - 1);
  return CommonDefine::RoundHalfEven(v, 2);
}

int GameCorePet::GetPassLevelExp(int level) { return level + 10; }

// With l = level - 1 the cost is 0.25 * l * l + 10 * l + 10, cut to a whole number: 10 at level 1,
// 20 at level 2 (from 20.25) and 54 at level 5.
int GameCorePet::GetUpLevelExp(const RolePatData& pet) {
  const float l = static_cast<float>(pet.patLevel() - 1);
  const float need = (l * 0.25f + 10.0f) * l + 10.0f;
  return static_cast<int>(need);
}

// Draws one skill per star of the pet in play, repeats allowed. It only returns the list; storing
// it is left to the caller.
std::vector<int> GameCorePet::RandomPatExtBonus() {
  std::vector<int> list;
  if (!GameDatas::rolePatData) return list;
  const int star = GameDatas::rolePatData->patStar();
  for (int i = 0; i < star; ++i) list.push_back(DrawSkillId());
  return list;
}

bool GameCorePet::DoGetPat() {
  // Adopting again would throw away a grown pet, its cans and a running hunt.
  if (GameDatas::rolePatData) return false;
  RolePatData pet;
  pet.patName = Localization_Text::MoRenChongWuNameText();
  GameDatas::rolePatData = pet;
  GameDatas::rolePatData->extBonusSkillIdList = RandomPatExtBonus();
  if (!GameDatas::SaveRolePatData()) {
    engine::LogError("pet: the adoption could not be saved (" + GameDatas::Store().LastError() + ")");
    GameDatas::rolePatData.reset();
    return false;
  }
  return true;
}

bool GameCorePet::DoPatWeiShi() {
  if (!GameDatas::rolePatData) return false;
  RolePatData& pet = *GameDatas::rolePatData;
  if (pet.patTiLi() >= GameDatas::MaxPatTiLi) {
    Dialogs::ShowPrompt(Localization_Text::ChongWuTiLiZuiDaText(), true);
    return false;
  }
  if (pet.food() <= 0) {
    Dialogs::ShowPrompt(Localization_Text::ChongWuShiWuBuZuText(), true);
    return false;
  }
  // Copied after the checks and before the first change, so a refused save gives back the food and
  // the patTiLi together.
  const RolePatData before = pet;
  pet.patTiLi(pet.patTiLi() + 1);
  pet.food(pet.food() - 1);
  return SavePetOrPutBack(before);
}

void GameCorePet::DoRecoveryFoodCheck() {
  if (!GameDatas::rolePatData) return;
  RolePatData& pet = *GameDatas::rolePatData;
  const DateTime now = GameDatas::GetDateTimeNow();
  // Compares calendar dates, not elapsed hours: a refill at 23:50 does not hold back the next one
  // at 00:10.
  if (now.Date() == pet.lastRecoveryFoodDateTime.Date()) return;
  // A larger stock (from videos) is the player's; the refill only tops up.
  const RolePatData before = pet;
  if (pet.food() < GameDatas::RecoveryFoodPerDay) pet.food(GameDatas::RecoveryFoodPerDay);
  // The date is stamped even when the stock needed no refill, so food eaten later that day is not
  // topped up until the date changes.
  pet.lastRecoveryFoodDateTime = now;
  SavePetOrPutBack(before);  // refused: tried again at the next check
}

void GameCorePet::DoAddFoodButtonClick() {
  if (!GameDatas::rolePatData) return;
  if (GameDatas::rolePatData->food() != 0) {
    Dialogs::ShowPrompt(Localization_Text::ShiWuWeiLingCaiNengZengJiaText(), true);
    return;
  }
  // Three callbacks are passed, and only the first one changes the pet.
  InterfaceManager::ShowRewardVideoAd(
      [] {
        // The pet may have been replaced while the video ran (a reloaded save): reward only
        // the pet that is there now.
        if (!GameDatas::rolePatData) return;
        RolePatData& pet = *GameDatas::rolePatData;
        const RolePatData before = pet;
        // Adds to the stock as it is now, not to the 0 seen before the video, so a daily refill in
        // between is kept.
        pet.food(pet.food() + GameDatas::AddFoodCount);
        if (!SavePetOrPutBack(before)) return;
        RefreshPetScreen();
        Dialogs::ShowPrompt(Localization_Text::ZengJiaShiWuChengGongText(), false);
      },
      [] { Dialogs::ShowPrompt(Localization_Text::WeiWanZhengGuanKanAdText(), true); },
      [] {
        Dialogs::ShowSelect({Localization_Text::HaveNotAdText(), {Localization_Text::QueDingButtonText()}, nullptr,
                             false});
      });
}

bool GameCorePet::DoPatUpStar() {
  if (!GameDatas::rolePatData) return false;
  RolePatData& pet = *GameDatas::rolePatData;
  // Rows are keyed by the star to be reached: a pet at star 2 pays the cost of row 3.
  auto row = GameDatas::patUpStarDatas.find(pet.patStar() + 1);
  // No row means the pet is at its top star; refuse rather than read past the table.
  if (row == GameDatas::patUpStarDatas.end()) return false;
  if (pet.patLevel() < row->second.needPatLevel()) {
    Dialogs::ShowPrompt(Localization_Text::DengJiBuManZuShengXingTiaoJian(), true);
    return false;
  }
  if (pet.guanTouShuLiang() < row->second.costGuanTouCount()) {
    Dialogs::ShowPrompt(Localization_Text::GuanTouBuManZuShengXingTiaoJian(), true);
    return false;
  }
  const RolePatData before = pet;
  pet.guanTouShuLiang(pet.guanTouShuLiang() - row->second.costGuanTouCount());
  pet.patStar(pet.patStar() + 1);
  // One skill is added per star gained, which keeps the list as long as the star count; the
  // earlier skills stay.
  pet.extBonusSkillIdList.push_back(DrawSkillId());
  return SavePetOrPutBack(before);
}

bool GameCorePet::DoRecastPat() {
  if (!GameDatas::rolePatData) return false;
  RolePatData& pet = *GameDatas::rolePatData;
  if (pet.patStar() <= 0) {
    Dialogs::ShowPrompt(Localization_Text::WuFuJiaCiTiaoSuiJiText(), true);
    return false;
  }
  if (pet.guanTouShuLiang() < GameDatas::RecastCostGuanTouShuLiang) {
    Dialogs::ShowPrompt(Localization_Text::GuanTouBuZuSuiJiText(), true);
    return false;
  }
  const RolePatData before = pet;
  pet.guanTouShuLiang(pet.guanTouShuLiang() - GameDatas::RecastCostGuanTouShuLiang);
  if (!SavePetOrPutBack(before)) return false;  // nothing paid, nothing drawn
  RefreshPetScreen();
  const std::vector<int> oldList = pet.extBonusSkillIdList;
  std::vector<int> newList = RandomPatExtBonus();

  const std::string percent = PlainNumber(CommonDefine::RoundHalfEven(GetExtHitDamageBonus(pet) * 100, 2));
  std::string lines;
  for (std::size_t i = 0; i < newList.size(); ++i) {
    if (i > 0) lines += "\r\n";
    // An old list shorter than the stars (an old save) shows nothing on its side.
    const std::string before = i < oldList.size() ? CritLine(oldList[i], percent) : std::string();
    lines += before + " -> " + CritLine(newList[i], percent);
  }
  Dialogs::ShowPrompt(Localization_Text::ChongWuXinCiTiaoText(), false);
  const std::string text = Localization_Text::ChongWuXinCiTiaoText() + ": \r\n<size=30>" + lines + "</size>\r\n\r\n" +
                           Localization_Text::FuGaiYuanCiTiaoText();
  Dialogs::ShowSelect({text,
                       {Localization_Text::QuXiaoButtonText(), Localization_Text::FuGaiButtonText2()},
                       [newList](int index) {
                         if (index == 0 || !GameDatas::rolePatData) return;
                         const RolePatData before = *GameDatas::rolePatData;
                         GameDatas::rolePatData->extBonusSkillIdList = newList;
                         if (!SavePetOrPutBack(before)) return;
                         RefreshPetScreen();
                         Dialogs::ShowPrompt(Localization_Text::FuGaiChengGongText(), false);
                       },
                       false});
  return true;
}

// One award can raise several levels. At level 1 with 5 exp, passing level 20 adds 30: 35 - 10
// reaches level 2, 25 - 20 reaches level 3, and the remaining 5 is below the 31 needed next.
void GameCorePet::DoAddPatExp(int level) {
  if (!GameDatas::rolePatData) return;
  RolePatData& pet = *GameDatas::rolePatData;
  if (pet.patLevel() >= GameDatas::MaxPatLevel) return;
  const RolePatData before = pet;
  int exp = pet.patExp() + GetPassLevelExp(level);
  while (exp >= GetUpLevelExp(pet)) {
    // The cost must be taken before the level goes up, because GetUpLevelExp reads the current
    // level.
    exp -= GetUpLevelExp(pet);
    pet.patLevel(pet.patLevel() + 1);
    // At the top level the leftover exp is dropped, and later calls return at the start.
    if (pet.patLevel() >= GameDatas::MaxPatLevel) {
      exp = 0;
      break;
    }
  }
  pet.patExp(exp);
  SavePetOrPutBack(before);
}

bool GameCorePet::DoTanBao(int cans) {
  if (!GameDatas::rolePatData) return false;
  RolePatData& pet = *GameDatas::rolePatData;
  // A hunt already running would lose its cans; the amount must be one the hunt screen offers.
  if (pet.startTanBaoDateTime != DateTime::MinValue() || cans < GameDatas::MinTanBaoCans ||
      cans > GameDatas::MaxTanBaoCans)
    return false;
  if (pet.guanTouShuLiang() < cans) {
    Dialogs::ShowPrompt(Localization_Text::TanBaoGuanTouBuZuText(), true);
    return false;
  }
  const RolePatData before = pet;
  pet.guanTouShuLiang(pet.guanTouShuLiang() - cans);
  // A start time other than MinValue is what marks a running hunt; it is saved together with the
  // cans paid.
  pet.startTanBaoDateTime = GameDatas::GetDateTimeNow();
  pet.tanBaoCans = cans;
  return SavePetOrPutBack(before);
}

// Returns the gems won per gem level. The map is empty when there is no pet, no finished hunt, no
// row for the star, or when the save fails.
std::map<int, int> GameCorePet::DoLingQuTanBaoJiangLi() {
  std::map<int, int> counts;
  if (!GameDatas::rolePatData) return counts;
  RolePatData& pet = *GameDatas::rolePatData;
  // Only a finished hunt pays; claiming early or twice would hand out gems for nothing.
  if (pet.startTanBaoDateTime == DateTime::MinValue() ||
      GameDatas::GetDateTimeNow().SecondsSince(pet.startTanBaoDateTime) < GameDatas::PetTanBaoShiJian)
    return counts;
  auto row = GameDatas::tanBaoDatas.find(pet.patStar());
  if (row == GameDatas::tanBaoDatas.end()) return counts;
  // The minimum of cans gives factor 1 and each 500 above it adds 1. With 250 above and a base of
  // 9, 1.5 * 9 = 13.5 gives 13 gems.
  const float factor = static_cast<float>(pet.tanBaoCans - GameDatas::MinTanBaoCans) / 500.0f + 1.0f;
  const int n = static_cast<int>(factor * static_cast<float>(row->second.gemCountBase));
  // The hit is a 0-based index and gem levels start at 1, hence the + 1.
  for (int i = 0; i < n; ++i) ++counts[CommonDefine::RandomHit(row->second.gemLevelRates) + 1];
  {
    const RolePatData before = pet;
    const std::map<int, int> gems = GameDatas::playerGems;
    // DoChangePlayerGems saves on every call; the transaction holds those writes and the pet's, so
    // gems cannot be stored while the hunt stays claimable.
    engine::PrefsTransaction t(GameDatas::Store());
    for (const auto& [gemLevel, count] : counts) GameCoreEquipment::DoChangePlayerGems(gemLevel, count);
    pet.startTanBaoDateTime = DateTime::MinValue();
    pet.tanBaoCans = 0;
    GameDatas::SaveRolePatData();
    if (!t.Commit()) {
      // The hunt stays finished and claimable; the gems were not given.
      engine::LogError("pet: the hunt's reward could not be saved (" + GameDatas::Store().LastError() + ")");
      // The transaction covers only the store, so the pet and the gems in memory are put back by
      // hand.
      pet = before;
      GameDatas::playerGems = gems;
      return {};
    }
  }
  return counts;
}

namespace {

// Spaces the player may type around or instead of a name: ASCII blanks, the no-break space the
// store keeps and the ideographic space of Chinese keyboards.
bool IsBlank(char32_t cp) { return cp == U' ' || cp == U'\t' || cp == 0x00A0 || cp == 0x3000; }

// The name without the blanks at its ends; a name of blanks only becomes empty.
std::string TrimBlanks(const std::string& name) {
  std::size_t begin = 0, end = 0, i = 0;
  bool seen = false;
  while (i < name.size()) {
    const std::size_t at = i;
    const char32_t cp = engine::ui::utf8::Next(name, i);
    if (IsBlank(cp)) continue;
    if (!seen) begin = at;
    seen = true;
    end = i;
  }
  return seen ? name.substr(begin, end - begin) : std::string();
}

}  // namespace

bool GameCorePet::DoChangePatName(const std::string& typed) {
  if (!GameDatas::rolePatData) return false;
  const std::string name = TrimBlanks(typed);
  if (name.empty()) {
    Dialogs::ShowPrompt(Localization_Text::ChongWuMingZiBuNengWeiKongText(), true);
    return false;
  }
  // Characters as the player sees them: ten Chinese characters are thirty bytes.
  if (engine::ui::utf8::CountCodePoints(name) > static_cast<std::size_t>(MaxPatNameLength)) {
    Dialogs::ShowPrompt(Localization_Text::SetPatNameShuoMingText(), true);
    return false;
  }
  if (const std::string word = GameDatas::GetPingBiCi(name); !word.empty()) {
    Dialogs::ShowPrompt(Localization_Text::PetNameBuNengBaoHanText() + word, true);
    return false;
  }
  RolePatData& pet = *GameDatas::rolePatData;
  const RolePatData before = pet;
  // A name never breaks across lines where it is shown.
  std::string stored;
  for (std::size_t i = 0; i < name.size();) {
    const char32_t cp = engine::ui::utf8::Next(name, i);
    engine::ui::utf8::Append(stored, IsBlank(cp) ? char32_t{0x00A0} : cp);
  }
  pet.patName = stored;
  return SavePetOrPutBack(before);
}
