// The scrambled-number codec shared by the game and the game server: the source's UTF-8
// bytes combined with the key's UTF-16LE bytes, then written as three decimal digits per byte.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace quill {

// A scrambled text whose three-digit groups are not numbers 0..255, or a decoded text that
// is not a number of the expected type.
class ScrambleFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Byte i of the source combined with byte (i mod n) of the key's UTF-16LE form.
std::string Xor(std::string_view source, std::string_view key);
std::string EnCrypt(std::string_view source, std::string_view key);
// Empty for empty text or a length that is not a multiple of 3; throws ScrambleFormatError
// for a group that is not a number from 0 to 255.
std::string DeCrypt(std::string_view scrambled, std::string_view key);
// Like DeCrypt but never throws: false for a malformed text (length or digits).
bool TryDeCrypt(std::string_view scrambled, std::string_view key, std::string& out);

// The number texts the scrambled properties use: integers as plain decimal, single
// precision with up to 7 significant digits, double with up to 15, "." as decimal point.
std::string FormatInt(long long v);
std::string FormatSingle(float v);
std::string FormatDouble(double v);
// Strict parses of the same forms (the whole text must be the number); throw
// ScrambleFormatError otherwise.
int ParseInt32(std::string_view text);
long long ParseInt64(std::string_view text);
float ParseSingle(std::string_view text);
double ParseDouble(std::string_view text);

// Reading and writing a scrambled field as a number type, with the field's empty default.
template <typename T>
T ParseNumber(std::string_view text);
template <>
inline int ParseNumber<int>(std::string_view t) { return ParseInt32(t); }
template <>
inline long long ParseNumber<long long>(std::string_view t) { return ParseInt64(t); }
template <>
inline float ParseNumber<float>(std::string_view t) { return ParseSingle(t); }
template <>
inline double ParseNumber<double>(std::string_view t) { return ParseDouble(t); }

inline std::string FormatNumber(int v) { return FormatInt(v); }
inline std::string FormatNumber(long long v) { return FormatInt(v); }
inline std::string FormatNumber(float v) { return FormatSingle(v); }
inline std::string FormatNumber(double v) { return FormatDouble(v); }

}  // namespace quill

// Declares a scrambled-number field `name_` (the scrambled text, empty when the record is
// made) and its property `name()` / `name(value)`, reading as `emptyDefault` while the field
// is empty. KEYFN is the codec key accessor of the copy that owns the record.
#define QUILL_SCRAMBLED(Type, name, emptyDefault, KEYFN)                                          \
  std::string name##_;                                                                           \
  Type name() const {                                                                            \
    if (name##_.empty()) return (emptyDefault);                                                  \
    return ::quill::ParseNumber<Type>(::quill::DeCrypt(name##_, KEYFN()));                       \
  }                                                                                              \
  void name(Type value) { name##_ = ::quill::EnCrypt(::quill::FormatNumber(value), KEYFN()); }
