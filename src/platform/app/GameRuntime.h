// The running game around the rules: the start-up order (build settings, the player's store,
// the texts, the tables, the clock), the engine with its systems, the window or the headless
// app (GameStartUp.cpp), the headless autoplay that plays one whole battle with the bot and
// reports it as one JSON line (HeadlessAutoplay.cpp), and the command line over them
// (CommandLine.cpp). src/main.cpp only hands it the arguments.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class GameManager;

namespace engine {
class Renderer;
namespace ui {
class UISystem;
}
}  // namespace engine

namespace ringfall {

// Exit codes of the command line and of the runs below.
inline constexpr int kExitDone = 0;
inline constexpr int kExitFault = 1;
inline constexpr int kExitRefused = 2;
// A match through the game server was played (its result is in the save) but the server did
// not take its record.
inline constexpr int kExitUploadFailed = 3;

struct AutoplayOptions {
  std::string mode = "level";  // "level", "trial" or "match"
  int level = 1;               // story level as the player sees it (1 is level id 0)
  std::uint64_t seed = 1;
  // match: the opponent's record, played offline; empty = an opponent from the game server,
  // and the run's own record goes back to it
  std::string opponentFile;
  // match through the server: the stage asked for; 0 = the highest the worn kit admits (or 1)
  int stage = 0;
  std::string recordMatchFile;  // match: where to write the player's own record of it
  std::string screenshotFile;   // a PNG of the battle at `screenshotAt` battle seconds
  double screenshotAt = 0;
  bool grantKit = false;  // give the profile what a match's entry conditions need
  int unlockTo = 0;       // mark the levels before this one (player's numbering) as passed
  bool progress = true;   // a line per round on stderr
  // A battle still running after this much battle time is a fault (a bot that cannot finish).
  double maxBattleSeconds = 4 * 3600;
  // Test seams: told once the battle started, and every frame after (return false to stop
  // the run there, as if the process died).
  std::function<void(GameManager&)> onBattleStarted;
  std::function<bool(GameManager&)> onFrame;
};

struct AutoplayResult {
  int exitCode = kExitDone;
  std::string message;  // the refusal or the fault, as shown to the player
  bool finished = false;  // the battle reached its game over
  std::string result;     // "win" or "lose"
  int startRound = 0;     // the round id the run started (or resumed) at
  int rounds = 0;         // rounds completed in this run
  int kills = 0;          // monsters killed in this run
  std::int64_t hp = 0;
  int coins = 0;
  double battleSeconds = 0;
  double wallSeconds = 0;
  std::string stateHash;
  std::string opponent;      // match: "server" or "file"
  std::string opponentName;  // match: the opponent's nickname
  int stage = 0;             // match: its stage
  std::string uploadProblem;  // a match through the server whose record the server did not take
  std::string jsonLine;  // the line printed last on stdout
};

// Plays one battle headless on the profile in RINGFALL_DATA_DIR (a fresh one when empty),
// started through the same rules as the start screen. Progress goes to stderr when asked.
AutoplayResult RunAutoplay(const AutoplayOptions& options);

// The FNV-1a hash, as 16 hex digits, of the battle state: hp, coins, round, kills, battle
// time, the owned skills with level and experience, the hero's position and every living
// monster's type, hp and position, in a fixed text form.
std::string BattleStateHash(const GameManager& gameManager, int kills);

// The settled screen, live, for whoever looks at more than its picture (its texts, its state).
struct ScreenLookView {
  GameManager& gameManager;
  engine::ui::UISystem& ui;
  engine::Renderer& renderer;  // holds the frame just drawn
};

struct ScreenLookOptions {
  std::string screen;          // a name of the screen catalogue, or "list"
  std::string screenshotFile;  // where the PNG goes; may be empty when `inspect` is given
  std::string language;        // "en", "zh-Hans" or "zh-Hant" for this run only; empty = the profile's
  // The picture's size in pixels; 0 keeps the headless app's own.
  int width = 0, height = 0;
  // Called once the screen has settled and its frame is drawn, before the PNG is written.
  std::function<void(const ScreenLookView&)> inspect = nullptr;
};

struct ScreenLookResult {
  int exitCode = kExitDone;
  std::string message;  // the refusal or the fault, for stderr
  std::string listing;  // what goes on stdout (the list of screens)
};

// Starts up headless on the profile in RINGFALL_DATA_DIR (a fresh one when empty), opens one
// screen the way the game opens it, lets it settle for a second and writes it as a PNG. The
// save is not changed: the run plays on a copy of it in memory. "list" lists the screens; an
// unknown name is refused with the list.
ScreenLookResult RunScreenLook(const ScreenLookOptions& options);

struct WindowOptions {
  int level = 0;  // > 0: go straight into this story level (player's numbering)
  // No display: play the headless autoplay of `level` (or level 1) instead, with progress.
  bool fallBackToAutoplay = true;
  std::uint64_t seed = 1;
};

// Opens the window on the start screen (or straight into a level) and runs until it closes.
int RunWindow(const WindowOptions& options);

// The command line: `ringfall [--level N]`, `--headless --autoplay ...`, `--check-data`,
// `--help`. Returns the exit code.
int RunCommandLine(const std::vector<std::string>& args);

}  // namespace ringfall
