/*
 * Runs the player's operations on equipment, gems and recasts, and totals what the worn pieces
 * give. The totals pass the worn pieces of GameDatas::playerEquipmentList to WebCommonDefine,
 * which does the arithmetic. A changing operation tests its conditions first, then takes an Undo,
 * opens a PrefsTransaction, changes play and saves item by item, and ends in Undo::Commit, whose
 * answer decides what the caller is told. The Undo must exist before the first change, or it would
 * remember the changed state. DoClearRechargeLevels works without either: it makes one plain save.
 */
#include "rules/GameCoreEquipment.h"

#include <algorithm>
#include <cmath>
#include <vector>
#include <utility>
#include <map>

#include "QuillCommonDll/WebCommonDefine.h"
#include "core/CommonDefine.h"
#include "core/GameDatas.h"
#include "engine/Log.h"
#include "engine/store/PrefsStore.h"
#include "localization/Localization_Text.h"
#include "platform/InterfaceManager.h"
#include "rules/Dialogs.h"
#include "rules/GameCoreRewards.h"

namespace {

// Does nothing unless a hook is installed. Calls sit after one item's save and before the next
// change, where an interruption would show a half-done operation.
void Step(const char* name) {
  if (GameCoreEquipment::saveStepHook) GameCoreEquipment::saveStepHook(name);
}

// Works on its own copy of `text`; a text without the placeholder comes back unchanged, so a
// translation that lacks it still shows.
std::string ReplaceFirst(std::string text, const std::string& what, const std::string& with) {
  if (auto pos = text.find(what); pos != std::string::npos) text.replace(pos, what.size(), with);
  return text;
}

// One short name for the shared role data. Its accessors read without an argument and write with
// one; a write changes play only, and the matching GameDatas::Save call stores it.
auto& Souls() { return GameDatas::roleEnCryptData; }

// What the equipment rules change in play, kept while a change is saved. A change the store
// refuses (a full disk) is rolled back on disk as one transaction; play must agree with the
// disk, or the change would show now and be gone after a restart.
class Undo {
 public:
  // Copies the state at the moment of construction. There is no restoring destructor, so once
  // something has changed, every way out must go through Commit. An operation that changes further
  // player data needs that data added here too.
  Undo()
      : souls_(Souls().equipmentSoul()),
        freeRecasts_(Souls().freeRecastCount()),
        lastAdAddFreeRecast_(GameDatas::lastAdAddFreeRecastDateTime),
        gems_(GameDatas::playerGems),
        list_(GameDatas::playerEquipmentList) {
    pieces_.reserve(list_.size());
    // Each entry keeps the pointer beside a copy of the contents, because restoring the list alone
    // would bring back the same objects with their changed levels, gems or worn flags.
    for (const EquipmentPtr& e : list_)
      if (e) pieces_.emplace_back(e, *e);
  }
  // Commits `t`; when the store refuses, puts play back as it was and says so.
  bool Commit(engine::PrefsTransaction& t, const char* what) {
    if (t.Commit()) return true;
    Souls().equipmentSoul(souls_);
    Souls().freeRecastCount(freeRecasts_);
    GameDatas::lastAdAddFreeRecastDateTime = lastAdAddFreeRecast_;
    GameDatas::playerGems = gems_;
    GameDatas::playerEquipmentList = list_;
    // Writes the old contents into the same objects instead of replacing them, so a screen that
    // holds an EquipmentPtr sees the restored piece.
    for (auto& [piece, was] : pieces_) *piece = was;
    engine::LogError(std::string(what) + ": the change could not be saved (" + GameDatas::Store().LastError() +
                     "); nothing changed");
    return false;
  }

 private:
  int souls_, freeRecasts_;
  DateTime lastAdAddFreeRecast_;
  std::map<int, int> gems_;
  std::vector<EquipmentPtr> list_;
  std::vector<std::pair<EquipmentPtr, Equipment>> pieces_;
};

}  // namespace

// [SECTION] Piece texts and costs that need the rules' neighbours

int Equipment::GetRechargeSoul() const {
  // Integer division drops the remainder before the factor applies: a reward of 103 gives a
  // quarter of 25, and at recharge level 0 the price is exactly 25.
  const int quarter = GameCoreRewards::GetMatchReward(equipmentStage, true) / 4;
  const float factor = 1.0f + GameDatas::RechargeCostSoulAddRate * static_cast<float>(rechargeLevel());
  return static_cast<int>(factor * static_cast<float>(quarter));
}

// Two lines of text: the stage line, then the table name with the enhance level, such as "+3", at
// its end. Level 0 shows no suffix, and an id missing from the table leaves the name part empty.
std::string Equipment::GetEquipmentName() const {
  std::string name = ReplaceFirst(Localization_Text::ZhuangBeiJieJiText(), "*", std::to_string(equipmentStage));
  name += "\r\n";
  if (auto it = GameDatas::equipmentDatas.find(equipmentId); it != GameDatas::equipmentDatas.end())
    name += it->second.equipmentName;
  if (enhanceLevel() > 0) name += "+" + std::to_string(enhanceLevel());
  return name;
}

// [SECTION] Totals of the worn pieces

std::vector<WebEquipment> GameCoreEquipment::GetWebEquipmentList() {
  std::vector<WebEquipment> worn;
  for (const EquipmentPtr& e : GameDatas::playerEquipmentList)
    if (e && e->isEquip) worn.push_back(*e);
  return worn;
}

long GameCoreEquipment::GetEquipEquipmentHpBonus() {
  return WebCommonDefine::GetEquipEquipmentHpBonus(GetWebEquipmentList());
}

double GameCoreEquipment::GetGemAdditionalDamageRate() {
  return WebCommonDefine::GetGemAdditionalDamageRate(GetWebEquipmentList());
}

// Depends on the player's talent level alone; worn pieces play no part in this total.
double GameCoreEquipment::GetTalentBaseAttackBonus() {
  return WebCommonDefine::GetTalentBaseAttackBonus(Souls().playerTalentLevel());
}

std::map<int, double> GameCoreEquipment::GetSkillBonus() {
  return WebCommonDefine::GetSkillBonus(GetWebEquipmentList(), static_cast<int>(GameDatas::gameSkillDatas.size()));
}

long GameCoreEquipment::GetPlayerHp() { return GameDatas::InitPlayerHp + GetEquipEquipmentHpBonus(); }

// [SECTION] Operations on one piece

bool GameCoreEquipment::DoEquipEquipment(const EquipmentPtr& equipment) {
  if (!equipment) return false;
  Undo undo;
  engine::PrefsTransaction t(GameDatas::Store());
  for (const EquipmentPtr& e : GameDatas::playerEquipmentList) {
    // Pieces are told apart by pointer, so wearing a piece that is already worn does not take it
    // off first.
    if (e && e != equipment && e->isEquip && e->equipmentType == equipment->equipmentType) {
      e->isEquip = false;
      // Stopping at the first match is enough because at most one piece of a type is worn, a rule
      // this method keeps by taking the old one off before the new one goes on.
      break;
    }
  }
  equipment->isEquip = true;
  GameDatas::SavePlayerEquipments();
  return undo.Commit(t, "DoEquipEquipment");
}

bool GameCoreEquipment::DoTakeOffEquipment(const EquipmentPtr& equipment) {
  if (!equipment) return false;
  Undo undo;
  engine::PrefsTransaction t(GameDatas::Store());
  equipment->isEquip = false;
  GameDatas::SavePlayerEquipments();
  return undo.Commit(t, "DoTakeOffEquipment");
}

bool GameCoreEquipment::DoSetEquipmentLock(const EquipmentPtr& equipment, bool isLock) {
  if (!equipment) return false;
  Undo undo;
  engine::PrefsTransaction t(GameDatas::Store());
  equipment->isLock = isLock;
  GameDatas::SavePlayerEquipments();
  return undo.Commit(t, "DoSetEquipmentLock");
}

// Pieces in the bag keep their recharge level. The list is saved once after the loop, and not at
// all when no worn piece was recharged.
void GameCoreEquipment::DoClearRechargeLevels() {
  bool changed = false;
  for (const EquipmentPtr& e : GameDatas::playerEquipmentList) {
    if (e && e->isEquip && e->rechargeLevel() != 0) {
      e->rechargeLevel(0);
      changed = true;
    }
  }
  if (changed) GameDatas::SavePlayerEquipments();
}

bool GameCoreEquipment::DoEnhanceEquipment(const EquipmentPtr& equipment) {
  const int cost = equipment->GetEnhanceCostEquipmentSoul();
  // A balance equal to the cost is enough and leaves 0 souls.
  if (Souls().equipmentSoul() < cost) {
    Dialogs::ShowPrompt(Localization_Text::QiangHuaWuHunBuZuText(), true);
    return false;
  }
  // Souls paid and the level gained go together, or a crash could take one without the other.
  Undo undo;
  engine::PrefsTransaction t(GameDatas::Store());
  Souls().equipmentSoul(Souls().equipmentSoul() - cost);
  GameDatas::SaveEquipmentSoul();
  Step("enhance");
  equipment->enhanceLevel(equipment->enhanceLevel() + 1);
  GameDatas::SavePlayerEquipments();
  return undo.Commit(t, "DoEnhanceEquipment");
}

bool GameCoreEquipment::DoRecharge(const EquipmentPtr& equipment) {
  // The price must be read before the level rises, since GetRechargeSoul depends on the current
  // recharge level; read afterwards, it would charge for the next step.
  const int cost = equipment->GetRechargeSoul();
  if (Souls().equipmentSoul() < cost) {
    Dialogs::ShowPrompt(Localization_Text::ChongNengWuHunBuZuText(), true);
    return false;
  }
  Undo undo;
  engine::PrefsTransaction t(GameDatas::Store());
  Souls().equipmentSoul(Souls().equipmentSoul() - cost);
  GameDatas::SaveEquipmentSoul();
  Step("recharge");
  equipment->rechargeLevel(equipment->rechargeLevel() + 1);
  GameDatas::SavePlayerEquipments();
  return undo.Commit(t, "DoRecharge");
}

// Pays for a draw and counts it, but leaves the piece's bonuses alone. The caller shows the
// returned list and passes it to DoRecastCover if the player accepts; a declined draw stays paid
// and counted.
std::optional<std::vector<ExtraBonus>> GameCoreEquipment::DoRecastEquipment(const EquipmentPtr& equipment) {
  if (equipment->recastCount() >= GameDatas::MaxRecastCount) {
    Dialogs::ShowPrompt(Localization_Text::ZuiDaChongZhuCiShuText(), true);
    return std::nullopt;
  }
  // Free recasts are used up before souls. The choice is fixed here once, so the check below and
  // the payment later agree on which one pays.
  const bool useFree = Souls().freeRecastCount() > 0;
  const int cost = equipment->GetRecastCostEquipmentSoul();
  if (!useFree && Souls().equipmentSoul() < cost) {
    Dialogs::ShowSelect({Localization_Text::ChongZhuWuHunBuZhuText(),
                         {Localization_Text::BuYaoButtonText(), Localization_Text::NaLaiBaButtonText()},
                         [](int index) {
                           // Only the second button leads to the video. The recast itself is not
                           // resumed afterwards: this call has already returned nullopt, and the
                           // player has to ask again.
                           if (index == 1) DoAddFreeRecast();
                         },
                         true});
    return std::nullopt;
  }
  Undo undo;
  engine::PrefsTransaction t(GameDatas::Store());
  if (useFree) {
    Souls().freeRecastCount(Souls().freeRecastCount() - 1);
    GameDatas::SaveFreeRecastCount();
  } else {
    Souls().equipmentSoul(Souls().equipmentSoul() - cost);
    GameDatas::SaveEquipmentSoul();
  }
  Step("recast");
  // The draw is made while the piece still has its old recast count.
  std::vector<ExtraBonus> list = GetNewExtraBonusList(*equipment);
  equipment->recastCount(equipment->recastCount() + 1);
  GameDatas::SavePlayerEquipments();
  // A refused save has put the payment back, so the drawn list is dropped; returning it would hand
  // out a free draw.
  if (!undo.Commit(t, "DoRecastEquipment")) return std::nullopt;
  return list;
}

bool GameCoreEquipment::DoRecastCover(const EquipmentPtr& equipment, const std::vector<ExtraBonus>& list) {
  if (!equipment) return false;
  Undo undo;
  engine::PrefsTransaction t(GameDatas::Store());
  // The piece gets its own copy, so clearing the values below leaves the caller's list as it was.
  equipment->extraBonusList = list;
  // Values are worked out on use; a stored value would only go stale.
  for (ExtraBonus& b : equipment->extraBonusList) b.extraBonusValue = 0;
  GameDatas::SavePlayerEquipments();
  return undo.Commit(t, "DoRecastCover");
}

// Tests the waiting time, then starts the video and returns; the reward comes later, through the
// first callback. The other two callbacks only show a message and change nothing.
void GameCoreEquipment::DoAddFreeRecast() {
  const DateTime now = GameDatas::GetDateTimeNow();
  // Whole seconds, rounded down: 10.9 seconds count as 10, so the wait is not over until its last
  // second has fully passed.
  const long long since = static_cast<long long>(std::floor(now.SecondsSince(GameDatas::lastAdAddFreeRecastDateTime)));
  const long long wait = GameDatas::AdAddFreeRecastTime - since;
  if (wait > 0) {
    Dialogs::ShowPrompt(ReplaceFirst(Localization_Text::AddMianFeiChongZhuShiJianBuZhuText(), "*",
                                     CommonDefine::TimeToString(static_cast<double>(wait))),
                        true);
    return;
  }
  InterfaceManager::ShowRewardVideoAd(
      [] {
        // The snapshot belongs inside the callback: one taken before the video could be out of
        // date by now, and a refused save would then undo unrelated changes.
        Undo undo;
        engine::PrefsTransaction t(GameDatas::Store());
        Souls().freeRecastCount(Souls().freeRecastCount() + GameDatas::AdAddFreeRecast);
        GameDatas::SaveFreeRecastCount();
        // The clock is read again so that the next wait runs from the reward and not from the
        // start of the video.
        GameDatas::lastAdAddFreeRecastDateTime = GameDatas::GetDateTimeNow();
        GameDatas::SaveLastAdAddFreeRecastDateTime();
        if (!undo.Commit(t, "DoAddFreeRecast")) return;
        // Runs after the commit, so the recast screen reads a count that is already stored.
        if (onFreeRecastChanged) onFreeRecastChanged();
        Dialogs::ShowPrompt(Localization_Text::ChengGongZengJiaMianFeiChongZhuText(), false);
      },
      [] { Dialogs::ShowPrompt(Localization_Text::WeiWanZhengGuanKanAdText(), true); },
      [] { Dialogs::ShowSelect({Localization_Text::HaveNotAdText(), {Localization_Text::QueDingButtonText()}, {}, false}); });
}

namespace {

// Takes the pieces out of the list and pays for them: souls in one sum, gems back to the
// stock, all in one store transaction so a crash can neither keep the pieces and pay nor
// lose both.
bool Retrieve(const std::vector<EquipmentPtr>& pieces) {
  // With nothing to dismantle there is no snapshot and no transaction, and the caller gets false.
  if (pieces.empty()) return false;
  Undo undo;
  engine::PrefsTransaction t(GameDatas::Store());
  long long souls = 0;
  for (const EquipmentPtr& e : pieces) souls += e->GetRetrieveEquipmentSoul();
  Souls().equipmentSoul(static_cast<int>(Souls().equipmentSoul() + souls));
  GameDatas::SaveEquipmentSoul();
  Step("retrieve souls");
  // Every inlaid gem goes back, including one in a hole past the piece's hole count.
  // DoChangePlayerGems saves the stock on each call, all within the open transaction.
  for (const EquipmentPtr& e : pieces)
    for (const auto& [hole, level] : e->inlayGems) GameCoreEquipment::DoChangePlayerGems(level, 1);
  Step("retrieve gems");
  auto& list = GameDatas::playerEquipmentList;
  list.erase(std::remove_if(list.begin(), list.end(),
                            [&](const EquipmentPtr& e) {
                              // Compares pointers, so another piece with the same id and stage
                              // stays in the list.
                              return std::find(pieces.begin(), pieces.end(), e) != pieces.end();
                            }),
             list.end());
  GameDatas::SavePlayerEquipments();
  return undo.Commit(t, "retrieving equipment");
}

}  // namespace

bool GameCoreEquipment::DoRetrieveEquipment(const EquipmentPtr& equipment) {
  const auto& list = GameDatas::playerEquipmentList;
  // Only a piece of the player's list can be dismantled: anything else would pay for nothing.
  if (!equipment || std::find(list.begin(), list.end(), equipment) == list.end()) return false;
  // The one-element vector holds its own pointer, so the piece outlives its removal even when
  // `equipment` refers to the list's own element.
  return Retrieve({equipment});
}

bool GameCoreEquipment::DoQuikRetrieveButtonClick() {
  std::vector<EquipmentPtr> pieces;
  // Worn and locked pieces are left out only here; DoRetrieveEquipment does not test either flag.
  for (const EquipmentPtr& e : GameDatas::playerEquipmentList)
    if (e && !e->isEquip && !e->isLock) pieces.push_back(e);
  return Retrieve(pieces);
}

// [SECTION] Gems

int GameCoreEquipment::GetHoleCount(const Equipment& equipment) {
  // The quality number is held between 0 and ChuanShuo: a negative one gives no holes, and one
  // above ChuanShuo gives as many as ChuanShuo.
  return std::clamp(static_cast<int>(equipment.equipmentQuality), 0, static_cast<int>(enEquipmentQuality::ChuanShuo));
}

int GameCoreEquipment::GetInlaidGemCount(const Equipment& equipment) {
  const int holes = GetHoleCount(equipment);
  int n = 0;
  // Holes count from 0. With 3 holes and gems stored under 0, 2 and 5, the result is 2.
  for (const auto& [hole, level] : equipment.inlayGems)
    if (hole >= 0 && hole < holes) ++n;
  return n;
}

bool GameCoreEquipment::CanInlayMore(const Equipment& equipment) {
  if (GetInlaidGemCount(equipment) >= GetHoleCount(equipment)) return false;
  // Any level will do, but an entry with a count of 0 is not stock.
  for (const auto& [level, count] : GameDatas::playerGems)
    if (count > 0) return true;
  return false;
}

bool GameCoreEquipment::DoInlayGem(const EquipmentPtr& equipment, int holeId, int gemLevel) {
  // The screens offer only the piece's own empty holes and gems in stock; anything else would
  // put a gem where no screen shows it, destroy the gem already in the hole or make one from
  // nothing, so it is refused.
  if (!equipment) return false;
  auto stock = GameDatas::playerGems.find(gemLevel);
  if (holeId < 0 || holeId >= GetHoleCount(*equipment) || equipment->inlayGems.count(holeId) ||
      stock == GameDatas::playerGems.end() || stock->second <= 0) {
    engine::LogWarning("DoInlayGem: hole " + std::to_string(holeId) + " is not an empty hole of the piece or no level " +
                       std::to_string(gemLevel) + " gem is in stock");
    return false;
  }
  Undo undo;
  engine::PrefsTransaction t(GameDatas::Store());
  // Taking the last gem of a level erases its entry, so `stock` must not be used from here on.
  DoChangePlayerGems(gemLevel, -1);
  Step("inlay");
  equipment->inlayGems[holeId] = gemLevel;
  GameDatas::SavePlayerEquipments();
  return undo.Commit(t, "DoInlayGem");
}

// Does not compare `holeId` with GetHoleCount, so a gem that a save placed past the piece's holes
// can still be taken out.
bool GameCoreEquipment::DoQuChuGem(const EquipmentPtr& equipment, int holeId) {
  if (!equipment) return false;
  auto it = equipment->inlayGems.find(holeId);
  if (it == equipment->inlayGems.end()) return false;  // an empty hole has nothing to give back
  // The level is copied first because erasing the entry invalidates `it`.
  const int level = it->second;
  Undo undo;
  engine::PrefsTransaction t(GameDatas::Store());
  equipment->inlayGems.erase(it);
  GameDatas::SavePlayerEquipments();
  Step("take out");
  DoChangePlayerGems(level, 1);
  return undo.Commit(t, "DoQuChuGem");
}

bool GameCoreEquipment::DoHeChengGem(int gemLevel) {
  auto it = GameDatas::playerGems.find(gemLevel);
  if (it == GameDatas::playerGems.end() || it->second < GameDatas::GemUpgradeCostCount) {
    Dialogs::ShowPrompt(ReplaceFirst(Localization_Text::GemUpgradeFailText(), "*", std::to_string(gemLevel)), true);
    return false;
  }
  Undo undo;
  engine::PrefsTransaction t(GameDatas::Store());
  // When the stock is exactly the cost, this removes the entry and `it` with it; the next level's
  // entry is created below if there is none.
  DoChangePlayerGems(gemLevel, -GameDatas::GemUpgradeCostCount);
  Step("merge");
  DoChangePlayerGems(gemLevel + 1, 1);
  return undo.Commit(t, "DoHeChengGem");
}

bool GameCoreEquipment::HasGemToMerge() {
  // Stops one below MaxGenLevel, since gems of the top level have nothing to merge into.
  for (int level = 1; level < GameDatas::MaxGenLevel; ++level) {
    const auto it = GameDatas::playerGems.find(level);
    if (it != GameDatas::playerGems.end() && it->second >= GameDatas::GemUpgradeCostCount) return true;
  }
  return false;
}

bool GameCoreEquipment::DoYiJianHeChengGem() {
  if (!HasGemToMerge()) return false;
  Undo undo;
  engine::PrefsTransaction t(GameDatas::Store());
  bool merged = false;
  // Going upwards lets gems made at one level feed the next in the same pass. If a merge took 3
  // gems, 9 of level 1 would become 3 of level 2 and then 1 of level 3.
  for (int level = 2; level <= GameDatas::MaxGenLevel; ++level) {
    auto it = GameDatas::playerGems.find(level - 1);
    if (it == GameDatas::playerGems.end() || it->second < GameDatas::GemUpgradeCostCount) continue;
    // Worked out before the stock changes, as the entry may vanish then. The division leaves the
    // remainder in stock: at a cost of 3, 10 gems make 3 and leave 1.
    const int made = it->second / GameDatas::GemUpgradeCostCount;
    DoChangePlayerGems(level - 1, -made * GameDatas::GemUpgradeCostCount);
    Step("merge all");
    DoChangePlayerGems(level, made);
    merged = true;
  }
  // Commit stands first so that it runs whatever `merged` holds.
  return undo.Commit(t, "DoYiJianHeChengGem") && merged;
}

std::string GameCoreEquipment::GetGemString(int gemLevel) {
  std::string text = ReplaceFirst(Localization_Text::GemMiaoShuText(), "*1", std::to_string(gemLevel));
  // The percentage doubles with each level: 1 at level 1, 2 at level 2, 8 at level 4. Rounding is
  // needed because 0.01f lies slightly below 0.01: level 4 comes to about 7.9999998, which a bare
  // cast would turn into 7.
  const int percent = static_cast<int>(CommonDefine::RoundHalfEven(std::pow(2.0, gemLevel - 1) * static_cast<double>(0.01f) * 100));
  return ReplaceFirst(std::move(text), "*2", std::to_string(percent) + "%");
}
