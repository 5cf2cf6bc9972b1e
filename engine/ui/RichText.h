// Rich text: the tags the game's texts carry (<color=#rrggbb[aa]>...</color>,
// <size=N>...</size>), line breaks ("\r\n", "\n"), word wrap for Latin and per-character wrap
// for CJK, U+00A0 as a space that does not break while what it joins fits on a line, and a
// line spacing multiplier.
//
// Parsing never fails: a tag that is malformed, never closed, closed without being opened or
// closed across another tag is shown as the characters it is made of. Texts come from
// translators, so a slip must look wrong on screen rather than take the game down.
//
// Layout works in output pixels at the size the text will be drawn, so what is measured is
// exactly what RenderText draws; UIText converts to canvas units.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"

namespace engine::ui {

struct TextSpan {
  std::string text;
  bool hasColor = false;
  Color color;
  float size = 0;  // from <size=N> in canvas units; 0: the element's own size
  bool operator==(const TextSpan&) const = default;
};

// Splits `text` into runs of one style. Adjacent text of the same style is one span.
std::vector<TextSpan> ParseRichText(std::string_view text);

// Where the widths come from: the renderer in the game, a fixed-width fake in tests.
class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;
  virtual Vec2 Measure(std::string_view utf8, int pixelSize) = 0;
  virtual int LineHeight(int pixelSize) = 0;
};

struct TextRun {
  std::string text;
  int pixelSize = 0;
  bool hasColor = false;
  Color color;
  float x = 0;        // from the line's left edge
  float yOffset = 0;  // from the line's top: smaller runs sit on the line's baseline
  float width = 0, height = 0;
};

struct TextLine {
  std::vector<TextRun> runs;
  float y = 0;  // top of the line from the top of the text
  float width = 0, height = 0;
};

struct TextLayout {
  std::vector<TextLine> lines;
  float width = 0, height = 0;  // pixels
  // A word (words joined by no-break spaces count as one) was wider than the line and had to
  // be broken: at its no-break spaces, or between letters where a piece was still too wide.
  bool brokeWord = false;
};

struct TextLayoutParams {
  float fontSize = 40;     // canvas units
  float pixelScale = 1;    // output pixels per canvas unit
  float wrapWidth = 0;     // output pixels; 0 or less: lines break only at line breaks
  float lineSpacing = 1;   // multiplies the distance from one line's top to the next
  float tagSizeScale = 1;  // multiplies <size=N> (best fit shrinks tagged text too)
  bool rich = true;        // false: tags are plain characters (input fields)
};

TextLayout LayoutText(std::string_view text, const TextLayoutParams& params, TextMeasurer& measurer);

// Laid-out texts by (text, size, width, spacing), and measured pieces by (text, size), so a
// text that does not change costs nothing after its first frame. Emptied when it grows past
// its capacity (a HUD timer makes a new text every second).
class TextLayoutCache {
 public:
  explicit TextLayoutCache(std::size_t capacity = 1024) : capacity_(capacity) {}
  const TextLayout& Get(std::string_view text, const TextLayoutParams& params, TextMeasurer& measurer);
  void Clear();
  std::size_t size() const { return layouts_.size(); }
  std::uint64_t misses() const { return misses_; }

 private:
  class CachingMeasurer;
  std::size_t capacity_;
  std::unordered_map<std::string, TextLayout> layouts_;
  std::unordered_map<std::string, Vec2> measures_;
  std::unordered_map<int, int> lineHeights_;
  std::uint64_t misses_ = 0;
};

}  // namespace engine::ui
