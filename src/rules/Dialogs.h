// How rules show their refusals, successes and questions: the toast (red for errors, green
// for success) and the message box with one or two buttons. The game installs the real
// screens (PromptPanel, SelectPanel); tests install a recorder and press buttons themselves.
#pragma once

#include <functional>
#include <string>
#include <vector>

class Dialogs {
 public:
  struct Prompt {
    std::string text;
    bool isError = false;
  };
  struct Select {
    std::string text;
    std::vector<std::string> buttons;        // one or two labels, left to right
    std::function<void(int index)> onButton;  // the pressed button's index; may be empty
    bool closeOnBackground = false;           // tapping outside closes it and does nothing else
    bool isShowAdFlg = false;                 // marks the right-hand button as a video offer
    // The button the keys' focus opens on: the right-hand one unless the box asks before
    // destroying something, where it opens on the left-hand "Cancel".
    int focusButton = 1;
  };
  using PromptFn = std::function<void(const Prompt&)>;
  using SelectFn = std::function<void(const Select&)>;

  static void ShowPrompt(const std::string& text, bool isError);
  static void ShowSelect(Select select);
  static void Install(PromptFn prompt, SelectFn select);
  // Back to a recorder that keeps what was shown (tests read it through Shown*).
  static void Reset();
  static const std::vector<Prompt>& ShownPrompts();
  static std::vector<Select>& ShownSelects();
};
