// Start-up shared by the window and the headless runs, and the window itself.
#include "platform/app/GameRuntime.h"

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <locale>
#include <memory>
#include <sstream>

#include "battle/GameManager.h"
#include "core/BuildSettings.h"
#include "core/GameDatas.h"
#include "core/GameRandom.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/app/RunLoop.h"
#include "engine/render/Renderer.h"
#include "engine/sdl/SdlApp.h"
#include "localization/Localization_Text.h"
#include "online/MatchRecordBuilder.h"
#include "online/WebController.h"
#include "platform/InterfaceManager.h"
#include "platform/app/GameScene.h"
#include "platform/app/RuntimeParts.h"
#include "platform/app/Seams.h"
#include "rules/Dialogs.h"
#include "screens/lobby/InitNetworkPanel.h"
#include "screens/lobby/PromptPanel.h"
#include "screens/lobby/SelectPanel.h"
#include "screens/lobby/BattleEntry.h"

namespace ringfall {
namespace {

constexpr const char* kReferenceRecord = "GameDatas/CanKaoMatchRecord";
constexpr int kMaxMatchStage = 50;

// The game's clock until the game server exists: the device's clock, as UTC+8 wall time.
// RINGFALL_NOW ("yyyy/MM/dd HH:mm:ss", UTC+8) pins it for tests that must not cross a day.
DateTime ServerTimeNow() {
  if (const char* pinned = std::getenv("RINGFALL_NOW"); pinned && *pinned) {
    if (auto t = DateTime::ParseStoredText(pinned)) return *t;
    engine::LogWarning(std::string("RINGFALL_NOW \"") + pinned + "\" is not yyyy/MM/dd HH:mm:ss; using the device clock");
  }
  const double unix = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  return DateTime::FromUnixSeconds(unix + 8 * 3600);
}

using runtime::OpponentLoad;

std::string ReadWholeFile(const std::filesystem::path& path, bool* ok) {
  std::ifstream in(path, std::ios::binary);
  *ok = static_cast<bool>(in);
  std::ostringstream text;
  if (in) text << in.rdbuf();
  return text.str();
}

// A record as the match replays it: it parses, has a start and at least one later snapshot,
// and names a stage that exists. `what` names it in the messages.
OpponentLoad ParseOpponent(const std::string& text, const std::string& what) {
  PlayerMatchRecord record;
  std::string error;
  std::string body = text;
  // A file of several records (one a line) plays its first.
  if (!PlayerMatchRecordFromJson(body, record, &error)) {
    const std::size_t eol = body.find_first_of("\r\n");
    if (eol == std::string::npos || !PlayerMatchRecordFromJson(body.substr(0, eol), record, &error)) {
      OpponentLoad load;
      load.exitCode = kExitRefused;
      load.message = "the opponent record " + what + " is not a match record: " + error;
      return load;
    }
  }
  return runtime::CheckOpponent(std::move(record), what, kExitRefused);
}

}  // namespace

namespace runtime {

// Settings, texts, the player's store, the clock and the tables, in the order start-up needs
// them. False with the reason; nothing in the store changes on a fault.
bool StartUpCore(std::string* error, const std::optional<DateTime>& serverNow) {
  // Every number the game prints or parses uses the invariant form.
  std::setlocale(LC_ALL, "C");
  std::locale::global(std::locale::classic());
  if (!BuildSettings::Load(error)) return false;
  Localization_Text::InstallCoreTexts();
  std::string keptAside;
  if (!GameDatas::OpenPlayerStore(error, &keptAside)) return false;
  if (!keptAside.empty())
    std::fprintf(stderr, "note: the save could not be read; it was kept as %s and a new one was started\n",
                 keptAside.c_str());
  GameDatas::SetServerDateTime(serverNow ? *serverNow : ServerTimeNow());
  return GameDatas::LoadGameDatas(error);
}

World::World(engine::Renderer& renderer, engine::Input& input)
    : physics(engine), sprites(engine, renderer), ui(engine, &renderer, &input), http(engine) {
  engine.AddSystem(&sprites);
  engine.AddSystem(&ui);
  ui.SetTextResolver([](std::string_view key) { return Localization_Text::ByKey(key); });
}

World::~World() {
  // Everything the game put in the scene goes before the systems it is registered with,
  // and nothing may route to the screens afterwards.
  engine.scene().DestroyAll();
  Dialogs::Reset();
  InterfaceManager::Reset();
  engine.RemoveSystem(&ui);
  engine.RemoveSystem(&sprites);
}

EndOfRun::~EndOfRun() {
  ResetSeams();
  GameDatas::ResetAll();
}

OpponentLoad CheckOpponent(PlayerMatchRecord record, const std::string& what, int exitCode) {
  OpponentLoad load;
  if (record.fd.size() < 2) {
    load.exitCode = exitCode;
    load.message = "the opponent record " + what + " cannot be replayed: it has " + std::to_string(record.fd.size()) +
                   " progress snapshot(s), at least 2 are needed";
    return load;
  }
  if (record.matchStage < 1 || record.matchStage > kMaxMatchStage) {
    load.exitCode = exitCode;
    load.message = "the opponent record " + what + " cannot be replayed: its stage " +
                   std::to_string(record.matchStage) + " is not one of 1 to " + std::to_string(kMaxMatchStage);
    return load;
  }
  load.record = std::move(record);
  return load;
}

OpponentLoad LoadOpponent(const std::string& file) {
  bool ok = false;
  if (!file.empty()) {
    const std::string text = ReadWholeFile(file, &ok);
    if (!ok) {
      OpponentLoad load;
      load.exitCode = kExitRefused;
      load.message = "the opponent record " + file + " cannot be read";
      return load;
    }
    return ParseOpponent(text, file);
  }
  const std::filesystem::path path = engine::AssetsDir() / (std::string(kReferenceRecord) + ".txt");
  const std::string text = ReadWholeFile(path, &ok);
  if (!ok) {
    OpponentLoad load;
    load.exitCode = kExitFault;
    load.message = "missing resource: the reference match record " + path.string();
    return load;
  }
  return ParseOpponent(text, path.string());
}

void RouteDialogs(GameManager& gm, std::shared_ptr<ShownTexts> shown) {
  engine::Scene* scene = &gm.scene();
  const engine::Handle prompt = gm.promptPanel ? gm.promptPanel->owner() : engine::Handle{};
  const engine::Handle select = gm.selectPanel ? gm.selectPanel->owner() : engine::Handle{};
  Dialogs::Install(
      [scene, prompt, shown](const Dialogs::Prompt& p) {
        shown->last = p.text;
        shown->lastInABox = false;
        engine::GameObject* o = scene->Get(prompt);
        if (auto* panel = o ? o->GetComponent<PromptPanel>() : nullptr) panel->ShowPanel(p.text, p.isError, 1.0f);
      },
      [scene, select, shown](const Dialogs::Select& s) {
        shown->last = s.text;
        shown->lastInABox = true;
        engine::GameObject* o = scene->Get(select);
        auto* panel = o ? o->GetComponent<SelectPanel>() : nullptr;
        if (panel) ShowSelectOn(*panel, s);
      });
}

// Rich-text tags and line breaks out of a text shown on the command line.
std::string PlainText(const std::string& text) {
  std::string out;
  bool inTag = false;
  for (char c : text) {
    if (c == '<') inTag = true;
    if (!inTag) out += (c == '\r' || c == '\n') ? ' ' : c;
    if (c == '>') inTag = false;
  }
  return out;
}

// Writes what the renderer shows now as a PNG (creating its folder); false with a logged reason.
bool SaveShot(engine::Renderer& renderer, const std::string& path) {
  engine::Image image;
  if (!renderer.ReadPixels(image)) {
    engine::LogError("no screenshot " + path + ": the output could not be read");
    return false;
  }
  std::error_code ec;
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  std::string error;
  if (!image.SavePng(path, &error)) {
    engine::LogError("no screenshot " + path + ": " + error);
    return false;
  }
  return true;
}


void ConnectToServer(GameManager& gm, engine::HttpClient& http, engine::App& app, bool waitForNetwork) {
  WebController::Install(
      &http, [&gm](engine::Task task) { gm.engine().StartTask(gm.owner(), std::move(task)); },
      [&gm] { return gm.engine().time().time; });
  // Start-up waits behind the network screen; its time replaces the device's clock.
  if (waitForNetwork)
    GameManager::initNetworkHook = [&gm](std::function<void()> doNetworkEnable) {
      if (gm.initNetworkPanel)
        gm.initNetworkPanel->ShowPanel(std::move(doNetworkEnable));
      else
        doNetworkEnable();
    };
  WebController::openUrlHook = [&app](const std::string& address) {
    if (!app.OpenUrl(address)) engine::LogWarning("could not open " + address);
  };
  GameManager::uploadMatchRecordHook = [](const MatchZhanDouDatas& match, bool isVictory) {
    WebController::UploadPlayerMatchRecord(BuildPlayerMatchRecord(match, isVictory));
  };
  GameManager::analyticsHook = [](int type, const std::vector<std::int64_t>& canShuList) {
    WebController::SendNewPlayerAnalytics(type, canShuList);
  };
}


std::optional<DateTime> AskServerTime(double timeoutSeconds, std::string* why) {
  engine::HttpClient http;
  std::optional<engine::HttpResult> answer;
  engine::HttpRequest request;
  request.url = WebController::url() + "GetServerTime.aspx";
  request.timeoutSeconds = timeoutSeconds;
  request.maxBodyBytes = WebController::kMaxReplyBytes;
  http.Send(std::move(request), [&answer](engine::HttpResult r) { answer = std::move(r); });
  while (!answer) {
    http.Wait(50);
    http.Poll();
  }
  if (!answer->ok()) {
    *why = answer->ErrorText();
    return std::nullopt;
  }
  const std::optional<std::int64_t> t = WebController::ReadOwnServerTime(answer->body);
  if (!t) {
    *why = "its time answer is not the game server's";
    return std::nullopt;
  }
  return DateTime::FromUnixSeconds(static_cast<double>(*t));
}

std::string StartLevelAsAsked(int level, ShownTexts& shown) {
  shown.last.clear();
  shown.lastInABox = false;
  if (BattleEntry::StartLevel(level - 1)) return "";
  if (shown.last.empty()) return "level " + std::to_string(level) + " did not start";
  if (!shown.lastInABox)
    Dialogs::ShowSelect({shown.last, {Localization_Text::QueDingButtonText()}, nullptr, false});
  return PlainText(shown.last);
}

bool ShotIsBlank(const std::string& path) {
  engine::Image image;
  if (!engine::Image::LoadPng(path, image) || image.rgba.size() < 4) return true;
  for (std::size_t i = 4; i + 3 < image.rgba.size(); i += 4)
    if (!std::equal(image.rgba.begin() + static_cast<std::ptrdiff_t>(i), image.rgba.begin() + static_cast<std::ptrdiff_t>(i) + 4,
                    image.rgba.begin()))
      return false;
  return true;
}

}  // namespace runtime

// [SECTION] The window

namespace {

// SDL falls back to a window in memory when the desktop has no display server; a player would
// then face a game nobody can see. Unless a video driver was asked for by name, a desktop
// without DISPLAY or WAYLAND_DISPLAY has no display.
bool DisplayMissing(std::string* why) {
#if defined(__linux__)
  const auto set = [](const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
  };
  if (set("SDL_VIDEODRIVER")) return false;
  if (!set("DISPLAY") && !set("WAYLAND_DISPLAY")) {
    *why = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    return true;
  }
#endif
  (void)why;
  return false;
}

}  // namespace

int RunWindow(const WindowOptions& options) {
  std::string error;
  engine::AppConfig config;
  std::unique_ptr<engine::sdl::SdlApp> app;
  if (!DisplayMissing(&error)) app = engine::sdl::SdlApp::Create(config, &error);
  if (!app) {
    if (!options.fallBackToAutoplay) {
      std::fprintf(stderr, "error: %s\n", error.c_str());
      return kExitFault;
    }
    std::fprintf(stderr, "no display: running the headless autoplay instead\n  (%s)\n", error.c_str());
    AutoplayOptions autoplay;
    autoplay.level = options.level > 0 ? options.level : 1;
    autoplay.seed = options.seed;
    autoplay.progress = true;
    const AutoplayResult r = RunAutoplay(autoplay);
    if (!r.message.empty()) std::fprintf(stderr, "%s\n", r.message.c_str());
    if (!r.jsonLine.empty()) std::printf("%s\n", r.jsonLine.c_str());
    return r.exitCode;
  }

  GameDatas::ResetAll();
  ResetSeams();
  const runtime::EndOfRun cleanup;
  GameRandom::SeedFromDevice();
  if (!runtime::StartUpCore(&error)) {
    std::fprintf(stderr, "error: %s\n", error.c_str());
    return kExitFault;
  }
  int code = kExitDone;
  {
    runtime::World world(*app->renderer(), app->input());
    battle::GameSceneServices services{&world.engine, &world.physics, &world.sprites, &world.ui,
                                       app->renderer(), &app->audio(), &app->input()};
    battle::GameScene scene = battle::BuildGameScene(services);
    if (!scene) {
      std::fprintf(stderr, "error: missing resource: %s\n", scene.error.c_str());
      code = kExitFault;
    } else {
      GameManager& gm = *scene.gameManager;
      auto shown = std::make_shared<runtime::ShownTexts>();
      runtime::RouteDialogs(gm, shown);
      runtime::ConnectToServer(gm, world.http, *app, options.level <= 0);
      gm.DoStartUp();
      if (options.level > 0) {
        const std::string refusal = runtime::StartLevelAsAsked(options.level, *shown);
        if (!refusal.empty()) std::fprintf(stderr, "refused: %s\n", refusal.c_str());
      }
      engine::RunOptions run;
      run.clearColor.reset();  // the arena camera clears
      run.onQuit = [&gm] { gm.DoQuitGame(); };
      engine::RunLoop(world.engine, *app, run);
    }
  }
  return code;
}

}  // namespace ringfall
