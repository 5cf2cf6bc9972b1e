/*
 * Carries battle results from single records to the finished report: a record becomes a
 * comma-separated line and is read back from it, many records are folded into one summary per
 * level, and the summaries go into a CSV file and a plot. Writing and reading a line depend on one
 * shared column order. Summarize relies on the records of a profile coming in the order they were
 * fought. WritePlot takes its geometry from MakePlotLayout, so a test can work out where a bar
 * lies. Nothing that can change is kept between calls.
 */
#include "sim/SimReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/render/Offscreen.h"
#include "engine/render/Renderer.h"

namespace sim {

namespace {

// std::getline yields no cell after a trailing comma, so that one is added by hand: "a,b," gives
// "a", "b" and "". Quotes have no meaning here, so a field must not hold a comma.
std::vector<std::string> SplitCommas(const std::string& line) {
  std::vector<std::string> cells;
  std::string cell;
  std::istringstream in(line);
  while (std::getline(in, cell, ',')) cells.push_back(cell);
  if (!line.empty() && line.back() == ',') cells.emplace_back();
  return cells;
}

std::string Fixed(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

bool OpenForWriting(const std::filesystem::path& path, std::ofstream& out, std::string* error) {
  std::error_code ec;
  // ec is not looked at: if the folder could not be made, opening the file fails below and that is
  // what gets reported.
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  out.open(path, std::ios::binary | std::ios::trunc);
  if (!out) {
    if (error) *error = "cannot write " + path.string();
    return false;
  }
  return true;
}

bool Finish(std::ofstream& out, const std::filesystem::path& path, std::string* error) {
  // Rows may still sit in the stream's buffer, so a full disk can show up as late as this flush.
  // The destructor would flush too, but its failure would go unnoticed.
  out.flush();
  if (!out) {
    if (error) *error = "writing " + path.string() + " failed";
    return false;
  }
  return true;
}

}  // namespace

// [SECTION] Battle records

std::string BattleRecordHeader() {
  // Seventeen columns, in the order BattleRecordToLine writes them and BattleRecordFromLine
  // indexes them. A new column has to go into all three, and into the cell count checked there.
  return "profile,battle,level,attempt,result,rounds,hp,max_hp,battle_seconds,equip_attack,equip_hp,gems_inlaid,"
         "talent,pet_star,day,date,seed";
}

std::string BattleRecordToLine(const BattleRecord& r) {
  std::ostringstream s;
  // A fault is reduced to one word, because its free text could hold commas or line breaks; a win
  // takes precedence over it. Seconds and attack bonus are rounded to two decimals, so a bonus of
  // 0.347 reaches the reader of the line, and the means built from it, as 0.35.
  s << r.profile << ',' << r.battle << ',' << r.level << ',' << r.attempt << ','
    << (r.won ? "win" : r.fault.empty() ? "lose" : "fault") << ','
    << r.rounds << ',' << r.hp << ',' << r.maxHp << ',' << Fixed(r.battleSeconds, 2) << ',' << Fixed(r.gearAttack, 2)
    << ',' << r.gearHp << ',' << r.gemsInlaid << ',' << r.talentLevel << ',' << r.petStar << ',' << r.day << ','
    << r.date << ',' << r.seed;
  return s.str();
}

std::optional<BattleRecord> BattleRecordFromLine(const std::string& line) {
  const std::vector<std::string> c = SplitCommas(line);
  if (c.size() != 17) return std::nullopt;
  BattleRecord r;
  // std::stoi and its relatives throw on text that is no number and on values out of range. Either
  // way the whole record is refused instead of coming back half filled.
  try {
    r.profile = std::stoi(c[0]);
    r.battle = std::stoi(c[1]);
    r.level = std::stoi(c[2]);
    r.attempt = std::stoi(c[3]);
    if (c[4] != "win" && c[4] != "lose" && c[4] != "fault") return std::nullopt;
    r.won = c[4] == "win";
    // The reason stays in the worker's log; the record keeps that there was one.
    if (c[4] == "fault") r.fault = "fault";
    r.rounds = std::stoi(c[5]);
    r.hp = std::stoll(c[6]);
    r.maxHp = std::stoll(c[7]);
    r.battleSeconds = std::stod(c[8]);
    r.gearAttack = std::stod(c[9]);
    r.gearHp = std::stol(c[10]);
    r.gemsInlaid = std::stoi(c[11]);
    r.talentLevel = std::stoi(c[12]);
    r.petStar = std::stoi(c[13]);
    r.day = std::stoi(c[14]);
    r.date = c[15];
    r.seed = std::stoull(c[16]);
  } catch (...) {
    return std::nullopt;
  }
  return r;
}

// [SECTION] Summary

std::vector<LevelSummary> Summarize(const std::vector<BattleRecord>& records, int firstLevel, int lastLevel) {
  std::vector<LevelSummary> out;
  for (int level = firstLevel; level <= lastLevel; ++level) {
    // Per profile: the tries spent and the battle that won.
    std::map<int, std::pair<int, const BattleRecord*>> byProfile;
    int faults = 0;
    for (const BattleRecord& r : records) {
      if (r.level != level) continue;
      auto& [tries, win] = byProfile[r.profile];
      if (win) continue;  // a replay after the win does not count as a try
      // Counting stops at the first win, which is why the order of the records matters: lose, win,
      // lose makes 2 tries, but lose, lose, win makes 3. A faulted battle counts as a try as well.
      ++tries;
      if (!r.fault.empty()) ++faults;
      if (r.won) win = &r;
    }
    LevelSummary s;
    s.level = level;
    s.profiles = static_cast<int>(byProfile.size());
    s.faults = faults;
    double tries = 0, hp = 0, share = 0, seconds = 0, attack = 0, gearHp = 0, day = 0;
    for (const auto& [profile, entry] : byProfile) {
      const auto& [n, win] = entry;
      // The maximum takes in profiles that never won, while the sums below cover the winners
      // alone. If one profile wins on try 2 and another loses 5 times, triesMean is 2 and triesMax
      // is 5.
      s.triesMax = std::max(s.triesMax, n);
      if (!win) continue;
      ++s.wins;
      if (n == 1) ++s.firstTryWins;
      tries += n;
      hp += static_cast<double>(win->hp);
      // This averages the shares, not the totals: wins with 50 of 100 and 300 of 300 left give
      // (0.5 + 1) / 2 = 0.75, not 350 / 400. A maximum of 0 counts as a share of 0 to avoid the
      // division.
      share += win->maxHp > 0 ? static_cast<double>(win->hp) / static_cast<double>(win->maxHp) : 0;
      seconds += win->battleSeconds;
      attack += win->gearAttack;
      gearHp += static_cast<double>(win->gearHp);
      day += win->day;
    }
    // Without a win the means stay 0, so a reader has to check `wins` before taking them as
    // measured values, as WritePlot does.
    if (s.wins > 0) {
      const double w = s.wins;
      s.triesMean = tries / w;
      s.hpLeftMean = hp / w;
      s.hpLeftShare = share / w;
      s.battleSecondsMean = seconds / w;
      s.gearAttackMean = attack / w;
      s.gearHpMean = gearHp / w;
      s.dayMean = day / w;
    }
    out.push_back(s);
  }
  return out;
}

std::string ReportCsvHeader() {
  return "level,profiles,wins,tries_mean,tries_max,first_try_wins,hp_left_mean,hp_left_share,battle_seconds_mean,"
         "equip_attack_mean,equip_hp_mean,day_mean,faults";
}

bool WriteReportCsv(const std::filesystem::path& path, const std::vector<LevelSummary>& levels, std::string* error) {
  std::ofstream out;
  if (!OpenForWriting(path, out, error)) return false;
  out << ReportCsvHeader() << "\n";
  for (const LevelSummary& s : levels)
    out << s.level << ',' << s.profiles << ',' << s.wins << ',' << Fixed(s.triesMean, 2) << ',' << s.triesMax << ','
        << s.firstTryWins << ',' << Fixed(s.hpLeftMean, 1) << ',' << Fixed(s.hpLeftShare, 3) << ','
        << Fixed(s.battleSecondsMean, 1) << ',' << Fixed(s.gearAttackMean, 3) << ',' << Fixed(s.gearHpMean, 1) << ','
        << Fixed(s.dayMean, 1) << ',' << s.faults << "\n";
  return Finish(out, path, error);
}

bool WriteBattlesCsv(const std::filesystem::path& path, const std::vector<BattleRecord>& records, std::string* error) {
  std::ofstream out;
  if (!OpenForWriting(path, out, error)) return false;
  out << BattleRecordHeader() << "\n";
  for (const BattleRecord& r : records) out << BattleRecordToLine(r) << "\n";
  return Finish(out, path, error);
}

// [SECTION] The plot

namespace {

constexpr int kLeft = 120, kRight = 40;

// Unpacks from the top byte down: 0x4F7DDBFF becomes 79, 125, 219, 255.
engine::Color ColourOf(std::uint32_t rgba) {
  return {static_cast<std::uint8_t>(rgba >> 24), static_cast<std::uint8_t>(rgba >> 16),
          static_cast<std::uint8_t>(rgba >> 8), static_cast<std::uint8_t>(rgba)};
}

const engine::Color kAxis{150, 156, 168, 255};
const engine::Color kGrid{52, 57, 66, 255};
const engine::Color kText{225, 228, 235, 255};
const engine::Color kMaxTick{235, 235, 235, 255};
const engine::Color kHpLine{237, 165, 79, 255};
const engine::Color kAttackLine{196, 104, 255, 255};
const engine::Color kGearHpLine{80, 220, 146, 255};

// A top for an axis: 1, 2 or 5 times a power of ten, at least `v`.
double NiceTop(double v) {
  // The negated test also catches NaN. Returning 1 keeps the logarithm below defined and gives
  // callers a top they can divide by.
  if (!(v > 0)) return 1;
  // For 35 this is 10; the candidates 10 and 20 are too small, so 50 is returned. The tolerance in
  // the loop lets a value a hair above a round number, through rounding, keep that number as its
  // top.
  const double p = std::pow(10.0, std::floor(std::log10(v)));
  for (double m : {1.0, 2.0, 5.0, 10.0})
    if (m * p >= v - 1e-9) return m * p;
  return 10 * p;
}

class Canvas {
 public:
  explicit Canvas(engine::Renderer& r) : r_(r) {}
  void Rect(double x, double y, double w, double h, engine::Color c) {
    r_.FillRect({static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h)}, c);
  }
  void Line(double x0, double y0, double x1, double y1, engine::Color c, double thick = 3) {
    // One step per pixel along the longer axis leaves no holes: from (0, 0) to (30, 10) it stamps
    // 31 squares, x moving by 1 and y by a third. At least one step avoids dividing by zero when
    // both ends meet.
    const int steps = std::max(1, static_cast<int>(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0))));
    for (int i = 0; i <= steps; ++i) {
      const double t = static_cast<double>(i) / steps;
      Rect(x0 + (x1 - x0) * t - thick / 2, y0 + (y1 - y0) * t - thick / 2, thick, thick, c);
    }
  }
  // anchorX: 0 left, 0.5 centre, 1 right; anchorY the same, top to bottom.
  void Text(const std::string& text, double x, double y, int px, engine::Color c, double anchorX = 0,
            double anchorY = 0) {
    engine::Vec2 size;
    const engine::TextureId t = r_.RenderText(text, px, &size);
    if (!t) return;
    engine::DrawTexture d;
    d.texture = t;
    d.dest = {static_cast<float>(x - size.x * anchorX), static_cast<float>(y - size.y * anchorY), size.x, size.y};
    d.tint = c;
    r_.Draw(d);
  }

 private:
  engine::Renderer& r_;
};

// Grid lines on round values: a top of 5 or 10 splits in fifths, 2 or 20 in quarters.
int Divisions(double top) {
  const double lead = top / std::pow(10.0, std::floor(std::log10(top)));
  return std::fabs(lead - 2) < 1e-9 ? 4 : 5;
}

void DrawAxes(Canvas& c, const PlotLayout& l, const PlotLayout::Panel& p, double top, const std::string& label,
              const std::string& unit, int decimals) {
  const int divisions = unit == "%" ? 4 : Divisions(top);
  for (int i = 0; i <= divisions; ++i) {
    const double v = top * i / divisions;
    const int y = PlotLayout::RowOf(p, v, top);
    c.Rect(p.left, y, p.right - p.left, 1, kGrid);
    c.Text(Fixed(v, decimals) + unit, p.left - 10, y, 20, kText, 1, 0.5);
  }
  c.Rect(p.left, p.top, 2, p.bottom - p.top, kAxis);
  c.Rect(p.left, p.bottom, p.right - p.left, 2, kAxis);
  const int n = l.lastLevel - l.firstLevel + 1;
  // Thins out the level numbers so they do not run into each other. For levels 1 to 100 this is
  // 10, which labels 1, 10, 20 and so on up to 100; the first level is labelled even when it is no
  // multiple.
  const int every = n <= 20 ? 1 : n <= 60 ? 5 : n <= 200 ? 10 : 50;
  for (int level = l.firstLevel; level <= l.lastLevel; ++level) {
    if (level % every != 0 && level != l.firstLevel) continue;
    const double x = (l.BarLeft(level) + l.BarRight(level)) / 2.0;
    c.Rect(x, p.bottom, 1, 6, kAxis);
    c.Text(std::to_string(level), x, p.bottom + 8, 18, kText, 0.5, 0);
  }
  c.Text(label, p.left, p.top - 8, 22, kText, 0, 1);
}

}  // namespace

int PlotLayout::BarLeft(int level) const {
  // The panel's width shared out among the levels: 1440 pixels over 100 levels is 14.4 each, with
  // a gap of 2.16. Level 1 then runs from column 121 up to, but not including, 133, and level 2
  // starts at 135. Slots under 4 pixels get no gap, which would take too much of the bar.
  const double slot = static_cast<double>(tries.right - tries.left) / (lastLevel - firstLevel + 1);
  const double gap = slot >= 4 ? std::max(1.0, slot * 0.15) : 0;
  return tries.left + static_cast<int>(std::floor((level - firstLevel) * slot + gap / 2));
}

int PlotLayout::BarRight(int level) const {
  const double slot = static_cast<double>(tries.right - tries.left) / (lastLevel - firstLevel + 1);
  const double gap = slot >= 4 ? std::max(1.0, slot * 0.15) : 0;
  return std::max(BarLeft(level) + 1, tries.left + static_cast<int>(std::floor((level - firstLevel + 1) * slot - gap / 2)));
}

int PlotLayout::RowOf(const Panel& p, double value, double top) {
  // Values outside 0..top land on the panel's edge, and a top of 0 puts everything at the bottom.
  // On the tries panel, rows 110 to 520, a value of 3 with a top of 5 lies 0.6 * 410 = 246 pixels
  // up, at row 274.
  const double share = std::clamp(top > 0 ? value / top : 0.0, 0.0, 1.0);
  return p.bottom - static_cast<int>(std::lround(share * (p.bottom - p.top)));
}

PlotLayout MakePlotLayout(const std::vector<LevelSummary>& levels) {
  PlotLayout l;
  l.firstLevel = levels.empty() ? 1 : levels.front().level;
  l.lastLevel = levels.empty() ? 1 : levels.back().level;
  l.tries = {kLeft, 110, l.width - kRight, 520};
  l.hpLeft = {kLeft, 620, l.width - kRight, 820};
  l.gear = {kLeft, 920, l.width - kRight, 1120};
  // Starting at 3 makes the top at least 5, so levels won at the first try stay low bars and
  // cannot be mistaken for the full-height bars of levels some profile did not win.
  double most = 3;
  for (const LevelSummary& s : levels) most = std::max({most, s.triesMean, static_cast<double>(s.triesMax)});
  l.triesTop = NiceTop(most);
  return l;
}

bool WritePlot(const std::filesystem::path& path, const std::vector<LevelSummary>& levels, const std::string& title,
               std::string* error) {
  const PlotLayout l = MakePlotLayout(levels);
  std::unique_ptr<engine::Renderer> renderer = engine::CreateOffscreenRenderer(l.width, l.height);
  if (!renderer) {
    if (error) *error = "no offscreen renderer for the plot";
    return false;
  }
  renderer->Clear(ColourOf(PlotColours::kBackground));
  Canvas c(*renderer);
  c.Text(title, l.width / 2.0, 24, 30, kText, 0.5, 0);

  // Tries to win.
  DrawAxes(c, l, l.tries, l.triesTop,
           "Tries to win (bar: mean, tick: most; red: a profile never won it; orange: a profile stopped on battles "
           "the game could not finish)",
           "", 0);
  for (const LevelSummary& s : levels) {
    if (s.profiles == 0) continue;
    const int x0 = l.BarLeft(s.level), x1 = l.BarRight(s.level);
    // The mean would speak for the winners alone here, so the level gets a full-height bar
    // instead. One counted fault on the level, from any profile, is enough to select the fault
    // colour.
    if (s.wins < s.profiles) {
      const std::uint32_t colour = s.faults > 0 ? PlotColours::kFault : PlotColours::kWall;
      c.Rect(x0, l.tries.top, x1 - x0, l.tries.bottom - l.tries.top, ColourOf(colour));
      continue;
    }
    const bool allFirst = s.firstTryWins == s.profiles;
    const int y = PlotLayout::RowOf(l.tries, s.triesMean, l.triesTop);
    c.Rect(x0, y, x1 - x0, l.tries.bottom - y, ColourOf(allFirst ? PlotColours::kFirstTry : PlotColours::kTriesBar));
    if (s.triesMax > s.triesMean + 1e-9) {
      const int ym = PlotLayout::RowOf(l.tries, s.triesMax, l.triesTop);
      c.Rect(x0, ym - 1, x1 - x0, 3, kMaxTick);
    }
  }

  // Hit points left in the won battle.
  DrawAxes(c, l, l.hpLeft, 100, "Hit points left at the win (% of the maximum)", "%", 0);
  bool havePrevious = false;
  double px = 0, py = 0;
  for (const LevelSummary& s : levels) {
    // A level without a win has no point. Forgetting the previous one breaks the line here, so no
    // segment suggests values across the gap.
    if (s.wins == 0) {
      havePrevious = false;
      continue;
    }
    const double x = (l.BarLeft(s.level) + l.BarRight(s.level)) / 2.0;
    const double y = PlotLayout::RowOf(l.hpLeft, s.hpLeftShare * 100, 100);
    if (havePrevious) c.Line(px, py, x, y, kHpLine);
    c.Rect(x - 2, y - 2, 5, 5, kHpLine);
    px = x, py = y, havePrevious = true;
  }

  // The worn gear, each line on its own scale.
  double topAttack = 0, topHp = 0;
  for (const LevelSummary& s : levels) {
    topAttack = std::max(topAttack, s.gearAttackMean);
    topHp = std::max(topHp, s.gearHpMean);
  }
  // Rounded as a percentage: 0.35 becomes 35, then 50, then 0.5. NiceTop returns 1 for a maximum
  // of 0, so neither top is 0 when it divides the values below.
  topAttack = NiceTop(topAttack * 100) / 100;
  topHp = NiceTop(topHp);
  DrawAxes(c, l, l.gear, 100, "Worn gear (% of the top): attack bonus, top +" + Fixed(topAttack * 100, 0) +
                                  " %; hit points, top " + Fixed(topHp, 0), "%", 0);
  c.Text("attack", l.gear.right - 220, l.gear.top - 8, 22, kAttackLine, 0, 1);
  c.Text("hit points", l.gear.right - 120, l.gear.top - 8, 22, kGearHpLine, 0, 1);
  // Attack is drawn first, so the hit-point line covers it where they cross. Clearing havePrevious
  // for each pass keeps the second line from starting at the last point of the first.
  for (int line = 0; line < 2; ++line) {
    havePrevious = false;
    for (const LevelSummary& s : levels) {
      if (s.wins == 0) {
        havePrevious = false;
        continue;
      }
      const double value = line == 0 ? s.gearAttackMean / topAttack : s.gearHpMean / topHp;
      const double x = (l.BarLeft(s.level) + l.BarRight(s.level)) / 2.0;
      const double y = PlotLayout::RowOf(l.gear, value * 100, 100);
      const engine::Color colour = line == 0 ? kAttackLine : kGearHpLine;
      if (havePrevious) c.Line(px, py, x, y, colour);
      px = x, py = y, havePrevious = true;
    }
  }
  c.Text("level", l.width / 2.0, l.gear.bottom + 40, 22, kText, 0.5, 0);

  renderer->Present();
  engine::Image image;
  if (!renderer->ReadPixels(image)) {
    if (error) *error = "the plot could not be read back";
    return false;
  }
  std::error_code ec;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  return image.SavePng(path.string(), error);
}

}  // namespace sim
