// Opening a web address in the player's browser. The address often comes from outside (a
// server's settings), so it is checked and handed to the opener as one argument of its own:
// no shell ever sees it, and nothing but http and https gets through.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Why `url` must not be opened, or empty when it may: http:// or https:// (any case) with a
// host, printable ASCII only (no spaces or control bytes; other bytes go percent-encoded).
std::string CheckWebUrl(std::string_view url);

// The command that opens `url`: {"xdg-open", url}. Empty (with the reason) when refused.
std::vector<std::string> OpenUrlArgv(std::string_view url, std::string* reason = nullptr);

// Starts argv[0] (looked up in PATH) with the arguments exactly as given, through
// posix_spawnp. With `pid`, the caller waits for the child; without, it is reaped in the
// background.
bool SpawnProgram(const std::vector<std::string>& argv, std::string* error, int* pid = nullptr);

// Checks, then starts the opener without waiting for it. False with a logged reason.
bool OpenUrl(std::string_view url);

}  // namespace engine
