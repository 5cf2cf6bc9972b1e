#include "engine/ui/RichText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>

#include "engine/ui/Utf8.h"

namespace engine::ui {

// [SECTION] Parsing

namespace {

enum class TagKind : std::uint8_t { Color, Size, Bold, Italic };

struct Token {
  enum class Type : std::uint8_t { Text, Open, Close } type = Type::Text;
  TagKind kind = TagKind::Color;
  std::string_view raw;  // the characters of the token as written
  Color color;
  float size = 0;
  bool literal = false;  // a tag that did not pair up: shown as its characters
};

bool NamedColor(std::string_view name, Color& out) {
  struct Named {
    const char* name;
    Color c;
  };
  static const Named kNames[] = {
      {"red", {255, 0, 0, 255}},      {"green", {0, 128, 0, 255}},    {"blue", {0, 0, 255, 255}},
      {"white", {255, 255, 255, 255}}, {"black", {0, 0, 0, 255}},     {"yellow", {255, 255, 0, 255}},
      {"cyan", {0, 255, 255, 255}},   {"magenta", {255, 0, 255, 255}}, {"grey", {128, 128, 128, 255}},
      {"gray", {128, 128, 128, 255}}, {"orange", {255, 165, 0, 255}},
  };
  for (const Named& n : kNames)
    if (name == n.name) {
      out = n.c;
      return true;
    }
  return false;
}

// Reads the tag starting at text[i] == '<'; false when it is not one we know, well formed.
bool ReadTag(std::string_view text, std::size_t i, Token& tok, std::size_t& end) {
  const std::size_t close = text.find('>', i + 1);
  if (close == std::string_view::npos) return false;
  const std::string_view inner = text.substr(i + 1, close - i - 1);
  if (inner.empty() || inner.size() > 24) return false;
  tok.raw = text.substr(i, close - i + 1);
  end = close + 1;
  if (inner[0] == '/') {
    const std::string_view name = inner.substr(1);
    tok.type = Token::Type::Close;
    if (name == "color") tok.kind = TagKind::Color;
    else if (name == "size") tok.kind = TagKind::Size;
    else if (name == "b") tok.kind = TagKind::Bold;
    else if (name == "i") tok.kind = TagKind::Italic;
    else return false;
    return true;
  }
  tok.type = Token::Type::Open;
  if (inner == "b" || inner == "i") {
    tok.kind = inner == "b" ? TagKind::Bold : TagKind::Italic;
    return true;
  }
  const std::size_t eq = inner.find('=');
  if (eq == std::string_view::npos) return false;
  const std::string_view name = inner.substr(0, eq);
  std::string_view value = inner.substr(eq + 1);
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  if (value.empty()) return false;
  if (name == "color") {
    tok.kind = TagKind::Color;
    if (value[0] == '#') {
      const std::string v(value);
      return Color::Parse(v.c_str(), tok.color);
    }
    return NamedColor(value, tok.color);
  }
  if (name == "size") {
    tok.kind = TagKind::Size;
    float v = 0;
    const auto r = std::from_chars(value.data(), value.data() + value.size(), v);
    if (r.ec != std::errc() || r.ptr != value.data() + value.size()) return false;
    if (!(v > 0 && v <= 1000)) return false;
    tok.size = v;
    return true;
  }
  return false;
}

std::vector<Token> Tokenize(std::string_view text) {
  std::vector<Token> tokens;
  std::size_t textStart = 0;
  auto flushText = [&](std::size_t upTo) {
    if (upTo <= textStart) return;
    Token t;
    t.raw = text.substr(textStart, upTo - textStart);
    tokens.push_back(t);
  };
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == '<') {
      Token tok;
      std::size_t end = 0;
      if (ReadTag(text, i, tok, end)) {
        flushText(i);
        tokens.push_back(tok);
        i = end;
        textStart = i;
        continue;
      }
    }
    ++i;
  }
  flushText(text.size());
  return tokens;
}

}  // namespace

std::vector<TextSpan> ParseRichText(std::string_view text) {
  std::vector<Token> tokens = Tokenize(text);
  // Pair tags: a closing tag pairs only with the innermost open tag, and only of its kind.
  std::vector<std::size_t> open;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    Token& t = tokens[i];
    if (t.type == Token::Type::Open) {
      open.push_back(i);
    } else if (t.type == Token::Type::Close) {
      if (!open.empty() && tokens[open.back()].kind == t.kind) open.pop_back();
      else t.literal = true;
    }
  }
  for (std::size_t i : open) tokens[i].literal = true;

  std::vector<TextSpan> spans;
  std::vector<const Token*> active;
  auto append = [&](std::string_view s) {
    if (s.empty()) return;
    TextSpan style;
    for (const Token* t : active) {
      if (t->kind == TagKind::Color) {
        style.hasColor = true;
        style.color = t->color;
      } else if (t->kind == TagKind::Size) {
        style.size = t->size;
      }
    }
    if (!spans.empty() && spans.back().hasColor == style.hasColor && spans.back().color == style.color &&
        spans.back().size == style.size) {
      spans.back().text += s;
      return;
    }
    style.text = std::string(s);
    spans.push_back(std::move(style));
  };
  for (const Token& t : tokens) {
    if (t.type == Token::Type::Text || t.literal) {
      append(t.raw);
    } else if (t.type == Token::Type::Open) {
      active.push_back(&t);
    } else {
      active.pop_back();
    }
  }
  return spans;
}

// [SECTION] Layout

namespace {

constexpr char32_t kNoBreakSpace = 0x00A0;

struct Glyph {
  std::uint32_t span;
  std::uint32_t begin, end;  // bytes in the span's text
  char32_t cp;
};

bool IsSpace(char32_t c) { return c == U' ' || c == U'\t'; }
bool IsBreak(char32_t c) { return c == U'\n' || c == U'\r'; }

// Whether a line may break between a and b (b starts the new line).
bool BreakBetween(char32_t a, char32_t b) {
  if (a == kNoBreakSpace || b == kNoBreakSpace) return false;
  if (IsSpace(b)) return false;  // spaces stay at the end of the line they follow
  if (IsSpace(a)) return true;
  if (utf8::IsCjk(a) || utf8::IsCjk(b)) return !utf8::IsNoBreakBefore(b) && !utf8::IsNoBreakAfter(a);
  return false;
}

struct Word {
  std::size_t begin, end;  // glyphs of the word itself
  std::size_t spacesEnd;   // trailing spaces run from end to spacesEnd
  bool hardBreak = false;  // a line break glyph follows the spaces
  float width = 0, spaceWidth = 0;
};

class Layouter {
 public:
  Layouter(const TextLayoutParams& p, TextMeasurer& m) : p_(p), m_(m) {}

  TextLayout Run(std::string_view text) {
    if (p_.rich) {
      spans_ = ParseRichText(text);
    } else if (!text.empty()) {
      TextSpan plain;
      plain.text = std::string(text);
      spans_.push_back(std::move(plain));
    }
    basePx_ = PixelSize(0);
    Decode();
    BuildWords();
    FillLines();
    return std::move(out_);
  }

 private:
  int PixelSize(float tagSize) const {
    const float canvasSize = tagSize > 0 ? tagSize * p_.tagSizeScale : p_.fontSize;
    return std::max(1, static_cast<int>(std::lround(canvasSize * p_.pixelScale)));
  }

  void Decode() {
    spanPx_.resize(spans_.size());
    for (std::uint32_t s = 0; s < spans_.size(); ++s) {
      spanPx_[s] = PixelSize(spans_[s].size);
      const std::string& t = spans_[s].text;
      for (std::size_t i = 0; i < t.size();) {
        const std::size_t b = i;
        const char32_t cp = utf8::Next(t, i);
        glyphs_.push_back({s, static_cast<std::uint32_t>(b), static_cast<std::uint32_t>(i), cp});
      }
    }
  }

  std::string_view Text(const Glyph& g) const {
    return std::string_view(spans_[g.span].text).substr(g.begin, g.end - g.begin);
  }

  // Width of glyphs [a, b), measured per span piece.
  float Width(std::size_t a, std::size_t b) {
    float w = 0;
    while (a < b) {
      std::size_t e = a;
      while (e < b && glyphs_[e].span == glyphs_[a].span) ++e;
      const Glyph& first = glyphs_[a];
      const Glyph& last = glyphs_[e - 1];
      const std::string_view piece = std::string_view(spans_[first.span].text).substr(first.begin, last.end - first.begin);
      w += m_.Measure(piece, spanPx_[first.span]).x;
      a = e;
    }
    return w;
  }

  void BuildWords() {
    const std::size_t n = glyphs_.size();
    std::size_t i = 0;
    while (i < n) {
      Word w{i, i, i};
      // The word: up to a space, a line break or a break opportunity.
      while (w.end < n && !IsSpace(glyphs_[w.end].cp) && !IsBreak(glyphs_[w.end].cp)) {
        ++w.end;
        if (w.end < n && BreakBetween(glyphs_[w.end - 1].cp, glyphs_[w.end].cp)) break;
      }
      w.spacesEnd = w.end;
      while (w.spacesEnd < n && IsSpace(glyphs_[w.spacesEnd].cp)) ++w.spacesEnd;
      i = w.spacesEnd;
      if (i < n && IsBreak(glyphs_[i].cp)) {
        w.hardBreak = true;
        // "\r\n" is one break.
        if (glyphs_[i].cp == U'\r' && i + 1 < n && glyphs_[i + 1].cp == U'\n') ++i;
        ++i;
      }
      w.width = Width(w.begin, w.end);
      w.spaceWidth = Width(w.end, w.spacesEnd);
      words_.push_back(w);
    }
  }

  void FinishLine(std::size_t a, std::size_t b) {
    TextLine line;
    int tallestPx = 0;
    for (std::size_t k = a; k < b;) {
      std::size_t e = k;
      while (e < b && glyphs_[e].span == glyphs_[k].span) ++e;
      const Glyph& first = glyphs_[k];
      const TextSpan& span = spans_[first.span];
      TextRun run;
      run.text = span.text.substr(first.begin, glyphs_[e - 1].end - first.begin);
      run.pixelSize = spanPx_[first.span];
      run.hasColor = span.hasColor;
      run.color = span.color;
      run.x = line.width;
      const Vec2 size = m_.Measure(run.text, run.pixelSize);
      run.width = size.x;
      run.height = static_cast<float>(m_.LineHeight(run.pixelSize));
      line.width += run.width;
      tallestPx = std::max(tallestPx, run.pixelSize);
      line.height = std::max(line.height, run.height);
      line.runs.push_back(std::move(run));
      k = e;
    }
    if (line.runs.empty()) line.height = static_cast<float>(m_.LineHeight(basePx_));
    for (TextRun& r : line.runs) r.yOffset = (line.height - r.height) * 0.8f;
    if (!out_.lines.empty()) {
      const TextLine& prev = out_.lines.back();
      line.y = prev.y + prev.height * p_.lineSpacing;
    }
    out_.width = std::max(out_.width, line.width);
    out_.height = line.y + line.height;
    out_.lines.push_back(std::move(line));
  }

  void FillLines() {
    wrap_ = p_.wrapWidth > 0;
    maxW_ = p_.wrapWidth + 0.01f;
    for (std::size_t wi = 0; wi < words_.size(); ++wi) {
      const Word& w = words_[wi];
      if (wrap_ && lineHasWords_ && x_ + w.width > maxW_) NewLine(w.begin);
      if (wrap_ && w.width > maxW_) {
        out_.brokeWord = true;
        PlaceTooLong(w);
      } else {
        Place(w.begin, w.end, w.width);
      }
      // Spaces count for the next word's position but are not drawn at the end of a line.
      x_ += w.spaceWidth;
      // The line's glyphs are one range, so the spaces between two words are drawn; the
      // spaces after the last word of a line are not.
      if (w.hardBreak) {
        FinishLine(lineStart_, lineEnd_);
        x_ = 0;
        lineHasWords_ = false;
        lineStart_ = lineEnd_ = w.spacesEnd;
        if (wi + 1 == words_.size()) FinishLine(lineStart_, lineStart_);  // a final break adds an empty line
      }
    }
    if (lineHasWords_) FinishLine(lineStart_, lineEnd_);
  }

  void NewLine(std::size_t next) {
    FinishLine(lineStart_, lineEnd_);
    lineStart_ = lineEnd_ = next;
    x_ = 0;
    lineHasWords_ = false;
  }

  // Glyphs [a, b) after what the line holds.
  void Place(std::size_t a, std::size_t b, float width) {
    if (!lineHasWords_) lineStart_ = a;
    x_ += width;
    lineEnd_ = b;
    lineHasWords_ = true;
  }

  // A word wider than any line. Words joined by no-break spaces (a skill's name) keep
  // together only while they fit: the group breaks at those spaces first, each piece going
  // on the line when it fits after the pieces before it, and only a piece wider than a whole
  // line is cut between letters. A no-break space is drawn between two pieces on one line
  // and dropped where the line breaks.
  void PlaceTooLong(const Word& w) {
    std::size_t a = w.begin;
    while (a < w.end) {
      std::size_t b = a;
      while (b < w.end && glyphs_[b].cp != kNoBreakSpace) ++b;
      const float width = Width(a, b);
      if (lineHasWords_ && x_ + width > maxW_) NewLine(a);
      if (width > maxW_) CutBetweenLetters(a, b);
      else Place(a, b, width);
      if (b < w.end) x_ += Width(b, b + 1), ++b;
      a = b;
    }
  }

  void CutBetweenLetters(std::size_t a, std::size_t b) {
    if (!lineHasWords_) lineStart_ = lineEnd_ = a;
    for (std::size_t k = a; k < b;) {
      const float gw = Width(k, k + 1);
      if (x_ > 0 && x_ + gw > maxW_) NewLine(k);
      x_ += gw;
      lineEnd_ = ++k;
    }
    lineHasWords_ = true;
  }

  const TextLayoutParams& p_;
  TextMeasurer& m_;
  std::vector<TextSpan> spans_;
  std::vector<int> spanPx_;
  int basePx_ = 1;
  std::vector<Glyph> glyphs_;
  std::vector<Word> words_;
  TextLayout out_;
  // FillLines' state: glyphs [lineStart_, lineEnd_) are shown on the line being filled.
  bool wrap_ = false;
  float maxW_ = 0;
  std::size_t lineStart_ = 0, lineEnd_ = 0;
  float x_ = 0;
  bool lineHasWords_ = false;
};

}  // namespace

TextLayout LayoutText(std::string_view text, const TextLayoutParams& params, TextMeasurer& measurer) {
  return Layouter(params, measurer).Run(text);
}

// [SECTION] Cache

class TextLayoutCache::CachingMeasurer : public TextMeasurer {
 public:
  CachingMeasurer(TextLayoutCache& c, TextMeasurer& inner) : c_(c), inner_(inner) {}
  Vec2 Measure(std::string_view utf8, int px) override {
    std::string key(utf8);
    key.append(reinterpret_cast<const char*>(&px), sizeof px);
    auto it = c_.measures_.find(key);
    if (it != c_.measures_.end()) return it->second;
    const Vec2 v = inner_.Measure(utf8, px);
    c_.measures_.emplace(std::move(key), v);
    return v;
  }
  int LineHeight(int px) override {
    auto it = c_.lineHeights_.find(px);
    if (it != c_.lineHeights_.end()) return it->second;
    return c_.lineHeights_[px] = inner_.LineHeight(px);
  }

 private:
  TextLayoutCache& c_;
  TextMeasurer& inner_;
};

const TextLayout& TextLayoutCache::Get(std::string_view text, const TextLayoutParams& p, TextMeasurer& measurer) {
  std::string key(text);
  const float nums[] = {p.fontSize, p.pixelScale, p.wrapWidth, p.lineSpacing, p.tagSizeScale};
  key.push_back('\0');
  key.append(reinterpret_cast<const char*>(nums), sizeof nums);
  key.push_back(p.rich ? 'r' : 'p');
  auto it = layouts_.find(key);
  if (it != layouts_.end()) return it->second;
  ++misses_;
  if (layouts_.size() >= capacity_) layouts_.clear();
  if (measures_.size() >= capacity_ * 8) measures_.clear();
  CachingMeasurer cm(*this, measurer);
  return layouts_.emplace(std::move(key), LayoutText(text, p, cm)).first->second;
}

void TextLayoutCache::Clear() {
  layouts_.clear();
  measures_.clear();
  lineHeights_.clear();
}

}  // namespace engine::ui
