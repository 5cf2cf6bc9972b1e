// Static helpers every part of the game uses: the game's copy of the scrambled-number codec,
// number and time texts, stored dates, random draws, MD5 texts and rich-text colour tags.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "QuillCommonDll/ScrambleCodec.h"
#include "core/DateTime.h"
#include "core/MathTypes.h"

namespace engine::ui {
class UIGridLayout;
}

class CommonDefine {
 public:
  // [SECTION] Constants
  static constexpr std::string_view splitChar = ",";
  static constexpr std::string_view LineString = "\r\n";
  static constexpr std::string_view noBreakSpace = "\u00A0";
  static constexpr std::string_view ZhanWeiChar = "*";
  static constexpr std::string_view DateTimeFormat = "yyyy/MM/dd HH:mm:ss";
  static constexpr int MaxShuLiang = 99999;
  static constexpr std::string_view TeShuXinXiColor = "<color=#ca8f43>";
  static constexpr std::string_view RedColor = "<color=#CF1D1D>";
  static constexpr std::string_view GreenColor = "<color=#93ee79>";
  static constexpr std::string_view WhiteColor = "<color=#FFFFFF>";
  static constexpr std::string_view GreyColor = "<color=#A6A6A6>";

  // The codec key comes from the build settings (BuildSettings::cryptKey), never from code.
  static const std::string& CryptKey();

  // [SECTION] Codec
  static std::string XOR(std::string_view strSource, std::string_view key) { return quill::Xor(strSource, key); }
  static std::string EnCrypt(std::string_view strSource) { return quill::EnCrypt(strSource, CryptKey()); }
  // Empty for a malformed length; throws quill::ScrambleFormatError for bad digit groups.
  static std::string DeCrypt(std::string_view strDest) { return quill::DeCrypt(strDest, CryptKey()); }

  // [SECTION] Number and time texts
  static std::string TimeToString(double time);
  static std::string IntToString(int number, int len);
  static std::string NumberToString(long long number);
  static std::string NumberToString(double number);
  static std::string NumberToString2(long long number);
  // The texts' markers filled by the caller: the first "*" with `value`, or every `from`.
  static std::string ReplaceStar(std::string text, std::string_view value);
  static std::string ReplaceAll(std::string text, std::string_view from, std::string_view to);

  // [SECTION] Dates (no zone conversion anywhere)
  static std::string DateTimeToString(DateTime dt) { return dt.ToStoredText(); }
  // Throws quill::ScrambleFormatError-like std::invalid_argument for a text not in the form.
  static DateTime StringToDateTime(std::string_view text);
  static DateTime GetTime(long long timeStamp);
  static long long GetTimeStamp(DateTime dt);
  static DateTime InitDateTimeSFM(DateTime dt) { return dt.Date(); }

  // [SECTION] Randomness (all through GameRandom, so a seed reproduces a run)
  static int RandomInt(int min, int max);
  static bool RandomHit(double rate);
  static int RandomHit(std::span<const double> rates);

  // [SECTION] Other
  static std::string MD5Code(std::string_view text);
  // The MD5 text of the parts joined, without joining them.
  static std::string MD5Code(std::span<const std::string> parts);
  static Vector3 GetRotatePosition(float radius, float angle);
  // The player's server identity: created once (MD5 of the device id and the local time),
  // kept under "UserIdKey5" + canShu in the preferences store.
  static std::string GetUserId(int canShu);

  // Rounds half to even to `decimals` places, as every rounding rule of the game does.
  static double RoundHalfEven(double value, int decimals = 0);

  // [SECTION] Layout (defined with the screens, which link the UI engine)
  // Sizes a fixed-column grid list to `childCount` entries: rows x cell height + (rows - 1) x
  // spacing, and 0 for an empty list (never the negative spacing the formula gives for none),
  // so a scroll view over it never scrolls past its entries.
  static void SetGridHeight(engine::ui::UIGridLayout& grid, int childCount);
};
