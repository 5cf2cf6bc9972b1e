/*
 * Builds one ranking row from the layout template and writes a place into it. Create looks up each
 * element once and gives up on an incomplete row, so the setters use the pointers unchecked. Both
 * SetData overloads send place, flag and score through SetPlace and differ only in where the name
 * comes from. A click on the flag reaches the country choice through LobbyNavigation::openCountry,
 * and only after SetChangeCityEnabled(true).
 */
#include "online/PreRankItem.h"

#include <cstdio>
#include <string>

#include "battle/SoundController.h"
#include "core/CommonDefine.h"
#include "engine/ui/UI.h"
#include "engine/ui/UISystem.h"
#include "localization/Localization_Text.h"
#include "online/NationalFlags.h"
#include "screens/lobby/LobbyNavigation.h"

namespace {
constexpr const char* kLayout = "ui/rank/rank_panel.json";
}  // namespace

PreRankItem* PreRankItem::Create(engine::ui::UISystem& ui, engine::Handle parent) {
  using namespace engine::ui;
  const auto built = ui.BuildTemplate(kLayout, "PreRankItem", parent);
  engine::GameObject* root = ui.scene().Get(built.root);
  if (!built || !root) {
    std::fprintf(stderr, "PreRankItem: %s\n", built.error.c_str());
    return nullptr;
  }
  auto& item = root->AddComponent<PreRankItem>();
  item.rankFlgImage = Find<UIImage>(*root, "RankFlgImage");
  item.rankText = Find<UIText>(*root, "RankFlgImage/RankText");
  // The flag picture and the flag button are two components of one element, hence the same path
  // twice.
  item.flagImage = Find<UIImage>(*root, "ChangeCityButton");
  item.changeCityButton = Find<UIButton>(*root, "ChangeCityButton");
  item.nameText = Find<UIText>(*root, "NameText");
  item.scoreText = Find<UIText>(*root, "ScoreText");
  if (!item.rankFlgImage || !item.rankText || !item.flagImage || !item.changeCityButton || !item.nameText ||
      !item.scoreText) {
    std::fprintf(stderr, "PreRankItem: %s lacks an element the entry needs\n", kLayout);
    // The row is already in the scene under `parent` by now, so it has to be removed before null
    // is returned.
    ui.scene().Destroy(root->handle());
    return nullptr;
  }
  BindActions(*root, {{"OnChangeCityButtonClick", [p = &item](int) { p->OnChangeCityButtonClick(); }}});
  return &item;
}

void PreRankItem::SetData(int rank, const PlayerRankResponseItem& rankItem) {
  SetPlace(rank, rankItem.cid, rankItem.score);
  SetName(rankItem.name);
}

void PreRankItem::SetData(int rank, const CityRankResponseItem& rankItem) {
  SetPlace(rank, rankItem.cid, rankItem.score);
  SetName(NationalFlags::DisplayName(rankItem.cid));
}

void PreRankItem::SetPlace(int rank, int cid, long long score) {
  // Place 0 or below means unranked: "-" on badge 4. Place 2 gives picture 2 with the text hidden,
  // place 12 gives picture 4 with "12" on it.
  rankText->text = rank <= 0 ? std::string("-") : std::to_string(rank);
  const bool medal = rank >= 1 && rank <= 3;
  rankFlgImage->texture = "RankFlgImages/" + std::to_string(medal ? rank : 4);
  // The first three medals carry their number; the plain badge shows the place on it.
  rankText->gameObject().SetActive(!medal);
  flagImage->texture = NationalFlags::FlagSprite(cid);
  flagImage->SetNativeSize();
  scoreText->text = CommonDefine::ReplaceStar(Localization_Text::ScoreText(), CommonDefine::NumberToString(score));
}

void PreRankItem::SetName(const std::string& name) {
  // A name never breaks over two lines at its spaces.
  nameText->text = CommonDefine::ReplaceAll(name, " ", "\u00A0");
}

void PreRankItem::SetChangeCityEnabled(bool enabled) {
  // The flag is a button on every row. This switch is what OnChangeCityButtonClick checks, so a
  // click on a row that was never enabled does nothing, not even a sound.
  changeCityEnabled_ = enabled;
  changeCityButton->navigable = enabled;
  changeCityButton->transition = enabled ? engine::ui::UISelectable::Transition::ColorTint
                                         : engine::ui::UISelectable::Transition::None;
}

void PreRankItem::OnChangeCityButtonClick() {
  if (!changeCityEnabled_) return;
  SoundController::Play(enSoundType::ButtonSound);
  if (LobbyNavigation::openCountry) LobbyNavigation::openCountry();
}
