#include "rules/GameCoreRewards.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "battle/GameManager.h"
#include "core/CommonDefine.h"
#include "core/GameDatas.h"
#include "engine/store/PrefsStore.h"
#include "localization/Localization_Text.h"
#include "rules/Dialogs.h"
#include "rules/GameCore.h"

namespace {

constexpr std::int64_t kTiLiPeriod = 3600;
constexpr std::int64_t kMatchPeriod = 28800;

// Whole seconds from `from` to `to` on the game's clock; negative when the clock went back.
std::int64_t WholeSeconds(DateTime from, DateTime to) {
  return (to.ticks - from.ticks) / DateTime::TicksPerSecond;
}

// A counter with a refill clock. The clock keeps its phase: it moves only in whole periods,
// so the seconds already run toward the next point carry over. When the game's clock is
// earlier than the refill clock (the server corrected the time backwards) nothing is granted
// and the refill clock stays where it is: moving it back would pay the gap a second time once
// the clock is corrected forward again, and moving it to "now" would lose the run part.
struct Refill {
  int (*get)();
  void (*set)(int);
  DateTime& last;
  bool (*saveCounter)();
  bool (*saveLast)();
  int cap;
  std::int64_t period;

  std::string Apply() const {
    const int before = get();
    if (before >= cap) return "";
    const DateTime now = GameDatas::GetDateTimeNow();
    std::int64_t t = WholeSeconds(last, now);
    if (t >= period) {
      const std::int64_t points = t / period;
      const DateTime lastBefore = last;
      set(static_cast<int>(std::min<std::int64_t>(before + points, cap)));
      last = last.AddSeconds(static_cast<double>(points * period));
      engine::PrefsTransaction tx(GameDatas::Store());
      const bool saved = saveCounter() && saveLast() && tx.Commit();
      if (!saved) {
        // Not kept on disk, so not kept in play either: the next call tries again.
        set(before);
        last = lastBefore;
        return Countdown(period - (t % period));
      }
      t %= period;
    }
    if (get() >= cap) return "";
    // With the clock behind the refill clock the wait is honestly longer than one period.
    return Countdown(period - t);
  }

  static std::string Countdown(std::int64_t wait) {
    return CommonDefine::TimeToString(static_cast<double>(wait)) + Localization_Text::TiLiHuiFuShiJianText();
  }
};

int TiLiGet() { return GameDatas::roleEnCryptData.playerTiLi(); }
void TiLiSet(int v) { GameDatas::roleEnCryptData.playerTiLi(v); }
int MatchGet() { return GameDatas::matchShengYuCiShu; }
void MatchSet(int v) { GameDatas::matchShengYuCiShu = v; }

Refill TiLiRefill() {
  return {&TiLiGet, &TiLiSet, GameDatas::lastRecoveryTiLiDateTime, &GameDatas::SavePlayerTiLi,
          &GameDatas::SaveLastRecoveryTiLiDateTime, GameDatas::MaxTiLi, kTiLiPeriod};
}
Refill MatchRefill() {
  return {&MatchGet, &MatchSet, GameDatas::lastRecoveryMatchShengYuCiShuDateTime, &GameDatas::SaveMatchShengYuCiShu,
          &GameDatas::SaveLastRecoveryMatchShengYuCiShuDateTime, GameDatas::MaxMatchShengYuCiShu, kMatchPeriod};
}

// Spends `cost` from a counter; leaving the cap starts its refill clock now. Both saves go in
// one transaction; when the store refuses, memory goes back too and the spend is refused.
bool Spend(const Refill& r, int cost) {
  const int before = r.get();
  const DateTime lastBefore = r.last;
  const bool startsClock = before >= r.cap;
  engine::PrefsTransaction tx(GameDatas::Store());
  bool ok = true;
  if (startsClock) {
    r.last = GameDatas::GetDateTimeNow();
    ok = r.saveLast();
  }
  r.set(before - cost);
  ok = ok && r.saveCounter() && tx.Commit();
  if (!ok) {
    r.set(before);
    r.last = lastBefore;
  }
  return ok;
}

MatchZhanDouDatas* RunningMatch() {
  GameManager* gm = GameManager::gameManagerInsta;
  return gm ? dynamic_cast<MatchZhanDouDatas*>(gm->zhanDouBaseDatas.get()) : nullptr;
}

const GameLevelRoundData* TrialRow(int roundId) {
  const auto& rows = GameDatas::trialMonsterDatas;
  if (rows.empty()) return nullptr;
  const int last = static_cast<int>(rows.size()) - 1;
  auto it = rows.find(std::clamp(roundId, 0, last));
  return it == rows.end() ? nullptr : &it->second;
}

}  // namespace

std::string GameCoreRewards::GetDateTimeId() { return GameDatas::GetDateTimeNow().ToDayText(); }

int GameCoreRewards::GetUnlockChapterId() {
  const int p = GameDatas::roleEnCryptData.passGameLevel();
  if (p >= 499 && p <= 598) return 4;
  return std::clamp((p + 1) / GameDatas::GameLevelCountPerChapter, 0, 4);
}

bool GameCoreRewards::DoStartGameLevel(int levelId) {
  if (GameDatas::roleEnCryptData.passGameLevel() + 1 < levelId) {
    Dialogs::ShowPrompt(Localization_Text::TongGuanQianMianTiShiText(), true);
    return false;
  }
  if (GameDatas::roleEnCryptData.playerTiLi() < GameDatas::CostTiLiPerGame) {
    if (openAddTiLiOfferHook) openAddTiLiOfferHook();
    return false;
  }
  return Spend(TiLiRefill(), GameDatas::CostTiLiPerGame);
}

std::string GameCoreRewards::DoRecoveryTiLi() { return TiLiRefill().Apply(); }

bool GameCoreRewards::DoStartMatch(int stage, bool isCheck) {
  if (GameDatas::matchShengYuCiShu <= 0) {
    Dialogs::ShowSelect({Localization_Text::AddBiSaiCiShuText(),
                         {Localization_Text::BuYaoButtonText(), Localization_Text::NaLaiBaButtonText()},
                         [](int index) {
                           if (index == 1 && showAdToAddCiShuHook) showAdToAddCiShuHook();
                         },
                         true});
    return false;
  }
  int worn = 0;
  int lowestStage = INT_MAX;
  for (const EquipmentPtr& e : GameDatas::playerEquipmentList) {
    if (!e || !e->isEquip) continue;
    ++worn;
    lowestStage = std::min(lowestStage, e->equipmentStage);
  }
  if (worn < 4) {
    Dialogs::ShowPrompt(Localization_Text::ZhuangBeiBuQiQuanText(), true);
    return false;
  }
  if (lowestStage < stage) {
    Dialogs::ShowPrompt(CommonDefine::ReplaceAll(Localization_Text::ZhuangBeiJieJiBuZuText(), "*", std::to_string(stage)), true);
    return false;
  }
  if (GameDatas::nickName.empty()) {
    Dialogs::ShowPrompt(Localization_Text::XuYaoSheZhiNiChengText(), true);
    if (showChangeNickNamePanelHook) showChangeNickNamePanelHook();
    return false;
  }
  if (isCheck) return true;
  return Spend(MatchRefill(), 1);
}

std::string GameCoreRewards::DoRecoveryMatchShengYuCiShu() { return MatchRefill().Apply(); }

bool GameCoreRewards::DoAddMatchShengYuCiShu() {
  // The refill may have filled the energy while the video played.
  if (GameDatas::matchShengYuCiShu >= GameDatas::MaxMatchShengYuCiShu) {
    Dialogs::ShowPrompt(Localization_Text::ShengYuCiShuYiManText(), true);
    return false;
  }
  ++GameDatas::matchShengYuCiShu;
  if (GameDatas::SaveMatchShengYuCiShu()) return true;
  --GameDatas::matchShengYuCiShu;
  return false;
}

int GameCoreRewards::GetMatchReward(int matchStage, bool isVectory) {
  const double r = CommonDefine::RoundHalfEven(
      std::pow(static_cast<double>(GameDatas::EquipmentStageMatchSoulAdd), matchStage - 1) * 500);
  const int reward = static_cast<int>(r);
  return isVectory ? reward : reward / 2;
}

int GameCoreRewards::DoMatchOverRewards(bool& isVictory, int& tuJianBuWeiId) {
  isVictory = false;
  tuJianBuWeiId = -1;
  MatchZhanDouDatas* match = RunningMatch();
  if (!match) return 0;
  int souls = 0;
  if (match->killMonsterCountInRound() < match->GetRoundMonsterCount()) {
    const int rounds = match->GetLevelRoundCount();
    souls = rounds > 0 ? GetMatchReward(match->matchStage, false) * match->currentRoundId() / rounds : 0;
  } else {
    // An opponent record without snapshots shows no progress to beat.
    const auto& fd = match->competitorPlayerMatchRecord.fd;
    isVictory = fd.empty() || fd.back().hp <= 0 || fd.back().t > match->gameTime;
    // The factor is single precision; the product is not (a float product is off by one soul
    // from stage 40 on).
    const float factor = 1.0f + match->equipmentSoulEWaiBiLi;
    souls = static_cast<int>(CommonDefine::RoundHalfEven(static_cast<double>(factor) *
                                                         GetMatchReward(match->matchStage, isVictory)));
    tuJianBuWeiId = GameCore::DoGetTuJianBuWei();
  }
  GameDatas::roleEnCryptData.equipmentSoul(GameDatas::roleEnCryptData.equipmentSoul() + souls);
  GameDatas::SaveEquipmentSoul();
  return souls;
}

bool GameCoreRewards::DoUpgradeTalent() {
  auto& role = GameDatas::roleEnCryptData;
  const int gold = role.playerGold();
  if (gold < GameDatas::UpgradeTalentCostGold) {
    Dialogs::ShowPrompt(Localization_Text::JinBiBuZuText(), true);
    return false;
  }
  const int talent = role.playerTalentLevel();
  engine::PrefsTransaction tx(GameDatas::Store());
  role.playerGold(gold - GameDatas::UpgradeTalentCostGold);
  role.playerTalentLevel(talent + 1);
  if (GameDatas::SavePlayerGold() && GameDatas::SavePlayerTalentLevel() && tx.Commit()) return true;
  role.playerGold(gold);
  role.playerTalentLevel(talent);
  return false;
}

int GameCoreRewards::GetRankReward(int mingCi) {
  for (const auto& [bound, amount] : GameDatas::rankRewardDatas)
    if (bound >= mingCi) return quill::ParseInt32(CommonDefine::DeCrypt(amount));
  return 0;
}

namespace {

// "yyyy/MM/dd": only in this form do two days order as their texts do.
bool IsDayStamp(const std::string& yd) {
  if (yd.size() != 10 || yd[4] != '/' || yd[7] != '/') return false;
  for (std::size_t i = 0; i < yd.size(); ++i)
    if (i != 4 && i != 7 && (yd[i] < '0' || yd[i] > '9')) return false;
  return true;
}

}  // namespace

bool GameCoreRewards::CanClaimRankReward(int yr, const std::string& yd) {
  if (!GameDatas::rolePatData || yr <= 0 || !IsDayStamp(yd)) return false;
  if (GetRankReward(yr) <= 0) return false;
  // A stored date in another form (an older edition's) is no reason to withhold a new day.
  const std::string claimed = GameDatas::ReadYiLingQuRankRewardDateTime();
  return !IsDayStamp(claimed) || yd > claimed;
}

bool GameCoreRewards::DoClaimRankReward(int yr, const std::string& yd) {
  if (!CanClaimRankReward(yr, yd)) return false;
  const int amount = GetRankReward(yr);
  RolePatData& pet = *GameDatas::rolePatData;
  const int cans = pet.guanTouShuLiang();
  engine::PrefsTransaction tx(GameDatas::Store());
  pet.guanTouShuLiang(cans + amount);
  if (!(GameDatas::SaveRolePatData() && GameDatas::SaveYiLingQuRankRewardDateTime(yd) && tx.Commit())) {
    // The transaction takes back whichever save went through; the cans go back here.
    pet.guanTouShuLiang(cans);
    Dialogs::ShowPrompt(Localization_Text::LingQuGuanTouShiBaiText(), true);
    return false;
  }
  Dialogs::ShowPrompt(CommonDefine::ReplaceAll(Localization_Text::LingQuGuanTouChengGongText(), "*", std::to_string(amount)), false);
  return true;
}

bool GameCoreRewards::DoQianDao(bool isAd) {
  // Only the pet screen signs in, and it exists only with a pet.
  if (!GameDatas::rolePatData) return false;
  const std::string today = GetDateTimeId();
  if (GameDatas::yiQianDaoDate == today) {
    Dialogs::ShowPrompt(Localization_Text::JinRiYiQianDaoText(), true);
    return false;
  }
  const int amount = GameDatas::QianDaoGuanTouShuLiang * (isAd ? 2 : 1);
  RolePatData& pet = *GameDatas::rolePatData;
  const int cans = pet.guanTouShuLiang();
  const std::string signedBefore = GameDatas::yiQianDaoDate;
  engine::PrefsTransaction tx(GameDatas::Store());
  pet.guanTouShuLiang(cans + amount);
  GameDatas::yiQianDaoDate = today;
  if (!(GameDatas::SaveRolePatData() && GameDatas::SaveYiQianDaoDate() && tx.Commit())) {
    pet.guanTouShuLiang(cans);
    GameDatas::yiQianDaoDate = signedBefore;
    return false;
  }
  Dialogs::ShowPrompt(CommonDefine::ReplaceAll(Localization_Text::QianDaoChengGongText(), "{0}", std::to_string(amount)), false);
  return true;
}

int GameCoreRewards::GetTrialRewardGemLevel(int roundId) {
  const int n = roundId + 1;
  return (roundId < 100 ? n % 20 == 0 : n % 10 == 0) ? 2 : 1;
}

int GameCoreRewards::GetTrialStartRound() { return std::max(0, GameDatas::trialMaxRound - 9); }

int GameCoreRewards::GetTrialRoundSmallBossCount(int roundId) {
  const GameLevelRoundData* row = TrialRow(roundId);
  if (!row) return 0;
  int count = 0;
  for (const auto& [loopId, loop] : row->gameLevelRoundLoopDatas) count += loop.monsterCount[enMonsterType::SmallBoss];
  return count;
}
