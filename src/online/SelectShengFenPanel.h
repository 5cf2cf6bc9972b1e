// The country choice: a drop-down of every country with its flag, the chosen country's flag,
// the warning that the player's match points go to the chosen country, Commit and Cancel.
// Commit stores the country and reports it to the server. Built from
// assets/ui/rank/select_shengfen_panel.json; opened by LobbyNavigation::openCountry (the match
// screen, and the flag on the ranking's own row).
#pragma once

#include <string>
#include <vector>

#include "engine/core/Scene.h"

namespace engine::ui {
class UISystem;
class UIText;
class UIImage;
class UIDropdown;
}  // namespace engine::ui

class SelectShengFenPanel : public engine::Component {
 public:
  static SelectShengFenPanel* Create(engine::ui::UISystem& ui, engine::Handle canvasParent);

  // The countries in the drop-down's order: by display name, or in Chinese by romanised name
  // with country 0 first.
  static std::vector<int> SortedCountryIds();

  engine::ui::UIText* titleText = nullptr;
  engine::ui::UIText* shuoMingText = nullptr;
  engine::ui::UIText* saveButtonText = nullptr;
  engine::ui::UIText* closeButtonText = nullptr;
  engine::ui::UIImage* flagImage = nullptr;
  engine::ui::UIDropdown* dropdown = nullptr;
  // The country of each option, in the drop-down's order.
  std::vector<int> optionCountryIds;

  void ShowPanel();
  void HidePanel();
  bool IsShowing() const { return gameObject().activeSelf(); }
  void OnValueChanged(int value);
  // The first country whose display name is `countryName`, or -1.
  static int GetCurrentCountryId(const std::string& countryName);
  // The country the drop-down shows, or -1 when it shows none.
  int SelectedCountryId() const;
  void OnSaveButtonClick();
  void OnCloseButtonClick();

  void OnDestroy() override;

 private:
  engine::ui::UISystem* ui_ = nullptr;
};
