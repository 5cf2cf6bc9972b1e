#include "core/TableText.h"

#include <charconv>
#include <cmath>

namespace {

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
  const std::string_view cell = cells_[column];
  int v = 0;
  auto [p, ec] = std::from_chars(cell.data(), cell.data() + cell.size(), v);
  if (cell.empty() || ec != std::errc() || p != cell.data() + cell.size())
    Fail(column, std::string(what) + ": " + Quote(cell) + " is not a whole number");
  return v;
}

double TableRow::Double(std::size_t column, const char* what) const {
  const std::string_view cell = cells_[column];
  double v = 0;
  auto [p, ec] = std::from_chars(cell.data(), cell.data() + cell.size(), v, std::chars_format::fixed);
  if (cell.empty() || ec != std::errc() || p != cell.data() + cell.size() || !std::isfinite(v))
    Fail(column, std::string(what) + ": " + Quote(cell) + " is not a number");
  return v;
}

float TableRow::Single(std::size_t column, const char* what) const {
  const std::string_view cell = cells_[column];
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

std::vector<TableRow> SplitTable(std::string_view table, std::string_view text, std::size_t columns) {
  std::vector<TableRow> rows;
  if (text.empty()) throw TableError(std::string(table) + ": the table is empty");
  int line = 1;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find("\r\n", start);
    const std::string_view rowText = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (rowText.empty()) throw TableError(std::string(table) + " line " + std::to_string(line) + ": empty line");
    if (rowText.find('\n') != std::string_view::npos || rowText.find('\r') != std::string_view::npos)
      throw TableError(std::string(table) + " line " + std::to_string(line) +
                       ": a lone line break (rows are separated by CR LF)");
    std::vector<std::string_view> cells;
    cells.reserve(columns);
    std::size_t cellStart = 0;
    while (true) {
      const std::size_t comma = rowText.find(',', cellStart);
      cells.push_back(rowText.substr(cellStart, comma == std::string_view::npos ? std::string_view::npos : comma - cellStart));
      if (comma == std::string_view::npos) break;
      cellStart = comma + 1;
    }
    if (cells.size() != columns)
      throw TableError(std::string(table) + " line " + std::to_string(line) + ": " + std::to_string(cells.size()) +
                       " columns, expected " + std::to_string(columns));
    rows.emplace_back(table, line, std::move(cells));
    if (end == std::string_view::npos) break;
    start = end + 2;
    ++line;
  }
  return rows;
}

std::string KeepSpacesApart(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (char c : text) {
    if (c == ' ')
      out += "\u00A0";
    else
      out += c;
  }
  return out;
}
