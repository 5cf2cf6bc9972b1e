// ringfall-oldsave: writes a save store in an older edition's layout, for trying the
// migration by hand: ringfall-oldsave --out DIR/profile.sqlite --version 3 --passed 149 --souls 1234
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "OldSaveWriter.h"
#include "core/BuildSettings.h"
#include "engine/store/SqlitePrefsStore.h"

namespace {

// Returns the exit code for its callers to pass on: bad arguments end with 2, failed work with 1.
int Usage() {
  std::fprintf(stderr,
               "usage: ringfall-oldsave --out FILE [--version N|none] [--keys-version K] [--passed L] [--souls S]\n"
               "                        [--gold G] [--achiev ID:STATE]... [--equipment JSON]... [--first-open SECONDS]\n");
  return 2;
}

// Succeeds only when the whole text is a number: "12" gives 12, "12x" fails because end stops at
// the x, and empty text fails because end never moves.
bool ParseInt(const char* text, long long& out) {
  char* end = nullptr;
  out = std::strtoll(text, &end, 10);
  return end != text && *end == '\0';
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  // Comes first because WriteOldSave scrambles with the codec key from these settings.
  if (!BuildSettings::Load(&error)) {
    std::fprintf(stderr, "error: %s\n", error.c_str());
    return 1;
  }
  OldSave save;
  std::string out;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    // Each option takes a value, so a name with nothing after it is an error.
    if (i + 1 >= argc) return Usage();
    const char* value = argv[++i];
    long long n = 0;
    if (!std::strcmp(arg, "--out")) {
      out = value;
    } else if (!std::strcmp(arg, "--version")) {
      // The version defaults to 3, so a store without the version key has to be asked for with
      // "none".
      if (!std::strcmp(value, "none")) save.version.reset();
      else if (ParseInt(value, n) && n >= 0 && n <= 4) save.version = static_cast<int>(n);
      else return Usage();
    } else if (!std::strcmp(arg, "--equipment")) {
      save.equipmentLines.emplace_back(value);
    } else if (!std::strcmp(arg, "--achiev")) {
      long long id = 0, state = 0;
      std::string v = value;
      const auto colon = v.find(':');
      // "12:1" gives id 12 and state 1; "1:2:3" fails because "2:3" is not a number. A repeated id
      // keeps its last state.
      if (colon == std::string::npos || !ParseInt(v.substr(0, colon).c_str(), id) ||
          !ParseInt(v.substr(colon + 1).c_str(), state))
        return Usage();
      save.achievStates[static_cast<int>(id)] = static_cast<int>(state);
    } else if (ParseInt(value, n)) {
      if (!std::strcmp(arg, "--keys-version")) save.progressKeysVersion = static_cast<int>(n);
      else if (!std::strcmp(arg, "--passed")) save.passGameLevel = static_cast<int>(n);
      else if (!std::strcmp(arg, "--souls")) save.equipmentSoul = static_cast<int>(n);
      else if (!std::strcmp(arg, "--gold")) save.playerGold = static_cast<int>(n);
      else if (!std::strcmp(arg, "--first-open")) save.firstOpenTime = n;
      else return Usage();
    } else {
      // Reached when an option not matched above has a value that is not a number, whatever its
      // name.
      return Usage();
    }
  }
  // Checked before the store is opened, so a command line without --out touches no store.
  if (out.empty()) return Usage();
  auto opened = engine::OpenSqlitePrefsStore(out);
  if (!opened.store) {
    std::fprintf(stderr, "error: %s\n", opened.error.c_str());
    return 1;
  }
  if (!WriteOldSave(*opened.store, save, &error)) {
    std::fprintf(stderr, "error: %s\n", error.c_str());
    return 1;
  }
  std::printf("wrote an edition-%s save to %s\n", save.version ? std::to_string(*save.version).c_str() : "none",
              out.c_str());
  return 0;
}
