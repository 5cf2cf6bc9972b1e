// A scrambled number kept private behind its property, for the battle records whose JSON form
// carries only the plain number. Empty text reads as the default the owner supplies.
#pragma once

#include <string>

#include "core/GameTables.h"

namespace battle_detail {

template <typename T>
class ScrambledValue {
 public:
  bool empty() const { return text_.empty(); }
  T get(T emptyDefault) const {
    if (text_.empty()) return emptyDefault;
    return ::quill::ParseNumber<T>(::quill::DeCrypt(text_, GameCryptKey()));
  }
  void set(T value) { text_ = ::quill::EnCrypt(::quill::FormatNumber(value), GameCryptKey()); }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

}  // namespace battle_detail
