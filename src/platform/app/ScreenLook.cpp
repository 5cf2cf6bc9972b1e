// The headless look at one screen: start-up as the autoplay's, the screen opened from the
// catalogue, a second of frames for its opening animation, one PNG.
#include <cmath>
#include <memory>

#include "battle/GameManager.h"
#include "core/GameDatas.h"
#include "core/GameRandom.h"
#include "engine/headless/HeadlessApp.h"
#include "engine/render/Offscreen.h"
#include "engine/store/PrefsStore.h"
#include "platform/app/GameRuntime.h"
#include "platform/app/GameScene.h"
#include "platform/app/RuntimeParts.h"
#include "platform/app/ScreenCatalogue.h"
#include "platform/app/Seams.h"

namespace ringfall {
namespace {

// How long a screen's opening animation is given before the picture.
constexpr double kSettleSeconds = 1.0;

// The language codes of the profile's settings, by the names the command line takes.
int LanguageCode(const std::string& name) {
  if (name == "zh-Hans") return 40;
  if (name == "zh-Hant") return 41;
  if (name == "en") return 10;
  return -1;
}

// The player's save, copied into memory and used from there: whatever the opened screen's
// rules save (a battle's rewards, a gift) stays out of the real one.
bool PlayOnACopyOfTheSave(std::string* error) {
  std::shared_ptr<engine::PrefsStore> copy = engine::MakeMemoryPrefsStore();
  engine::PrefsStore& real = GameDatas::Store();
  for (const std::string& key : real.Keys()) {
    const std::optional<engine::PrefValue> v = real.Get(key);
    if (!v) continue;
    const bool ok = v->kind == engine::PrefKind::String ? copy->SetString(key, v->text) : copy->SetInt(key, v->number);
    if (!ok) {
      *error = "the save could not be copied for the look: " + copy->LastError();
      return false;
    }
  }
  GameDatas::AttachStore(std::move(copy));
  return true;
}

}  // namespace

ScreenLookResult RunScreenLook(const ScreenLookOptions& options) {
  ScreenLookResult r;
  auto fail = [&r](int code, std::string message) {
    r.exitCode = code;
    r.message = std::move(message);
    return r;
  };
  if (options.screen == "list") {
    r.listing = ScreenListText();
    return r;
  }
  std::string argument;
  const ScreenEntry* entry = FindScreen(options.screen, &argument);
  if (!entry) return fail(kExitRefused, "no screen \"" + options.screen + "\"; the screens are:\n" + ScreenListText());
  if (options.screenshotFile.empty() && !options.inspect) return fail(kExitRefused, "--screen " + options.screen + " needs --screenshot FILE");
  const int language = options.language.empty() ? 0 : LanguageCode(options.language);
  if (language < 0) return fail(kExitRefused, "--lang takes en, zh-Hans or zh-Hant");

  GameDatas::ResetAll();
  ResetSeams();
  const runtime::EndOfRun cleanup;
  GameRandom::Seed(1);
  std::shared_ptr<engine::Engine*> clockOf = std::make_shared<engine::Engine*>(nullptr);
  GameDatas::SetElapsedSecondsSource([clockOf] {
    return *clockOf ? static_cast<std::int64_t>((*clockOf)->time().realtimeSinceStartup) : std::int64_t{0};
  });
  std::string error;
  if (!runtime::StartUpCore(&error)) return fail(kExitFault, error);
  if (!PlayOnACopyOfTheSave(&error)) return fail(kExitFault, error);
  if (language > 0) {
    // The tables' names come in the language too: they are read again in it.
    GameDatas::settingData.language = language;
    GameDatas::SaveSettingData();
    if (!GameDatas::LoadGameDatas(&error)) return fail(kExitFault, error);
  }

  engine::HeadlessConfig config;
  if (options.width > 0 && options.height > 0) {
    config.width = options.width;
    config.height = options.height;
  }
  auto renderer = engine::CreateOffscreenRenderer(config.width, config.height);
  if (!renderer) return fail(kExitFault, "no offscreen renderer could be made for the screenshot");
  engine::HeadlessApp app(config);
  // Outlives the scene, which may still hold it.
  const runtime::OpponentLoad reference = runtime::LoadOpponent("");
  {
    runtime::World world(*renderer, app.input());
    *clockOf = &world.engine;
    app.Start(world.engine);
    battle::GameScene scene = battle::BuildGameScene(
        {&world.engine, &world.physics, &world.sprites, &world.ui, renderer.get(), &app.audio(), &app.input()});
    if (!scene) return fail(kExitFault, "missing resource: " + scene.error);
    GameManager& gm = *scene.gameManager;
    auto shown = std::make_shared<runtime::ShownTexts>();
    runtime::RouteDialogs(gm, shown);
    if (reference.record) battle::SetCurrentOpponent(&*reference.record);
    gm.DoStartUp();

    auto run = [&](double seconds) {
      const int frames = std::max(1, static_cast<int>(std::lround(seconds / app.step())));
      for (int i = 0; i < frames; ++i) {
        renderer->Clear(engine::Color::Black());
        world.engine.Frame(app.BeginFrame());
        app.EndFrame();
      }
    };
    run(0.1);
    ScreenOpening opening{gm, argument, run, {}};
    if (!entry->open(opening))
      return fail(kExitFault, "the screen " + options.screen + " could not be opened: " + opening.error);
    run(kSettleSeconds);
    renderer->Present();
    if (options.inspect) options.inspect(ScreenLookView{gm, world.ui, *renderer});
    if (!options.screenshotFile.empty() && !runtime::SaveShot(*renderer, options.screenshotFile))
      return fail(kExitFault, "the screenshot " + options.screenshotFile + " could not be written");
  }
  *clockOf = nullptr;
  return r;
}

}  // namespace ringfall
