/*
 * Picks the picture from the language setting once, in Awake, so the settings must be loaded
 * before the component is added.
 */
#include "localization/Localization_Image.h"

#include "core/GameDatas.h"
#include "engine/ui/UI.h"
#include "localization/Localization_Text.h"

void Localization_Image::Awake() {
  auto* image = gameObject().GetComponent<engine::ui::UIImage>();
  if (!image) image = &gameObject().AddComponent<engine::ui::UIImage>();
  const bool chinese = Localization_Text::LanguageOf(GameDatas::settingData.language) != Localization_Text::Language::English;
  image->texture = chinese ? sprite_zh : sprite_en;
  // Has to follow the texture assignment, as the size is taken from the picture.
  image->SetNativeSize();
}
