/*
 * Gives the progress screens their caption helpers, the button sound and the way back to the
 * lobby. The sound and the lobby calls do nothing while their controller or panel doesn't exist.
 */
#include "rules/ProgressScreens.h"

#include "battle/GameManager.h"
#include "battle/SoundController.h"
#include "screens/lobby/MainPanel.h"

namespace progress_screens {

// "<size=30>Talent</size>" becomes "Talent". An opening tag that has no '>' after it is copied as
// plain text.
std::string WithoutSizeTags(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (text.compare(i, 6, "<size=") == 0) {
      if (const auto end = text.find('>', i); end != std::string_view::npos) {
        i = end + 1;
        continue;
      }
    }
    if (text.compare(i, 7, "</size>") == 0) {
      i += 7;
      continue;
    }
    out += text[i++];
  }
  return out;
}

// Only one match is replaced, so a text with two placeholders needs two calls.
std::string Fill(std::string text, std::string_view placeholder, std::string_view value) {
  if (const auto at = text.find(placeholder); at != std::string::npos) text.replace(at, placeholder.size(), value);
  return text;
}

void PlayButtonSound() {
  if (SoundController* sound = SoundController::Instance()) sound->PlaySound(enSoundType::ButtonSound, false);
}

void ShowLobby() {
  if (GameManager* gm = GameManager::gameManagerInsta; gm && gm->mainPanel) gm->mainPanel->ShowPanel();
}

}  // namespace progress_screens
