// The battle HUD: hit points, coins, clock, round and its progress, the trial's reward gem,
// the competitor's replayed progress in a match, and the row of skill slots. It hosts the
// short-lived battle effects (damage numbers, coin flights, hit flashes, the boss warning)
// and runs the per-frame monster chase and damage-number tasks. Built from
// assets/ui/battle/game_panel.json; the skill window from assets/ui/battle/skill_info.json.
//
// Canvas positions here are canvas units with y down, like the layout files.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "battle/PreMonsterItem.h"
#include "engine/core/Scene.h"
#include "engine/core/Task.h"

namespace engine {
class App;
}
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
struct FightData;

class GamePanel : public engine::Component {
 public:
  // Builds the HUD (hidden) under `canvasParent`; null with the reason logged when its layout
  // does not build. While it exists it is the coin text GameCore::ChangePlayerCoin refreshes.
  static GamePanel* Create(engine::ui::UISystem& ui, engine::Handle canvasParent);

  static constexpr int kSkillPositionCount = 8;

  // [SECTION] Widgets (from the layout)
  engine::ui::RectTransform* yanGanBkTransfrom = nullptr;  // joystick base
  engine::ui::RectTransform* yanGanTransfrom = nullptr;    // joystick knob, child of the base
  // The touch area that steers: the whole screen behind the HUD's own widgets. The base is
  // anchored at its centre, so a point from joystickArea->ScreenToLocal is the base's
  // anchoredPosition.
  engine::ui::RectTransform* joystickArea = nullptr;
  // Where the base rests (its anchoredPosition in the layout): 760 below the screen centre.
  engine::Vec2 yanGanRestPosition{0, 760};
  engine::Handle shuZhiPosition;  // parent of damage numbers
  engine::Handle coinAnimationPosition;  // parent of coin flights (drawn over the top bar)
  engine::Handle competitorBoxGo, competitorCompleteGo, competitorFailGo, bossJingBaoGo;
  engine::Handle trialRewardGemGo;  // the trial's gem button

  engine::ui::UIText* roundText = nullptr;
  engine::ui::UIImage* monsterSliderImage = nullptr;
  engine::ui::UIText* monsterCountText = nullptr;
  engine::ui::UIImage* playerHpSliderImage = nullptr;
  engine::ui::UIText* playerHpText = nullptr;
  engine::ui::UIText* coniText = nullptr;
  engine::ui::UIText* timeText = nullptr;
  engine::ui::UIImage* trialRewardGemImage = nullptr;
  engine::ui::UIText* competitorNameText = nullptr;
  engine::ui::UIText* competitorRoundText = nullptr;
  engine::ui::UIImage* competitorMonsterSliderImage = nullptr;
  engine::ui::UIText* competitorMonsterCountText = nullptr;
  engine::ui::UIImage* competitorHpSliderImage = nullptr;
  engine::ui::UIText* competitorHpValueText = nullptr;
  engine::ui::UIText *competitorTitleText = nullptr, *competitorHpTitleText = nullptr,
                     *competitorCompleteTitleText = nullptr, *competitorDieTitleText = nullptr,
                     *competitorCompleteTiShiText = nullptr, *competitorFailTiShiText = nullptr,
                     *shouLingLaiXiText = nullptr, *trialRewardGemImageText = nullptr;
  // The 8 slot positions, left to right; each one's first child is its lock cover.
  std::array<engine::ui::RectTransform*, kSkillPositionCount> skillPositionList{};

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
  // The round caption as the HUD shows it ("3/10", or "RD 4" in the trial). A battle type
  // other than the three known ones is a programming fault (std::logic_error).
  std::string RoundCaption() const;

  // [SECTION] Skill slots
  // A slot for `skill` in the next free position (null when all 8 are taken).
  PreEquipSkillItem* CreateEquipSkill(SkillBase& skill);
  // The slot showing this very skill object, shown and animated toward the skill's values;
  // null when there is none (a flight that lands after its skill was removed). `skill` is only
  // compared, never read, so it may be a removed skill.
  PreEquipSkillItem* RefreshEquipSkills(SkillBase& skill);
  void DoRemoveEquipSkill(PreEquipSkillItem* slot);
  // The canvas position of slot `index` (the icon flight's target), from the canvas centre:
  // an element anchored at the canvas centre with this anchoredPosition sits on the slot.
  engine::Vec2 SkillSlotCanvasPosition(int index) const;

  // [SECTION] Effects
  // Monster hit numbers (common and critical) follow the damage-number setting; the hero's
  // damage and healing always show.
  void ShowShangHaiShuZhi(engine::Vec2 worldPosition, std::int64_t shangHai, enShuZhiType shuZhiType);
  void ShowAddCoinAnimation(engine::Vec2 worldPosition);
  void ShowHit(engine::Handle target, bool isPlayer);
  void ShowBossJingBao();
  // Makes a boss's HP bar under the HUD, behind its other items.
  PreMonsterHpSliderItem* CreateMonsterHpSlider(PreMonsterItem& monster);
  // World -> canvas units of this HUD (from its top-left corner, through the arena camera).
  engine::Vec2 WorldToCanvas(engine::Vec2 world) const;

  // [SECTION] Buttons
  void OnSkillGridButtonClick(int p);
  void OnGemButtonClick();
  // Also Escape, pad B and pad Start on the HUD.
  void OnPauseButtonClick();
  // The quit question (the close button top right). The battle waits while it is open and
  // goes on however it closes without quitting.
  void OnBackButtonClick();
  // The window went out of sight or out of focus: a battle under way pauses as the pause
  // button pauses it, and stays paused when the window comes back. True when it paused.
  bool PauseUnwatchedBattle();
  void DoExitGamePanel();

  bool IsShowing() const { return gameObject().activeSelf(); }
  void Update() override;     // arrows and the stick steer the hero while fighting
  void OnEnable() override;   // listens to the window while shown
  void OnDisable() override;  // the clean-up when the screen is hidden
  void OnDestroy() override;

  // [SECTION] Internal: for the slot entries and effects
  engine::ui::UISystem* ui() const { return ui_; }
  // Starts the max-level bonus flights on this screen, so they outlive the slot that asked.
  void StartMaxLevelFlights(std::vector<SkillBase*> skills);

 private:
  engine::Task MonsterChaseIe();
  engine::Task ShangHaiShuZhiIe();
  engine::Task CompetitorIe();
  engine::Task BossJingBaoIe();
  engine::Task MaxLevelFlightsIe(std::vector<SkillBase*> skills);
  void ShowCompetitorSample(const FightData& cur, const FightData& next, double t, std::int64_t maxHp,
                            int monsterCount, int roundCount);

  engine::Task QuitQuestionIe(float timeScaleBefore);
  void ShowPause();
  void StopListeningToWindow();

  engine::ui::UISystem* ui_ = nullptr;
  engine::TaskId bossJingBaoTask_;
  engine::TaskId quitQuestionTask_;
  engine::App* windowApp_ = nullptr;  // the app told of the window while the HUD shows
  int windowListener_ = 0;
};

// One HUD skill slot: icon, name, level stars and experience bar, animated toward the skill.
class PreEquipSkillItem : public engine::Component {
 public:
  static constexpr int kMaxLevel = 5;

  engine::ui::UIImage* image = nullptr;
  engine::ui::UIText* skillNameText = nullptr;
  engine::ui::UIImage* skillExpSliderImage = nullptr;  // fill 0..1
  engine::ui::UIText* skillExpValueText = nullptr;
  std::array<engine::GameObject*, kMaxLevel> levelStars{};  // star i shows when level > i

  SkillBase* skillBase = nullptr;
  int showSkillLevel = 0, showSkillExp = 0;
  int refreshDataId = 0;
  std::vector<int> refreshDataIdList;

  // Shows the skill at once; any queued animation steps are dropped.
  void SetData(SkillBase& skill);
  // Queues one animation step (one experience point) when the display lags the skill.
  void RefreshData();
  void OnSkillButtonClick();
  // A hidden slot's steps have ended with it; their tickets go too, or the next step would
  // wait for them for ever.
  void OnDisable() override;

 private:
  engine::Task RefreshDataIe();
  void ShowExp(int need);
};

// The skill detail window, opened from a HUD slot (with "Remove") or from skill lists.
class SkillInfoPanel : public engine::Component {
 public:
  static SkillInfoPanel* Create(engine::ui::UISystem& ui, engine::Handle canvasParent);
  static constexpr float kBoxHeight = 600, kBoxHeightWithRemove = 750;

  engine::ui::UIImage* skillImage = nullptr;
  engine::ui::UIText *skillNameText = nullptr, *skillDescText = nullptr, *skillPowerText = nullptr,
                     *skillValueText = nullptr, *yiChuJiNengButtonText = nullptr, *closeText = nullptr;
  engine::ui::RectTransform* contentRect = nullptr;
  engine::ui::RectTransform* box1Rect = nullptr;
  engine::ui::RectTransform* scrollViewRect = nullptr;
  engine::Handle buttonGo;
  PreEquipSkillItem* equipSkillItem = nullptr;

  void ShowPanel(int skillId, PreEquipSkillItem* equipSkillItem);
  void OnButtonClick();
  void OnCloseButtonClick();
  void HidePanel();
  bool IsShowing() const { return gameObject().activeSelf(); }
};

// One floating damage number on the HUD: it rises from where the hit happened and goes
// after a second. Drawn with the DamageNumbers glyphs of its type.
class PreShangHaiShuZhiItem : public engine::Component {
 public:
  std::string shuZhiText;
  enShuZhiType shuZhiType = enShuZhiType::CommonDamage;
  engine::Vec2 position, targetPosition;  // world
  double startTime = 0;

  void SetData(engine::Vec2 worldPosition, std::int64_t shangHai, enShuZhiType type);
  // The glyph style of a type ("normal", "crit", "heal", "hero") and its scale.
  static const char* StyleOf(enShuZhiType type);
  static float ScaleOf(enShuZhiType type);
  void OnDestroy() override;  // leaves the HUD's list
};

// A coin picture flying from a pickup to the HUD's coin counter, which counts up on arrival.
class PreCoinAnimationItem : public engine::Component {
 public:
  void SetData(engine::Vec2 worldPosition);
  void OnDestroy() override;  // leaves the HUD's list

 private:
  engine::Task MoveIe(engine::Vec2 target);
};

// A hit flash on a monster or the hero: plays once and goes.
class PreHitItem : public engine::Component {
 public:
  void OnDestroy() override;  // leaves the HUD's list
};
