/*
 * Scrambles text into decimal digits with a repeating XOR key, and converts numbers to and from
 * the plain texts. EnCrypt XORs each byte and writes it as three digits; TryDeCrypt checks and
 * reads the groups, then applies the same XOR again, which undoes it. DeCrypt wraps TryDeCrypt and
 * turns a bad digit group into an exception. The Parse functions accept a text only if from_chars
 * consumes all of it, and otherwise throw through Fail.
 */
#include "QuillCommonDll/ScrambleCodec.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace quill {
namespace {

// The key's UTF-16LE bytes. Keys are printable ASCII, so every second byte is 0; a non-ASCII
// key character is still encoded correctly (BMP only, which is all a 16-character key uses).
std::string KeyBytes(std::string_view key) {
  std::string bytes;
  bytes.reserve(key.size() * 2);
  for (std::size_t i = 0; i < key.size();) {
    unsigned char c = static_cast<unsigned char>(key[i]);
    char32_t cp = c;
    std::size_t len = 1;
    if (c >= 0xE0 && i + 2 < key.size()) {
      cp = ((c & 0x0F) << 12) | ((key[i + 1] & 0x3F) << 6) | (key[i + 2] & 0x3F);
      len = 3;
    } else if (c >= 0xC0 && i + 1 < key.size()) {
      // For example, the bytes C3 A9 give code point E9, stored below as E9 00, low byte first.
      cp = ((c & 0x1F) << 6) | (key[i + 1] & 0x3F);
      len = 2;
    }
    bytes.push_back(static_cast<char>(cp & 0xFF));
    bytes.push_back(static_cast<char>((cp >> 8) & 0xFF));
    i += len;
  }
  return bytes;
}

[[noreturn]] void Fail(std::string_view what, std::string_view text) {
  std::string message(what);
  message += ": \"";
  // Never echo a long text in full: it may be a whole scrambled record.
  message.append(text.substr(0, 40));
  if (text.size() > 40) message += "...";
  message += '"';
  throw ScrambleFormatError(message);
}

// The game uses one key for a whole run: its byte form is made once, not per value.
const std::string& CachedKeyBytes(std::string_view key) {
  // Each thread has its own cache, so no lock is needed. The returned reference shows other bytes
  // once the same thread asks for a different key.
  thread_local std::string lastKey;
  thread_local std::string lastBytes;
  if (key != lastKey || (lastBytes.empty() && !key.empty())) {
    lastKey.assign(key);
    lastBytes = KeyBytes(key);
  }
  return lastBytes;
}

}  // namespace

std::string Xor(std::string_view source, std::string_view key) {
  const std::string& k = CachedKeyBytes(key);
  std::string out(source);
  if (k.empty()) return out;
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<char>(out[i] ^ k[i % k.size()]);
  return out;
}

std::string EnCrypt(std::string_view source, std::string_view key) {
  if (source.empty()) return {};
  const std::string& k = CachedKeyBytes(key);
  std::string out;
  out.resize(source.size() * 3);
  for (std::size_t i = 0; i < source.size(); ++i) {
    // The cast keeps v within 0..255 even where char is signed. Source '5' (53) with key byte 'A'
    // (65) gives 116, written as "116".
    const unsigned v = static_cast<unsigned char>(k.empty() ? source[i] : source[i] ^ k[i % k.size()]);
    // Leading zeros are kept, so 7 becomes "007"; the fixed width lets decoding split the text
    // without separators.
    out[i * 3] = static_cast<char>('0' + v / 100);
    out[i * 3 + 1] = static_cast<char>('0' + v / 10 % 10);
    out[i * 3 + 2] = static_cast<char>('0' + v % 10);
  }
  return out;
}

bool TryDeCrypt(std::string_view scrambled, std::string_view key, std::string& out) {
  // Cleared first, so a false return leaves `out` empty and not holding an old value.
  out.clear();
  if (scrambled.empty()) return true;
  if (scrambled.size() % 3 != 0) return false;
  std::string bytes;
  bytes.resize(scrambled.size() / 3);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    unsigned v = 0;
    for (int j = 0; j < 3; ++j) {
      const char c = scrambled[i * 3 + j];
      if (c < '0' || c > '9') return false;
      v = v * 10 + static_cast<unsigned>(c - '0');
    }
    // Three digits can reach 999, but only values up to 255 fit the byte.
    if (v > 255) return false;
    bytes[i] = static_cast<char>(v);
  }
  out = Xor(bytes, key);
  return true;
}

std::string DeCrypt(std::string_view scrambled, std::string_view key) {
  // Tested before TryDeCrypt, which also returns false for a bad length and would lead to the
  // throw below.
  if (scrambled.size() % 3 != 0) return {};
  std::string out;
  if (!TryDeCrypt(scrambled, key, out)) Fail("not a scrambled text", scrambled);
  return out;
}

std::string FormatInt(long long v) { return std::to_string(v); }

namespace {
std::string FormatG(double v, int digits) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  char buf[40];
  // %G drops trailing zeros and switches to an exponent when the number needs more digits than
  // allowed: 12345678 with 7 digits becomes 1.234568E+07.
  std::snprintf(buf, sizeof buf, "%.*G", digits, v);
  std::string s(buf);
  // Negative zero, or it would have a different text from plain zero.
  if (s == "-0") s = "0";
  return s;
}
}  // namespace

std::string FormatSingle(float v) { return FormatG(static_cast<double>(v), 7); }
std::string FormatDouble(double v) { return FormatG(v, 15); }

// Leading spaces, a plus sign, trailing characters and values beyond the range of int all end in
// Fail.
int ParseInt32(std::string_view t) {
  int v = 0;
  const char* end = t.data() + t.size();
  auto [p, ec] = std::from_chars(t.data(), end, v);
  if (t.empty() || ec != std::errc() || p != end) Fail("not a 32-bit integer", t);
  return v;
}

long long ParseInt64(std::string_view t) {
  long long v = 0;
  const char* end = t.data() + t.size();
  auto [p, ec] = std::from_chars(t.data(), end, v);
  if (t.empty() || ec != std::errc() || p != end) Fail("not a 64-bit integer", t);
  return v;
}

double ParseDouble(std::string_view t) {
  if (t.empty() || t.front() == ' ' || t.front() == '+') Fail("not a number", t);
  double v = 0;
  const char* end = t.data() + t.size();
  // from_chars ignores the locale, so "." is the decimal point everywhere. It also reads the "NaN"
  // and "Infinity" that FormatG writes.
  auto [p, ec] = std::from_chars(t.data(), end, v);
  if (ec != std::errc() || p != end) Fail("not a number", t);
  return v;
}

float ParseSingle(std::string_view t) {
  if (t.empty() || t.front() == ' ' || t.front() == '+') Fail("not a number", t);
  float v = 0;
  const char* end = t.data() + t.size();
  // Parsed directly as float, so the decimal text is rounded once and not first to double.
  auto [p, ec] = std::from_chars(t.data(), end, v);
  if (ec != std::errc() || p != end) Fail("not a number", t);
  return v;
}

}  // namespace quill
