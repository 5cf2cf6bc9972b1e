// The texts a drawn screen shows, read from the live UI the way it draws them, and the faults
// a player would see in them: a text cut off, one running past its box, two texts drawn over
// each other, a word left in English on a Chinese screen.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class GameObject;
namespace ui {
class UISystem;
class UIText;
}  // namespace ui
}  // namespace engine

namespace shown {

struct ShownText {
  std::string path;  // the object's name path from the top of its canvas
  std::string text;
  std::string key;  // the layout's text key, when it has one
  engine::ui::UIText* element = nullptr;
  const engine::GameObject* screen = nullptr;  // the nearest panel above it (or its canvas)
  engine::RectF rect;                          // its rectangle on the screen, pixels
  std::vector<engine::RectF> lines;            // the drawn lines, pixels, cut to what masks let show
  std::size_t droppedLines = 0;                // lines that did not fit its rectangle and are not drawn
  float overflowPixels = 0;                    // how far its longest line runs past its rectangle's width
  bool offScreen = false;                      // part of a drawn line is past the screen's edge
  bool brokeWord = false;                      // wrapping had to break a word between its letters
};

// Every text drawn now: active in the hierarchy, not faded out, not empty, some of it inside the
// screen and its masks. Call it right after a drawn frame: it reads the rectangles of that frame.
std::vector<ShownText> CollectShownTexts(engine::ui::UISystem& ui);

// The same measurement for one text, after its words were changed (the longest name a widget
// may show). The text must have been drawn in the frame before.
ShownText Measure(engine::ui::UISystem& ui, engine::ui::UIText& text);

struct Allowed {
  // Texts shown as they are in every language: the game's proper names, the sample players'
  // names, units.
  std::set<std::string> words;
  // Pairs of object paths that overlap by design (a badge over its button's label).
  std::set<std::pair<std::string, std::string>> overlaps;
  // Object paths whose text shows only the whole lines that fit, by design.
  std::set<std::string> cut;
};

// Which language's words a screen must show: on a Chinese screen nothing is left in English,
// on an English one nothing in Chinese; Unchecked looks at the fit and the overlaps only.
enum class ScreenLanguage { English, Chinese, Unchecked };

// One line for each fault, naming the object and the text. `englishByKey` is the English row
// of each text key, for a Chinese screen.
std::vector<std::string> FindFaults(const std::vector<ShownText>& texts, ScreenLanguage language,
                                    const std::map<std::string, std::string>& englishByKey, const Allowed& allowed);

// A cut or an overflow of one text, or "" when it fits.
std::string FitFault(const ShownText& t);

// The words of three or more ASCII letters in a text; rich-text tags, numbers and identities
// (letters with digits) left out.
std::vector<std::string> AsciiWords(const std::string& text);

// The English column of the text table by key, for the rows whose text in `language`
// ("zh-Hans" or "zh-Hant") differs from it.
std::map<std::string, std::string> EnglishTexts(const std::string& language);

}  // namespace shown
