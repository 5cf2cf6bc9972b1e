/*
 * Converts between URL-encoded form text and plain strings. DecodeForm cuts the body at '&' and
 * '=' before decoding each half, so an escaped %26 or %3D stays part of its name or value. A
 * single broken escape rejects the whole body.
 */
#include "server/Form.h"

namespace ringfall::server {

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::optional<std::string> Decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%') {
      // A digit missing at the end counts as a bad one, so "%4" fails, while "%41" gives 4 * 16 +
      // 1 = 65, 'A'.
      const int hi = i + 1 < text.size() ? HexValue(text[i + 1]) : -1;
      const int lo = i + 2 < text.size() ? HexValue(text[i + 2]) : -1;
      if (hi < 0 || lo < 0) return std::nullopt;
      out += static_cast<char>(hi * 16 + lo);
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::optional<std::vector<std::pair<std::string, std::string>>> DecodeForm(std::string_view body) {
  std::vector<std::pair<std::string, std::string>> pairs;
  if (body.empty()) return pairs;
  std::size_t start = 0;
  // Empty pieces, as in "a=1&&b=2" or after a closing '&', are skipped. The step to `end + 1`
  // passes the size after the last piece and ends the loop.
  while (start <= body.size()) {
    std::size_t end = body.find('&', start);
    if (end == std::string_view::npos) end = body.size();
    const std::string_view piece = body.substr(start, end - start);
    if (!piece.empty()) {
      const std::size_t eq = piece.find('=');
      // Without '=' the whole piece is the name and the value is empty. Only the first '=' splits:
      // "a=b=c" gives "a" and "b=c".
      auto name = Decode(piece.substr(0, eq));
      auto value = Decode(eq == std::string_view::npos ? std::string_view{} : piece.substr(eq + 1));
      if (!name || !value) return std::nullopt;
      pairs.emplace_back(std::move(*name), std::move(*value));
    }
    start = end + 1;
  }
  return pairs;
}

std::string EncodeFormValue(std::string_view value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // Unsigned, so that bytes from 128 up shift to an index of 0 to 15: 0xE9 becomes "%E9".
  for (unsigned char c : value) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '*' || c == '-' ||
        c == '.' || c == '_') {
      out += static_cast<char>(c);
    } else if (c == ' ') {
      out += '+';
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

}  // namespace ringfall::server
