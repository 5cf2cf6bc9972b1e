// What the start-up, the headless autoplay and the command line of the running game share.
// Only the files of src/platform/app include it.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "QuillCommonDll/PlayerMatchRecord.h"
#include "engine/core/Engine.h"
#include "engine/net/HttpClient.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/SpriteSystem.h"
#include "engine/ui/UISystem.h"

class GameManager;

namespace engine {
class Input;
class Renderer;
}  // namespace engine

namespace ringfall::runtime {

// Settings, texts, the player's store, the clock and the tables, in the order start-up needs
// them. False with the reason; nothing in the store changes on a fault.
bool StartUpCore(std::string* error);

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

// Connects the game to the game server as the window does: start-up waits for the network,
// the time and the server configuration; requests run on the game manager's object, match runs
// are uploaded at their normal end and every analytics event is sent; `openUrl` opens the
// addresses the screens link to. The headless runs and the simulator install none of this and
// play on with no server. Without `waitForNetwork` (a window going straight into a level, a
// developer's shortcut) start-up does not wait for the network and keeps the device's clock.
void ConnectToServer(GameManager& gm, engine::HttpClient& http, std::function<void(const std::string&)> openUrl,
                     bool waitForNetwork);

// Rich-text tags and line breaks out of a text shown on the command line.
std::string PlainText(const std::string& text);

// Writes what the renderer shows now as a PNG (creating its folder); false with a logged reason.
bool SaveShot(engine::Renderer& renderer, const std::string& path);

// True when the PNG at `path` is one colour all over (nothing was drawn into it), or unreadable.
bool ShotIsBlank(const std::string& path);

}  // namespace ringfall::runtime
