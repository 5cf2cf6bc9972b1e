// Reading the design tables' text format: CR LF rows, "," cells, no quoting, no header.
// Every fault names the table, the line and the column so a designer finds it at once.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A table fault; what() is the one message start-up shows.
class TableError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TableRow {
 public:
  TableRow(std::string_view table, int line, const std::string_view* cells, std::size_t count)
      : table_(table), line_(line), cells_(cells), count_(count) {}

  int line() const { return line_; }
  std::size_t size() const { return count_; }
  std::string_view Text(std::size_t column) const { return cells_[column]; }

  int Int(std::size_t column, const char* what) const;
  float Single(std::size_t column, const char* what) const;
  double Double(std::size_t column, const char* what) const;
  // An enumeration stored as its number, checked against lo..hi.
  int Enum(std::size_t column, const char* what, int lo, int hi) const;
  // The cell's text exactly as written (numbers kept as text, e.g. to scramble).
  std::string_view NumberText(std::size_t column, const char* what) const;

  [[noreturn]] void Fail(std::size_t column, const std::string& why) const;
  [[noreturn]] void FailRow(const std::string& why) const;

 private:
  std::string_view table_;
  int line_;
  const std::string_view* cells_;
  std::size_t count_;
};

// The rows of one table; the cells of all rows sit in one array.
class TableRows {
 public:
  std::vector<TableRow>::const_iterator begin() const { return rows_.begin(); }
  std::vector<TableRow>::const_iterator end() const { return rows_.end(); }
  std::size_t size() const { return rows_.size(); }

 private:
  friend TableRows SplitTable(std::string_view, std::string_view, std::size_t);
  std::vector<std::string_view> cells_;
  std::vector<TableRow> rows_;
};

// Splits `text` into rows (on "\r\n") and each row into cells, checking the column count. A
// text ending in "\r\n" has an empty last row, which fails like any empty line.
TableRows SplitTable(std::string_view table, std::string_view text, std::size_t columns);

// Replaces every U+0020 with U+00A0 so a label does not wrap between words.
std::string KeepSpacesApart(std::string_view text);
