/*
 * Asks for a number of cans, checks it and starts the pet's hunt once the player confirms. The
 * amount lives in the input field as text; Min and Max write to it, and Start, or Enter in the
 * field, reads it through ParseGuanTouShuLiang. A valid amount hides the panel and opens a
 * confirmation, whose answer either starts the hunt through GameCore or brings the panel back.
 */
#include "rules/StartTanBaoPanel.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "battle/SoundController.h"
#include "core/CommonDefine.h"
#include "core/GameDatas.h"
#include "core/ProfileRecords.h"
#include "engine/input/Input.h"
#include "engine/ui/UI.h"
#include "engine/ui/UISystem.h"
#include "localization/Localization_Text.h"
#include "rules/Dialogs.h"
#include "rules/GameCore.h"

namespace {

constexpr const char* kLayout = "ui/pet/start_tan_bao.json";

void PlayButtonSound() {
  if (SoundController* sound = SoundController::Instance()) sound->PlaySound(enSoundType::ButtonSound, false);
}

// Finds the panel again from its handle and gives null when the object is gone, so a late callback
// needn't hold a raw pointer.
StartTanBaoPanel* PanelAt(engine::Scene* scene, engine::Handle handle) {
  engine::GameObject* o = scene->Get(handle);
  return o ? o->GetComponent<StartTanBaoPanel>() : nullptr;
}

}  // namespace

StartTanBaoPanel* StartTanBaoPanel::Create(engine::ui::UISystem& ui, engine::Handle canvasParent) {
  using namespace engine::ui;
  const auto built = ui.LoadLayout(kLayout, canvasParent);
  engine::GameObject* root = ui.scene().Get(built.root);
  if (!built || !root) {
    std::fprintf(stderr, "StartTanBaoPanel: %s\n", built.error.c_str());
    return nullptr;
  }
  auto& p = root->AddComponent<StartTanBaoPanel>();
  p.ui_ = &ui;
  p.guanTouShuLiangInputField = Find<UIInputField>(*root, "Box/Amount/GuanTouShuLiangInputField");
  p.tanBaoHaoShiText = Find<UIText>(*root, "Box/TanBaoHaoShiText");
  const std::vector<std::string> unbound =
      BindActions(*root, {{"OnMaxButtonClick", [q = &p](int) { q->OnMaxButtonClick(); }},
                          {"OnMinButtonClick", [q = &p](int) { q->OnMinButtonClick(); }},
                          {"OnStartTanBaoButtonClick", [q = &p](int) { q->OnStartTanBaoButtonClick(); }},
                          {"OnCloseButtonClick", [q = &p](int) { q->OnCloseButtonClick(); }}});
  if (auto* panel = root->GetComponent<UIPanel>()) panel->onBack = [q = &p] { q->OnCloseButtonClick(); };
  root->SetActive(false);
  // The other methods use both widgets without testing them, so a layout that lacks one is refused
  // here.
  if (!p.guanTouShuLiangInputField || !p.tanBaoHaoShiText || !unbound.empty()) {
    std::fprintf(stderr, "StartTanBaoPanel: %s lacks an element or an action\n", kLayout);
    ui.scene().Destroy(root->handle());
    return nullptr;
  }
  // Enter in the field starts at once, as the Start button would; Escape leaves the screen.
  p.guanTouShuLiangInputField->onEndEdit.AddListener([q = &p](const std::string&) {
    const engine::Input* in = q->ui_ ? q->ui_->input() : nullptr;
    // Editing can also end while the panel is hidden. The key must not start a hunt or play the
    // close sound then.
    if (!in || !q->IsShowing()) return;
    // When editing ends without either key, for example because the focus moved on, the typed
    // amount just stays.
    if (in->KeyPressed(engine::Key::Enter))
      q->OnStartTanBaoButtonClick();
    else if (in->KeyPressed(engine::Key::Escape))
      q->OnCloseButtonClick();
  });
  return &p;
}

// Builds the number digit by digit: "12" gives 1, then 12. Leading zeros are accepted, so "007"
// reads as 7, while "-5" fails at its sign. The caller's cans is written only for Valid.
StartTanBaoPanel::CansInput StartTanBaoPanel::ParseGuanTouShuLiang(std::string_view typed, int& cans) {
  if (typed.empty()) return CansInput::Empty;
  long long value = 0;
  for (char c : typed) {
    if (c < '0' || c > '9') return CansInput::OutOfRange;
    value = value * 10 + (c - '0');
    // Past the largest hunt the rest of the digits cannot bring it back: stop before it overflows.
    if (value > GameDatas::MaxTanBaoCans) return CansInput::OutOfRange;
  }
  // The lower bound can be tested only after the last digit, since the first digits of a good
  // amount may still be below it.
  if (value < GameDatas::MinTanBaoCans) return CansInput::OutOfRange;
  cans = static_cast<int>(value);
  return CansInput::Valid;
}

// Leaves the field's text as it is, so a player who comes back from the confirmation finds the
// amount typed before.
void StartTanBaoPanel::ShowPanel() {
  gameObject().SetActive(true);
  engine::ui::SetAsLastSibling(gameObject());
  // The duration is stored in seconds and shown in hours: 79200 / 3600 gives 22.
  tanBaoHaoShiText->text =
      CommonDefine::ReplaceStar(Localization_Text::TanBaoHaoShiText(), std::to_string(GameDatas::PetTanBaoShiJian / 3600));
  if (ui_) {
    ui_->SetFocus(guanTouShuLiangInputField->owner(), ui_->keysInUse());
    ui_->MarkChanged();
  }
}

void StartTanBaoPanel::HidePanel() { gameObject().SetActive(false); }

void StartTanBaoPanel::OnMaxButtonClick() {
  PlayButtonSound();
  // Without pet data the player counts as having no cans. An amount below the minimum is still
  // written to the field, and Start then answers with the range prompt.
  const int cans = GameDatas::rolePatData ? GameDatas::rolePatData->guanTouShuLiang() : 0;
  guanTouShuLiangInputField->SetText(std::to_string(std::min(cans, GameDatas::MaxTanBaoCans)));
}

void StartTanBaoPanel::OnMinButtonClick() {
  PlayButtonSound();
  guanTouShuLiangInputField->SetText(std::to_string(GameDatas::MinTanBaoCans));
}

void StartTanBaoPanel::OnStartTanBaoButtonClick() {
  PlayButtonSound();
  int cans = 0;
  switch (ParseGuanTouShuLiang(guanTouShuLiangInputField->text(), cans)) {
    case CansInput::Empty:
      // Both refusals return before HidePanel, so the panel and its text are still there for a
      // correction.
      Dialogs::ShowPrompt(Localization_Text::MeiSheZhiGuanTouShuLiangText(), true);
      return;
    case CansInput::OutOfRange:
      Dialogs::ShowPrompt(Localization_Text::GuanTouFanWeiCuoWuText(), true);
      return;
    case CansInput::Valid:
      break;
  }
  HidePanel();
  // The answer comes later, when this panel may no longer exist. The callback therefore carries
  // the scene, the handle and a copy of the amount instead of this.
  engine::Scene* s = &scene();
  const engine::Handle handle = owner();
  // The order of the buttons matters: the callback takes index 1, the second one, as the
  // confirmation. DoTanBao runs only for that index, so cancelling never reaches the rule.
  Dialogs::ShowSelect({CommonDefine::ReplaceStar(Localization_Text::StartTanBaoQueRenText(), std::to_string(cans)),
                       {Localization_Text::QuXiaoButtonText(), Localization_Text::QueDingButtonText()},
                       [s, handle, cans](int index) {
                         StartTanBaoPanel* panel = PanelAt(s, handle);
                         // If the panel is gone, a confirmed answer is dropped too and no hunt
                         // starts.
                         if (!panel) return;
                         // Cancelled, or refused (the rule said why): back to the amount.
                         if (index != 1 || !GameCore::DoTanBao(cans)) {
                           panel->ShowPanel();
                           return;
                         }
                         // Calling an empty std::function throws, so the listener is optional only
                         // because of this test.
                         if (panel->onTanBaoStarted) panel->onTanBaoStarted();
                         Dialogs::ShowPrompt(Localization_Text::KaiShiTanBaoText(), false);
                       },
                       true});
}

void StartTanBaoPanel::OnCloseButtonClick() {
  PlayButtonSound();
  HidePanel();
}
