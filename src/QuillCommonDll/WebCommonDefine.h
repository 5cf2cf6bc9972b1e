// Helpers shared by the game and the game server. The codec here must decode what the game's
// own copy (CommonDefine) scrambles and the reverse, so both use the same key.
#pragma once

#include <string>
#include <string_view>

#include "QuillCommonDll/ScrambleCodec.h"

class WebCommonDefine {
 public:
  // Set once at start-up from the build settings (the game) or the server's configuration.
  static void SetCryptKey(std::string key) { cryptKey_ = std::move(key); }
  static const std::string& CryptKey() { return cryptKey_; }

  static std::string XOR(std::string_view source, std::string_view key) { return quill::Xor(source, key); }
  static std::string EnCrypt(std::string_view source) { return quill::EnCrypt(source, cryptKey_); }
  static std::string DeCrypt(std::string_view scrambled) { return quill::DeCrypt(scrambled, cryptKey_); }

 private:
  static inline std::string cryptKey_;
};
