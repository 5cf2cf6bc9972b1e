// The pet screen: the adoption view until the player has a pet, then the pet with its name,
// level, energy, food, cans, stars and bonuses, and feeding, food by video, star up, the bonus
// re-roll, the daily gift, renaming and the treasure hunt. Built from
// assets/ui/pet/pat_panel.json over the lobby; the rules (GameCore) change the pet, this
// screen only shows it and asks.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Task.h"

namespace engine::ui {
class UISystem;
class UIImage;
class UIInputField;
class UIText;
class RectTransform;
}  // namespace engine::ui

class AnimationController;
struct RolePatData;

class PatPanel : public engine::Component {
 public:
  // Builds the screen (hidden) under `canvasParent`; null with the reason logged when its
  // layout does not build. While it exists it is the lobby's way to the pet and the rules'
  // way to redraw the pet.
  static PatPanel* Create(engine::ui::UISystem& ui, engine::Handle canvasParent);

  // [SECTION] Widgets (from the layout)
  engine::GameObject* noPatRoot = nullptr;
  engine::GameObject* patRoot = nullptr;
  engine::ui::UIText* foodValueText = nullptr;
  engine::ui::UIText* recoveryFoodText = nullptr;
  engine::ui::UIText* patNameText = nullptr;   // the name, always plain text
  engine::ui::UIText* patLevelText = nullptr;  // the level beside it
  engine::ui::UIText* expValueText = nullptr;
  engine::ui::UIText* tiLiValueText = nullptr;
  engine::ui::UIText* guanTouValueText = nullptr;
  engine::ui::UIText* pickupText = nullptr;
  engine::ui::UIText* patBaseBonusText = nullptr;
  engine::ui::UIText* patExtBonusText = nullptr;
  engine::ui::UIText* qianDaoLingQuDaoJiShiText = nullptr;
  engine::ui::UIText* tanBaoDaoJiShiText = nullptr;
  engine::ui::UIImage* expSliderImage = nullptr;
  engine::ui::UIImage* tiLiSliderImage = nullptr;
  std::array<engine::ui::UIImage*, 10> starImageList{};
  std::string star1Sprite = "UI/star_on";   // an earned star
  std::string star2Sprite = "UI/star_off";  // one still to earn
  engine::ui::RectTransform* guanTouFlgTransform = nullptr;
  engine::GameObject* upStarXiaoHongDianGo = nullptr;
  engine::GameObject* lingYangXiaoHongDianGo = nullptr;
  engine::GameObject* qianDaoXiaoHongDianGo = nullptr;
  engine::GameObject* tanBaoXiaoHongDian = nullptr;
  engine::GameObject* changePatNamePanelGo = nullptr;
  engine::ui::UIInputField* patNameInputField = nullptr;
  engine::ui::UIText* setPatNameShuoMingText = nullptr;
  engine::ui::RectTransform* setPatNameTiShiFlgTransform = nullptr;
  AnimationController* animationController = nullptr;
  std::vector<std::string> animation1SpriteList;  // sitting and wagging
  std::vector<std::string> animation2SpriteList;  // trotting with a coin, now and then

  void ShowPanel();
  void HidePanel();
  bool IsShowing() const { return gameObject().activeSelf(); }
  void RefreshPanel();
  void RefreshXiaoHongDian();
  void RefreshTanBaoButton();
  void RandomAnimation();
  void DoQianDao(bool isAd);

  void OnLingYangPatButtonClick();
  void OnAddFoodButtonClick();
  void OnWeiShiButtonClick();
  void OnUpStarButtonClick();
  void OnGuanTouButtonClick();
  void OnRecastPatButtonClick();
  void OnQianDaoButtonClick();
  void OnTanBaoButtonClick();
  void OnChangePatNameButtonClick();
  void OnCommitChangeNickNameButtonClick();
  void OnCancleChangeNickNameButtonClick();
  void OnBackButtonClick();

  // The texts the screen composes, kept apart so what they say can be checked by itself.
  static std::string BaseBonusText(const RolePatData& pet);
  static std::string ExtBonusText(const RolePatData& pet);
  static std::string UpStarConfirmText(const RolePatData& pet);
  static std::string TanBaoRewardText(const std::map<int, int>& gems);
  // Seconds left of a running hunt, whole and rounded up (0 once it can be claimed).
  static long long TanBaoRemainingSeconds(const RolePatData& pet);

  void OnDestroy() override;

 private:
  engine::Task CountdownIe();
  engine::Task TanBaoDaoJiShiIe();
  void FocusView();
  void CloseChangeNameBox();
  engine::ui::UISystem* ui_ = nullptr;
  engine::TaskId countdownTask_;
  engine::TaskId tanBaoTask_;
};
