// The few UTF-8 operations the UI needs: walking code points, counting them (an input field's
// character limit counts what the player sees, not bytes) and telling which ones break lines.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine::ui::utf8 {

// Decodes the code point at `i` and moves `i` past it. A bad byte reads as U+FFFD and moves
// one byte, so broken text never loops or reads out of bounds.
char32_t Next(std::string_view s, std::size_t& i);
// The start of the code point before byte `i` (0 when at the start).
std::size_t PrevBoundary(std::string_view s, std::size_t i);
void Append(std::string& out, char32_t cp);
std::size_t CountCodePoints(std::string_view s);
// The byte offset of the `n`th code point (s.size() when there are fewer).
std::size_t OffsetOfCodePoint(std::string_view s, std::size_t n);

// Ideographs, kana, Hangul and full-width forms: lines may break between any two of them.
bool IsCjk(char32_t cp);
// Closing punctuation that must not start a line (",", "。", "）" ...).
bool IsNoBreakBefore(char32_t cp);
// Opening punctuation that must not end a line ("（", "「" ...).
bool IsNoBreakAfter(char32_t cp);

}  // namespace engine::ui::utf8
