/*
 * Measures the texts a laid-out UI shows and reports, as plain sentences, those that are cut,
 * overflowing, overlapping or left in the wrong language. The canvases are walked from their roots
 * down, with mask and opacity narrowed on the way, and each text that can be seen becomes a record
 * of its box, its visible lines and its fit. The fault search then works on those records alone,
 * with the English rows of the text table to compare against. Records point into the live scene,
 * so they must be used before it changes or goes away. No layout pass is run here: the caller must
 * have brought the layout up to date.
 */
#include "ShownTexts.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include "engine/core/Scene.h"
#include "engine/ui/RichText.h"
#include "engine/ui/UI.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/Utf8.h"
#include "support/TestEnv.h"

namespace shown {
namespace {

using engine::RectF;
using engine::ui::RectTransform;
using engine::ui::UIText;

// The negative width means that no mask applies. Cut never returns a negative size, so a mask that
// hides everything (width 0) cannot be mistaken for it.
constexpr RectF kNoClip{0, 0, -1, -1};

RectF Cut(RectF a, RectF b) {
  const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}
bool Empty(RectF r) { return r.w <= 0.5f || r.h <= 0.5f; }

// The nearest panel at or above the element, or the topmost rectangle when there is none. Its
// address is the identity by which the overlap check groups texts.
const engine::GameObject* ScreenOf(const RectTransform& rt) {
  const RectTransform* at = &rt;
  const RectTransform* top = at;
  for (; at; at = at->parentRect()) {
    if (at->panel()) return &at->gameObject();
    top = at;
  }
  return &top->gameObject();
}

// What UIText::Draw draws, measured instead of drawn.
ShownText MeasureAt(engine::ui::UISystem& ui, UIText& text, RectF clip) {
  ShownText t;
  const RectTransform& rt = text.rectTransform();
  t.path = engine::ui::PathOf(text.gameObject());
  t.text = text.text;
  t.key = text.textKey;
  t.element = &text;
  t.screen = ScreenOf(rt);
  t.rect = rt.ComputedScreenRect();
  const RectTransform::Computed& c = rt.computed();
  const float k = c.pixelScale;
  const UIText::Shaped sh = text.Shape(ui.textCache(), k, c.size);
  // Without a layout the record keeps no lines, and Collect drops it.
  if (!sh.layout) return t;
  const engine::ui::TextLayout& layout = *sh.layout;
  // The box in the pixels the text was shaped in, so it compares directly with the line widths.
  // The element's own scale comes in only when a line is placed on the screen.
  const float boxW = c.size.x * k, boxH = c.size.y * k;
  const float top = (boxH - sh.height) * engine::ui::AlignY(text.alignment);
  t.droppedLines = layout.lines.size() - sh.visibleLines;
  const RectF screen{0, 0, static_cast<float>(ui.screenSize().x), static_cast<float>(ui.screenSize().y)};
  const RectF visible = clip.w >= 0 ? Cut(screen, clip) : screen;
  for (std::size_t i = 0; i < sh.visibleLines; ++i) {
    const engine::ui::TextLine& line = layout.lines[i];
    if (line.width <= 0) continue;
    // The widest visible line decides, measured before the element's scale.
    t.overflowPixels = std::max(t.overflowPixels, line.width - boxW);
    const float left = (boxW - line.width) * engine::ui::AlignX(text.alignment);
    const RectF box{t.rect.x + left * c.scale.x, t.rect.y + (top + line.y) * c.scale.y, line.width * c.scale.x,
                    line.height * c.scale.y};
    // What the mask and the screen leave of the line. These clipped rectangles are what the
    // overlap check compares, so hidden parts never collide.
    const RectF seen = Cut(box, visible);
    if (Empty(seen)) continue;
    t.lines.push_back(seen);
    // A mask hides lines by design (a list scrolls them in); the screen's edge does not.
    const RectF onScreen = Cut(box, screen);
    // On a screen 640 high, a line at y 630 that is 20 high keeps 10, less than 19.5, and marks
    // the text as off screen.
    if (onScreen.w < box.w - 0.5f || onScreen.h < box.h - 0.5f) t.offScreen = true;
  }
  t.brokeWord = layout.brokeWord;
  return t;
}

// Clip and alpha are passed by value, so what one branch narrows does not reach its siblings.
void Collect(engine::ui::UISystem& ui, RectTransform& rt, RectF clip, float alpha, std::vector<ShownText>& out) {
  engine::GameObject& o = rt.gameObject();
  if (!o.activeInHierarchy()) return;
  // Nested groups multiply: 0.5 inside 0.5 draws at 0.25. A group that ignores its parents starts
  // afresh from its own value.
  if (const engine::ui::UICanvasGroup* g = rt.canvasGroup()) alpha = g->ignoreParentGroups ? g->alpha : alpha * g->alpha;
  if (alpha <= 0.02f) return;
  if (engine::ui::UIGraphic* g = rt.graphic()) {
    if (UIText* text = g->AsText(); text && text->color.a > 5 &&
                                    text->text.find_first_not_of(" \n\t") != std::string::npos) {
      ShownText t = MeasureAt(ui, *text, clip);
      if (!t.lines.empty()) out.push_back(std::move(t));
    }
  }
  // Applied after the element's own text was measured, so a mask clips its descendants and not
  // itself. Nested masks intersect, and an empty result ends the branch.
  if (rt.mask()) {
    clip = clip.w >= 0 ? Cut(clip, rt.ComputedScreenRect()) : rt.ComputedScreenRect();
    if (Empty(clip)) return;
  }
  for (engine::Handle h : o.children()) {
    engine::GameObject* child = ui.scene().Get(h);
    if (!child) continue;
    RectTransform* crt = child->GetComponent<RectTransform>();
    if (crt && !crt->ownCanvas()) Collect(ui, *crt, clip, alpha, out);
  }
}

// The walk starts at the parent, so a text does not count as its own ancestor.
bool IsAncestor(const engine::GameObject& a, const engine::ui::UIText& of) {
  for (const RectTransform* at = of.rectTransform().parentRect(); at; at = at->parentRect())
    if (&at->gameObject() == &a) return true;
  return false;
}

std::string Quoted(const std::string& text) {
  std::string s = text;
  std::replace(s.begin(), s.end(), '\n', ' ');
  return "\"" + s + "\"";
}

}  // namespace

std::vector<ShownText> CollectShownTexts(engine::ui::UISystem& ui) {
  std::vector<RectTransform*> canvases;
  ui.scene().ForEach([&](engine::GameObject& o) {
    RectTransform* rt = o.GetComponent<RectTransform>();
    if (rt && rt->ownCanvas() && !rt->parentRect() && o.activeInHierarchy()) canvases.push_back(rt);
  });
  // Stable, so canvases of equal order keep the scene's order and the records come out in the same
  // sequence for the same scene.
  std::stable_sort(canvases.begin(), canvases.end(), [](const RectTransform* a, const RectTransform* b) {
    return a->ownCanvas()->sortOrder < b->ownCanvas()->sortOrder;
  });
  std::vector<ShownText> out;
  for (RectTransform* rt : canvases) Collect(ui, *rt, kNoClip, 1, out);
  return out;
}

// Unlike the collection, this checks neither activity nor opacity and applies no mask, so the
// record may come back without lines.
ShownText Measure(engine::ui::UISystem& ui, engine::ui::UIText& text) { return MeasureAt(ui, text, kNoClip); }

// Only the first fault found is told, and an empty string means the text fits.
std::string FitFault(const ShownText& t) {
  if (t.offScreen) return "cut: runs off the screen";
  if (t.droppedLines > 0)
    return "cut: " + std::to_string(t.droppedLines) + " line(s) do not fit its box of " +
           std::to_string(static_cast<int>(t.rect.w)) + " x " + std::to_string(static_cast<int>(t.rect.h)) + " px";
  // A sign alone wider than its box is not broken apart: it runs past the box.
  const bool oneSign = engine::ui::utf8::CountCodePoints(t.text) == 1;
  if (t.brokeWord && !oneSign)
    return "cut: a word is broken apart to fit its width of " + std::to_string(static_cast<int>(t.rect.w)) + " px";
  // Half a pixel is the rounding of the measurement, not a fault.
  if (t.overflowPixels > 0.5f)
    return "overflowing: runs " + std::to_string(static_cast<int>(t.overflowPixels + 0.5f)) + " px past its box of " +
           std::to_string(static_cast<int>(t.rect.w)) + " px";
  return "";
}

// Words of three or more letters outside tags. "Lv5 Attack <b>OK</b>" gives only "Attack": "Lv5"
// holds a digit, the tags are skipped and "OK" is too short. Bytes of Chinese letters end a word
// as a space does.
std::vector<std::string> AsciiWords(const std::string& text) {
  std::vector<std::string> words;
  std::string token;
  bool inTag = false;
  // A run of letters and digits is a word only without digits: "A7BBF58871" is an identity,
  // "x2" a count, "Lv5" a level.
  auto end = [&] {
    const bool letters = std::all_of(token.begin(), token.end(), [](char c) { return c < '0' || c > '9'; });
    if (letters && token.size() >= 3) words.push_back(token);
    token.clear();
  };
  for (char ch : text) {
    const bool letter = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
    const bool digit = ch >= '0' && ch <= '9';
    if (ch == '<') {
      end();
      inTag = true;
    } else if (ch == '>') {
      inTag = false;
    } else if (!inTag && (letter || digit)) {
      token += ch;
    } else {
      end();
    }
  }
  // Keeps a word that runs to the very end of the text.
  end();
  return words;
}

std::vector<std::string> FindFaults(const std::vector<ShownText>& texts, ScreenLanguage language,
                                    const std::map<std::string, std::string>& englishByKey, const Allowed& allowed) {
  std::vector<std::string> faults;
  for (const ShownText& t : texts) {
    // An allowed cut silences the fit fault alone; the language is still checked.
    if (const std::string fit = FitFault(t); !fit.empty() && !allowed.cut.count(t.path)) faults.push_back(t.path + " " + Quoted(t.text) + ": " + fit);
    if (language == ScreenLanguage::Unchecked) continue;
    if (language == ScreenLanguage::English) {
      // An English screen shows no Chinese but the players' own names.
      bool chinese = false;
      // Next moves i on by one code point, so the loop needs no step of its own.
      for (std::size_t i = 0; i < t.text.size() && !chinese;) chinese = engine::ui::utf8::IsCjk(engine::ui::utf8::Next(t.text, i));
      if (chinese && !allowed.words.count(t.text)) faults.push_back(t.path + " " + Quoted(t.text) + ": Chinese on an English screen");
      continue;
    }
    std::vector<std::string> english;
    for (const std::string& w : AsciiWords(t.text))
      if (!allowed.words.count(w)) english.push_back(w);
    // Its key's English row shown, even when its words are short ("OK").
    const auto row = t.key.empty() ? englishByKey.end() : englishByKey.find(t.key);
    // The letter test spares rows such as "100%", which read the same in any language. An allowed
    // word does not excuse a text that equals its key's English row.
    const bool englishRow = row != englishByKey.end() && row->second == t.text &&
                            std::any_of(t.text.begin(), t.text.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
    if (english.empty() && !englishRow) continue;
    // For "OK" no word was long enough to list, so the whole text stands in.
    if (english.empty()) english.push_back(t.text);
    const std::string from = englishRow ? " (its key's English row)" : "";
    std::string list;
    for (const std::string& w : english) list += (list.empty() ? "" : ", ") + w;
    faults.push_back(t.path + " " + Quoted(t.text) + ": left in English" + from + ": " + list);
  }
  for (std::size_t i = 0; i < texts.size(); ++i) {
    for (std::size_t j = i + 1; j < texts.size(); ++j) {
      const ShownText& a = texts[i];
      const ShownText& b = texts[j];
      if (a.screen != b.screen) continue;
      // A text and one nested under it are taken as one widget, not as a collision.
      if (IsAncestor(a.element->gameObject(), *b.element) || IsAncestor(b.element->gameObject(), *a.element)) continue;
      // The allowed pair may be written in either order.
      if (allowed.overlaps.count({a.path, b.path}) || allowed.overlaps.count({b.path, a.path})) continue;
      // One report for each pair, with the largest shared area: 4 x 6 (24) wins over 10 x 2 (20).
      RectF worst;
      for (const RectF& la : a.lines)
        for (const RectF& lb : b.lines)
          if (const RectF both = Cut(la, lb); !Empty(both) && both.w * both.h > worst.w * worst.h) worst = both;
      if (!Empty(worst))
        faults.push_back("overlapping by " + std::to_string(static_cast<int>(worst.w + 0.5f)) + " x " +
                         std::to_string(static_cast<int>(worst.h + 0.5f)) + " px: " + a.path + " " + Quoted(a.text) +
                         " and " + b.path + " " + Quoted(b.text));
    }
  }
  return faults;
}

// Maps each key to its English text, for rows where the two languages differ. A file that cannot
// be opened gives an empty map, so callers should check for that. A repeated key keeps its last
// row.
std::map<std::string, std::string> EnglishTexts(const std::string& language) {
  std::map<std::string, std::string> out;
  std::ifstream in(testenv::SourceAssetsDir() / "localization/texts.tsv");
  std::string line;
  std::getline(in, line);  // the header: key, zh_hans, zh_hant, en, checks
  const std::size_t column = language == "zh-Hant" ? 2 : 1;
  // The table writes line breaks as a backslash and a letter. They must become real ones, as
  // FindFaults compares whole texts for equality. The search resumes behind each replacement.
  auto unescaped = [](std::string s) {
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"\\r", "\r"}, {"\\n", "\n"}})
      for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
  };
  while (std::getline(in, line)) {
    std::vector<std::string> cells;
    std::stringstream row(line);
    // Empty cells between tabs are kept, so the column numbers hold. Rows with fewer than four
    // cells are skipped below.
    for (std::string cell; std::getline(row, cell, '\t');) cells.push_back(cell);
    // A row written alike in both languages ("Lv", "BOSS") is shown so by design.
    if (cells.size() >= 4 && cells[3] != cells[column]) out[cells[0]] = unescaped(cells[3]);
  }
  return out;
}

}  // namespace shown
