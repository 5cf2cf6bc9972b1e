/*
 * Turns input scripts into a list of actions, each tied to a frame number or a time in seconds.
 * Code can build the list with chained calls, where AtFrame or AtTime sets a cursor that Push
 * copies into each following action. Text goes through Parse, which cuts it into lines, lets
 * LineReader split a line into words and ParseLine fill one action from them. The list keeps the
 * order of writing; DueFrame converts an action's moment to a frame so that whoever plays the
 * script can sort it. The name tables serve both directions, from name to value and back.
 */
#include "engine/headless/InputScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>
#include <type_traits>

namespace engine {

// [SECTION] Names

namespace {

struct KeyEntry {
  Key key;
  const char* name;
};
// Searched from the top in both directions, so a key needs one row here to be known to scripts and
// to KeyName.
constexpr KeyEntry kKeys[] = {
    {Key::Up, "Up"},       {Key::Down, "Down"},   {Key::Left, "Left"},         {Key::Right, "Right"},
    {Key::W, "W"},         {Key::A, "A"},         {Key::S, "S"},               {Key::D, "D"},
    {Key::Enter, "Enter"}, {Key::Escape, "Escape"}, {Key::Tab, "Tab"},         {Key::Space, "Space"},
    {Key::Backspace, "Backspace"}, {Key::Delete, "Delete"}, {Key::Home, "Home"}, {Key::End, "End"},
    {Key::F1, "F1"},       {Key::F2, "F2"},       {Key::F3, "F3"},             {Key::F4, "F4"},
    {Key::F5, "F5"},       {Key::F6, "F6"},       {Key::F7, "F7"},             {Key::F8, "F8"},
    {Key::F9, "F9"},       {Key::F10, "F10"},     {Key::F11, "F11"},           {Key::F12, "F12"},
    {Key::Shift, "Shift"}, {Key::Control, "Control"},
};

struct PadEntry {
  PadButton button;
  const char* name;
};
constexpr PadEntry kPads[] = {
    {PadButton::A, "A"},           {PadButton::B, "B"},           {PadButton::X, "X"},
    {PadButton::Y, "Y"},           {PadButton::Start, "Start"},   {PadButton::Back, "Back"},
    {PadButton::DPadUp, "DPadUp"}, {PadButton::DPadDown, "DPadDown"}, {PadButton::DPadLeft, "DPadLeft"},
    {PadButton::DPadRight, "DPadRight"},
    {PadButton::LeftShoulder, "LeftShoulder"},
    {PadButton::RightShoulder, "RightShoulder"},
};

// Folds ASCII letters only, whatever the locale; other bytes must match exactly. The length test
// also keeps b[i] in range.
bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

std::optional<Key> KeyFromName(std::string_view name) {
  for (const KeyEntry& e : kKeys)
    if (EqualNoCase(name, e.name)) return e.key;
  // These aliases stay out of the table: KeyName gives "Enter" and "Escape", while scripts may use
  // either spelling.
  if (EqualNoCase(name, "Return")) return Key::Enter;
  if (EqualNoCase(name, "Esc")) return Key::Escape;
  return std::nullopt;
}

const char* KeyName(Key k) {
  for (const KeyEntry& e : kKeys)
    if (e.key == k) return e.name;
  // A placeholder for messages; KeyFromName does not accept it back.
  return "Unknown";
}

std::optional<PadButton> PadButtonFromName(std::string_view name) {
  for (const PadEntry& e : kPads)
    if (EqualNoCase(name, e.name)) return e.button;
  return std::nullopt;
}

const char* PadButtonName(PadButton b) {
  for (const PadEntry& e : kPads)
    if (e.button == b) return e.name;
  return "Unknown";
}

// [SECTION] Actions

std::uint64_t ScriptAction::DueFrame(double step) const {
  if (when == When::Frame) return frame;
  // A time of zero or less, NaN, or an unusable step means the first frame, which also avoids
  // dividing by zero below.
  if (!(time > 0) || !(step > 0)) return 0;
  // Frame k starts at k x step. The step is a float (0.02 is really 0.0199999996), so the
  // tolerance grows with k: "time 2" at 0.02 s a frame is frame 100, not 101.
  const double k = time / step;
  // Rounds up, so an action waits for the first frame that starts at or after its time, within the
  // tolerance: 0.05 s at 0.02 s a frame gives k of about 2.5 and so frame 3. For k below 1 the
  // fixed 1e-6 applies, and a tiny time still ends at frame 0.
  return static_cast<std::uint64_t>(std::ceil(k - std::max(1e-6, k * 1e-6)));
}

// Adds no action itself. The moment holds for all actions pushed after it, until the next AtFrame
// or AtTime.
InputScript& InputScript::AtFrame(std::uint64_t frame) {
  cursor_.when = ScriptAction::When::Frame;
  cursor_.frame = frame;
  return *this;
}

// The frame number set earlier stays in the cursor but has no effect, since DueFrame looks at
// `when` first.
InputScript& InputScript::AtTime(double seconds) {
  cursor_.when = ScriptAction::When::Time;
  cursor_.time = seconds;
  return *this;
}

// Appends an action with the cursor's moment and default values for the rest. The callers then
// fill in their own fields through actions_.back(), so Push has to come first in each of them.
InputScript& InputScript::Push(ScriptAction::Kind kind) {
  ScriptAction a;
  a.when = cursor_.when;
  a.frame = cursor_.frame;
  a.time = cursor_.time;
  a.kind = kind;
  actions_.push_back(std::move(a));
  return *this;
}

// Records the press alone; letting go needs a KeyUp of its own, usually at a later moment.
InputScript& InputScript::KeyDown(Key k) {
  Push(ScriptAction::Kind::KeyDown);
  actions_.back().key = k;
  return *this;
}
InputScript& InputScript::KeyUp(Key k) {
  Push(ScriptAction::Kind::KeyUp);
  actions_.back().key = k;
  return *this;
}
// The id ties the down, move and up of one pointer together; 0 is the mouse.
InputScript& InputScript::PointerDown(int pointerId, Vec2 position) {
  Push(ScriptAction::Kind::PointerDown);
  actions_.back().pointerId = pointerId;
  actions_.back().position = position;
  return *this;
}
InputScript& InputScript::PointerMove(int pointerId, Vec2 position) {
  Push(ScriptAction::Kind::PointerMove);
  actions_.back().pointerId = pointerId;
  actions_.back().position = position;
  return *this;
}
InputScript& InputScript::PointerUp(int pointerId, Vec2 position) {
  Push(ScriptAction::Kind::PointerUp);
  actions_.back().pointerId = pointerId;
  actions_.back().position = position;
  return *this;
}
// Takes no pointer id; HeadlessApp sends the wheel as pointer 0.
InputScript& InputScript::Wheel(Vec2 position, float lines) {
  Push(ScriptAction::Kind::Wheel);
  actions_.back().position = position;
  actions_.back().wheel = lines;
  return *this;
}
// Stored as given, without the range check of the text form; HeadlessApp shortens a value longer
// than 1 when it applies it.
InputScript& InputScript::Stick(Vec2 value) {
  Push(ScriptAction::Kind::Stick);
  actions_.back().stick = value;
  return *this;
}
InputScript& InputScript::PadDown(PadButton b) {
  Push(ScriptAction::Kind::PadDown);
  actions_.back().pad = b;
  return *this;
}
InputScript& InputScript::PadUp(PadButton b) {
  Push(ScriptAction::Kind::PadUp);
  actions_.back().pad = b;
  return *this;
}
// The action's `text` field is shared: it holds typed text here, the unfinished text for
// Composition and the file path for Screenshot.
InputScript& InputScript::Text(std::string utf8) {
  Push(ScriptAction::Kind::Text);
  actions_.back().text = std::move(utf8);
  return *this;
}
InputScript& InputScript::Composition(std::string utf8) {
  Push(ScriptAction::Kind::Composition);
  actions_.back().text = std::move(utf8);
  return *this;
}
// This and the next four carry no data beyond their moment, so Push's result is returned as it is.
InputScript& InputScript::FocusLost() { return Push(ScriptAction::Kind::FocusLost); }
InputScript& InputScript::FocusGained() { return Push(ScriptAction::Kind::FocusGained); }
InputScript& InputScript::Minimized() { return Push(ScriptAction::Kind::Minimized); }
InputScript& InputScript::Restored() { return Push(ScriptAction::Kind::Restored); }
InputScript& InputScript::Quit() { return Push(ScriptAction::Kind::Quit); }
InputScript& InputScript::Screenshot(std::string path) {
  Push(ScriptAction::Kind::Screenshot);
  actions_.back().text = std::move(path);
  return *this;
}

// [SECTION] The text form

namespace {

// Reads one line's words; a word that starts with '"' runs to the closing quote.
class LineReader {
 public:
  // Keeps a view, not a copy: the line must outlive the reader and the words it hands out.
  explicit LineReader(std::string_view line) : line_(line) {}

  // Moves past blanks first, so after a false result pos_ stands on the first character of the
  // next word. A '#' counts as a comment only there: "W#1" is read as one word.
  bool AtEnd() {
    SkipSpace();
    return pos_ >= line_.size() || line_[pos_] == '#';
  }
  // The next plain word, or empty at the end.
  std::string_view Word() {
    // An empty word can therefore only mean the end of the line or a comment, which ParseLine
    // relies on for its messages.
    if (AtEnd()) return {};
    const std::size_t start = pos_;
    while (pos_ < line_.size() && line_[pos_] != ' ' && line_[pos_] != '\t' && line_[pos_] != '\r') ++pos_;
    return line_.substr(start, pos_ - start);
  }
  // A quoted text with \" and \\ escapes; false when there is none or it is not closed.
  bool Quoted(std::string& out, std::string* problem) {
    if (AtEnd() || line_[pos_] != '"') {
      *problem = "a quoted text";
      return false;
    }
    ++pos_;
    out.clear();
    while (pos_ < line_.size()) {
      const char c = line_[pos_++];
      // pos_ is already past the closing quote, so anything left after the text is still seen by
      // the check at the end of ParseLine.
      if (c == '"') return true;
      if (c == '\\' && pos_ < line_.size() && (line_[pos_] == '"' || line_[pos_] == '\\')) {
        out.push_back(line_[pos_++]);
      } else {
        out.push_back(c);
      }
    }
    *problem = "a closing quote";
    return false;
  }
  // The rest of the line, trimmed, unquoted when quoted (a file name with spaces).
  bool Rest(std::string& out, std::string* problem) {
    if (AtEnd()) {
      *problem = "a file name";
      return false;
    }
    // Quoting is the way to write a file name that contains " #".
    if (line_[pos_] == '"') return Quoted(out, problem);
    std::string_view rest = line_.substr(pos_);
    // The space is part of the search, so shot#1.png keeps its '#', while "my shot.png # title"
    // gives "my shot.png" after trimming.
    const std::size_t comment = rest.find(" #");
    if (comment != std::string_view::npos) rest = rest.substr(0, comment);
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t' || rest.back() == '\r')) rest.remove_suffix(1);
    out.assign(rest);
    // Skips the dropped comment as well, so that AtEnd holds afterwards.
    pos_ = line_.size();
    return true;
  }

 private:
  void SkipSpace() {
    while (pos_ < line_.size() && (line_[pos_] == ' ' || line_[pos_] == '\t' || line_[pos_] == '\r')) ++pos_;
  }
  std::string_view line_;
  std::size_t pos_ = 0;
};

// Reads the whole word as a number or fails. from_chars ignores the locale and takes no leading
// '+', and an unsigned target takes no minus sign either.
template <typename T>
bool Number(std::string_view word, T& out) {
  if (word.empty()) return false;
  const char* end = word.data() + word.size();
  auto [ptr, ec] = std::from_chars(word.data(), end, out);
  // The pointer test refuses trailing characters: "12x" parses as 12 but stops before the 'x'. A
  // value too large for T is reported through ec.
  if (ec != std::errc() || ptr != end) return false;
  // from_chars accepts "inf" and "nan", which would break the arithmetic on times and positions.
  if constexpr (std::is_floating_point_v<T>) return std::isfinite(out);
  return true;
}

// One line into `a`; on failure, what was expected (and what was found) in `problem`.
bool ParseLine(LineReader& r, ScriptAction& a, std::string& problem) {
  // Returns false every time, so a failing check can fill in `problem` and leave ParseLine in one
  // statement. With an empty `found` the message says the line ended.
  auto expected = [&](const std::string& what, std::string_view found) {
    problem = "expected " + what + (found.empty() ? ", found the end of the line" : ", found \"" + std::string(found) + "\"");
    return false;
  };
  // The moment, the verb and up/down are matched with exact case, unlike key and pad names: "Frame
  // 3" is refused, "key down escape" would pass after a valid moment.
  const std::string_view when = r.Word();
  if (when == "frame") {
    const std::string_view n = r.Word();
    if (!Number(n, a.frame)) return expected("a frame number after \"frame\"", n);
    a.when = ScriptAction::When::Frame;
  } else if (when == "time") {
    const std::string_view t = r.Word();
    if (!Number(t, a.time) || a.time < 0) return expected("a time in seconds after \"time\"", t);
    a.when = ScriptAction::When::Time;
  } else {
    return expected("\"frame N\" or \"time T\"", when);
  }

  const std::string_view verb = r.Word();
  // Shared by keys and pad buttons. On failure `problem` is already set, so the callers just
  // return false.
  auto upDown = [&](std::string_view what, ScriptAction::Kind down, ScriptAction::Kind up) {
    const std::string_view d = r.Word();
    if (d == "down") {
      a.kind = down;
    } else if (d == "up") {
      a.kind = up;
    } else {
      return expected("\"down\" or \"up\" after \"" + std::string(what) + "\"", d);
    }
    return true;
  };
  if (verb == "key") {
    if (!upDown(verb, ScriptAction::Kind::KeyDown, ScriptAction::Kind::KeyUp)) return false;
    const std::string_view name = r.Word();
    const auto key = KeyFromName(name);
    if (!key) return expected("a key name (W, Up, Enter, Escape, F3...)", name);
    a.key = *key;
  } else if (verb == "pointer") {
    const std::string_view d = r.Word();
    if (d == "down")
      a.kind = ScriptAction::Kind::PointerDown;
    else if (d == "move")
      a.kind = ScriptAction::Kind::PointerMove;
    else if (d == "up")
      a.kind = ScriptAction::Kind::PointerUp;
    else
      return expected("\"down\", \"move\" or \"up\" after \"pointer\"", d);
    // Separate declarators are evaluated from left to right, so the words come out in the order
    // written. Missing ones are empty and fail in Number: "pointer down 0 10" reports the y
    // position.
    const std::string_view id = r.Word(), x = r.Word(), y = r.Word();
    if (!Number(id, a.pointerId) || a.pointerId < 0) return expected("a pointer id (0 for the mouse)", id);
    if (!Number(x, a.position.x)) return expected("an x position", x);
    if (!Number(y, a.position.y)) return expected("a y position", y);
  } else if (verb == "wheel") {
    a.kind = ScriptAction::Kind::Wheel;
    const std::string_view x = r.Word(), y = r.Word(), lines = r.Word();
    if (!Number(x, a.position.x)) return expected("an x position", x);
    if (!Number(y, a.position.y)) return expected("a y position", y);
    if (!Number(lines, a.wheel)) return expected("wheel lines", lines);
  } else if (verb == "stick") {
    a.kind = ScriptAction::Kind::Stick;
    const std::string_view x = r.Word(), y = r.Word();
    // Each axis is checked by itself, so a diagonal such as "1 1" passes here although its length
    // is above 1.
    if (!Number(x, a.stick.x) || a.stick.x < -1 || a.stick.x > 1) return expected("a stick x from -1 to 1", x);
    if (!Number(y, a.stick.y) || a.stick.y < -1 || a.stick.y > 1) return expected("a stick y from -1 to 1", y);
  } else if (verb == "pad") {
    if (!upDown(verb, ScriptAction::Kind::PadDown, ScriptAction::Kind::PadUp)) return false;
    const std::string_view name = r.Word();
    const auto b = PadButtonFromName(name);
    if (!b) return expected("a pad button (A, B, X, Y, Start, Back, DPadUp...)", name);
    a.pad = *b;
  } else if (verb == "text" || verb == "compose") {
    a.kind = verb == "text" ? ScriptAction::Kind::Text : ScriptAction::Kind::Composition;
    std::string what;
    // `what` receives the part the reader missed: the quoted text itself or its closing quote.
    if (!r.Quoted(a.text, &what)) return expected(what + " after \"" + std::string(verb) + "\"", {});
  } else if (verb == "focus-lost") {
    a.kind = ScriptAction::Kind::FocusLost;
  } else if (verb == "focus-gained") {
    a.kind = ScriptAction::Kind::FocusGained;
  } else if (verb == "minimize") {
    a.kind = ScriptAction::Kind::Minimized;
  } else if (verb == "restore") {
    a.kind = ScriptAction::Kind::Restored;
  } else if (verb == "quit") {
    a.kind = ScriptAction::Kind::Quit;
  } else if (verb == "screenshot") {
    a.kind = ScriptAction::Kind::Screenshot;
    std::string what;
    if (!r.Rest(a.text, &what)) return expected(what + " after \"screenshot\"", {});
  } else {
    return expected("an action (key, pointer, wheel, stick, pad, text, compose, focus-lost, focus-gained, minimize, restore, screenshot, quit)", verb);
  }
  // Refuses leftovers, so "quit now" is an error rather than a quit with a word ignored. A
  // trailing comment is fine, since AtEnd stops at '#'.
  if (!r.AtEnd()) return expected("the end of the line", r.Word());
  return true;
}

}  // namespace

// Works on a separate script and moves it to `out` after the last line, so a bad line leaves `out`
// as it was. Empty text gives an empty script and true.
bool InputScript::Parse(std::string_view text, InputScript& out, std::string* error) {
  InputScript parsed;
  std::size_t lineNumber = 0;
  while (!text.empty()) {
    const std::size_t nl = text.find('\n');
    const std::string_view line = text.substr(0, nl);
    // Without a newline this was the last line, and the empty view ends the loop. A '\r' left by
    // Windows line ends is skipped as a blank by LineReader.
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
    // Counted before blank lines and comments are skipped, so the number in an error matches the
    // one in an editor.
    ++lineNumber;
    LineReader r(line);
    if (r.AtEnd()) continue;  // blank or a comment
    ScriptAction a;
    std::string problem;
    if (!ParseLine(r, a, problem)) {
      if (error) *error = "line " + std::to_string(lineNumber) + ": " + problem;
      return false;
    }
    parsed.Add(std::move(a));
  }
  out = std::move(parsed);
  return true;
}

bool InputScript::Load(const std::filesystem::path& file, InputScript& out, std::string* error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot read the input script " + file.string();
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  // Collected locally because the caller may pass no `error`.
  std::string why;
  if (!Parse(text.str(), out, &why)) {
    if (error) *error = file.string() + ", " + why;
    return false;
  }
  return true;
}

}  // namespace engine
