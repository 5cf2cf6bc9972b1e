// What the campaign records and how it is reported: one record per battle (kept in
// sim/battles.csv and passed from the workers to the parent as one line each), the summary of
// every level over all profiles (sim/report.csv) and the plot of the difficulty curve
// (sim/report.png).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace sim {

struct BattleRecord {
  int profile = 0;   // 0-based worker
  int battle = 0;    // 1-based, in the profile's order
  int level = 0;     // as the player numbers it (1 is the first)
  int attempt = 0;   // 1-based try at this level
  bool won = false;
  std::string fault;  // why the runtime could not finish the battle (a lost try); empty normally
  int rounds = 0;    // rounds cleared
  std::int64_t hp = 0;      // hit points left at the end
  std::int64_t maxHp = 0;
  double battleSeconds = 0;
  double gearAttack = 0;    // worn pieces' attack bonuses, summed (0.35 = +35 %)
  long gearHp = 0;          // worn pieces' hit-point bonuses, summed
  int gemsInlaid = 0;
  int talentLevel = 0;
  int petStar = -1;         // -1: no pet yet
  int day = 0;              // day of play, 1 first
  std::string date;         // the game clock at the start, "yyyy/MM/dd HH:mm:ss"
  std::uint64_t seed = 0;
};

// The header of battles.csv and the fields of one record in that form.
std::string BattleRecordHeader();
std::string BattleRecordToLine(const BattleRecord& r);
std::optional<BattleRecord> BattleRecordFromLine(const std::string& line);

struct LevelSummary {
  int level = 0;
  int profiles = 0;        // profiles that played it
  int wins = 0;            // profiles that won it
  double triesMean = 0;    // battles until the win, over the profiles that won
  int triesMax = 0;        // the most battles any profile spent on it (won or not)
  int firstTryWins = 0;    // profiles that won it at the first try
  int faults = 0;          // tries the runtime could not finish
  double hpLeftMean = 0;   // hit points at the end of the won battle
  double hpLeftShare = 0;  // the same as a share of the maximum
  double battleSecondsMean = 0;
  double gearAttackMean = 0;
  double gearHpMean = 0;
  double dayMean = 0;      // day of play the level was won on
};

// One entry per level from `firstLevel` to `lastLevel`, levels nobody played included (with
// zero profiles).
std::vector<LevelSummary> Summarize(const std::vector<BattleRecord>& records, int firstLevel, int lastLevel);

std::string ReportCsvHeader();
bool WriteReportCsv(const std::filesystem::path& path, const std::vector<LevelSummary>& levels, std::string* error);
bool WriteBattlesCsv(const std::filesystem::path& path, const std::vector<BattleRecord>& records, std::string* error);

// [SECTION] The plot
// Three panels over the levels: tries to win (bars of the mean, a tick at the most; a level
// some profile never won is drawn red to the top, orange when its last tries were battles the
// game could not finish, which says nothing of the level's difficulty), hit points left (share
// of the maximum), and the worn gear's attack and hit points (each scaled to its own top).
struct PlotLayout {
  int width = 1600, height = 1200;
  struct Panel {
    int left, top, right, bottom;  // the drawing area inside the axes, pixels, y down
  };
  Panel tries{}, hpLeft{}, gear{};
  int firstLevel = 1, lastLevel = 1;
  double triesTop = 1;  // the value at the top of the tries panel
  // The pixel column range of a level's bar.
  int BarLeft(int level) const;
  int BarRight(int level) const;
  // The pixel row of `value` on a panel whose axis runs 0..top.
  static int RowOf(const Panel& p, double value, double top);
};
PlotLayout MakePlotLayout(const std::vector<LevelSummary>& levels);

// Colours of the plot, so tests can find what was drawn.
struct PlotColours {
  static constexpr std::uint32_t kTriesBar = 0x4F7DDBFF;    // mean tries
  static constexpr std::uint32_t kFirstTry = 0x50DC92FF;    // every profile won at the first try
  static constexpr std::uint32_t kWall = 0xFF6868FF;        // some profile never won
  static constexpr std::uint32_t kFault = 0xEDA54FFF;       // ... because the game could not finish its battles
  static constexpr std::uint32_t kBackground = 0x1B1E24FF;
};

bool WritePlot(const std::filesystem::path& path, const std::vector<LevelSummary>& levels, const std::string& title,
               std::string* error);

}  // namespace sim
