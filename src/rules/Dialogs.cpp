/*
 * Keeps each prompt and message box in one process-wide record, then passes it to the installed
 * callback if there is one.
 */
#include "rules/Dialogs.h"

namespace {

struct State {
  std::vector<Dialogs::Prompt> prompts;
  std::vector<Dialogs::Select> selects;
  Dialogs::PromptFn prompt;
  Dialogs::SelectFn select;
};

State& S() {
  static State s;
  return s;
}

}  // namespace

void Dialogs::ShowPrompt(const std::string& text, bool isError) {
  Prompt p{text, isError};
  S().prompts.push_back(p);
  if (S().prompt) S().prompt(p);
}

void Dialogs::ShowSelect(Select select) {
  S().selects.push_back(select);
  if (S().select) S().select(select);
}

void Dialogs::Install(PromptFn prompt, SelectFn select) {
  S().prompt = std::move(prompt);
  S().select = std::move(select);
}

// Clears the record and drops both installed callbacks, so later prompts and selects are recorded
// without being shown.
void Dialogs::Reset() { S() = State{}; }

const std::vector<Dialogs::Prompt>& Dialogs::ShownPrompts() { return S().prompts; }
std::vector<Dialogs::Select>& Dialogs::ShownSelects() { return S().selects; }
