/*
 * Cuts a table's text into cells in one pass, then builds rows that convert a cell when asked.
 * Nothing is copied: cells are views into the text and rows point into the cell array, so the text
 * and the table name must outlive the TableRows. The first fault throws a TableError, which ends
 * the split or the conversion.
 */
#include "core/TableText.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

// Shows at most the first 60 bytes of a cell, so one overlong cell cannot swamp the message.
std::string Quote(std::string_view cell) {
  std::string q = "\"";
  q.append(cell.substr(0, 60));
  if (cell.size() > 60) q += "...";
  return q + "\"";
}

}  // namespace

void TableRow::Fail(std::size_t column, const std::string& why) const {
  throw TableError(std::string(table_) + " line " + std::to_string(line_) + ", column " + std::to_string(column + 1) +
                   ": " + why);
}

void TableRow::FailRow(const std::string& why) const {
  throw TableError(std::string(table_) + " line " + std::to_string(line_) + ": " + why);
}

int TableRow::Int(std::size_t column, const char* what) const {
  // Most cells are short whole numbers; a plain digit loop is much cheaper than a general parse.
  const std::string_view cell = cells_[column];
  std::size_t i = 0;
  const bool negative = !cell.empty() && cell[0] == '-';
  if (negative) i = 1;
  long long v = 0;
  // Ten digits at most keep v far inside long long, so the range check below sees the true value:
  // 9999999999 is rejected there, not wrapped. An empty cell or a lone "-" has no digits and fails
  // here.
  bool ok = i < cell.size() && cell.size() - i <= 10;
  for (; ok && i < cell.size(); ++i) {
    const char c = cell[i];
    if (c < '0' || c > '9') ok = false;
    else v = v * 10 + (c - '0');
  }
  if (negative) v = -v;
  if (!ok || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
    Fail(column, std::string(what) + ": " + Quote(cell) + " is not a whole number");
  return static_cast<int>(v);
}

double TableRow::Double(std::size_t column, const char* what) const {
  const std::string_view cell = cells_[column];
  double v = 0;
  auto [p, ec] = std::from_chars(cell.data(), cell.data() + cell.size(), v, std::chars_format::fixed);
  // Parsing must use up the whole cell. The fixed format stops at an exponent, so "1e5" is
  // refused, as are "+1" and " 1"; isfinite turns away "inf" and "nan", which from_chars accepts.
  if (cell.empty() || ec != std::errc() || p != cell.data() + cell.size() || !std::isfinite(v))
    Fail(column, std::string(what) + ": " + Quote(cell) + " is not a number");
  return v;
}

float TableRow::Single(std::size_t column, const char* what) const {
  const std::string_view cell = cells_[column];
  // Parsed straight to float, so the value is rounded once and not first to double.
  float v = 0;
  auto [p, ec] = std::from_chars(cell.data(), cell.data() + cell.size(), v, std::chars_format::fixed);
  if (cell.empty() || ec != std::errc() || p != cell.data() + cell.size() || !std::isfinite(v))
    Fail(column, std::string(what) + ": " + Quote(cell) + " is not a number");
  return v;
}

int TableRow::Enum(std::size_t column, const char* what, int lo, int hi) const {
  const int v = Int(column, what);
  if (v < lo || v > hi)
    Fail(column, std::string(what) + ": " + std::to_string(v) + " is not one of " + std::to_string(lo) + " to " +
                     std::to_string(hi));
  return v;
}

std::string_view TableRow::NumberText(std::size_t column, const char* what) const {
  Double(column, what);  // validates
  return cells_[column];
}

TableRows SplitTable(std::string_view table, std::string_view text, std::size_t columns) {
  TableRows out;
  if (text.empty()) throw TableError(std::string(table) + ": the table is empty");
  auto fail = [&](int line, const std::string& why) -> void {
    throw TableError(std::string(table) + " line " + std::to_string(line) + ": " + why);
  };
  // Both reserves are guesses at cell and row length; a wrong one costs a reallocation or some
  // memory, not correctness.
  out.cells_.reserve(text.size() / 6 + columns);
  std::vector<int> lines;
  lines.reserve(text.size() / 16 + 1);
  // One pass over the bytes: cells are short, so a call per separator would cost more than
  // the scan itself.
  const char* p = text.data();
  const char* const endOfText = p + text.size();
  int line = 1;
  while (true) {
    const char* rowStart = p;
    const char* cellStart = p;
    std::size_t count = 0;
    while (p != endOfText && *p != '\r' && *p != '\n') {
      if (*p == ',') {
        out.cells_.emplace_back(cellStart, static_cast<std::size_t>(p - cellStart));
        ++count;
        cellStart = p + 1;
      }
      ++p;
    }
    // Only a line without any characters is empty; "," is two empty cells and goes on to the
    // column check.
    if (p == rowStart) fail(line, "empty line");
    out.cells_.emplace_back(cellStart, static_cast<std::size_t>(p - cellStart));
    ++count;
    if (count != columns) fail(line, std::to_string(count) + " columns, expected " + std::to_string(columns));
    lines.push_back(line);
    if (p == endOfText) break;
    // The scan stopped at CR or LF. A leading LF, a CR at the end of the text and a CR without LF
    // after it are all refused, so p[1] is read only when it exists.
    if (*p == '\n' || p + 1 == endOfText || p[1] != '\n') fail(line, "a lone line break (rows are separated by CR LF)");
    p += 2;
    ++line;
    if (p == endOfText) fail(line, "empty line");
  }
  // The cell array is complete: rows can point into it now.
  out.rows_.reserve(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i)
    out.rows_.emplace_back(table, lines[i], out.cells_.data() + i * columns, columns);
  return out;
}

std::string KeepSpacesApart(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (char c : text) {
    // Going byte by byte is fine for UTF-8, where 0x20 never occurs inside a longer character.
    // Each replacement adds one byte, so the reserve covers eight spaces before the string has to
    // grow.
    if (c == ' ')
      out += "\u00A0";
    else
      out += c;
  }
  return out;
}
