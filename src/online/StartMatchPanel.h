// The opponent before a match: both nicknames and flags, and one equipment card a side for
// each type (Weapon, Jewelry, Armor, Shoes), revealed pair by pair; Start enters the record's
// stage against it. Built from assets/ui/match/start_match_panel.json.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "QuillCommonDll/PlayerMatchRecord.h"
#include "core/Equipment.h"
#include "engine/core/Scene.h"
#include "engine/core/Task.h"

namespace engine::ui {
class UISystem;
class UIImage;
class UIText;
class RectTransform;
}  // namespace engine::ui

class PreEquipmentItem;

class StartMatchPanel : public engine::Component {
 public:
  static constexpr int kTypeCount = 4;
  static constexpr const char* kLayout = "ui/match/start_match_panel.json";

  static StartMatchPanel* Create(engine::ui::UISystem& ui, engine::Handle canvasParent);

  // The opponent's pieces as records, or nothing when an entry is not an equipment record.
  static std::optional<std::vector<EquipmentPtr>> ReadEquipments(const PlayerMatchRecord& record);

  PlayerMatchRecord playerMatchRecord;
  engine::ui::UIText* competitorNickNameText = nullptr;
  engine::ui::UIText* selfNickNameText = nullptr;
  engine::ui::UIImage* competitorFlagImage = nullptr;
  engine::ui::UIImage* selfFlagImage = nullptr;
  engine::ui::UIText* startButtonText = nullptr;
  std::array<engine::ui::RectTransform*, kTypeCount> competitorEquipmentPositionList{};
  std::array<engine::ui::RectTransform*, kTypeCount> selfEquipmentPositionList{};
  // One pair a type, in type order; a side without a piece of that type has no card there.
  struct TilePair {
    PreEquipmentItem* competitor = nullptr;
    PreEquipmentItem* self = nullptr;
  };
  std::vector<TilePair> equipmentItemList;
  // Set once the last pair has settled (the start music then plays).
  bool revealed = false;

  // False (nothing shown) when an entry of the record's equipment is not an equipment record.
  bool ShowPanel(const PlayerMatchRecord& record);
  void HidePanel();
  bool IsShowing() const { return gameObject().activeSelf(); }
  void OnStartButtonClick();

  void OnDisable() override;

 private:
  engine::Task ShowEquipmentIe();
  void ClearTiles();
  PreEquipmentItem* MakeTile(const EquipmentPtr& piece, engine::ui::RectTransform* at);
  engine::ui::UISystem* ui_ = nullptr;
  engine::TaskId revealTask_;
};
