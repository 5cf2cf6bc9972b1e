#include "localization/Localization_Image.h"

#include "core/GameDatas.h"
#include "engine/ui/UI.h"
#include "localization/Localization_Text.h"

const std::string& Localization_Image::SpriteFor(const std::string& zh, const std::string& en) {
  const bool chinese = Localization_Text::LanguageOf(GameDatas::settingData.language) != Localization_Text::Language::English;
  return chinese ? zh : en;
}

void Localization_Image::Awake() {
  auto* image = gameObject().GetComponent<engine::ui::UIImage>();
  if (!image) image = &gameObject().AddComponent<engine::ui::UIImage>();
  image->texture = SpriteFor(sprite_zh, sprite_en);
  image->SetNativeSize();
}
