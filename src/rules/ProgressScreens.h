// What the talent, codex and achievement screens share: they open from the lobby over it and
// close back to it, and their titles reuse the lobby buttons' words without the buttons' size.
#pragma once

#include <string>
#include <string_view>

namespace progress_screens {

// The words of a caption with its <size=…> tags taken out, so a title keeps its own size.
std::string WithoutSizeTags(std::string_view text);
// `text` with its first `placeholder` replaced by `value` (unchanged when there is none).
std::string Fill(std::string text, std::string_view placeholder, std::string_view value);
void PlayButtonSound();
// The lobby again, its red dots recomputed for what the closed screen changed.
void ShowLobby();

}  // namespace progress_screens
