// What the start-up, the headless autoplay and the command line of the running game share.
// Only the files of src/platform/app include it.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "QuillCommonDll/PlayerMatchRecord.h"
#include "core/DateTime.h"
#include "engine/core/Engine.h"
#include "engine/net/HttpClient.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/SpriteSystem.h"
#include "engine/ui/UISystem.h"

class GameManager;

namespace engine {
class App;
class Input;
class Renderer;
}  // namespace engine

namespace ringfall::runtime {

// Settings, texts, the player's store, the clock and the tables, in the order start-up needs
// them. False with the reason; nothing in the store changes on a fault. The clock is the
// device's (RINGFALL_NOW pins it) unless `serverNow` gives the game server's.
bool StartUpCore(std::string* error, const std::optional<DateTime>& serverNow = std::nullopt);

// The engine with its systems, in the order the frame needs them: physics (adds itself), the
// sprites, then the UI over them, then HTTP.
struct World {
  World(engine::Renderer& renderer, engine::Input& input);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;
  engine::Engine engine;
  engine::PhysicsWorld physics;
  engine::SpriteSystem sprites;
  engine::ui::UISystem ui;
  engine::HttpClient http;
};

// However a run leaves, the static stores and every seam are back at nothing afterwards.
// Made before the run's World, so it ends after the scene went.
struct EndOfRun {
  EndOfRun() = default;
  ~EndOfRun();
  EndOfRun(const EndOfRun&) = delete;
  EndOfRun& operator=(const EndOfRun&) = delete;
};

// An opponent record for a match, or why there is none (a refusal or a missing resource).
struct OpponentLoad {
  std::optional<PlayerMatchRecord> record;
  int exitCode = 0;
  std::string message;
};

// The named file (a refusal when unreadable), or the reference record of the assets (a
// missing resource when absent).
OpponentLoad LoadOpponent(const std::string& file);
// `record` when the match can replay it (a start and a later snapshot, a stage that exists),
// else why not with `exitCode`; `what` names it in the message.
OpponentLoad CheckOpponent(PlayerMatchRecord record, const std::string& what, int exitCode);

// The game server's requests run on the game manager's object, match runs are uploaded at
// their normal end and every analytics event is sent. With `waitForNetwork` start-up also
// waits behind the network screen for the network, the time and the server configuration.
// Runs that install none of this play on with no server.
void ConnectToServer(GameManager& gm, engine::HttpClient& http, engine::App& app, bool waitForNetwork);

// Our game server's clock (UTC+8 wall time) from its time endpoint, asked before anything
// else happens: a run that needs the server learns here, touching nothing, whether one
// answers at the configured address. Nothing, with why, when none answers within
// `timeoutSeconds` or the answer is not the server's.
std::optional<DateTime> AskServerTime(double timeoutSeconds, std::string* why);

// Routes the rules' toasts and message boxes to the real screens (as InstallDialogs does)
// and remembers the last text, so a refusal can be told on the command line too.
struct ShownTexts {
  std::string last;
  bool lastInABox = false;  // the last text came in a message box, not a toast
};
void RouteDialogs(GameManager& gm, std::shared_ptr<ShownTexts> shown);

// Goes straight into a story level (as the player numbers it) through the start screen's
// own rule. A refusal stays on screen in a message box with the rule's own words (a toast at
// start-up is gone before anyone looks) and comes back as plain text for the command line;
// empty when the level started. The dialogs must be routed through `shown`.
std::string StartLevelAsAsked(int level, ShownTexts& shown);

// Rich-text tags and line breaks out of a text shown on the command line.
std::string PlainText(const std::string& text);

// Writes what the renderer shows now as a PNG (creating its folder); false with a logged reason.
bool SaveShot(engine::Renderer& renderer, const std::string& path);

// True when the PNG at `path` is one colour all over (nothing was drawn into it), or unreadable.
bool ShotIsBlank(const std::string& path);

}  // namespace ringfall::runtime
