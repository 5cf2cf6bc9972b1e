// [SECTION] Built-in tables, the attached store, the game clock and resetting everything.
#include "core/GameDatas.h"

#include <chrono>
#include <stdexcept>

#include "core/BuildSettings.h"
#include "core/GameRandom.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/store/PrefsStore.h"
#include "engine/store/SqlitePrefsStore.h"

namespace {

// A static inside a function is built at its first use, so start-up code elsewhere can call this
// before the globals of this file exist.
std::shared_ptr<engine::PrefsStore>& AttachedStore() {
  static std::shared_ptr<engine::PrefsStore> store;
  return store;
}

// The steady clock does not move when the wall clock is changed. Its zero point is arbitrary, so
// only the difference between two readings has a meaning.
std::int64_t SteadySeconds() {
  using namespace std::chrono;
  return duration_cast<seconds>(steady_clock::now().time_since_epoch()).count();
}

std::function<std::int64_t()>& ElapsedSource() {
  static std::function<std::int64_t()> source = SteadySeconds;
  return source;
}

}  // namespace

const std::map<int, int> GameDatas::systemLanguages = {{0, 40}, {1, 41}, {2, 10}};

const std::map<enEquipmentQuality, std::string> GameDatas::qualityColorStrings = {
    {enEquipmentQuality::PuTong, "<color=#50dc92>"},   {enEquipmentQuality::YouXiu, "<color=#4f7ddb>"},
    {enEquipmentQuality::JingLiang, "<color=#eda54f>"}, {enEquipmentQuality::ZhuoYue, "<color=#c468ff>"},
    {enEquipmentQuality::ChuanShuo, "<color=#ff6868>"},
};

// The same colours as qualityColorStrings, in numbers: 50dc92 is 80, 220, 146. Change both tables
// together.
const std::map<enEquipmentQuality, GameDatas::Rgba> GameDatas::qualityColors = {
    {enEquipmentQuality::PuTong, {80, 220, 146, 255}},   {enEquipmentQuality::YouXiu, {79, 125, 219, 255}},
    {enEquipmentQuality::JingLiang, {237, 165, 79, 255}}, {enEquipmentQuality::ZhuoYue, {196, 104, 255, 255}},
    {enEquipmentQuality::ChuanShuo, {255, 104, 104, 255}},
};

// This table and the next three share the keys 1 to 5 and must stay in step. A higher level pairs
// a smaller time with larger rewards.
const std::map<int, int> GameDatas::bigBossRewardLevelTimes = {{5, 60}, {4, 90}, {3, 120}, {2, 150}, {1, 180}};
const std::map<int, int> GameDatas::bigBossRewardLevelCoins = {{5, 10}, {4, 8}, {3, 6}, {2, 4}, {1, 2}};
const std::map<int, double> GameDatas::bigBossRewardLevelEquipmentRates = {
    {5, 0.5}, {4, 0.4}, {3, 0.3}, {2, 0.2}, {1, 0.1}};
const std::map<int, double> GameDatas::bigBossRewardLevelSouls = {
    {5, 0.2}, {4, 0.16}, {3, 0.12}, {2, 0.08}, {1, 0.04}};

// The hidden gifts' switch patterns on the settings screen: sound, music, damage numbers,
// damage effects ("1" on). Each has the sound off with the music on, which hardly anyone
// chooses as a setting: a gift also turns every toggle back on, and a pattern a player picks
// for its own sake (music off and effects off, say) would undo the choice unasked.
const std::map<enLiBaoType, std::string> GameDatas::liBaoDuiHuanMas = {
    {enLiBaoType::OldPlayer, "0101"},
    {enLiBaoType::ShenMiLiBao1, "0110"},
    {enLiBaoType::ShenMiLiBao2, "0100"},
};

const std::string& GameDatas::SaveDataMd5Key() { return BuildSettings::Get().saveDataMd5Key; }

void GameDatas::AttachStore(std::shared_ptr<engine::PrefsStore> store) { AttachedStore() = std::move(store); }

// The reference lasts only while this store stays attached: AttachStore or ResetAll can destroy
// the store behind it.
engine::PrefsStore& GameDatas::Store() {
  auto& store = AttachedStore();
  // AttachStore or OpenPlayerStore has to come first; HasStore asks without throwing.
  if (!store) throw std::logic_error("GameDatas: no preferences store attached");
  return *store;
}

bool GameDatas::HasStore() { return AttachedStore() != nullptr; }

bool GameDatas::OpenPlayerStore(std::string* error, std::string* keptAsideFile) {
  const auto file = engine::DataDir() / "profile.sqlite";
  engine::SqliteOpenResult opened = engine::OpenSqlitePrefsStore(file);
  if (!opened.store) {
    if (error) *error = "the save store " + file.string() + " cannot be opened: " + opened.error;
    return false;
  }
  // An open store may still carry a set-aside file. It is then a fresh one, and opened.error tells
  // why the old one failed, so start-up goes on instead of returning false.
  if (!opened.keptAsideFile.empty()) {
    engine::LogError("the save store could not be read (" + opened.error + "); it was kept as " +
                     opened.keptAsideFile.string() + " and a new one was started");
    if (keptAsideFile) *keptAsideFile = opened.keptAsideFile.string();
    keptAsideStoreFile = opened.keptAsideFile.string();
  }
  AttachStore(std::move(opened.store));
  return true;
}

void GameDatas::ResetAll() {
  // Assigned in place, because the GameDatas members are references bound to fields of these
  // holders and would otherwise keep pointing at old state.
  gamedatas_detail::tables = gamedatas_detail::Tables{};
  gamedatas_detail::profile = gamedatas_detail::Profile{};
  // These values live outside the two holders, so each needs its own line here; the numbers must
  // match the initial values in the header.
  MaxRecastCount = 10;
  chuanShuoAddInitRate = 0;
  AttachedStore().reset();
  ElapsedSource() = SteadySeconds;
  migrationStepHook = nullptr;
  GameRandom::Seed(0);
}

DateTime GameDatas::GetDateTimeNow() {
  // A server time of 12:00:00 taken at count 500 and read at count 530 gives 12:00:30.
  return serverDateTime.AddSeconds(static_cast<double>(ElapsedSeconds() - startUpTime));
}

void GameDatas::SetElapsedSecondsSource(std::function<std::int64_t()> source) {
  // An empty function would throw when called, so it selects the steady counter instead. After a
  // change of source, call SetServerDateTime again: startUpTime is a reading of the old counter.
  ElapsedSource() = source ? std::move(source) : std::function<std::int64_t()>(SteadySeconds);
}

std::int64_t GameDatas::ElapsedSeconds() { return ElapsedSource()(); }

void GameDatas::SetServerDateTime(DateTime now) {
  serverDateTime = now;
  // Taken together with serverDateTime, since GetDateTimeNow measures from this pair.
  startUpTime = ElapsedSeconds();
}
