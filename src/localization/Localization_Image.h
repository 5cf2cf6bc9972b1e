// A picture with lettering in it: it carries one picture per script and, when it is added to
// its object, shows the one for the player's language at the picture's own size on the
// object's UIImage (made when the object has none). It does not follow a later language
// change; the screens that carry it are rebuilt or shown again after one.
//
//   obj.AddComponent<Localization_Image>("Lettered/victory_zh", "Lettered/victory_en");
#pragma once

#include <string>
#include <utility>

#include "engine/core/Scene.h"

class Localization_Image : public engine::Component {
 public:
  Localization_Image() = default;
  Localization_Image(std::string zh, std::string en) : sprite_zh(std::move(zh)), sprite_en(std::move(en)) {}

  std::string sprite_zh;  // Simplified and Traditional Chinese
  std::string sprite_en;  // every other language

  // The picture of the pair for the player's language now.
  static const std::string& SpriteFor(const std::string& zh, const std::string& en);

  void Awake() override;
};
