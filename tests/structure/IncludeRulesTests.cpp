// The layering of the tree, read from the #include lines of every source and header: the
// engine stays below the game, SDL stays in the engine's backend and the composition root, the
// core stays below the battle, the screens and the network code, the game never reaches into
// the tools, and the game server shares only the common records with the game. And every
// static hook in the game is cleared by the one reset of hooks.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kRoot = RINGFALL_SOURCE_ROOT;

// The folders of src/ that an include names from src/ (the game's include root).
const std::set<std::string> kSrcFolders = {"QuillCommonDll", "battle", "core",     "localization", "online",
                                           "platform",       "rules",  "screens"};

bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

std::string FirstSegment(const std::string& path) { return path.substr(0, path.find('/')); }

// Where an include lands, as a path from the repository root ("src/battle/GameManager.h",
// "engine/sdl/SdlApp.h", "tools/bot/X.h"), or nothing for a header outside the tree (the
// standard library, SDL, JSON). `from` is the including file, also from the root; `angled`
// for <...>. Files that exist are looked up as the compiler would (next to the includer
// first for "..."); a missing one (a generated header) is placed by its first folder.
std::optional<std::string> Resolve(const std::string& from, const std::string& name, bool angled,
                                   const fs::path& root) {
  auto exists = [&](const fs::path& p) { return !root.empty() && fs::is_regular_file(root / p); };
  if (!angled) {
    const fs::path next = (fs::path(from).parent_path() / name).lexically_normal();
    if (exists(next)) return next.generic_string();
  }
  for (const char* base : {"src", "", "tests", "tools", "server"}) {
    const fs::path p = (fs::path(base) / name).lexically_normal();
    if (exists(p)) return p.generic_string();
  }
  const std::string first = FirstSegment(name);
  if (kSrcFolders.count(first)) return "src/" + name;
  if (first == "engine" || first == "src" || first == "tools" || first == "server" || first == "tests") return name;
  return std::nullopt;
}

// Why `from` may not include `name`, or empty when it may. Both as in Resolve.
std::string Violation(const std::string& from, const std::string& name, bool angled, const fs::path& root) {
  if (StartsWith(name, "SDL") && !StartsWith(from, "engine/sdl/"))
    return "SDL is included only by engine/sdl/";
  const std::optional<std::string> target = Resolve(from, name, angled, root);
  if (!target) return "";
  const std::string& t = *target;
  if (StartsWith(from, "engine/") && StartsWith(t, "src/")) return "the engine does not reach the game (" + t + ")";
  if (StartsWith(from, "src/")) {
    if (StartsWith(t, "tools/")) return "the game does not reach the tools (" + t + ")";
    if (StartsWith(t, "engine/sdl/") && !StartsWith(from, "src/platform/app/"))
      return "only the composition root src/platform/app/ reaches the SDL backend (" + t + ")";
    if (StartsWith(from, "src/core/") &&
        (StartsWith(t, "src/battle/") || StartsWith(t, "src/screens/") || StartsWith(t, "src/online/")))
      return "the core does not reach the battle, the screens or the network code (" + t + ")";
  }
  if (StartsWith(from, "server/")) {
    if (StartsWith(t, "src/") && !StartsWith(t, "src/QuillCommonDll/"))
      return "the server shares only src/QuillCommonDll/ with the game (" + t + ")";
    if (!StartsWith(t, "server/") && !StartsWith(t, "src/QuillCommonDll/"))
      return "the server reaches only its own code and src/QuillCommonDll/ (" + t + ")";
  }
  return "";
}

struct Include {
  std::string name;
  bool angled = false;
  int line = 0;
};

std::vector<Include> IncludesOf(const std::string& text) {
  static const std::regex kInclude(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
  std::vector<Include> out;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    std::smatch m;
    if (std::regex_search(line, m, kInclude)) out.push_back({m[2].str(), m[1].str() == "<", number});
  }
  return out;
}

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Every C++ source and header under the given folders of the root, as paths from the root.
std::vector<std::string> SourcesUnder(std::initializer_list<const char*> folders) {
  std::vector<std::string> out;
  for (const char* folder : folders) {
    const fs::path dir = kRoot / folder;
    if (!fs::is_directory(dir)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
      if (!entry.is_regular_file()) continue;
      const std::string ext = entry.path().extension().string();
      if (ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".cc" || ext == ".inl")
        out.push_back(fs::relative(entry.path(), kRoot).generic_string());
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

TEST(IncludeRules, EachRuleRefusesItsCrossingAndLetsTheRestThrough) {
  struct Case {
    const char* from;
    const char* include;
    bool angled;
    bool refused;
  };
  // Resolved by their first folder, as no file is looked up here.
  const Case cases[] = {
      {"engine/ui/UISystem.cpp", "battle/GameManager.h", false, true},
      {"engine/ui/UISystem.cpp", "src/battle/GameManager.h", false, true},
      {"engine/ui/UISystem.cpp", "engine/core/Engine.h", false, false},
      {"engine/sdl/SdlApp.cpp", "SDL.h", true, false},
      {"engine/ui/UISystem.cpp", "SDL.h", true, true},
      {"src/battle/GameManager.cpp", "SDL2/SDL.h", true, true},
      {"src/battle/GameManager.cpp", "engine/sdl/SdlApp.h", false, true},
      {"src/screens/lobby/StartPanel.cpp", "engine/sdl/SdlRenderer.h", false, true},
      {"src/platform/app/GameStartUp.cpp", "engine/sdl/SdlApp.h", false, false},
      {"src/battle/GameManager.cpp", "engine/headless/HeadlessApp.h", false, false},
      {"src/core/GameDatas.cpp", "battle/GameManager.h", false, true},
      {"src/core/GameDatas.cpp", "screens/lobby/StartPanel.h", false, true},
      {"src/core/GameDatas.cpp", "online/MatchRecordBuilder.h", false, true},
      {"src/core/GameDatas.cpp", "QuillCommonDll/WebEquipment.h", false, false},
      {"src/core/GameDatas.cpp", "rules/Dialogs.h", false, false},
      {"src/battle/GameManager.cpp", "screens/lobby/StartPanel.h", false, false},
      {"src/platform/app/GameStartUp.cpp", "tools/bot/BattleBot.h", false, true},
      {"src/rules/GameCore.cpp", "tools/sim/SimCampaign.h", false, true},
      {"tools/sim/SimCampaign.cpp", "platform/app/GameRuntime.h", false, false},
      {"server/Main.cpp", "QuillCommonDll/WebDataBase.h", false, false},
      {"server/Main.cpp", "server/Ranking.h", false, false},
      {"server/Main.cpp", "core/GameDatas.h", false, true},
      {"server/Main.cpp", "rules/GameCore.h", false, true},
      {"server/Main.cpp", "engine/net/HttpClient.h", false, true},
      {"server/Main.cpp", "tools/textgen/TextTable.h", false, true},
      {"server/Main.cpp", "nlohmann/json.hpp", true, false},
      {"server/Main.cpp", "string", true, false},
  };
  for (const Case& c : cases) {
    const std::string why = Violation(c.from, c.include, c.angled, fs::path());
    EXPECT_EQ(!why.empty(), c.refused) << c.from << " includes " << c.include << (why.empty() ? "" : ": " + why);
  }
}

// A quoted include is looked up next to its file first: a header of the same name in the
// includer's own folder is not the one under src/; an angled one is not.
TEST(IncludeRules, AQuotedIncludeFindsTheFileNextToItFirst) {
  const fs::path root = fs::temp_directory_path() / ("ringfall-structure-" + std::to_string(::getpid()));
  fs::remove_all(root);
  for (const char* file : {"server/core/GameDatas.h", "src/core/GameDatas.h"}) {
    fs::create_directories((root / file).parent_path());
    std::ofstream(root / file) << "#pragma once\n";
  }
  EXPECT_EQ(Violation("server/core/Store.cpp", "GameDatas.h", false, root), "");
  EXPECT_EQ(Violation("server/Main.cpp", "core/GameDatas.h", false, root), "");
  EXPECT_NE(Violation("server/Main.cpp", "core/GameDatas.h", true, root), "");
  fs::remove_all(root);
}

TEST(IncludeRules, TheTreeKeepsItsLayers) {
  const std::vector<std::string> files = SourcesUnder({"engine", "src", "server"});
  ASSERT_FALSE(files.empty()) << "no sources under " << kRoot;
  for (const std::string& file : files)
    for (const Include& inc : IncludesOf(ReadText(kRoot / file))) {
      const std::string why = Violation(file, inc.name, inc.angled, kRoot);
      EXPECT_TRUE(why.empty()) << file << ":" << inc.line << ": #include " << (inc.angled ? "<" : "\"") << inc.name
                               << (inc.angled ? ">" : "\"") << ": " << why;
    }
}

// A hook left set by one run or test would call into screens that are gone in the next.
TEST(IncludeRules, EveryStaticHookIsClearedByTheOneReset) {
  const std::string reset = ReadText(kRoot / "src/platform/app/Seams.cpp");
  ASSERT_FALSE(reset.empty());
  static const std::regex kHook(R"(static\s+inline\s+std::function<.*>\s+(\w+)\s*(=[^;]*)?;)");
  for (const std::string& file : SourcesUnder({"src"})) {
    const std::string text = ReadText(kRoot / file);
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
      ++number;
      std::smatch m;
      if (!std::regex_search(line, m, kHook)) continue;
      const std::string name = m[1].str();
      // Cleared by name, or by its own class's Reset (which must clear it) that the reset calls.
      const bool byName = std::regex_search(reset, std::regex("\\b" + name + "\\b"));
      const bool byOwnReset = std::regex_search(text, std::regex("\\b" + name + "\\s*=\\s*nullptr")) &&
                              reset.find(fs::path(file).filename().string()) != std::string::npos;
      EXPECT_TRUE(byName || byOwnReset) << file << ":" << number << ": the hook " << name
                                        << " is not cleared by ResetSeams (src/platform/app/Seams.cpp)";
    }
  }
}

}  // namespace
