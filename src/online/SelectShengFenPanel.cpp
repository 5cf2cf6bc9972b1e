/*
 * Lets the player pick a country from a dropdown with a flag preview, saves the choice and reports
 * it to the server. ShowPanel, reached through LobbyNavigation::openCountry, refills the options
 * in the order of SortedCountryIds and preselects the current country. The choice is read back by
 * the option's text, so the names shown must be the ones in countryNameDatas. GameDatas changes
 * only on saving; closing keeps the old country.
 */
#include "online/SelectShengFenPanel.h"

#include <algorithm>
#include <cstdio>

#include "battle/GameManager.h"
#include "battle/SoundController.h"
#include "core/GameDatas.h"
#include "engine/Log.h"
#include "engine/ui/UI.h"
#include "engine/ui/UISystem.h"
#include "localization/Localization_Text.h"
#include "online/NationalFlags.h"
#include "online/RankPanel.h"
#include "online/WebController.h"
#include "rules/Dialogs.h"
#include "screens/lobby/LobbyNavigation.h"

namespace {
constexpr const char* kLayout = "ui/rank/select_shengfen_panel.json";
}  // namespace

SelectShengFenPanel* SelectShengFenPanel::Create(engine::ui::UISystem& ui, engine::Handle canvasParent) {
  using namespace engine::ui;
  const auto built = ui.LoadLayout(kLayout, canvasParent);
  engine::GameObject* root = ui.scene().Get(built.root);
  if (!built || !root) {
    std::fprintf(stderr, "SelectShengFenPanel: %s\n", built.error.c_str());
    return nullptr;
  }
  auto& p = root->AddComponent<SelectShengFenPanel>();
  p.ui_ = &ui;
  p.titleText = Find<UIText>(*root, "Window/TitleText");
  p.shuoMingText = Find<UIText>(*root, "Window/CountryShuoMingText");
  p.saveButtonText = Find<UIText>(*root, "Window/Buttons/BaoCunShengFenButton/Text");
  p.closeButtonText = Find<UIText>(*root, "Window/Buttons/QuXiaoButton/Text");
  p.flagImage = Find<UIImage>(*root, "Window/FlagImage");
  p.dropdown = Find<UIDropdown>(*root, "Window/CountryDropdown");
  if (!p.titleText || !p.shuoMingText || !p.saveButtonText || !p.closeButtonText || !p.flagImage || !p.dropdown) {
    std::fprintf(stderr, "SelectShengFenPanel: %s lacks an element the screen needs\n", kLayout);
    ui.scene().Destroy(root->handle());
    return nullptr;
  }
  BindActions(*root, {{"OnValueChanged", [q = &p](int value) { q->OnValueChanged(value); }},
                      {"OnSaveButtonClick", [q = &p](int) { q->OnSaveButtonClick(); }},
                      {"OnCloseButtonClick", [q = &p](int) { q->OnCloseButtonClick(); }}});
  if (auto* panel = root->GetComponent<UIPanel>()) panel->onBack = [q = &p] { q->OnCloseButtonClick(); };
  root->SetActive(false);
  engine::Scene* scene = &ui.scene();
  const engine::Handle handle = root->handle();
  // The panel is looked up by its handle at each call, so the hook does nothing when the lookup
  // finds no panel.
  LobbyNavigation::openCountry = [scene, handle] {
    engine::GameObject* o = scene->Get(handle);
    if (auto* panel = o ? o->GetComponent<SelectShengFenPanel>() : nullptr) panel->ShowPanel();
  };
  return &p;
}

void SelectShengFenPanel::OnDestroy() { LobbyNavigation::openCountry = nullptr; }

std::vector<int> SelectShengFenPanel::SortedCountryIds() {
  const bool romanised = Localization_Text::CurrentLanguage() != Localization_Text::Language::English;
  std::vector<std::pair<std::string, int>> keyed;
  for (const auto& [cid, name] : GameDatas::countryNameDatas) {
    std::string key = name;
    if (romanised) {
      auto it = GameDatas::countryNamePinYinDatas.find(cid);
      // Id 0 gets the key "a", which as a single letter sorts before longer lowercase keys such as
      // "ab" or "ba" and so brings it to the front. Other ids without a romanised name sort by
      // their table name.
      key = cid == 0 ? std::string("a") : it != GameDatas::countryNamePinYinDatas.end() ? it->second : name;
    }
    keyed.emplace_back(std::move(key), cid);
  }
  // Keys compare character by character, without regard to language; equal keys keep the table's
  // order.
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<int> ids;
  ids.reserve(keyed.size());
  for (const auto& k : keyed) ids.push_back(k.second);
  return ids;
}

void SelectShengFenPanel::ShowPanel() {
  gameObject().SetActive(true);
  // Over whichever screen opened it: the lobby, the match screen or the ranking.
  engine::ui::SetAsLastSibling(gameObject());
  titleText->text = Localization_Text::SelectShengFenTitleText();
  saveButtonText->text = Localization_Text::BaoCunShengFenButtonText();
  closeButtonText->text = Localization_Text::QuXiaoButtonText();
  shuoMingText->text = Localization_Text::CountryShuoMingText();

  // The options are built in the order of this list, so option i shows the country
  // optionCountryIds[i].
  optionCountryIds = SortedCountryIds();
  dropdown->options.clear();
  for (int cid : optionCountryIds) dropdown->options.push_back({NationalFlags::DisplayName(cid), NationalFlags::FlagSprite(cid)});
  // A player without a known country starts on the first option.
  int value = 0;
  if (NationalFlags::IsKnownCountry(GameDatas::playerCountryId)) {
    const std::string& chosen = NationalFlags::DisplayName(GameDatas::playerCountryId);
    for (std::size_t i = 0; i < dropdown->options.size(); ++i)
      if (dropdown->options[i].text == chosen) {
        value = static_cast<int>(i);
        break;
      }
  }
  dropdown->SetValue(value, false);
  // Called directly so that the flag is set even when the value is the same as at the last
  // opening. It also gives the opening its click sound.
  OnValueChanged(dropdown->value());
  if (ui_) ui_->SetFocus(dropdown->owner(), ui_->keysInUse());
}

void SelectShengFenPanel::HidePanel() { gameObject().SetActive(false); }

void SelectShengFenPanel::OnValueChanged(int) {
  SoundController::Play(enSoundType::ButtonSound);
  // The argument is ignored; the country is read from the dropdown, so the preview and the save
  // button go by the same value.
  flagImage->texture = NationalFlags::FlagSprite(SelectedCountryId());
  flagImage->SetNativeSize();
}

int SelectShengFenPanel::GetCurrentCountryId(const std::string& countryName) {
  for (const auto& [cid, name] : GameDatas::countryNameDatas)
    if (name == countryName) return cid;
  // -1 stands for no country. 0 cannot serve for that, because SortedCountryIds treats it as an id
  // of its own.
  return -1;
}

int SelectShengFenPanel::SelectedCountryId() const {
  const int v = dropdown->value();
  // An index outside the options, as with an empty list, gives the same -1 as an unknown name, and
  // OnSaveButtonClick stops on either.
  if (v < 0 || v >= static_cast<int>(dropdown->options.size())) return -1;
  return GetCurrentCountryId(dropdown->options[static_cast<std::size_t>(v)].text);
}

void SelectShengFenPanel::OnSaveButtonClick() {
  SoundController::Play(enSoundType::ButtonSound);
  const int cid = SelectedCountryId();
  if (cid < 0) return;
  // Kept so that the old country can be put back if saving fails, as SavePlayerCountry is called
  // with the new one already set.
  const int before = GameDatas::playerCountryId;
  GameDatas::playerCountryId = cid;
  if (!GameDatas::SavePlayerCountry()) {
    // Not kept on disk, so not kept in play: the server is not told of a country the next
    // start would not know.
    GameDatas::playerCountryId = before;
    engine::LogError("SelectShengFenPanel: the country could not be saved");
    Dialogs::ShowPrompt(Localization_Text::BaoCunShiBaiText(), true);
    return;
  }
  // Reached only once the country is saved, so the server request goes out with the stored choice
  // in place.
  HidePanel();
  WebController::SendChangeCityRequest();
  GameManager* gm = GameManager::gameManagerInsta;
  // An open ranking still shows the own row and place of the former country. It is closed here,
  // and its next opening requests the scores again.
  if (gm && gm->rankPanel && gm->rankPanel->IsShowing()) gm->rankPanel->HidePanel();
  Dialogs::ShowPrompt(Localization_Text::XiuGaiGuoJiaChengGongText(), false);
}

void SelectShengFenPanel::OnCloseButtonClick() {
  SoundController::Play(enSoundType::ButtonSound);
  HidePanel();
  // A negative id means no country has been chosen yet. Closing the panel in that state also
  // leaves the match, while a player who already has a country just returns to the screen below.
  if (GameDatas::playerCountryId < 0 && LobbyNavigation::leaveMatch) LobbyNavigation::leaveMatch();
}
