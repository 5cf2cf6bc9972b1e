// The message box every screen uses: title "Tips", a message that scrolls when long, one or two
// buttons and a callback with the pressed button's index (0 left or only, 1 right). The box is
// hidden before the callback runs, so a callback may open it again. Escape (back, pad B) taps
// the background when that closes the box, else presses the left button, which callers treat
// as "Cancel".
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "rules/Dialogs.h"

namespace engine::ui {
class UISystem;
class UIText;
class RectTransform;
}  // namespace engine::ui

class SoundController;

class SelectPanel : public engine::Component {
 public:
  using DelDoClick = std::function<void(int index)>;

  static SelectPanel* Create(engine::ui::UISystem& ui);

  void ShowPanel(const std::string& promptString, const std::string& buttonString, DelDoClick doClick,
                 bool isClickBkClose, bool isShowAdFlg = false);
  void ShowPanel(const std::string& promptString, const std::string& leftButtonString,
                 const std::string& rightButtonString, DelDoClick doClick, bool isClickBkClose,
                 bool isShowAdFlg = false);
  // Moves the keys' focus to a button of the box (0 left, 1 right).
  void FocusButton(int index);
  void OnSelectButtonClick(int index);
  void OnBkButtonClick();
  bool IsShowing() const { return gameObject().activeSelf(); }
  float BoxHeight() const;

  engine::ui::UIText* titleText = nullptr;
  engine::ui::UIText* promptText = nullptr;
  std::vector<engine::ui::UIText*> buttonTextList;
  engine::GameObject* adFlgGo = nullptr;
  engine::ui::RectTransform* box = nullptr;
  engine::ui::RectTransform* scrollViewRect = nullptr;
  engine::ui::RectTransform* content = nullptr;
  DelDoClick doClick;
  bool isClickBkClose = false;
  // The button sound; none in tests that do not need it.
  SoundController* sound = nullptr;

 private:
  void Open(const std::string& promptString, DelDoClick click, bool closeOnBk);
  void ChangeBoxHeight();
  void RefreshAdFlg(bool isShowAdFlg);
  engine::ui::UISystem* ui_ = nullptr;
};

class PromptPanel;

// Builds the toast and the message box once and routes every rule's Dialogs::ShowPrompt and
// Dialogs::ShowSelect to them. Returns false (the recorder stays) when a layout does not build.
struct InstalledDialogs {
  PromptPanel* prompt = nullptr;
  SelectPanel* select = nullptr;
};
InstalledDialogs InstallDialogs(engine::ui::UISystem& ui, SoundController* sound = nullptr);
// Shows one of the rules' message boxes on `panel`, in its one- or two-button form.
void ShowSelectOn(SelectPanel& panel, const Dialogs::Select& select);
