#include "platform/SetPanel.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "battle/GameManager.h"
#include "battle/SoundController.h"
#include "core/CommonDefine.h"
#include "core/GameDatas.h"
#include "engine/Log.h"
#include "engine/core/Engine.h"
#include "engine/store/PrefsStore.h"
#include "engine/ui/UI.h"
#include "engine/ui/UISystem.h"
#include "localization/Localization_Text.h"
#include "rules/Dialogs.h"
#include "screens/lobby/MainPanel.h"

namespace {

constexpr const char* kLayout = "ui/settings/set_panel.json";
constexpr const char* kToggleNames[4] = {"Sound", "Music", "ShangHaiShuZi", "ShangHaiTeXiao"};
constexpr std::size_t kUidLength = 10;
constexpr int kGiftSouls = 200;
constexpr int kGiftFreeRecasts = 5;

bool* SettingOf(int p) {
  SettingData& s = GameDatas::settingData;
  switch (p) {
    case SetPanel::Sound:
      return &s.isOpenSound;
    case SetPanel::Music:
      return &s.isOpenMusic;
    case SetPanel::ShangHaiShuZi:
      return &s.isOpenShangHaiShuZi;
    case SetPanel::ShangHaiTeXiao:
      return &s.isOpenShangHaiTeXiao;
    default:
      return nullptr;
  }
}

void PlayButtonSound(bool isCheck) {
  if (SoundController* sound = SoundController::Instance()) sound->PlaySound(enSoundType::ButtonSound, isCheck);
}

}  // namespace

SetPanel* SetPanel::Create(engine::ui::UISystem& ui, engine::Handle canvasParent) {
  using namespace engine::ui;
  engine::Handle parent = canvasParent;
  if (!ui.scene().Get(parent)) parent = ui.CreateCanvas("SetPanelCanvas", 800).handle();
  const auto built = ui.LoadLayout(kLayout, parent);
  engine::GameObject* root = ui.scene().Get(built.root);
  if (!built || !root) {
    std::fprintf(stderr, "SetPanel: %s\n", built.error.c_str());
    return nullptr;
  }
  auto& panel = root->AddComponent<SetPanel>();
  panel.ui_ = &ui;
  panel.titleText = Find<UIText>(*root, "Box/TitleText");
  panel.uidText = Find<UIText>(*root, "Box/UIDText");
  panel.languageDropdown = Find<UIDropdown>(*root, "Box/LanguageRow/Dropdown");
  panel.languageRow = Find(*root, "Box/LanguageRow");
  panel.playButton = Find(*root, "Box/PlayButton");
  panel.box = Find<RectTransform>(*root, "Box");
  bool complete = panel.titleText && panel.uidText && panel.languageDropdown && panel.languageRow && panel.playButton && panel.box;
  for (int p = 0; p < 4; ++p) {
    const std::string toggle = std::string("Box/Toggles/") + kToggleNames[p];
    panel.isOpenGoList[p] = Find(*root, toggle + "/On");
    panel.isCloseGoList[p] = Find(*root, toggle + "/Off");
    complete = complete && panel.isOpenGoList[p] && panel.isCloseGoList[p];
  }
  const std::vector<std::string> unbound =
      BindActions(*root, {{"OnSetButtonClick", [p = &panel](int i) { p->OnSetButtonClick(i); }},
                          {"OnLanagueChange", [p = &panel](int i) { p->OnLanagueChange(i); }},
                          {"OnPlayButtonClick", [p = &panel](int) { p->OnPlayButtonClick(); }},
                          {"OnBkClick", [p = &panel](int) { p->OnBkClick(); }}});
  if (auto* modal = root->GetComponent<UIPanel>()) {
    // The pause screen has no outside tap that closes it: back means Continue there. The
    // pad's Start, which opens the pause, closes either form the same way.
    modal->onBack = [p = &panel] {
      if (p->isGameOpen)
        p->OnPlayButtonClick();
      else
        p->OnBkClick();
    };
    modal->onMenu = modal->onBack;
  }
  root->SetActive(false);
  if (!complete || !unbound.empty()) {
    std::fprintf(stderr, "SetPanel: %s lacks an element or an action\n", kLayout);
    return nullptr;
  }
  return &panel;
}

void SetPanel::ShowPanel(bool open) {
  gameObject().SetActive(true);
  // Over whatever else shares its canvas (the HUD, the start screen).
  engine::ui::SetAsLastSibling(gameObject());
  isGameOpen = open;
  RefreshButton();

  const std::string id = CommonDefine::GetUserId(-1);
  std::string uid = Localization_Text::UserIdText();
  const std::size_t star = uid.find('*');
  if (star != std::string::npos) uid.replace(star, 1, id.size() > kUidLength ? id.substr(id.size() - kUidLength) : id);
  uidText->text = uid;

  RefreshLanague();

  if (isGameOpen) {
    titleText->text = Localization_Text::YouXiZanTingText();
    languageRow->SetActive(false);
    playButton->SetActive(true);
    box->sizeDelta.y = kPauseBoxHeight;
    // Keys and the pad start on Continue: Enter or A goes straight back to the fight.
    if (ui_) ui_->SetFocus(playButton->handle(), ui_->keysInUse());
  } else {
    titleText->text = Localization_Text::YouXiSheZhiText();
    languageRow->SetActive(true);
    playButton->SetActive(false);
    box->sizeDelta.y = kSettingsBoxHeight;
  }
  if (ui_) ui_->MarkChanged();
}

void SetPanel::RefreshButton() {
  for (int p = 0; p < 4; ++p) {
    const bool on = *SettingOf(p);
    isOpenGoList[p]->SetActive(on);
    isCloseGoList[p]->SetActive(!on);
  }
}

void SetPanel::RefreshLanague() {
  // The entry the player reads: a code the list does not name shows the language its texts
  // fall back to (6 reads Simplified Chinese, any other code English).
  const auto current = Localization_Text::LanguageOf(GameDatas::settingData.language);
  for (const auto& [index, code] : GameDatas::systemLanguages) {
    if (Localization_Text::LanguageOf(code) != current) continue;
    languageDropdown->SetValue(index, false);
    break;
  }
  // The toggle labels, the Continue label and the stutter hints are keyed in the layout; the
  // UI looks them up again after a language change (RefreshLocalizedTexts).
}

void SetPanel::OnSetButtonClick(int p) {
  bool* setting = SettingOf(p);
  if (!setting) return;
  *setting = !*setting;
  RefreshButton();
  GameDatas::SaveSettingData();
  // Volumes first: the press that turns the sound off is already silent.
  if (SoundController* sound = SoundController::Instance()) sound->RefreshSoundMusicVolume();
  PlayButtonSound(false);
  CheckLiBao();
}

void SetPanel::CheckLiBao() {
  // 1. The pattern of the toggles.
  std::string pattern;
  for (int p = 0; p < 4; ++p) pattern += *SettingOf(p) ? '1' : '0';
  // 2. The first unclaimed gift of that pattern, in table order.
  const auto& claimed = GameDatas::yiLingQuLiBaoIdList;
  const enLiBaoType* gift = nullptr;
  for (const auto& [type, code] : GameDatas::liBaoDuiHuanMas) {
    if (code != pattern || std::find(claimed.begin(), claimed.end(), type) != claimed.end()) continue;
    gift = &type;
    break;
  }
  if (!gift) return;
  // The weapon's screen is not there yet: keep the gift for when it is.
  if (*gift == enLiBaoType::OldPlayer && !oldPlayerGiftHook) return;

  // 3. The fanfare and the gift, paid and claimed together: a start killed in between must not
  // leave a gift paid but claimable again, or claimed but never paid.
  if (SoundController* sound = SoundController::Instance()) sound->PlaySound(enSoundType::KillBoss);
  RoleEnCryptData& role = GameDatas::roleEnCryptData;
  const int souls = role.equipmentSoul(), freeRecasts = role.freeRecastCount();
  std::string told;
  {
    engine::PrefsTransaction transaction(GameDatas::Store());
    switch (*gift) {
      case enLiBaoType::OldPlayer:
        if (!oldPlayerGiftHook()) return;  // nothing given, nothing claimed
        break;
      case enLiBaoType::ShenMiLiBao1:
        role.equipmentSoul(souls + kGiftSouls);
        GameDatas::SaveEquipmentSoul();
        told = Localization_Text::WuHunLiBaoText();
        break;
      case enLiBaoType::ShenMiLiBao2:
        role.freeRecastCount(freeRecasts + kGiftFreeRecasts);
        GameDatas::SaveFreeRecastCount();
        told = Localization_Text::ChongZhuLiBaoText();
        break;
    }
    // 4. Claimed for good.
    GameDatas::yiLingQuLiBaoIdList.push_back(*gift);
    GameDatas::SaveYiLingQuLiBaoIdList();
    if (!transaction.Commit()) {
      // Not kept on disk, so not kept in play either: the pattern can be tried again.
      engine::LogError("SetPanel: the gift could not be saved: " + GameDatas::Store().LastError());
      role.equipmentSoul(souls);
      role.freeRecastCount(freeRecasts);
      GameDatas::yiLingQuLiBaoIdList.pop_back();
      return;
    }
  }
  if (!told.empty()) Dialogs::ShowSelect({told, {Localization_Text::QueDingButtonText()}, nullptr, true});

  // The toggles back on: the pattern is a secret, not a setting.
  for (int p = 0; p < 4; ++p) *SettingOf(p) = true;
  RefreshButton();
  GameDatas::SaveSettingData();
  if (SoundController* sound = SoundController::Instance()) sound->RefreshSoundMusicVolume();
  if (!isGameOpen) Close();
}

void SetPanel::OnLanagueChange(int index) {
  PlayButtonSound(true);
  auto entry = GameDatas::systemLanguages.find(index);
  if (entry == GameDatas::systemLanguages.end()) return;
  GameDatas::settingData.language = entry->second;
  GameDatas::SaveSettingData();
  // Table texts (country names and the like) come in the language too.
  std::string error;
  if (!GameDatas::LoadGameDatas(&error)) engine::LogError("SetPanel: reloading the tables failed: " + error);
  if (ui_) ui_->RefreshLocalizedTexts();
  GameManager* gm = GameManager::gameManagerInsta;
  if (gm && gm->mainPanel && gm->mainPanel->IsShowing()) gm->mainPanel->ShowPanel();
  ShowPanel(isGameOpen);
}

void SetPanel::OnPlayButtonClick() {
  PlayButtonSound(true);
  if (engine::Engine* e = engine::Engine::Instance()) e->time().timeScale = 1;
  Close();
}

void SetPanel::OnBkClick() {
  if (isGameOpen) return;
  Close();
}

void SetPanel::Close() {
  if (languageDropdown) languageDropdown->Close();
  gameObject().SetActive(false);
}
