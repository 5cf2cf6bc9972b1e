/*
 * Decodes and encodes UTF-8 by hand, working on byte offsets into the caller's string and keeping
 * no state. Next is the one decoder: counting, offset lookup and the backward step all call it, so
 * they agree on where a character ends even in broken text. The two line-break tests and the CJK
 * test take a decoded code point, not a byte.
 */
#include "engine/ui/Utf8.h"

namespace engine::ui::utf8 {

// Needs i < s.size(), since the lead byte is read unchecked. The lead byte gives the length and
// top bits, and each further byte adds six: C3 A9 starts as 3 and becomes (3 << 6) | 0x29 = 0xE9.
char32_t Next(std::string_view s, std::size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  auto cont = [&](std::size_t k) -> int {
    if (i + k >= s.size()) return -1;
    const auto b = static_cast<unsigned char>(s[i + k]);
    return (b & 0xC0) == 0x80 ? (b & 0x3F) : -1;
  };
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int len = 0;
  char32_t cp = 0;
  if ((b0 & 0xE0) == 0xC0) {
    len = 2;
    cp = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3;
    cp = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4;
    cp = b0 & 0x07;
  } else {
    ++i;
    return 0xFFFD;
  }
  for (int k = 1; k < len; ++k) {
    const int c = cont(static_cast<std::size_t>(k));
    if (c < 0) {
      // Skips only the lead byte, so the byte that broke the sequence is read afresh: E4 41 gives
      // U+FFFD, then "A".
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | static_cast<char32_t>(c);
  }
  i += static_cast<std::size_t>(len);
  return cp;
}

std::size_t PrevBoundary(std::string_view s, std::size_t i) {
  if (i == 0) return 0;
  if (i > s.size()) i = s.size();
  std::size_t j = i - 1;
  int steps = 0;
  while (j > 0 && (static_cast<unsigned char>(s[j]) & 0xC0) == 0x80 && steps < 3) {
    --j;
    ++steps;
  }
  // Only accept the lead byte when it really starts a sequence that ends at i.
  std::size_t k = j;
  // For "a" 80 80 with i = 3 the walk back stops at "a", whose decoding ends at 1, so the result
  // is 2: a stray byte is a step of its own, as in Next.
  Next(s, k);
  return k == i ? j : i - 1;
}

void Append(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    // U+20AC becomes E2 82 AC: the top 4 bits, then 6 and 6.
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::size_t CountCodePoints(std::string_view s) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size();) {
    Next(s, i);
    ++n;
  }
  return n;
}

std::size_t OffsetOfCodePoint(std::string_view s, std::size_t n) {
  std::size_t i = 0;
  while (n > 0 && i < s.size()) {
    Next(s, i);
    --n;
  }
  return i;
}

// This range also holds punctuation such as U+3002, so a line breaker has to ask the two no-break
// tests as well.
bool IsCjk(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) ||   // radicals, CJK punctuation, kana, ideographs
         (c >= 0xAC00 && c <= 0xD7AF) ||   // Hangul syllables
         (c >= 0xF900 && c <= 0xFAFF) ||   // compatibility ideographs
         (c >= 0xFE30 && c <= 0xFE4F) ||   // vertical forms
         (c >= 0xFF00 && c <= 0xFFEF) ||   // full-width forms
         (c >= 0x20000 && c <= 0x3FFFF);   // extension planes
}

bool IsNoBreakBefore(char32_t c) {
  switch (c) {
    case U'、': case U'。': case U'，': case U'．': case U'！': case U'？': case U'：': case U'；':
    case U'）': case U'」': case U'』': case U'】': case U'〉': case U'》': case U'”': case U'’':
    case U'…': case U'～': case U'ー':
    case U',': case U'.': case U'!': case U'?': case U':': case U';': case U')':
      return true;
    default:
      return false;
  }
}

bool IsNoBreakAfter(char32_t c) {
  switch (c) {
    case U'（': case U'「': case U'『': case U'【': case U'〈': case U'《': case U'“': case U'‘':
    case U'(':
      return true;
    default:
      return false;
  }
}

}  // namespace engine::ui::utf8
