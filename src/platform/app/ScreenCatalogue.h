// Every screen the headless look (`--headless --screen NAME --screenshot FILE`) can open, in
// one table: its name, what it shows, and how to open it the way the game opens it. A screen
// is opened directly, even where the profile could not reach it by play yet, so a fresh
// profile shows each screen as it would be drawn for that player.
#pragma once

#include <functional>
#include <span>
#include <string>

class GameManager;

namespace ringfall {

// What an opener works with.
struct ScreenOpening {
  GameManager& gm;
  std::string argument;                 // what followed the colon ("7" of "start-level:7"); may be empty
  std::function<void(double)> run;      // lets the game run for that many seconds of real time
  std::string error;                    // why the screen could not be opened, when it returns false
};

struct ScreenEntry {
  const char* name;         // as --screen takes it
  const char* argument;     // the placeholder of its argument after a colon ("N"), or "" for none
  const char* description;  // one short line for --screen list
  bool (*open)(ScreenOpening&);
};

std::span<const ScreenEntry> ScreenCatalogue();

// The entry `asked` names ("pause", "start-level:7"), with its argument; null when none does
// (or an entry that takes no argument was given one).
const ScreenEntry* FindScreen(const std::string& asked, std::string* argument);

// The catalogue as --screen list prints it: a name (with its argument) and its description a line.
std::string ScreenListText();

}  // namespace ringfall
