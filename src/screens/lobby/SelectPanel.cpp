/*
 * Shows the shared message box and connects the rules' dialogs to it and to the toast. A request
 * from the rules reaches ShowSelectOn, which picks one of the two ShowPanel forms; both go through
 * Open, then set captions, height, ad marker and focus. The box holds one callback at a time in
 * doClick, and a button press hides the box before handing over the index. InstallDialogs has to
 * run before the rules' messages can reach these panels.
 */
#include "screens/lobby/SelectPanel.h"

#include <algorithm>
#include <cstdio>

#include "battle/SoundController.h"
#include "engine/ui/UI.h"
#include "engine/ui/UISystem.h"
#include "localization/Localization_Text.h"

namespace {
constexpr float kChrome = 400;  // title, buttons and margins around the message
// Limits for the whole box. With the chrome taken off, the message area is between 250 and 1100
// units high.
constexpr float kMinHeight = 650;
constexpr float kMaxHeight = 1500;
}  // namespace

SelectPanel* SelectPanel::Create(engine::ui::UISystem& ui) {
  using namespace engine::ui;
  const auto built = ui.LoadLayout("ui/dialogs/select.json", {});
  engine::GameObject* root = ui.scene().Get(built.root);
  if (!built || !root) {
    std::fprintf(stderr, "SelectPanel: %s\n", built.error.c_str());
    return nullptr;
  }
  auto& panel = root->AddComponent<SelectPanel>();
  panel.ui_ = &ui;
  panel.titleText = Find<UIText>(*root, "Box/Title/TitleText");
  panel.promptText = Find<UIText>(*root, "Box/ScrollView/Content/PromptText");
  // The order here is the button index that callers get back: 0 left or only, 1 right.
  panel.buttonTextList = {Find<UIText>(*root, "Box/Buttons/Button0/Text"), Find<UIText>(*root, "Box/Buttons/Button1/Text")};
  panel.adFlgGo = Find(*root, "Box/Buttons/Button1/AdFlg");
  panel.box = Find<RectTransform>(*root, "Box");
  panel.scrollViewRect = Find<RectTransform>(*root, "Box/ScrollView");
  panel.content = Find<RectTransform>(*root, "Box/ScrollView/Content");
  BindActions(*root, {{"OnSelectButtonClick", [p = &panel](int i) { p->OnSelectButtonClick(i); }},
                      {"OnBkButtonClick", [p = &panel](int) { p->OnBkButtonClick(); }}});
  if (auto* modal = root->GetComponent<UIPanel>()) {
    // Closing by the background reports nothing to the caller, while the other branch answers with
    // index 0. In the one-button form that is the only button, so Back then counts as pressing it.
    modal->onBack = [p = &panel] {
      if (p->isClickBkClose)
        p->OnBkButtonClick();
      else
        p->OnSelectButtonClick(0);
    };
  }
  root->SetActive(false);
  for (UIText* t : panel.buttonTextList)
    if (!t) return nullptr;
  if (!panel.titleText || !panel.promptText || !panel.adFlgGo || !panel.box || !panel.scrollViewRect || !panel.content)
    return nullptr;
  return &panel;
}

// The part both forms share. Opening over a box that is still showing replaces its callback, so
// the earlier question is never answered.
void SelectPanel::Open(const std::string& promptString, DelDoClick click, bool closeOnBk) {
  isClickBkClose = closeOnBk;
  titleText->text = Localization_Text::SelectPanelTitleText();
  gameObject().SetActive(true);
  promptText->text = promptString;
  doClick = std::move(click);
}

void SelectPanel::ShowPanel(const std::string& promptString, const std::string& buttonString, DelDoClick click,
                            bool closeOnBk, bool isShowAdFlg) {
  Open(promptString, std::move(click), closeOnBk);
  // The list holds the captions, and each caption's parent is the button itself. Both buttons are
  // hidden first because the previous box may have shown two.
  for (auto* t : buttonTextList) t->gameObject().scene().Get(t->gameObject().parent())->SetActive(false);
  buttonTextList[0]->text = buttonString;
  buttonTextList[0]->gameObject().scene().Get(buttonTextList[0]->gameObject().parent())->SetActive(true);
  // Has to follow Open, which sets the message whose height is measured here.
  ChangeBoxHeight();
  RefreshAdFlg(isShowAdFlg);
  if (ui_) ui_->SetFocus(buttonTextList[0]->gameObject().parent(), ui_->keysInUse());
}

void SelectPanel::ShowPanel(const std::string& promptString, const std::string& leftButtonString,
                            const std::string& rightButtonString, DelDoClick click, bool closeOnBk, bool isShowAdFlg) {
  Open(promptString, std::move(click), closeOnBk);
  for (auto* t : buttonTextList) t->gameObject().scene().Get(t->gameObject().parent())->SetActive(true);
  buttonTextList[0]->text = leftButtonString;
  buttonTextList[1]->text = rightButtonString;
  ChangeBoxHeight();
  RefreshAdFlg(isShowAdFlg);
  // The right button gets the focus by default; ShowSelectOn moves it to the left one when the
  // request asks for that.
  if (ui_) ui_->SetFocus(buttonTextList[1]->gameObject().parent(), ui_->keysInUse());
}

void SelectPanel::FocusButton(int index) {
  if (!ui_ || index < 0 || index >= static_cast<int>(buttonTextList.size())) return;
  ui_->SetFocus(buttonTextList[index]->gameObject().parent(), ui_->keysInUse());
}

float SelectPanel::BoxHeight() const { return box->sizeDelta.y; }

// Fits the box to its message within the limits. A text 500 high gives a box of 900 and a view of
// 501, one unit taller than the text. A text 100 high gives 650 and 251; one 2000 high gives 1500
// and 1101, and the rest is reached by scrolling.
void SelectPanel::ChangeBoxHeight() {
  const float textHeight = promptText->PreferredHeightAt(content->size().x);
  const float h = std::clamp(textHeight + kChrome, kMinHeight, kMaxHeight);
  scrollViewRect->sizeDelta.y = h - kChrome + 1;
  content->sizeDelta.y = textHeight;
  // Back to the top, since the previous message may have been left scrolled.
  content->anchoredPosition = {0, 0};
  box->sizeDelta.y = h;
}

void SelectPanel::RefreshAdFlg(bool isShowAdFlg) {
  adFlgGo->SetActive(isShowAdFlg);
  // Shifts the caption 20 units while the marker shows, and back to 0 otherwise, because the same
  // box is reused.
  buttonTextList[1]->rectTransform().anchoredPosition.x = isShowAdFlg ? 20.0f : 0.0f;
}

void SelectPanel::OnSelectButtonClick(int index) {
  if (!IsShowing()) return;  // a second press in the same frame after the box closed
  if (sound) sound->PlaySound(enSoundType::ButtonSound, false);
  gameObject().SetActive(false);
  // Taken before the call: the callback may open the box again with a callback of its own.
  DelDoClick click = std::move(doClick);
  // A moved-from std::function is left in an unspecified state, so it is emptied explicitly. This
  // also has to come before the call, or it would erase a callback set by a reopened box.
  doClick = nullptr;
  if (click) click(index);
}

// Closes without calling back, so a caller hears nothing when the player leaves this way.
void SelectPanel::OnBkButtonClick() {
  if (!isClickBkClose || !IsShowing()) return;
  gameObject().SetActive(false);
  doClick = nullptr;
}

#include "rules/Dialogs.h"
#include "screens/lobby/PromptPanel.h"

InstalledDialogs InstallDialogs(engine::ui::UISystem& ui, SoundController* sound) {
  InstalledDialogs d{PromptPanel::Create(ui), SelectPanel::Create(ui)};
  // Both panels or neither: if one fails, Dialogs::Install is not reached and the handlers in
  // place stay.
  if (!d.prompt || !d.select) return {};
  d.select->sound = sound;
  // Held by handle: a scene that is gone takes its panels with it, and a rule that shows a
  // message after that reaches nothing instead of freed memory.
  engine::Scene* scene = &ui.scene();
  const engine::Handle promptHandle = d.prompt->owner();
  const engine::Handle selectHandle = d.select->owner();
  Dialogs::Install(
      [scene, promptHandle](const Dialogs::Prompt& prompt) {
        engine::GameObject* o = scene->Get(promptHandle);
        if (auto* p = o ? o->GetComponent<PromptPanel>() : nullptr) p->ShowPanel(prompt.text, prompt.isError, 1.0f);
      },
      [scene, selectHandle](const Dialogs::Select& select) {
        engine::GameObject* o = scene->Get(selectHandle);
        auto* s = o ? o->GetComponent<SelectPanel>() : nullptr;
        if (s) ShowSelectOn(*s, select);
      });
  return d;
}

// An empty button list still gives one button, with a blank caption; entries past the second are
// ignored. The focus is moved after ShowPanel because ShowPanel sets its own.
void ShowSelectOn(SelectPanel& panel, const Dialogs::Select& select) {
  if (select.buttons.size() >= 2) {
    panel.ShowPanel(select.text, select.buttons[0], select.buttons[1], select.onButton, select.closeOnBackground,
                    select.isShowAdFlg);
    if (select.focusButton == 0) panel.FocusButton(0);
  } else {
    panel.ShowPanel(select.text, select.buttons.empty() ? std::string() : select.buttons[0], select.onButton,
                    select.closeOnBackground, select.isShowAdFlg);
  }
}
