/*
 * Turns a tab-separated table of texts in three languages into a Table, or into a list of errors
 * that each carry a file, line and column. LoadTable hands its inputs to a Loader, whose Run first
 * splits the rows into literal, key reference and value pieces, then resolves the references, then
 * compares the languages and the declared key list. The stages share one error list, and a stage
 * starts only while that list is empty, since the later ones rely on what the earlier ones proved.
 * Source columns travel with the decoded text, so a fault found after expansion still points into
 * the table.
 */
#include "TextTable.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <regex>
#include <set>
#include <sstream>

namespace textgen {

namespace {

// Order matters here: ReadRow takes the key from field 0, the text of language l from field 1 + l
// and the checks from field 4. kFieldCount must stay equal to the number of names, because
// ReadHeaderLine indexes this array up to it.
constexpr const char* kHeaderFields[] = {"key", "zh_hans", "zh_hant", "en", "checks"};
constexpr int kFieldCount = 5;

// The per-row checks a translator may not undo by accident; see assets/localization/README.md.
const std::set<std::string> kKnownChecks = {
    "zh-shared",          // both Chinese columns hold the same text
    "one-text",           // all three columns hold the same text
    "en-only-markers",    // the "*" markers exist in English only
    "closes-value-tags",  // a tag may be closed here that a filled-in value opened
    "en-nbsp-only",       // every space of the English text is a no-break space
};

// The names accepted after "qualityColor." in a reference. ReadValueRef repeats them in its error
// message, so a change here needs the same change there.
const std::set<std::string> kQualities = {"PuTong", "YouXiu", "JingLiang", "ZhuoYue", "ChuanShuo"};

// Stands in for a value in the text the checks look at: values hold no markers or tags.
constexpr char kValueMark = '\x01';
// What a quality colour value opens, for the tag balance.
constexpr const char* kQualityColorStandIn = "<color=#ffffff>";

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Columns start at 1 and count characters, not bytes, by skipping UTF-8 continuation bytes. In a
// line made of "a", one three-byte Chinese character and "b", the "b" is at byte offset 4 but at
// column 3. An offset past the end gives the column just after the last character.
int ColumnAt(const std::string& line, std::size_t byteOffset) {
  int col = 1;
  for (std::size_t i = 0; i < byteOffset && i < line.size(); ++i)
    if (!IsContinuation(static_cast<unsigned char>(line[i]))) ++col;
  return col;
}

// The cast matters because bytes of Chinese text may be negative as plain char, and passing a
// negative value other than EOF to the ctype functions is undefined.
bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool IsIdentifier(const std::string& s) {
  if (s.empty() || !IsIdentStart(s[0])) return false;
  return std::all_of(s.begin(), s.end(), IsIdentChar);
}

// Returns the byte offset of the first invalid UTF-8 sequence, or npos.
std::size_t FindInvalidUtf8(const std::string& s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    int len = 0;
    unsigned cp = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      len = 2;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      len = 3;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      len = 4;
      cp = c & 0x07;
    } else {
      return i;
    }
    // A sequence cut off by the end of the string is invalid too. The test must come before the
    // loop below, which reads s[i + k] without checking the length.
    if (i + len > s.size()) return i;
    for (int k = 1; k < len; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + k]);
      if (!IsContinuation(cc)) return i;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Well-formed bits can still encode a forbidden value: an overlong form (C1 BF decodes to
    // 0x7F, which fits in one byte), a number above the Unicode limit (F4 90 80 80 gives
    // 0x110000), or a surrogate half (ED A0 80 gives 0xD800).
    if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) || cp > 0x10FFFF ||
        (cp >= 0xD800 && cp <= 0xDFFF))
      return i;
    i += len;
  }
  return std::string::npos;
}

void AppendUtf8(std::string& out, unsigned cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Holds references to the caller's inputs and error list, so both must outlive it. One object
// serves one Run, because a successful Run moves the table out.
class Loader {
 public:
  Loader(const Inputs& in, std::vector<Diagnostic>& errors) : in_(in), errors_(errors) {}

  std::optional<Table> Run();

 private:
  void Error(int line, int column, std::string message) {
    errors_.push_back({{in_.tablePath, line, column}, std::move(message)});
  }
  void ErrorIn(const std::string& file, int line, int column, std::string message) {
    errors_.push_back({{file, line, column}, std::move(message)});
  }

  bool ReadHeaderLine(const std::string& line, int lineNo);
  void ReadRow(const std::string& line, int lineNo);
  Cell ReadCell(const std::string& line, int lineNo, std::size_t begin, std::size_t end);
  std::optional<ValueRef> ReadValueRef(const std::string& body, int lineNo, int column);

  void CheckReferences();
  void CheckRow(const Row& row);
  void CheckDeclaredKeys();

  // The text the checks look at: key references expanded, values replaced by a mark.
  struct Expanded {
    std::string text;
    // Runs parallel to text with one entry per byte, so cols[i] is the table column to blame for
    // text[i]. Code that appends to text must append the same number of entries here, or the
    // checks report wrong places and may read past the end.
    std::vector<int> cols;
    bool ok = true;
  };
  void Expand(const Row& row, int lang, Expanded& out, int refColumn, std::vector<std::size_t>& stack);
  Expanded ExpandedText(const Row& row, int lang);

  void CheckTags(const Row& row, int lang, const Expanded& e);

  const Inputs& in_;
  std::vector<Diagnostic>& errors_;
  Table table_;
  // Filled before the first row is read, because ReadValueRef looks up {GameDatas.Name} while the
  // cells are being parsed.
  std::map<std::string, Constant> constants_;
};

std::optional<Table> Loader::Run() {
  table_.file = in_.tablePath;
  // When the header defines a name more than once, the last definition wins.
  if (in_.constantsText)
    for (auto& c : ReadConstants(*in_.constantsText)) constants_[c.name] = c;

  const std::string& text = in_.tableText;
  std::size_t pos = 0;
  int lineNo = 0;
  bool headerSeen = false;
  // A newline at the very end of the table makes no extra line, since pos then equals the size and
  // the loop stops. A last line without a newline is still read.
  while (pos < text.size()) {
    std::size_t nl = text.find('\n', pos);
    if (nl == std::string::npos) nl = text.size();
    std::string line = text.substr(pos, nl - pos);
    pos = nl + 1;
    ++lineNo;
    // Has to go before the header is compared, or the first field would be the mark plus "key" and
    // would not match. Removing it here also keeps it out of the column count.
    if (lineNo == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);  // a spreadsheet's byte-order mark
    if (!line.empty() && line.back() == '\r') line.pop_back();                // saved with Windows line ends

    if (const auto bad = FindInvalidUtf8(line); bad != std::string::npos) {
      Error(lineNo, ColumnAt(line, bad), "the line is not valid UTF-8 (save the table as UTF-8)");
      continue;
    }
    if (line.empty() || line[0] == '#') continue;
    if (!headerSeen) {
      headerSeen = true;
      // The rows are read by position, so a wrong header ends the load at once instead of
      // producing an error for each row below it.
      if (!ReadHeaderLine(line, lineNo)) return std::nullopt;
      continue;
    }
    ReadRow(line, lineNo);
  }
  if (!headerSeen) {
    Error(1, 1, "the table is empty: expected the header line \"key<TAB>zh_hans<TAB>zh_hant<TAB>en<TAB>checks\"");
    return std::nullopt;
  }
  // Up to here the errors were gathered over the whole table, so one run shows as many as
  // possible. The next stages need complete rows and cells, so they do not start after a failure.
  // The list must also have been empty when the caller passed it in, because old entries would
  // stop the load here.
  if (!errors_.empty()) return std::nullopt;

  CheckReferences();
  if (!errors_.empty()) return std::nullopt;
  for (const Row& row : table_.rows) CheckRow(row);
  CheckDeclaredKeys();
  if (!errors_.empty()) return std::nullopt;
  // The explicit move is needed because table_ is a member, and a member is not moved implicitly
  // on return.
  return std::move(table_);
}

bool Loader::ReadHeaderLine(const std::string& line, int lineNo) {
  std::size_t begin = 0;
  for (int f = 0; f < kFieldCount; ++f) {
    const std::size_t tab = line.find('\t', begin);
    const std::size_t end = tab == std::string::npos ? line.size() : tab;
    if (line.substr(begin, end - begin) != kHeaderFields[f]) {
      Error(lineNo, ColumnAt(line, begin),
            std::string("the header line must read key, zh_hans, zh_hant, en, checks separated by tabs; field ") +
                std::to_string(f + 1) + " should be \"" + kHeaderFields[f] + "\"");
      return false;
    }
    // The last field must end the line and the others must end in a tab. A stray tab after
    // "checks" is therefore refused even when nothing follows it.
    if (tab == std::string::npos) {
      if (f + 1 < kFieldCount) {
        Error(lineNo, ColumnAt(line, line.size()), "the header line has too few fields");
        return false;
      }
    } else if (f + 1 == kFieldCount) {
      Error(lineNo, ColumnAt(line, tab), "the header line has more than 5 fields");
      return false;
    }
    begin = end + 1;
  }
  return true;
}

void Loader::ReadRow(const std::string& line, int lineNo) {
  // Empty fields are kept as empty ranges, so the count is the number of tabs plus one. A row
  // without checks still needs its fourth tab.
  std::vector<std::pair<std::size_t, std::size_t>> fields;  // [begin, end) byte ranges
  std::size_t begin = 0;
  while (true) {
    const std::size_t tab = line.find('\t', begin);
    if (tab == std::string::npos) {
      fields.emplace_back(begin, line.size());
      break;
    }
    fields.emplace_back(begin, tab);
    begin = tab + 1;
  }
  if (static_cast<int>(fields.size()) != kFieldCount) {
    const int col = static_cast<int>(fields.size()) > kFieldCount
                        ? ColumnAt(line, fields[kFieldCount].first - 1)  // the tab that starts field 6
                        : ColumnAt(line, line.size());
    Error(lineNo, col,
          "expected 5 tab-separated fields (key, zh_hans, zh_hant, en, checks), found " +
              std::to_string(fields.size()) + " (a tab inside a text is written \\t)");
    return;
  }

  Row row;
  row.line = lineNo;
  row.key = line.substr(fields[0].first, fields[0].second - fields[0].first);
  const int keyCol = ColumnAt(line, fields[0].first);
  if (!IsIdentifier(row.key)) {
    Error(lineNo, keyCol, "the key \"" + row.key + "\" is not a valid name (letters, digits and _ only)");
    return;
  }
  // The second row is dropped and the first stays in place, so indexOf maps each key to exactly
  // one row.
  if (auto it = table_.indexOf.find(row.key); it != table_.indexOf.end()) {
    Error(lineNo, keyCol,
          "duplicate key \"" + row.key + "\", first defined on line " + std::to_string(table_.rows[it->second].line));
    return;
  }
  for (int l = 0; l < kLangCount; ++l) {
    row.texts[l] = ReadCell(line, lineNo, fields[1 + l].first, fields[1 + l].second);
    if (row.texts[l].raw.empty())
      Error(lineNo, row.texts[l].column, std::string("the ") + kLangColumn[l] + " text of " + row.key + " is empty");
  }
  const auto& cf = fields[4];
  row.checksColumn = ColumnAt(line, cf.first);
  std::istringstream checks(line.substr(cf.first, cf.second - cf.first));
  for (std::string c; checks >> c;) {
    if (!kKnownChecks.count(c)) {
      Error(lineNo, row.checksColumn, "unknown check \"" + c + "\" in the checks column");
      continue;
    }
    row.checks.push_back(c);
  }
  // Both lines depend on this order: the size before the push is the index the new row will get,
  // and row.key must be read before the row is moved away.
  table_.indexOf[row.key] = table_.rows.size();
  table_.rows.push_back(std::move(row));
}

// Decodes one cell from left to right. Neighbouring characters, escapes and numbered markers
// gather in one literal piece, which is flushed when a reference comes, so the pieces keep the
// order of the text. After most errors the scan goes on behind the bad spot to report further
// ones. The untouched source stays in raw for the checks that compare spelling.
Cell Loader::ReadCell(const std::string& line, int lineNo, std::size_t begin, std::size_t end) {
  Cell cell;
  cell.raw = line.substr(begin, end - begin);
  cell.column = ColumnAt(line, begin);

  Piece lit;
  auto flushLiteral = [&] {
    if (!lit.text.empty()) cell.pieces.push_back(std::move(lit));
    lit = Piece{};
  };
  auto addLiteral = [&](const std::string& s, int col) {
    if (lit.text.empty()) lit.column = col;
    lit.text += s;
    lit.cols.insert(lit.cols.end(), s.size(), col);
  };

  std::size_t i = begin;
  while (i < end) {
    const char c = line[i];
    const int col = ColumnAt(line, i);
    const auto uc = static_cast<unsigned char>(c);
    if (uc < 0x20 || uc == 0x7F) {
      Error(lineNo, col, "control character in a text (write a line break as \\r\\n, a tab as \\t)");
      ++i;
      continue;
    }
    // The bytes C2 A0 are U+00A0. This test must stay ahead of the general branch at the end of
    // the loop, which would accept them as an ordinary character.
    if (uc == 0xC2 && i + 1 < end && static_cast<unsigned char>(line[i + 1]) == 0xA0) {
      Error(lineNo, col, "a raw no-break space cannot be seen by the next translator: write it as \\u00A0");
      i += 2;
      continue;
    }
    if (c == '\\') {
      if (i + 1 >= end) {
        Error(lineNo, col, "the text ends in a lone backslash (write a backslash as \\\\)");
        ++i;
        continue;
      }
      const char e = line[i + 1];
      switch (e) {
        case 'r': addLiteral("\r", col); i += 2; continue;
        case 'n': addLiteral("\n", col); i += 2; continue;
        case 't': addLiteral("\t", col); i += 2; continue;
        case '\\': addLiteral("\\", col); i += 2; continue;
        case '{': addLiteral("{", col); i += 2; continue;
        case '}': addLiteral("}", col); i += 2; continue;
        case 'u': {
          // The escape must fit inside this cell: backslash, u and four digits end at i + 6. A
          // shorter one leaves hex empty and fails the size test, and std::stoul is then never
          // called on bad digits.
          const std::string hex = i + 6 <= end ? line.substr(i + 2, 4) : std::string();
          const bool isHex = hex.size() == 4 && std::all_of(hex.begin(), hex.end(), [](char h) {
                               return std::isxdigit(static_cast<unsigned char>(h));
                             });
          const unsigned cp = isHex ? static_cast<unsigned>(std::stoul(hex, nullptr, 16)) : 0;
          if (!isHex || cp < 0x20 || (cp >= 0xD800 && cp <= 0xDFFF)) {
            Error(lineNo, col, "bad escape: \\u needs four hexadecimal digits of a printable character, as in \\u00A0");
            i += 2;
            continue;
          }
          std::string s;
          AppendUtf8(s, cp);
          addLiteral(s, col);
          i += 6;
          continue;
        }
        default: {
          // Takes the whole UTF-8 character after the backslash, so the message does not quote
          // half of one. For a three-byte character len becomes 3 and the scan moves on by 4.
          std::size_t len = 1;
          while (i + 1 + len < end && IsContinuation(static_cast<unsigned char>(line[i + 1 + len]))) ++len;
          Error(lineNo, col,
                "bad escape \"\\" + line.substr(i + 1, len) + "\" (known: \\r \\n \\t \\\\ \\{ \\} \\uXXXX)");
          i += 1 + len;
          continue;
        }
      }
    }
    if (c == '{') {
      if (i + 1 < end && line[i + 1] == '{') {
        const std::size_t close = line.find("}}", i + 2);
        // find searches the rest of the line, so the braces it meets may belong to a later cell.
        // Comparing with end keeps a reference within its own cell.
        if (close == std::string::npos || close + 2 > end) {
          Error(lineNo, col, "unterminated key reference: write {{KeyName}}");
          break;
        }
        const std::string name = line.substr(i + 2, close - i - 2);
        if (!IsIdentifier(name)) {
          Error(lineNo, col, "malformed key reference {{" + name + "}}: write {{KeyName}}");
        } else {
          flushLiteral();
          Piece p;
          p.kind = Piece::Kind::KeyRef;
          p.text = name;
          p.column = col;
          cell.pieces.push_back(std::move(p));
        }
        i = close + 2;
        continue;
      }
      const std::size_t close = line.find('}', i + 1);
      if (close == std::string::npos || close >= end) {
        Error(lineNo, col, "unterminated reference: a \"{\" needs its \"}\" (write \\{ for a literal brace)");
        break;
      }
      const std::string body = line.substr(i + 1, close - i - 1);
      // An empty body must be ruled out first, since std::all_of is true for an empty range and
      // "{}" would pass as a numbered marker. It goes to ReadValueRef instead, which refuses it.
      if (!body.empty() && std::all_of(body.begin(), body.end(), [](char d) {
            return std::isdigit(static_cast<unsigned char>(d));
          })) {
        // "{0}": a marker the caller fills with composite formatting; it stays in the text.
        addLiteral("{" + body + "}", col);
        i = close + 1;
        continue;
      }
      if (auto v = ReadValueRef(body, lineNo, col)) {
        flushLiteral();
        Piece p;
        p.kind = Piece::Kind::Value;
        p.value = *v;
        p.column = col;
        cell.pieces.push_back(std::move(p));
      }
      i = close + 1;
      continue;
    }
    if (c == '}') {
      Error(lineNo, col, "unmatched \"}\" (write \\} for a literal brace)");
      ++i;
      continue;
    }
    std::size_t len = 1;
    while (i + len < end && IsContinuation(static_cast<unsigned char>(line[i + len]))) ++len;
    addLiteral(line.substr(i, len), col);
    i += len;
  }
  flushLiteral();
  return cell;
}

std::optional<ValueRef> Loader::ReadValueRef(const std::string& body, int lineNo, int column) {
  // Accepts a name with at most one dot, optionally followed by one operator and an unsigned whole
  // number. So {petLevel+1} matches, while {petLevel+1+1} and {1+petLevel} do not.
  static const std::regex kRef(R"(^\s*([A-Za-z_][A-Za-z0-9_]*(?:\.[A-Za-z_][A-Za-z0-9_]*)?)\s*(?:([-+*/])\s*([0-9]+)\s*)?$)");
  std::smatch m;
  if (!std::regex_match(body, m, kRef)) {
    Error(lineNo, column,
          "malformed reference {" + body + "}: expected {name} or {name+N} (write \\{ for a literal brace)");
    return std::nullopt;
  }
  ValueRef v;
  v.spelling = body;
  // Spaces are dropped because the spelling is compared between languages: {petLevel + 1} in one
  // column and {petLevel+1} in another count as the same reference.
  v.spelling.erase(std::remove(v.spelling.begin(), v.spelling.end(), ' '), v.spelling.end());
  const std::string name = m[1];
  const bool hasOp = m[2].matched;
  if (hasOp) {
    v.op = m[2].str()[0];
    v.operand = std::stol(m[3]);
    if (v.op == '/' && v.operand == 0) {
      Error(lineNo, column, "division by zero in {" + body + "}");
      return std::nullopt;
    }
  }
  // Returns true when there is no operator, and otherwise reports the error itself, so callers
  // only have to give up.
  auto noArithmetic = [&](const char* what) {
    if (!hasOp) return true;
    Error(lineNo, column, std::string("{") + body + "}: " + what + " takes no arithmetic");
    return false;
  };
  if (name == "petLevel") {
    v.kind = ValueRef::Kind::PetLevel;
  } else if (name == "petStar") {
    v.kind = ValueRef::Kind::PetStar;
  } else if (name == "chatGroup") {
    v.kind = ValueRef::Kind::ChatGroup;
    if (!noArithmetic("the chat group")) return std::nullopt;
  } else if (name.rfind("qualityColor.", 0) == 0) {
    // The numbers passed to substr, 13 here and 10 for "GameDatas.", are the lengths of the
    // prefixes with their dot. They must change along with the prefixes.
    v.kind = ValueRef::Kind::QualityColor;
    v.name = name.substr(13);
    if (!kQualities.count(v.name)) {
      Error(lineNo, column, "unknown reference {" + body + "}: the qualities are PuTong, YouXiu, JingLiang, ZhuoYue, ChuanShuo");
      return std::nullopt;
    }
    if (!noArithmetic("a quality colour")) return std::nullopt;
  } else if (name.rfind("GameDatas.", 0) == 0) {
    v.kind = ValueRef::Kind::Constant;
    v.name = name.substr(10);
    auto it = constants_.find(v.name);
    if (it == constants_.end()) {
      Error(lineNo, column,
            "unknown reference {" + body + "}: GameDatas has no numeric constant \"" + v.name + "\"" +
                (in_.constantsPath ? "" : " (no constants header was given)"));
      return std::nullopt;
    }
    v.isInteger = it->second.isInteger;
  } else {
    Error(lineNo, column,
          "unknown reference {" + body +
              "}: known are {petLevel}, {petStar}, {chatGroup}, {qualityColor.Q}, {GameDatas.Name} and {{KeyName}}");
    return std::nullopt;
  }
  return v;
}

void Loader::CheckReferences() {
  for (const Row& row : table_.rows)
    for (int l = 0; l < kLangCount; ++l)
      for (const Piece& p : row.texts[l].pieces)
        if (p.kind == Piece::Kind::KeyRef && !table_.indexOf.count(p.text))
          Error(row.line, p.column, "unknown key reference {{" + p.text + "}}: no row has that key");
  // Expand looks up referenced keys with at(), which throws for an unknown key, so the cycle
  // search must wait until each reference is known to have a row.
  if (!errors_.empty()) return;
  // A key that reaches itself through references would never finish reading.
  for (const Row& row : table_.rows)
    for (int l = 0; l < kLangCount; ++l) {
      std::vector<std::size_t> stack;
      Expanded e;
      Expand(row, l, e, 0, stack);
    }
}

// Walks the references depth first, with the rows now being expanded on the stack. Meeting a row
// that is already there means a cycle. That case returns before the push, so each push still has
// its matching pop.
void Loader::Expand(const Row& row, int lang, Expanded& out, int refColumn, std::vector<std::size_t>& stack) {
  const std::size_t self = table_.indexOf.at(row.key);
  // If row 0 is A and row 1 is B and they refer to each other, starting from A gives the stack 0,
  // 1 and then 0 again, which is reported as "A -> B -> A". Starting from B the front is 1 but the
  // smallest index is 0, so nothing is added. A third row that merely leads into the cycle is not
  // at fault either, because the front of its stack is not the repeated row.
  if (std::find(stack.begin(), stack.end(), self) != stack.end()) {
    // Reported once per cycle: from the row of the cycle that comes first in the table.
    if (stack.front() == self && out.ok && self == *std::min_element(stack.begin(), stack.end())) {
      std::string path;
      for (std::size_t k : stack) path += table_.rows[k].key + " -> ";
      Error(table_.rows[stack.front()].line, refColumn,
            std::string("the ") + kLangColumn[lang] + " text refers to itself: " + path + row.key);
    }
    out.ok = false;
    return;
  }
  stack.push_back(self);
  const bool top = stack.size() == 1;
  for (const Piece& p : row.texts[lang].pieces) {
    // Text pulled in from another row has no place of its own in the row being checked. Its bytes
    // all get the column of the reference in the starting row, however deep the nesting goes.
    const int col = top ? p.column : refColumn;
    switch (p.kind) {
      case Piece::Kind::Literal:
        out.text += p.text;
        if (top)
          out.cols.insert(out.cols.end(), p.cols.begin(), p.cols.end());
        else
          out.cols.insert(out.cols.end(), p.text.size(), refColumn);
        break;
      case Piece::Kind::KeyRef:
        Expand(table_.rows[table_.indexOf.at(p.text)], lang, out, col, stack);
        break;
      case Piece::Kind::Value:
        if (p.value.kind == ValueRef::Kind::QualityColor) {
          // A quality colour counts as an opening tag, so CheckTags expects a closing one:
          // {qualityColor.ZhuoYue} followed by a name and </color> balances.
          const std::string standIn = kQualityColorStandIn;
          out.text += standIn;
          out.cols.insert(out.cols.end(), standIn.size(), col);
        } else {
          // The mark also keeps a value from joining its neighbours. "*{petLevel}" becomes "*"
          // plus the mark, which FindMarkers reads as a plain "*" and not as a numbered marker.
          out.text += kValueMark;
          out.cols.push_back(col);
        }
        break;
    }
  }
  stack.pop_back();
}

Loader::Expanded Loader::ExpandedText(const Row& row, int lang) {
  Expanded e;
  std::vector<std::size_t> stack;
  // Ends for certain, because CheckRow runs only after CheckReferences has found no cycle.
  Expand(row, lang, e, row.texts[lang].column, stack);
  return e;
}

// The markers a caller replaces: "*", "*1".."*4" and "{0}"-style composite markers.
struct Markers {
  std::set<std::string> set;
  // Zero means that no such marker was seen, which works because real columns start at 1.
  // Otherwise each holds the column of the first one.
  int plainColumn = 0, numberedColumn = 0;
};

// Only the digits 1 to 4 make a numbered marker, and only one digit belongs to it: "*12" is "*1"
// followed by a 2, and "*5" is a plain "*" followed by a 5. A "{" without digits and a closing
// brace is passed over as ordinary text.
Markers FindMarkers(const std::string& text, const std::vector<int>& cols) {
  Markers m;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '*') {
      if (i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '4') {
        m.set.insert(text.substr(i, 2));
        if (!m.numberedColumn) m.numberedColumn = cols[i];
        ++i;
      } else {
        m.set.insert("*");
        if (!m.plainColumn) m.plainColumn = cols[i];
      }
    } else if (text[i] == '{') {
      std::size_t j = i + 1;
      while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
      if (j > i + 1 && j < text.size() && text[j] == '}') {
        m.set.insert(text.substr(i, j - i + 1));
        i = j;
      }
    }
  }
  return m;
}

std::string Join(const std::set<std::string>& s) {
  if (s.empty()) return "none";
  std::string out;
  for (const auto& x : s) out += (out.empty() ? "" : " ") + x;
  return out;
}

// The references of a text, sorted, to compare the languages.
std::vector<std::string> References(const Cell& cell) {
  // A list and not a set, so repeats count: using {petLevel} twice in one language and once in
  // another is a difference. Sorting lets each language put its references in its own order. Rows
  // reached through a key reference are not looked into.
  std::vector<std::string> refs;
  for (const Piece& p : cell.pieces) {
    if (p.kind == Piece::Kind::KeyRef) refs.push_back("{{" + p.text + "}}");
    if (p.kind == Piece::Kind::Value) refs.push_back("{" + p.value.spelling + "}");
  }
  std::sort(refs.begin(), refs.end());
  return refs;
}

std::string Join(const std::vector<std::string>& v) {
  if (v.empty()) return "none";
  std::string out;
  for (const auto& x : v) out += (out.empty() ? "" : " ") + x;
  return out;
}

void Loader::CheckTags(const Row& row, int lang, const Expanded& e) {
  struct Open {
    std::string tag;
    int column;
  };
  // Used as a stack, since tags must close in the reverse order of opening. Only the colour and
  // size tags take part, and other text starting with "<" is ignored.
  std::vector<Open> open;
  const std::string& t = e.text;
  const bool valuesMayOpen = row.HasCheck("closes-value-tags");
  const std::string where = std::string(" in the ") + kLangColumn[lang] + " text of " + row.key;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i] != '<') continue;
    const int col = e.cols[i];
    auto startsWith = [&](const char* s) { return t.compare(i, std::char_traits<char>::length(s), s) == 0; };
    if (startsWith("<color=")) {
      std::size_t j = i + 7;
      std::size_t digits = 0;
      if (j < t.size() && t[j] == '#') {
        ++j;
        while (j < t.size() && std::isxdigit(static_cast<unsigned char>(t[j]))) ++j, ++digits;
      }
      if (j >= t.size() || t[j] != '>' || !(digits == 3 || digits == 4 || digits == 6 || digits == 8)) {
        Error(row.line, col, "malformed colour tag" + where + ": write <color=#rrggbb>");
        open.push_back({"color", col});  // its closing tag is not a second fault
        continue;
      }
      open.push_back({"color", col});
      i = j;
    } else if (startsWith("<size=")) {
      std::size_t j = i + 6;
      std::size_t digits = 0;
      while (j < t.size() && std::isdigit(static_cast<unsigned char>(t[j]))) ++j, ++digits;
      if (j >= t.size() || t[j] != '>' || digits == 0) {
        Error(row.line, col, "malformed size tag" + where + ": write <size=40>");
        open.push_back({"size", col});
        continue;
      }
      open.push_back({"size", col});
      i = j;
    } else if (startsWith("</color>") || startsWith("</size>")) {
      const std::string tag = startsWith("</color>") ? "color" : "size";
      if (open.empty() || open.back().tag != tag) {
        // A value filled into a marker may open the tag this one closes (a colour passed as "*1").
        if (valuesMayOpen) {
          // Moves to the closing ">", and the loop's own ++i steps past it. For "</color>" that is
          // 5 + 2 = 7, the offset of its last character.
          i += tag.size() + 2;
          continue;
        }
      }
      if (open.empty()) {
        Error(row.line, col, "</" + tag + "> closes no open tag" + where);
      } else if (open.back().tag != tag) {
        // The wrongly closed tag is popped all the same, so it is not reported a second time as
        // never closed.
        Error(row.line, col,
              "</" + tag + "> closes the <" + open.back().tag + "> opened at column " +
                  std::to_string(open.back().column) + where);
        open.pop_back();
      } else {
        open.pop_back();
      }
      i += tag.size() + 2;
    }
  }
  for (const Open& o : open) Error(row.line, o.column, "<" + o.tag + "> is never closed" + where);
}

// Markers, tags and spaces are checked on the expanded text, so what a referenced row contributes
// counts too. References and the equal-text checks use the cell as written.
void Loader::CheckRow(const Row& row) {
  Expanded e[kLangCount];
  Markers m[kLangCount];
  for (int l = 0; l < kLangCount; ++l) {
    e[l] = ExpandedText(row, l);
    m[l] = FindMarkers(e[l].text, e[l].cols);
    if (m[l].plainColumn && m[l].numberedColumn)
      Error(row.line, std::max(m[l].plainColumn, m[l].numberedColumn),
            std::string("the ") + kLangColumn[l] + " text of " + row.key +
                " mixes \"*\" with numbered markers: the caller's replacement of \"*\" would break \"*1\"");
    CheckTags(row, l, e[l]);
  }

  if (row.HasCheck("en-only-markers")) {
    for (int l : {kZhHans, kZhHant})
      if (!m[l].set.empty())
        Error(row.line, row.texts[l].column,
              std::string("the ") + kLangColumn[l] + " text of " + row.key +
                  " must state the time in words: its markers exist in English only, found " + Join(m[l].set));
  } else {
    // Sets are compared, so order and repetition may differ between languages. If English has "*1"
    // and "*2" and a Chinese text has only "*1", that is an error.
    for (int l : {kZhHans, kZhHant})
      if (m[l].set != m[kEn].set)
        Error(row.line, row.texts[l].column,
              std::string("the markers of ") + row.key + " differ between languages: " + kLangColumn[l] + " has " +
                  Join(m[l].set) + ", en has " + Join(m[kEn].set));
  }

  const auto enRefs = References(row.texts[kEn]);
  for (int l : {kZhHans, kZhHant}) {
    const auto refs = References(row.texts[l]);
    if (refs != enRefs)
      Error(row.line, row.texts[l].column,
            std::string("the references of ") + row.key + " differ between languages: " + kLangColumn[l] + " has " +
                Join(refs) + ", en has " + Join(enRefs));
  }

  if ((row.HasCheck("zh-shared") || row.HasCheck("one-text")) && row.texts[kZhHant].raw != row.texts[kZhHans].raw)
    Error(row.line, row.texts[kZhHant].column,
          row.key + " has one Chinese text for both Chinese languages: zh_hant must equal zh_hans");
  if (row.HasCheck("one-text") && row.texts[kEn].raw != row.texts[kZhHans].raw)
    Error(row.line, row.texts[kEn].column, row.key + " has one text for every language: en must equal zh_hans");

  if (row.HasCheck("en-nbsp-only")) {
    // A no-break space is the bytes C2 A0 and never matches ' '. A space that comes from a
    // referenced row is reported at the column of the reference.
    const auto pos = e[kEn].text.find(' ');
    if (pos != std::string::npos)
      Error(row.line, e[kEn].cols[pos],
            "every space of the English text of " + row.key + " must be a no-break space: write \\u00A0");
  }
}

// Compares in both directions: a row without a declaration is reported in the table, and a
// declaration without a row in the header. Without a key list the check is skipped.
void Loader::CheckDeclaredKeys() {
  if (!in_.keysText) return;
  bool markers = false;
  const auto declared = ReadDeclaredKeys(*in_.keysText, &markers);
  // keysPath is read whenever keysText is set, so the caller must give both together.
  const std::string& hdr = *in_.keysPath;
  if (!markers) {
    ErrorIn(hdr, 1, 1, "the key list markers \"// textgen:keys-begin\" and \"// textgen:keys-end\" were not found");
    return;
  }
  std::map<std::string, int> declaredLine;
  for (const auto& [name, line] : declared) declaredLine.emplace(name, line);
  for (const Row& row : table_.rows)
    if (!declaredLine.count(row.key))
      Error(row.line, 1, "unknown key \"" + row.key + "\": " + hdr + " declares no such text");
  for (const auto& [name, line] : declared)
    if (!table_.indexOf.count(name))
      ErrorIn(hdr, line, 1, "the text \"" + name + "\" is declared but the table " + in_.tablePath + " has no row for it");
}

}  // namespace

std::string Diagnostic::Format() const {
  return where.file + ":" + std::to_string(where.line) + ":" + std::to_string(where.column) + ": error: " + message;
}

bool Row::HasCheck(const char* name) const { return std::find(checks.begin(), checks.end(), name) != checks.end(); }

// Numbered markers such as {0} do not make a text composed, because ReadCell leaves them inside
// the literal.
bool Row::IsComposed() const {
  for (const Cell& c : texts)
    for (const Piece& p : c.pieces)
      if (p.kind != Piece::Kind::Literal) return true;
  return false;
}

std::optional<Table> LoadTable(const Inputs& in, std::vector<Diagnostic>& errors) { return Loader(in, errors).Run(); }

// Works line by line, so a declaration counts only if it stands on one line between the two
// markers. Names come back in file order with their line numbers starting at 1, and a name
// declared twice appears twice.
std::vector<std::pair<std::string, int>> ReadDeclaredKeys(const std::string& headerText, bool* markersFound) {
  static const std::regex kDecl(R"(^\s*static\s+std::string\s+([A-Za-z_][A-Za-z0-9_]*)\s*\(\s*\)\s*;)");
  std::vector<std::pair<std::string, int>> keys;
  std::istringstream in(headerText);
  bool inside = false, begun = false, ended = false;
  int lineNo = 0;
  for (std::string line; std::getline(in, line);) {
    ++lineNo;
    if (line.find("textgen:keys-begin") != std::string::npos) {
      inside = begun = true;
      continue;
    }
    if (line.find("textgen:keys-end") != std::string::npos) {
      inside = false;
      ended = true;
      continue;
    }
    std::smatch m;
    if (inside && std::regex_search(line, m, kDecl)) keys.emplace_back(m[1], lineNo);
  }
  // Tells a list that is empty from one whose markers are absent. The pointer may be null when the
  // caller does not need to know.
  if (markersFound) *markersFound = begun && ended;
  return keys;
}

// Collects names and whether the type is a whole number, but not the values. "static constexpr int
// kMax = 5;" gives kMax as an integer, while "static const int kMax = 5;" is passed over, because
// at least one constexpr or inline must follow static.
std::vector<Constant> ReadConstants(const std::string& headerText) {
  static const std::regex kConst(
      R"(^\s*static\s+(?:constexpr\s+|inline\s+)+(?:const\s+)?(int|float|double|std::int64_t|long)\s+([A-Za-z_][A-Za-z0-9_]*)\s*=)");
  std::vector<Constant> out;
  std::istringstream in(headerText);
  for (std::string line; std::getline(in, line);) {
    std::smatch m;
    if (std::regex_search(line, m, kConst)) out.push_back({m[2], m[1] != "float" && m[1] != "double"});
  }
  return out;
}

}  // namespace textgen
