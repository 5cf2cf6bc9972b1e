// Equipment, extra bonuses and gems.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QuillCommonDll/WebEquipment.h"
#include "core/Equipment.h"

// What the level rewards read of the battle that just ended. The battle code fills it from
// its state (level, round reached, kills of that round against its monsters, the extra
// legendary chance won from the big boss) so these rules do not depend on the battle's types.
struct LevelOutcome {
  int levelId = 0;
  int currentRoundId = 0;
  int killsInRound = 0;
  int roundMonsterCount = 0;
  double chuanShuoEWaiDiaoLv = 0;
};

class GameCoreEquipment {
 public:
  // [SECTION] Totals of the worn pieces
  // The worn pieces of the player's list, in list order.
  static std::vector<WebEquipment> GetWebEquipmentList();
  static long GetEquipEquipmentHpBonus();
  static double GetGemAdditionalDamageRate();
  static double GetTalentBaseAttackBonus();
  // The damage multiplier of every skill of the skill table.
  static std::map<int, double> GetSkillBonus();
  // The hero's hit points: the base plus the worn pieces.
  static long GetPlayerHp();

  // [SECTION] Operations on one piece
  // True when the piece is worn (or taken off) and saved; a refused save puts play back.
  static bool DoEquipEquipment(const EquipmentPtr& equipment);
  static bool DoTakeOffEquipment(const EquipmentPtr& equipment);
  // Locks or unlocks the piece; true when saved (a refused save keeps the old state).
  static bool DoSetEquipmentLock(const EquipmentPtr& equipment, bool isLock);
  static bool DoEnhanceEquipment(const EquipmentPtr& equipment);
  static bool DoRecharge(const EquipmentPtr& equipment);
  // A recharge lasts one battle: the battle start calls this once it has taken its skill
  // bonuses, setting every worn piece's recharge level back to 0 (saved).
  static void DoClearRechargeLevels();
  // A fresh draw of extra bonuses, or nullopt when refused; the piece keeps its old bonuses
  // until DoRecastCover.
  static std::optional<std::vector<ExtraBonus>> DoRecastEquipment(const EquipmentPtr& equipment);
  // True when the new bonuses replaced the old ones and were saved.
  static bool DoRecastCover(const EquipmentPtr& equipment, const std::vector<ExtraBonus>& list);
  static void DoAddFreeRecast();
  // Called after a rewarded free-recast video so the recast screen can refresh its text; the
  // recast screen fills it while it exists, and the scene's Reset clears it.
  static inline std::function<void()> onFreeRecastChanged;
  // True when something was retrieved and saved; nothing to retrieve or a refused save: false,
  // and play is as it was.
  static bool DoRetrieveEquipment(const EquipmentPtr& equipment);
  static bool DoQuikRetrieveButtonClick();

  // [SECTION] Gems
  // A piece has as many holes as its quality number. True when a gem of `gemLevel` left the
  // stock for the empty hole `holeId` and both were saved; a hole the piece does not have, a
  // taken hole or an empty stock is refused.
  static bool DoInlayGem(const EquipmentPtr& equipment, int holeId, int gemLevel);
  // True when the gem of `holeId` went back to the stock and both were saved.
  static bool DoQuChuGem(const EquipmentPtr& equipment, int holeId);
  // How many holes the piece has, whatever an old or edited save holds.
  static int GetHoleCount(const Equipment& equipment);
  // Gems in the piece's own holes; a save may name holes past them, which count for nothing.
  static int GetInlaidGemCount(const Equipment& equipment);
  // True when the piece has an empty hole and a gem is in stock to put in it: the one question
  // behind the "inlay" red dot of the card, the detail window and the lobby.
  static bool CanInlayMore(const Equipment& equipment);
  static bool DoHeChengGem(int gemLevel);
  // True when some level holds enough gems to make one of the next level.
  static bool HasGemToMerge();
  // True when gems were merged and saved; false when there was nothing to merge (see
  // HasGemToMerge) or the store refused, which puts the stock back.
  static bool DoYiJianHeChengGem();
  // Adds `changeValue` gems of `gemLevel` to the stock (a positive change creates the stock;
  // a stock that reaches 0 is removed) and saves the gems.
  static void DoChangePlayerGems(int gemLevel, int changeValue);
  static std::string GetGemString(int gemLevel);

  // [SECTION] New pieces
  static std::vector<EquipmentPtr> DoAddPlayerEquipment(const std::vector<int>& equipmentIdList,
                                                        const std::vector<int>& equipmentStageList);
  static std::vector<ExtraBonus> GetNewExtraBonusList(const Equipment& equipment);
  // Pieces won at level `levelId` when `passRound` is the last round cleared (0-based; -1
  // when not even the first round was cleared).
  static int GetNewEquipmentCount(int passRound, int levelId);
  // The chance of each quality (PuTong first) for a piece won at `levelId` after clearing
  // `passRound`, with the battle's extra legendary chance.
  static std::vector<double> GetNewEquipmentRates(int passRound, int levelId, double chuanShuoEWaiDiaoLv);
  // The equipment a finished story level gives; a won level also draws a codex part, returned
  // through tuJianBuWeiId (-1 when nothing dropped or the level was lost).
  static std::vector<EquipmentPtr> DoGameLevelOverRewards(const LevelOutcome& outcome, int& tuJianBuWeiId);

  // Called between the saves of an operation that changes several items (test seam: a test
  // kills the process here to prove the items are committed together).
  static inline std::function<void(const char* step)> saveStepHook;
};
