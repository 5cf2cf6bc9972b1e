/*
 * Implements the shared helpers for number and time texts, stored dates, random draws and MD5
 * texts. Both RandomHit forms draw through RandomInt, which takes its numbers from GameRandom, and
 * the rounding helpers go through RoundHalfEven, so each rule has one home. The class holds no
 * state of its own: the codec key is read from BuildSettings at each call and follows the current
 * settings.
 */
#include "core/CommonDefine.h"

#include <cmath>
#include <stdexcept>

#include <openssl/evp.h>

#include "QuillCommonDll/Rounding.h"
#include "core/BuildSettings.h"
#include "core/GameRandom.h"

const std::string& CommonDefine::CryptKey() { return BuildSettings::Get().cryptKey; }

double CommonDefine::RoundHalfEven(double value, int decimals) { return quill::RoundHalfEven(value, decimals); }

std::string CommonDefine::IntToString(int number, int len) {
  std::string s = std::to_string(number);
  // Pads but never cuts: with len 2, 7 gives "07" and 123 stays "123".
  if (static_cast<int>(s.size()) < len) s.insert(0, static_cast<std::size_t>(len) - s.size(), '0');
  return s;
}

std::string CommonDefine::ReplaceStar(std::string text, std::string_view value) {
  if (const auto at = text.find('*'); at != std::string::npos) text.replace(at, 1, value);
  return text;
}

std::string CommonDefine::ReplaceAll(std::string text, std::string_view from, std::string_view to) {
  // The search goes on after the inserted text, so a `to` that contains `from` is not replaced
  // again.
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

std::string CommonDefine::TimeToString(double time) {
  // Each part is cut, not rounded: 3725.9 gives 01:02:05. Hours do not wrap into days, so 90000
  // gives 25:00:00.
  const int hours = static_cast<int>(time / 3600);
  const int minutes = static_cast<int>((time - hours * 3600.0) / 60);
  const int seconds = static_cast<int>(time - hours * 3600.0 - minutes * 60.0);
  return IntToString(hours, 2) + ":" + IntToString(minutes, 2) + ":" + IntToString(seconds, 2);
}

std::string CommonDefine::NumberToString(long long number) {
  const bool negative = number < 0;
  // Work on the magnitude as unsigned so the smallest value has a magnitude too.
  unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(number)
                                          : static_cast<unsigned long long>(number);
  std::string digits = std::to_string(magnitude);
  std::string out;
  out.reserve(digits.size() + digits.size() / 3 + 1);
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A separator before every digit that starts a group of three counted from the right.
    if (i != 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return negative ? "-" + out : out;
}

std::string CommonDefine::NumberToString(double number) {
  // Rounding comes before the split so a carry reaches the whole part: 1.999 prints as "2", and
  // -1234.5 as "-1,234.5".
  const double rounded = RoundHalfEven(number, 2);
  const double magnitude = std::fabs(rounded);
  const double whole = std::floor(magnitude);
  std::string out = NumberToString(static_cast<long long>(whole));
  // The subtraction leaves binary noise in the low digits, so the fraction is rounded again before
  // its text is taken.
  const double fraction = RoundHalfEven(magnitude - whole, 2);
  if (fraction != 0) {
    const std::string text = quill::FormatDouble(fraction);  // "0.5", "0.05", "0.12"
    const std::size_t dot = text.find('.');
    if (dot != std::string::npos) out += "." + text.substr(dot + 1);
  }
  // The sign comes from the rounded value, so -0.001 prints as "0" and not "-0".
  return rounded < 0 ? "-" + out : out;
}

std::string CommonDefine::NumberToString2(long long number) {
  // Negative numbers take this branch too and are written in full. Above it the division cuts:
  // 12,999 gives "12k" and 10,000,000 gives "10m".
  if (number <= 9999) return std::to_string(number);
  if (number <= 9'999'999) return std::to_string(number / 1000) + "k";
  return std::to_string(number / 1'000'000) + "m";
}

DateTime CommonDefine::StringToDateTime(std::string_view text) {
  auto dt = DateTime::ParseStoredText(text);
  // At most 40 characters of the bad text are quoted, which keeps the message short for a long
  // damaged value.
  if (!dt) throw std::invalid_argument("date text not in the form yyyy/MM/dd HH:mm:ss: \"" + std::string(text.substr(0, 40)) + "\"");
  return *dt;
}

DateTime CommonDefine::GetTime(long long timeStamp) { return DateTime::FromUnixSeconds(static_cast<double>(timeStamp)); }

long long CommonDefine::GetTimeStamp(DateTime dt) {
  return static_cast<long long>(RoundHalfEven(dt.UnixSeconds(), 0));
}

int CommonDefine::RandomInt(int min, int max) {
  if (max <= min) return min;
  // Widened before subtracting because max - min can exceed an int. Both ends count, so 1 to 6
  // gives a span of 6.
  const auto span = static_cast<std::uint64_t>(static_cast<long long>(max) - min) + 1;
  return static_cast<int>(min + static_cast<long long>(GameRandom::Below(span)));
}

bool CommonDefine::RandomHit(double rate) {
  const int k = RandomInt(1, 1'000'000);
  // The draw starts at 1, not 0, so a rate of 0 misses, while 0.25 hits for draws up to 250,000.
  return rate * 1'000'000 >= k;
}

int CommonDefine::RandomHit(std::span<const double> rates) {
  const int k = RandomInt(1, 1'000'000);
  double bound = 0;
  for (std::size_t i = 0; i < rates.size(); ++i) {
    // One draw is tested against running upper bounds: with rates 0.2 and 0.3, draws up to 200,000
    // pick index 0 and those up to 500,000 pick index 1.
    const double x = rates[i] * 1'000'000 + bound;
    if (k <= x) return static_cast<int>(i);
    bound = std::trunc(x);
  }
  // A draw above the last bound, or an empty list, also yields 0, so rates that sum to less than 1
  // favour the first entry.
  return 0;
}

namespace {

std::string UpperHex(const unsigned char* digest, unsigned int length) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out(length * 2, '0');
  for (unsigned int i = 0; i < length; ++i) {
    out[i * 2] = kHex[digest[i] >> 4];
    out[i * 2 + 1] = kHex[digest[i] & 0x0F];
  }
  return out;
}

}  // namespace

std::string CommonDefine::MD5Code(std::string_view text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr) != 1)
    throw std::runtime_error("MD5 digest failed");
  return UpperHex(digest, length);
}

std::string CommonDefine::MD5Code(std::span<const std::string> parts) {
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  bool ok = ctx && EVP_DigestInit_ex(ctx, EVP_md5(), nullptr) == 1;
  // Once ok is false no further digest call is made, which also covers a context that could not be
  // created.
  for (const std::string& part : parts) ok = ok && EVP_DigestUpdate(ctx, part.data(), part.size()) == 1;
  ok = ok && EVP_DigestFinal_ex(ctx, digest, &length) == 1;
  // Freed before the throw below so a failure leaks nothing; the call accepts null.
  EVP_MD_CTX_free(ctx);
  if (!ok) throw std::runtime_error("MD5 digest failed");
  return UpperHex(digest, length);
}

// The angle is in degrees, from the x axis towards y: radius 2 at 90 gives about (0, 2, 0).
Vector3 CommonDefine::GetRotatePosition(float radius, float angle) {
  const float a = angle * 3.1415927f / 180.0f;
  return Vector3{radius * std::cos(a), radius * std::sin(a), 0.0f};
}
