// A picture with lettering in it: it carries one picture per script and, when it is added to
// its object, shows the one for the player's language at the picture's own size on the
// object's UIImage (made when the object has none). It does not follow a later language
// change; the screens that carry it are rebuilt or shown again after one. Traditional Chinese
// shows its own picture where one is given (the lettering differs: 胜利 / 勝利), else the
// Simplified one.
//
//   obj.AddComponent<Localization_Image>("Lettered/victory_zh", "Lettered/victory_en", "Lettered/victory_zht");
#pragma once

#include <string>
#include <utility>

#include "engine/core/Scene.h"

class Localization_Image : public engine::Component {
 public:
  Localization_Image() = default;
  Localization_Image(std::string zh, std::string en, std::string zht = {})
      : sprite_zh(std::move(zh)), sprite_en(std::move(en)), sprite_zht(std::move(zht)) {}

  std::string sprite_zh;   // Simplified Chinese, and Traditional when sprite_zht is empty
  std::string sprite_en;   // every other language
  std::string sprite_zht;  // Traditional Chinese; may be empty

  // The picture for the player's language now.
  static const std::string& SpriteFor(const std::string& zh, const std::string& en, const std::string& zht = {});
  // The shipped lettered picture `name` ("victory": Lettered/victory_zh, _zht, _en) for the
  // player's language now; names whose Traditional lettering is the Simplified one have no _zht.
  static std::string LetteredSprite(const std::string& name);

  void Awake() override;
};
