// One place of a ranking: the medal with the place ("-" unranked), the country's flag, the
// player's or country's name and the score. The player's own row below the list is one too; on
// it the flag is a button that opens the country choice. Built from the "PreRankItem" template
// of assets/ui/rank/rank_panel.json.
#pragma once

#include "QuillCommonDll/WebRequests.h"
#include "engine/core/Scene.h"

namespace engine::ui {
class UISystem;
class UIText;
class UIImage;
class UIButton;
}  // namespace engine::ui

class PreRankItem : public engine::Component {
 public:
  // Built under `parent`; null with the reason logged when its template does not build.
  static PreRankItem* Create(engine::ui::UISystem& ui, engine::Handle parent);

  engine::ui::UIText* rankText = nullptr;
  engine::ui::UIImage* rankFlgImage = nullptr;
  engine::ui::UIImage* flagImage = nullptr;
  engine::ui::UIButton* changeCityButton = nullptr;
  engine::ui::UIText* nameText = nullptr;
  engine::ui::UIText* scoreText = nullptr;

  // A player's place (`name` shown) or a country's (its name shown).
  void SetData(int rank, const PlayerRankResponseItem& rankItem);
  void SetData(int rank, const CityRankResponseItem& rankItem);
  // Makes the flag the button of the country choice (the player's own row).
  void SetChangeCityEnabled(bool enabled);
  void OnChangeCityButtonClick();

 private:
  void SetPlace(int rank, int cid, long long score);
  void SetName(const std::string& name);
  bool changeCityEnabled_ = false;
};
