// A level's start screen over the lobby: the level, its skill rules by group (banned, free,
// rarer, likelier), the pet experience it pays, and Start for two stamina, with the pet's
// energy checked first. Built from assets/ui/lobby/start_level_panel.json.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Task.h"

namespace engine::ui {
class UISystem;
class UIText;
class UIImage;
class UIGridLayout;
class RectTransform;
}  // namespace engine::ui

enum class enSkillLimitType : unsigned char;

// One skill under a rule group.
class PreStartLevelSkillItem : public engine::Component {
 public:
  engine::ui::UIImage* skillImage = nullptr;
  std::vector<engine::GameObject*> skillLimitTypeFlgGoList;  // by enSkillLimitType
  engine::ui::UIText* skillNameText = nullptr;
  int skillId = 0;

  void SetData(int id, enSkillLimitType type);
  void OnSkillButtonClick();
};

class StartLevelPanel : public engine::Component {
 public:
  static constexpr int kGroupCount = 4;

  // Builds the screen (hidden) under `canvasParent` and installs it as the lobby's opener of a
  // level; null with the reason logged when its layout does not build.
  static StartLevelPanel* Create(engine::ui::UISystem& ui, engine::Handle canvasParent);

  engine::ui::RectTransform* rootTransfrom = nullptr;
  engine::ui::UIText* levelText = nullptr;
  std::vector<engine::ui::UIText*> skillLimitTextList;
  std::vector<engine::ui::UIGridLayout*> gridList;
  engine::ui::UIText* patExpText = nullptr;
  engine::ui::RectTransform* tiShiFlgTransfrom = nullptr;
  std::vector<engine::Handle> skillGoList;
  int levelId = 0;
  engine::ui::UIText* startButtonText = nullptr;
  engine::ui::UIText* costText = nullptr;

  void ShowPanel(int id);
  void HidePanel();
  bool IsShowing() const { return gameObject().activeSelf(); }
  void OnStartButtonClick();
  // True when the level started (stamina paid, the battle built).
  bool DoStartGameLevel();
  void OnCloseButtonCilck();

  void OnDisable() override;
  void OnDestroy() override;

 private:
  engine::Task OpenIe();
  engine::ui::UISystem* ui_ = nullptr;
  engine::TaskId openTask_;
};

// The pet's energy check shared by the level and trial start screens: with a pet out of
// energy it asks whether to start without it ("Ignore" runs `start`) or feed it first ("Feed"
// runs `feed`); otherwise it runs `start` at once.
void CheckPetEnergyThen(std::function<void()> start, std::function<void()> feed);
