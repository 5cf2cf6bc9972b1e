#include "support/TestEnv.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>

#include "core/BuildSettings.h"
#include "core/GameDatas.h"
#include "core/GameRandom.h"
#include "core/GameTablesLoader.h"
#include "engine/store/PrefsStore.h"
#include "platform/InterfaceManager.h"
#include "rules/Dialogs.h"
#include "rules/GameCorePet.h"
#include "screens/lobby/LobbyNavigation.h"

namespace testenv {

std::filesystem::path SourceAssetsDir() { return RINGFALL_SOURCE_ASSETS_DIR; }
std::filesystem::path FixturesDir() { return RINGFALL_TEST_FIXTURES_DIR; }

void ResetGame(DateTime now, std::uint64_t seed) {
  GameDatas::ResetAll();
  BuildSettings s;
  // Test values only: the real ones are build settings, never in code.
  s.cryptKey = "TestKey-16-chars";
  s.saveDataMd5Key = "TestSalt9";
  s.channelId = 2;
  BuildSettings::Set(s);
  GameDatas::AttachStore(engine::MakeMemoryPrefsStore());
  elapsedSeconds = 100;
  GameDatas::SetElapsedSecondsSource([] { return elapsedSeconds; });
  GameDatas::SetServerDateTime(now);
  GameRandom::Seed(seed);
  Dialogs::Reset();
  InterfaceManager::Reset();
  // A pet screen of an earlier test must not be redrawn by this one's rules.
  GameCorePet::SetPetScreenRefresher(nullptr);
  // Nor opened by its lobby buttons: a screen left over from a failed test is not this one's.
  LobbyNavigation::Reset();
}

void LoadShippedTables() {
  GameTables tables;
  std::string error;
  // ASSERT_TRUE returns from this function alone: on a fault the live tables stay untouched and
  // the calling test runs on.
  ASSERT_TRUE(LoadGameTables(SourceAssetsDir(), GameDatas::settingData.language, 2, BuiltInTablesDigest(), tables,
                             nullptr, &error))
      << error;
  static_cast<GameTables&>(gamedatas_detail::tables) = std::move(tables);
}

TempDir::TempDir(const std::string& name) {
  static std::atomic<int> counter{0};
  // The process id separates test programs running side by side, the counter the folders within
  // one.
  path_ = std::filesystem::temp_directory_path() /
          ("ringfall-test-" + name + "-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code ec;
  // A throw here would end the program, hence the error_code form.
  std::filesystem::remove_all(path_, ec);
}

}  // namespace testenv
