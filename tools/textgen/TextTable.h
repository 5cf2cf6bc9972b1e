// The text table as the generator sees it: rows of one key and three texts, each text a list
// of pieces (literal text, another key's text, a value of the game read when the text is).
// Loading checks everything a translator can get wrong and reports each fault with the file,
// line and column, so that a broken table stops the build with a message that points at it.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace textgen {

enum Lang : int { kZhHans = 0, kZhHant = 1, kEn = 2 };
inline constexpr int kLangCount = 3;
inline constexpr const char* kLangColumn[kLangCount] = {"zh_hans", "zh_hant", "en"};

// Where something is in a source file; columns count characters (code points) from 1.
struct Location {
  std::string file;
  int line = 0;
  int column = 0;
};

struct Diagnostic {
  Location where;
  std::string message;
  std::string Format() const;  // "file:line:col: error: message"
};

// A number the game defines (a constant of GameDatas) that a text may show.
struct Constant {
  std::string name;
  bool isInteger = true;  // false: float or double, shown rounded to a whole number
};

// A value read from the game when the text is read.
struct ValueRef {
  enum class Kind { Constant, PetLevel, PetStar, ChatGroup, QualityColor };
  Kind kind = Kind::Constant;
  std::string name;      // the constant's name, or the quality's name for QualityColor
  bool isInteger = true;  // of the constant
  char op = 0;           // 0, '+', '-', '*' or '/'
  long operand = 0;
  std::string spelling;  // as written, without the braces ("GameDatas.MaxTanBaoCans")
};

struct Piece {
  enum class Kind { Literal, KeyRef, Value };
  Kind kind = Kind::Literal;
  std::string text;        // Literal: the decoded text; KeyRef: the key
  std::vector<int> cols;   // Literal: the source column of every byte of `text`
  ValueRef value;          // Value
  int column = 0;          // where the piece starts
};

struct Cell {
  std::string raw;  // as written in the table
  int column = 0;   // of its first character
  std::vector<Piece> pieces;
};

struct Row {
  std::string key;
  int line = 0;
  Cell texts[kLangCount];
  std::vector<std::string> checks;
  int checksColumn = 0;

  bool HasCheck(const char* name) const;
  // True when the text is joined at read time rather than a single literal.
  bool IsComposed() const;
};

struct Table {
  std::string file;
  std::vector<Row> rows;
  std::map<std::string, std::size_t> indexOf;  // key -> row
};

struct Inputs {
  std::string tablePath;
  std::string tableText;
  // Optional: the header that declares one function per key, and the header of the
  // game's constants. Without them those cross-checks are skipped.
  std::optional<std::string> keysPath, keysText;
  std::optional<std::string> constantsPath, constantsText;
};

// Loads and checks the table. On any fault returns nothing and fills `errors`.
std::optional<Table> LoadTable(const Inputs& in, std::vector<Diagnostic>& errors);

// The function names declared between the key markers of the header, with their lines.
std::vector<std::pair<std::string, int>> ReadDeclaredKeys(const std::string& headerText, bool* markersFound);
// The numeric constants of a class header ("static constexpr int Name = ...;").
std::vector<Constant> ReadConstants(const std::string& headerText);

}  // namespace textgen
