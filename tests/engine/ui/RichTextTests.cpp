// Rich-text tags and line breaking, on a measurer with fixed widths: a Latin character is half
// the pixel size wide, an ideograph the full size, so every width below can be worked out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/RichText.h"
#include "engine/ui/Utf8.h"

namespace {

using engine::Color;
using engine::Vec2;
using namespace engine::ui;

class FixedMeasurer : public TextMeasurer {
 public:
  int calls = 0;
  Vec2 Measure(std::string_view s, int px) override {
    ++calls;
    float w = 0;
    for (std::size_t i = 0; i < s.size();) w += utf8::IsCjk(utf8::Next(s, i)) ? px : px * 0.5f;
    return {w, static_cast<float>(LineHeight(px))};
  }
  int LineHeight(int px) override { return px + px / 5; }
};

TextSpan Span(std::string text, float size = 0) {
  TextSpan s;
  s.text = std::move(text);
  s.size = size;
  return s;
}
TextSpan Colored(std::string text, Color c, float size = 0) {
  TextSpan s = Span(std::move(text), size);
  s.hasColor = true;
  s.color = c;
  return s;
}

constexpr Color kRed{255, 0, 0, 255};
constexpr Color kGreen{0, 255, 0, 255};

struct ParseCase {
  const char* name;
  const char* input;
  std::vector<TextSpan> expected;
};

class RichTextParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(RichTextParse, SplitsIntoStyledSpans) {
  EXPECT_EQ(ParseRichText(GetParam().input), GetParam().expected) << GetParam().input;
}

// Texts come from translators and the server: whatever is wrong with a tag, it shows as
// the characters it is made of and the rest of the text keeps its styles.
INSTANTIATE_TEST_SUITE_P(
    Cases, RichTextParse,
    ::testing::Values(
        ParseCase{"Plain", "plain text", {Span("plain text")}},
        ParseCase{"Empty", "", {}},
        ParseCase{"Color", "a<color=#ff0000>b</color>c", {Span("a"), Colored("b", kRed), Span("c")}},
        ParseCase{"ColorWithAlpha", "<color=#ff000080>x</color>", {Colored("x", {255, 0, 0, 128})}},
        ParseCase{"UpperCaseHex", "<color=#FF0000>x</color>", {Colored("x", kRed)}},
        ParseCase{"NamedColor", "<color=red>x</color>", {Colored("x", kRed)}},
        ParseCase{"Size", "<size=30>big</size> small", {Span("big", 30), Span(" small")}},
        ParseCase{"Nested", "<color=#00ff00><size=20>x</size>y</color>", {Colored("x", kGreen, 20), Colored("y", kGreen)}},
        ParseCase{"InnerColorWins", "<color=#ff0000>a<color=#00ff00>b</color>c</color>",
                  {Colored("a", kRed), Colored("b", kGreen), Colored("c", kRed)}},
        ParseCase{"EmptyTagsLeaveNothing", "a<size=20></size>b", {Span("ab")}},
        ParseCase{"BoldAndItalicAreAccepted", "<b>bold</b> <i>it</i>", {Span("bold it")}},
        ParseCase{"NoClosingBracket", "<color=#ff0000 text", {Span("<color=#ff0000 text")}},
        ParseCase{"ShortHex", "<color=#12345>x</color>", {Span("<color=#12345>x</color>")}},
        ParseCase{"BadHexDigit", "<color=#gg0000>x</color>", {Span("<color=#gg0000>x</color>")}},
        ParseCase{"UnknownColorName", "<color=sunset>x</color>", {Span("<color=sunset>x</color>")}},
        ParseCase{"CloseWithoutOpen", "x</color>y", {Span("x</color>y")}},
        ParseCase{"OpenWithoutClose", "<size=30>x", {Span("<size=30>x")}},
        ParseCase{"OpenWithoutCloseKeepsOthers", "<color=#ff0000>a</color><size=30>b",
                  {Colored("a", kRed), Span("<size=30>b")}},
        ParseCase{"Crossed", "<color=#ff0000><size=30>a</color>b</size>",
                  {Span("<color=#ff0000>"), Span("a</color>b", 30)}},
        ParseCase{"SizeNotANumber", "<size=big>x</size>", {Span("<size=big>x</size>")}},
        ParseCase{"SizeZero", "<size=0>x</size>", {Span("<size=0>x</size>")}},
        ParseCase{"SizeNegative", "<size=-5>x</size>", {Span("<size=-5>x</size>")}},
        ParseCase{"SizeTrailingJunk", "<size=30px>x</size>", {Span("<size=30px>x</size>")}},
        ParseCase{"EmptyValue", "<color=>x</color>", {Span("<color=>x</color>")}},
        ParseCase{"EmptyBrackets", "a <> b", {Span("a <> b")}},
        ParseCase{"SpaceInsideTag", "< color=#ff0000>x</color>", {Span("< color=#ff0000>x</color>")}},
        ParseCase{"UnknownTag", "<u>x</u>", {Span("<u>x</u>")}},
        ParseCase{"Comparison", "1 < 2 > 0", {Span("1 < 2 > 0")}},
        ParseCase{"LoneBracketAtEnd", "ends with <", {Span("ends with <")}},
        ParseCase{"TagAcrossLineBreak", "<color=#ff0000>a\r\nb</color>", {Colored("a\r\nb", kRed)}}),
    [](const auto& info) { return std::string(info.param.name); });

struct LineCase {
  const char* name;
  const char* text;
  float wrapWidth;  // pixels, at 10 px text: a Latin letter is 5 wide, an ideograph 10
  std::vector<std::string> lines;
  bool brokeWord = false;
};

std::vector<std::string> LineTexts(const TextLayout& l) {
  std::vector<std::string> out;
  for (const TextLine& line : l.lines) {
    std::string s;
    for (const TextRun& r : line.runs) s += r.text;
    out.push_back(s);
  }
  return out;
}

class RichTextWrap : public ::testing::TestWithParam<LineCase> {};

TEST_P(RichTextWrap, BreaksLinesWhereAllowed) {
  FixedMeasurer m;
  TextLayoutParams p;
  p.fontSize = 10;
  p.wrapWidth = GetParam().wrapWidth;
  const TextLayout l = LayoutText(GetParam().text, p, m);
  EXPECT_EQ(LineTexts(l), GetParam().lines);
  EXPECT_EQ(l.brokeWord, GetParam().brokeWord);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RichTextWrap,
    ::testing::Values(
        LineCase{"LatinAtSpaces", "hello world foo", 60, {"hello world", "foo"}},
        LineCase{"ExactFit", "aaaa bbbb", 45, {"aaaa bbbb"}},
        LineCase{"NoWrapWidthKeepsOneLine", "hello world foo", 0, {"hello world foo"}},
        LineCase{"LongWordIsCut", "abcdefghij", 20, {"abcd", "efgh", "ij"}, true},
        LineCase{"LongWordAfterShort", "ab abcdefgh", 20, {"ab", "abcd", "efgh"}, true},
        LineCase{"CjkPerCharacter", "中文字符测试", 35, {"中文字", "符测试"}},
        LineCase{"CjkAfterLatin", "ab中文", 20, {"ab中", "文"}},
        // A closing comma never starts a line: it takes the ideograph before it along.
        LineCase{"CjkClosingPunctuation", "中文，字符", 20, {"中", "文，", "字符"}},
        LineCase{"CjkOpeningPunctuation", "中文（字）", 30, {"中文", "（字）"}},
        // With a plain space "ab" ends the first line; the no-break space keeps "ab cd" whole.
        LineCase{"PlainSpaceBreaks", "x ab cd", 30, {"x ab", "cd"}},
        LineCase{"NoBreakSpaceHolds", "x ab\u00A0cd", 30, {"x", "ab\u00A0cd"}},
        // Names joined by no-break spaces that cannot fit on any line break at those spaces,
        // never between the letters of a word that fits a line of its own.
        LineCase{"NoBreakGroupTooLongBreaksAtItsSpaces", "Plum\u00A0Blossom\u00A0Needles", 70,
                 {"Plum\u00A0Blossom", "Needles"}, true},
        LineCase{"NoBreakGroupAfterWordsStartsItsOwnLine", "A Plum\u00A0Blossom\u00A0Needles\r\nx", 70,
                 {"A", "Plum\u00A0Blossom", "Needles", "x"}, true},
        LineCase{"NoBreakGroupPieceTooLongIsCut", "ab\u00A0abcdefgh", 20, {"ab", "abcd", "efgh"}, true},
        LineCase{"CrLf", "a\r\nb\nc", 0, {"a", "b", "c"}},
        LineCase{"EmptyLineBetween", "a\n\nb", 0, {"a", "", "b"}},
        LineCase{"TrailingBreakAddsLine", "a\n", 0, {"a", ""}},
        LineCase{"VerticalLetters", "C\r\nh\r\na\r\np\r\n1", 100, {"C", "h", "a", "p", "1"}},
        LineCase{"SpacesAtWrapAreDropped", "aa    bb", 20, {"aa", "bb"}},
        LineCase{"TagsDoNotBreakWords", "ab<color=#ff0000>cd</color>ef gh", 30, {"abcdef", "gh"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RichTextLayout, MeasuresLinesRunsAndSpacing) {
  FixedMeasurer m;
  TextLayoutParams p;
  p.fontSize = 10;
  p.lineSpacing = 1.5f;
  const TextLayout l = LayoutText("ab\ncd\nef", p, m);
  ASSERT_EQ(l.lines.size(), 3u);
  // A line is 12 high; each next line starts 1.5 lines lower; the last one counts once.
  EXPECT_FLOAT_EQ(l.lines[1].y, 18);
  EXPECT_FLOAT_EQ(l.lines[2].y, 36);
  EXPECT_FLOAT_EQ(l.height, 48);
  EXPECT_FLOAT_EQ(l.width, 10);

  // Trailing spaces do not widen a line (centred texts stay centred).
  EXPECT_FLOAT_EQ(LayoutText("abc   ", p, m).width, 15);
}

TEST(RichTextLayout, SizeAndColorSpansBecomeRunsOnTheirLine) {
  FixedMeasurer m;
  TextLayoutParams p;
  p.fontSize = 10;
  p.pixelScale = 2;  // the canvas is drawn twice as large: 20 px text
  const TextLayout l = LayoutText("a<size=20><color=#ff0000>B</color></size>c", p, m);
  ASSERT_EQ(l.lines.size(), 1u);
  const auto& runs = l.lines[0].runs;
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].pixelSize, 20);
  EXPECT_EQ(runs[1].pixelSize, 40);
  EXPECT_TRUE(runs[1].hasColor);
  EXPECT_EQ(runs[1].color, kRed);
  EXPECT_FALSE(runs[2].hasColor);
  EXPECT_FLOAT_EQ(runs[1].x, 10);
  EXPECT_FLOAT_EQ(runs[2].x, 30);
  // The line is as tall as its tallest run; smaller runs sit low, near the common baseline.
  EXPECT_FLOAT_EQ(l.lines[0].height, 48);
  EXPECT_GT(runs[0].yOffset, 0);
  EXPECT_FLOAT_EQ(runs[1].yOffset, 0);

  // Best fit shrinks tagged text with the rest.
  p.tagSizeScale = 0.5f;
  EXPECT_EQ(LayoutText("<size=20>B</size>", p, m).lines[0].runs[0].pixelSize, 20);
}

TEST(RichTextLayout, PlainModeShowsTagsAsTyped) {
  FixedMeasurer m;
  TextLayoutParams p;
  p.fontSize = 10;
  p.rich = false;
  EXPECT_EQ(LineTexts(LayoutText("<color=#ff0000>x</color>", p, m)), std::vector<std::string>{"<color=#ff0000>x</color>"});
}

TEST(RichTextLayout, BrokenUtf8NeitherLoopsNorReadsPastTheEnd) {
  FixedMeasurer m;
  TextLayoutParams p;
  p.fontSize = 10;
  p.wrapWidth = 12;
  const std::string broken[] = {"\xE4\xB8", "a\xFF" "b", "\xF0\x9F\x98", "\xC3", "\x80\x80 x"};
  for (const std::string& s : broken) {
    const TextLayout l = LayoutText(s, p, m);
    EXPECT_FALSE(l.lines.empty()) << s;
  }
}

TEST(TextLayoutCacheTest, LaysOutOnceForTheSameTextSizeAndWidth) {
  FixedMeasurer m;
  TextLayoutCache cache;
  TextLayoutParams p;
  p.fontSize = 10;
  p.wrapWidth = 50;
  const TextLayout& a = cache.Get("hello world", p, m);
  const int callsAfterFirst = m.calls;
  const TextLayout& b = cache.Get("hello world", p, m);
  EXPECT_EQ(&a, &b);
  EXPECT_EQ(m.calls, callsAfterFirst);
  EXPECT_EQ(cache.misses(), 1u);
  p.wrapWidth = 30;
  EXPECT_EQ(cache.Get("hello world", p, m).lines.size(), 2u);
  EXPECT_EQ(cache.misses(), 2u);
}

TEST(Utf8Test, WalksAndCountsCodePoints) {
  const std::string s = "a中😀";
  EXPECT_EQ(utf8::CountCodePoints(s), 3u);
  EXPECT_EQ(utf8::PrevBoundary(s, s.size()), 4u);
  EXPECT_EQ(utf8::PrevBoundary(s, 4), 1u);
  EXPECT_EQ(utf8::OffsetOfCodePoint(s, 2), 4u);
  std::string back;
  for (std::size_t i = 0; i < s.size();) utf8::Append(back, utf8::Next(s, i));
  EXPECT_EQ(back, s);
}

}  // namespace
