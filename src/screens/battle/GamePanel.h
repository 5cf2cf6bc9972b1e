// The battle HUD: hit points, coins, clock, round and its progress, the trial's reward gem,
// the competitor's replayed progress in a match, and the row of skill slots. It hosts the
// short-lived battle effects (damage numbers, coin flights, hit flashes, the boss warning)
// and runs the per-frame monster chase and damage-number tasks. Built from
// assets/ui/battle/game_panel.json.
#pragma once

#include <cstdint>
#include <vector>

#include "battle/PreMonsterItem.h"
#include "engine/core/Scene.h"
#include "engine/core/Task.h"

namespace engine::ui {
class UISystem;
class UIText;
class UIImage;
class RectTransform;
}  // namespace engine::ui

class SkillBase;
class PreDiaoLuoWuItem;
class PreGamePatItem;
class PreEquipSkillItem;

class GamePanel : public engine::Component {
 public:
  // Builds the HUD (hidden) under `canvasParent`; null with the reason logged when its layout
  // does not build.
  static GamePanel* Create(engine::ui::UISystem& ui, engine::Handle canvasParent);

  // [SECTION] Widgets (from the layout)
  engine::ui::RectTransform* yanGanBkTransfrom = nullptr;  // joystick base
  engine::ui::RectTransform* yanGanTransfrom = nullptr;    // joystick knob, child of the base
  engine::ui::RectTransform* joystickArea = nullptr;       // the touch area that steers
  engine::Handle shuZhiPosition;                            // parent of damage numbers
  engine::Handle competitorBoxGo, competitorCompleteGo, competitorFailGo, bossJingBaoGo;

  // [SECTION] Live lists
  PreGamePatItem* gamePatItem = nullptr;
  std::vector<PreDiaoLuoWuItem*> diaoLuoWuItemItemList;
  std::vector<PreEquipSkillItem*> equipSkillItemGoList;
  std::vector<engine::Handle> shangHaiShuZhiItemList, coinAnimationItemList, hitItemGoList;

  void DoGameStart();
  void RefreshPlayerHp();
  void RefreshMonsterCount();
  void RefreshRound();
  void RefreshPlayerCoin();
  void RefreshGameTime();
  void RefreshTrialGemImage();
  void RefreshSkillGridSuoFlg();
  // The round caption as the HUD shows it ("3/10", or "RD 4" in the trial).
  std::string RoundCaption() const;

  // [SECTION] Skill slots
  PreEquipSkillItem* CreateEquipSkill(SkillBase& skill);
  PreEquipSkillItem* RefreshEquipSkills(SkillBase& skill);
  void DoRemoveEquipSkill(PreEquipSkillItem* slot);
  // The canvas position of slot `index` (the icon flight's target).
  engine::Vec2 SkillSlotCanvasPosition(int index) const;

  // [SECTION] Effects
  void ShowShangHaiShuZhi(engine::Vec2 worldPosition, std::int64_t shangHai, enShuZhiType shuZhiType);
  void ShowAddCoinAnimation(engine::Vec2 worldPosition);
  void ShowHit(engine::Handle target, bool isPlayer);
  void ShowBossJingBao();
  // Makes a boss's HP bar under the HUD, behind its other items.
  PreMonsterHpSliderItem* CreateMonsterHpSlider(PreMonsterItem& monster);
  // World -> canvas units of this HUD (through the arena camera).
  engine::Vec2 WorldToCanvas(engine::Vec2 world) const;

  // [SECTION] Buttons
  void OnSkillGridButtonClick(int p);
  void OnGemButtonClick();
  void OnPauseButtonClick();
  void OnBackButtonClick();
  void DoExitGamePanel();

  bool IsShowing() const { return gameObject().activeSelf(); }
  void OnDisable() override;  // the clean-up when the screen is hidden
};

// One HUD skill slot: icon, name, level stars and experience bar, animated toward the skill.
class PreEquipSkillItem : public engine::Component {
 public:
  SkillBase* skillBase = nullptr;
  int showSkillLevel = 0, showSkillExp = 0;
  int refreshDataId = 0;
  std::vector<int> refreshDataIdList;

  void SetData(SkillBase& skill);
  void RefreshData();
  void OnSkillButtonClick();
};

// The skill detail window, opened from a HUD slot (with "Remove") or from skill lists.
class SkillInfoPanel : public engine::Component {
 public:
  static SkillInfoPanel* Create(engine::ui::UISystem& ui, engine::Handle canvasParent);
  PreEquipSkillItem* equipSkillItem = nullptr;

  void ShowPanel(int skillId, PreEquipSkillItem* equipSkillItem);
  void OnButtonClick();
  void OnCloseButtonClick();
  bool IsShowing() const { return gameObject().activeSelf(); }
};
