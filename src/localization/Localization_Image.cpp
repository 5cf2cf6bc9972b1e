/*
 * Picks a picture by the language in the settings: SpriteFor makes the choice, LetteredSprite
 * feeds it names built from a base name, and Awake applies the result to the object's image.
 */
#include "localization/Localization_Image.h"

#include "core/GameDatas.h"
#include "engine/ui/UI.h"
#include "localization/Localization_Text.h"

// Returns a reference to one of the arguments, so a caller passing temporaries must copy the
// result within the same expression, as LetteredSprite does by returning a string by value.
const std::string& Localization_Image::SpriteFor(const std::string& zh, const std::string& en, const std::string& zht) {
  switch (Localization_Text::LanguageOf(GameDatas::settingData.language)) {
    case Localization_Text::Language::SimplifiedChinese: return zh;
    case Localization_Text::Language::TraditionalChinese: return zht.empty() ? zh : zht;
    case Localization_Text::Language::English: break;
  }
  return en;
}

std::string Localization_Image::LetteredSprite(const std::string& name) {
  // Written out so a missing picture is a check-data failure, not a guess at run time.
  static const char* const kSameInTraditional[] = {"round_clear"};
  bool sameLettering = false;
  for (const char* n : kSameInTraditional) sameLettering = sameLettering || name == n;
  const std::string base = "Lettered/" + name;
  // An empty third name makes SpriteFor fall back to the first, so "round_clear" in Traditional
  // Chinese gives "Lettered/round_clear_zh".
  return SpriteFor(base + "_zh", base + "_en", sameLettering ? std::string() : base + "_zht");
}

// The language is read once here; a later change does not swap the picture by itself.
void Localization_Image::Awake() {
  auto* image = gameObject().GetComponent<engine::ui::UIImage>();
  if (!image) image = &gameObject().AddComponent<engine::ui::UIImage>();
  image->texture = SpriteFor(sprite_zh, sprite_en, sprite_zht);
  image->SetNativeSize();
}
