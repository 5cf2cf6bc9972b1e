// The tutorial guide: a layer over the lobby, the skill selection and the equipment screens
// that leads a new player through the first level and the first piece of equipment. One entry
// per step (PreZhiDaoItem) points at the step's target, and the guide button over the target is
// the only thing that takes a press, a key or the pad while the layer shows: it performs the
// target's own action and moves the tutorial on when that action did what it is for. Built from
// assets/ui/lobby/zhidao_panel.json; the step is a player value saved by name.
#pragma once

#include <vector>

#include "core/Equipment.h"
#include "core/ProfileRecords.h"
#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/core/Task.h"

namespace engine::ui {
class UISystem;
class UIButton;
}  // namespace engine::ui

class PreZhiDaoItem;
class PreSelectSkillItem;

class ZhiDaoPanel : public engine::Component {
 public:
  // Builds the guide (hidden) under `canvasParent`, to be drawn over the screens it guides,
  // and installs the game's start-up call to CheckZhiDao and the update prompt's call to hide
  // it; null with the reason logged when its layout does not build.
  static ZhiDaoPanel* Create(engine::ui::UISystem& ui, engine::Handle canvasParent);

  engine::GameObject* layerGo = nullptr;  // the layer that blocks every other press
  engine::ui::UIButton* zhiDaoButton = nullptr;
  engine::GameObject* zhiDaoButtonFrameGo = nullptr;  // the glow round a target with a button
  std::vector<PreZhiDaoItem*> zhiDaoItemList;         // entry i belongs to step i + 1

  // What a step points at on the live screens.
  struct Target {
    engine::Handle target;      // null: nothing to point at now
    engine::Handle fingerFrom;  // null: the target itself
    engine::Vec2 fingerOffset;  // from its centre, canvas units, y down
  };
  Target FindTarget(enZhiDao step) const;

  // Starts the watching task (again, when it already runs). A step outside the guide ends it.
  void CheckZhiDao();
  bool IsChecking() const { return static_cast<bool>(checkTask_); }
  // The layer is up with an entry.
  bool IsShowing() const;
  // Hides the layer and its entry; the step stays.
  void HidePanel();
  // The entry that shows now, or null.
  PreZhiDaoItem* ShownEntry() const;
  PreZhiDaoItem* EntryFor(enZhiDao step) const;

  // The tutorial's progress after `step` was done: the general advance with the loops of the
  // purchases and the equipment, saved unless the new step is inside the first battle.
  static void Advance(enZhiDao step);
  // Whether a step may stand as the current one (MatchShuoMing .. EquipEquipment).
  static bool InGuide(enZhiDao step);

  void OnDestroy() override;

 private:
  friend class PreZhiDaoItem;
  // What a forwarded action is checked against: the state it should have changed.
  struct Snapshot {
    enZhiDao step = enZhiDao::NULL_;
    engine::Handle target;
    PreSelectSkillItem* offer = nullptr;
    EquipmentPtr piece;
  };
  Snapshot TakeSnapshot(enZhiDao step, engine::Handle target) const;
  // Whether the action of the snapshot's step happened (a level opened or started, a skill
  // bought, a round started, a screen opened, a piece worn).
  bool Acted(const Snapshot& s) const;
  // The guided tap of the entry that shows: the target's action, then the check.
  void OnZhiDaoButtonClick();
  void ShowEntry(PreZhiDaoItem& entry, enZhiDao step, const Target& target);
  // Nothing above the guided screens that the guide must not cover (a message box, the
  // start-up screen).
  bool OtherScreenOnTop() const;
  engine::Task CheckZhiDaoIe();

  engine::ui::UISystem* ui_ = nullptr;
  engine::TaskId checkTask_;
  // A refused action: the guide stands aside while its target stays on screen, so the player
  // is never left with only a press that cannot work; when the player does the step by hand
  // meanwhile, the tutorial moves on as if guided.
  Snapshot refused_;
};
