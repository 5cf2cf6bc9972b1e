// [SECTION] The design tables: reading, cross-checking, the digest and the word filter.
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

#include "core/BuildSettings.h"
#include "core/GameDatas.h"
#include "core/GameTablesLoader.h"
#include "core/TableText.h"
#include "engine/Log.h"
#include "engine/Paths.h"

namespace {

// The included file must expand to something that can initialise a string_view, such as one string
// literal, because its text is pasted in between the `=` and the `;`.
constexpr std::string_view kDigest =
#include "core/GameTablesDigest.inc"
    ;

// Keeps what follows the last slash, so "GameDatas/SkillDatas" becomes "SkillDatas"; a name with
// no slash comes back whole.
std::string ShortName(std::string_view resource) {
  const std::size_t slash = resource.rfind('/');
  return std::string(slash == std::string_view::npos ? resource : resource.substr(slash + 1));
}

// Name cells of three languages starting at `first`.
std::string PickName(const TableRow& row, std::size_t first, int column, bool keepSpacesApart) {
  const std::string_view text = row.Text(first + static_cast<std::size_t>(column));
  return keepSpacesApart ? KeepSpacesApart(text) : std::string(text);
}

// Takes the number as text, not as a parsed value, so what gets scrambled is the spelling used in
// the cell.
std::string Scramble(std::string_view numberText) { return CommonDefine::EnCrypt(numberText); }

// Must run before the skill level and skill limit loaders, which look their skill ids up in the
// map filled here. Names sit in columns 1 to 3 and descriptions in 7 to 9, one per language, so
// `lang` has to be 0 to 2.
void LoadSkills(const TableRows& rows, int lang, GameTables& t) {
  for (const TableRow& row : rows) {
    SkillData s;
    s.skillId = row.Int(0, "skillId");
    s.skillName = PickName(row, 1, lang, true);
    s.skillMoveType = static_cast<enSkillMoveType>(row.Enum(4, "skillMoveType", 0, 4));
    s.skillAttackType = static_cast<enSkillAttackType>(row.Enum(5, "skillAttackType", 0, 2));
    s.skillMoveAfterAttack = static_cast<enSkillMoveAfterAttack>(row.Enum(6, "skillMoveAfterAttack", 0, 5));
    s.skillString = PickName(row, 7, lang, false);
    if (!t.gameSkillDatas.emplace(s.skillId, std::move(s)).second)
      row.Fail(0, "skill " + std::to_string(row.Int(0, "skillId")) + " appears twice");
  }
}

void LoadSkillLevels(std::string_view name, const TableRows& rows, GameTables& t) {
  for (const TableRow& row : rows) {
    // The lookup result is dereferenced further down, so this loader relies on Fail not returning
    // when the id is unknown.
    const int skillId = row.Int(0, "skill id");
    auto skill = t.gameSkillDatas.find(skillId);
    if (skill == t.gameSkillDatas.end()) row.Fail(0, "unknown skill id " + std::to_string(skillId));
    SkillLevelData d;
    d.skillLevel = row.Int(1, "skillLevel");
    if (d.skillLevel < 1 || d.skillLevel > GameDatas::MaxSkillLevel)
      row.Fail(1, "skillLevel " + std::to_string(d.skillLevel) + " is not 1 to " + std::to_string(GameDatas::MaxSkillLevel));
    // The values are kept scrambled from the moment they are read, as the cells spell them.
    d.skillAttack_ = Scramble(row.NumberText(2, "skillAttack"));
    // The parsed number is dropped on purpose: the call is there to check the cell, and the next
    // line scrambles its original text. The other paired reads below work the same way.
    row.Int(3, "launchCount");
    d.launchCount_ = Scramble(row.Text(3));
    row.Single(4, "skillSpace");
    d.skillSpace_ = Scramble(row.Text(4));
    row.Int(5, "maxAttackCount");
    d.maxAttackCount_ = Scramble(row.Text(5));
    d.moveSpeed = row.Single(6, "moveSpeed");
    row.Single(7, "attackRadius");
    d.attackRadius_ = Scramble(row.Text(7));
    row.Single(8, "attackLengthOfTime");
    d.attackLengthOfTime_ = Scramble(row.Text(8));
    row.Single(9, "dotAttackSpace");
    d.dotAttackSpace_ = Scramble(row.Text(9));
    // Copied out first because `d` is moved into the map in the next statement, while the level is
    // still needed as the key and in the error text.
    const int level = d.skillLevel;
    if (!skill->second.skillLevelDatas.emplace(level, std::move(d)).second)
      row.Fail(1, "skill " + std::to_string(skillId) + " level " + std::to_string(level) + " appears twice");
  }
  // This can only be checked once all rows are in. Together with the range and duplicate checks
  // above it leaves each skill with exactly one entry for every level from 1 to MaxSkillLevel; a
  // skill with no rows at all is reported as missing level 1.
  for (const auto& [id, skill] : t.gameSkillDatas)
    for (int level = 1; level <= GameDatas::MaxSkillLevel; ++level)
      if (!skill.skillLevelDatas.count(level))
        throw TableError(std::string(name) + ": skill " + std::to_string(id) + " has no level " + std::to_string(level));
}

void LoadSkillLimits(const TableRows& rows, GameTables& t) {
  for (const TableRow& row : rows) {
    const int level = row.Int(0, "level id");
    if (level < 0 || level >= GameDatas::GameLevelCount)
      row.Fail(0, "level id " + std::to_string(level) + " is not 0 to " + std::to_string(GameDatas::GameLevelCount - 1));
    const auto type = static_cast<enSkillLimitType>(row.Enum(1, "limit type", 0, 3));
    const int skillId = row.Int(2, "skill id");
    if (!t.gameSkillDatas.count(skillId)) row.Fail(2, "unknown skill id " + std::to_string(skillId));
    // Rows come grouped by level, so the level's map is usually the last one.
    auto levelIt = t.skillLimitDatas.empty() || t.skillLimitDatas.rbegin()->first != level
                       ? t.skillLimitDatas.try_emplace(level).first
                       : std::prev(t.skillLimitDatas.end());
    // The inner map is keyed by skill id alone, so a second row for the same skill on a level
    // fails even if its limit type differs.
    if (!levelIt->second.emplace(skillId, type).second)
      row.Fail(2, "skill " + std::to_string(skillId) + " limited twice on level " + std::to_string(level));
  }
}

// `first` is the column of the first monster count, and the loop id is read from the column just
// before it, so `first` must be at least 1. Story levels pass 3 (loop id in 2, counts in 3 to 6)
// and trial rounds pass 2 (loop id in 1, counts in 2 to 5).
GameLevelRoundLoopData ReadLoop(const TableRow& row, std::size_t first) {
  GameLevelRoundLoopData loop;
  loop.loopId = row.Int(first - 1, "loop id");
  static constexpr const char* kWhat[] = {"small monsters", "big monsters", "small bosses", "big bosses"};
  for (int k = 0; k < 4; ++k) {
    const int n = row.Int(first + k, kWhat[k]);
    if (n < 0) row.Fail(first + k, std::string(kWhat[k]) + " cannot be negative");
    // The column offset doubles as the enMonsterType value, so the order of the columns, of kWhat
    // and of the enum must stay in step. A count of zero is stored like any other.
    loop.monsterCount[static_cast<enMonsterType>(k)] = n;
  }
  return loop;
}

void AddLoop(const TableRow& row, GameLevelRoundData& round, GameLevelRoundLoopData loop, std::size_t loopColumn) {
  // Saved before the move, since both the key and the error message need it after `loop` has been
  // given away.
  const int loopId = loop.loopId;
  if (!round.gameLevelRoundLoopDatas.emplace(loopId, std::move(loop)).second)
    row.Fail(loopColumn, "round " + std::to_string(round.roundId) + " loop " + std::to_string(loopId) + " appears twice");
}

void LoadGameLevels(const TableRows& rows, GameTables& t) {
  // One object is built here and then put under every level id, so a change made to it through one
  // level shows up in all of them.
  auto level0 = std::make_shared<GameLevelData>();
  level0->levelId = 0;
  for (const TableRow& row : rows) {
    const int level = row.Int(0, "level id");
    // Every story level shares level 0's layout; a row for another level cannot be added.
    if (level != 0) row.Fail(0, "only level 0 has rows (every level shares its layout); found level " + std::to_string(level));
    const int roundId = row.Int(1, "round id");
    // The first row of a round creates it and later rows with the same id add loops to it, so the
    // rows of a round need not be adjacent.
    GameLevelRoundData& round = level0->gameLevelRoundDatas[roundId];
    round.roundId = roundId;
    AddLoop(row, round, ReadLoop(row, 3), 2);
  }
  // Ids ascend, so every insert goes at the end.
  for (int level = 0; level < GameDatas::GameLevelCount; ++level) t.gameLevelDatas.emplace_hint(t.gameLevelDatas.end(), level, level0);
}

// Works like the story level loader, but the rounds go straight into the table with no level above
// them, which is why each column sits one place further left.
void LoadTrialMonsters(const TableRows& rows, GameTables& t) {
  for (const TableRow& row : rows) {
    const int roundId = row.Int(0, "round id");
    GameLevelRoundData& round = t.trialMonsterDatas[roundId];
    round.roundId = roundId;
    AddLoop(row, round, ReadLoop(row, 2), 1);
  }
}

void LoadEquipment(const TableRows& rows, int lang, GameTables& t) {
  for (const TableRow& row : rows) {
    EquipmentData e;
    e.equipmentId = row.Int(0, "equipmentId");
    e.equipmentType = static_cast<enEquipmentType>(row.Enum(1, "equipmentType", 0, 3));
    e.equipmentName = PickName(row, 2, lang, true);
    e.equipmentQuality = static_cast<enEquipmentQuality>(row.Enum(5, "equipmentQuality", 0, 4));
    // The map gets a copy because `e` is still needed for the message and for the list below. Each
    // item therefore exists twice, once by id and once under its quality, and a change to one does
    // not reach the other.
    if (!t.equipmentDatas.emplace(e.equipmentId, e).second)
      row.Fail(0, "equipment " + std::to_string(e.equipmentId) + " appears twice");
    t.qualityEquipmentDatas[e.equipmentQuality].push_back(std::move(e));
  }
}

// Builds one list of five weights per progress step from rows that hold a single weight each. The
// order of the rows within a step becomes the order of its weights.
void LoadNewEquipmentRates(std::string_view name, const TableRows& rows, GameTables& t) {
  for (const TableRow& row : rows) {
    const int step = row.Int(0, "progress step");
    row.Int(1, "unused");
    const int weight = row.Int(2, "weight");
    if (weight < 0) row.Fail(2, "a weight cannot be negative");
    // A step not seen before must equal the number of steps so far. After steps 0 and 1 the size
    // is 2, so 2 is accepted while 3 or -1 fails.
    if (!t.newEquipmentRates.count(step) && step != static_cast<int>(t.newEquipmentRates.size()))
      row.Fail(0, "progress steps must be 0, 1, 2, ... in order; expected " + std::to_string(t.newEquipmentRates.size()) +
                      ", found " + std::to_string(step));
    // A known step may only go on while it is the newest one. With rows 0, 1, 0 the third row
    // finds size 2, and 0 is not 1, so it fails.
    if (step != static_cast<int>(t.newEquipmentRates.size()) - 1 && t.newEquipmentRates.count(step))
      row.Fail(0, "progress step " + std::to_string(step) + " continues after a later step began");
    auto& weights = t.newEquipmentRates[step];
    // Stops a sixth weight as it arrives, with its row at hand; too few weights can only be
    // noticed after the last row, in the loop below.
    if (weights.size() == 5) row.Fail(2, "progress step " + std::to_string(step) + " has more than 5 weights");
    weights.push_back(weight);
  }
  for (const auto& [step, weights] : t.newEquipmentRates)
    if (weights.size() != 5)
      throw TableError(std::string(name) + ": progress step " + std::to_string(step) + " has " +
                       std::to_string(weights.size()) + " weights, expected one per quality (5)");
}

// An achievement with several rewards takes several rows with the same id. Type and condition
// cells are still checked on the later rows, but their values are not used.
void LoadAchievements(const TableRows& rows, GameTables& t) {
  for (const TableRow& row : rows) {
    const int id = row.Int(0, "achievId");
    const auto type = static_cast<enAchievType>(row.Enum(1, "achievType", 0, 2));
    row.Int(2, "achievCondition");
    const auto rewardType = static_cast<enAchievRewardType>(row.Enum(3, "reward type", 0, 3));
    row.Int(4, "reward amount");
    // Returns the existing entry when the id is already known, and `created` tells the two cases
    // apart.
    auto [it, created] = t.achievDatas.try_emplace(id);
    AchievData& a = it->second;
    if (created) {
      // The first row of an id gives its type and condition; later rows only add rewards.
      a.achievId = id;
      a.achievType = type;
      a.achievCondition_ = Scramble(row.Text(2));
    }
    // Rewards are keyed by type, so an achievement can hold at most one amount per reward type.
    if (!a.rewardList.emplace(rewardType, Scramble(row.Text(4))).second)
      row.Fail(3, "achievement " + std::to_string(id) + " repeats reward type " + std::to_string(static_cast<int>(rewardType)));
  }
}

void LoadPatStars(const TableRows& rows, GameTables& t) {
  for (const TableRow& row : rows) {
    PatUpStarData d;
    // The star is kept plain as the map key and scrambled inside the entry, so lookups by star
    // need no decoding.
    const int star = row.Int(0, "patStar");
    row.Int(1, "needPatLevel");
    row.Int(2, "costGuanTouCount");
    d.patStar_ = Scramble(row.Text(0));
    d.needPatLevel_ = Scramble(row.Text(1));
    d.costGuanTouCount_ = Scramble(row.Text(2));
    if (!t.patUpStarDatas.emplace(star, std::move(d)).second) row.Fail(0, "pet star " + std::to_string(star) + " appears twice");
  }
}

void LoadRankRewards(const TableRows& rows, GameTables& t) {
  int previous = 0;
  // Marks that `previous` holds no real bound yet. Without it a negative first bound would be
  // compared with the initial 0 and refused.
  bool first = true;
  for (const TableRow& row : rows) {
    const int bound = row.Int(0, "rank bound");
    row.Int(1, "reward amount");
    // Tested before the order check so that a repeated bound gets its own message. Equal bounds
    // never get past this line, which is why the next test only needs `<`: bounds 1, 3, 2 fail at
    // the 2.
    if (t.rankRewardDatas.count(bound)) row.Fail(0, "rank bound " + std::to_string(bound) + " appears twice");
    if (!first && bound < previous)
      row.Fail(0, "rank bounds must ascend; " + std::to_string(bound) + " follows " + std::to_string(previous));
    t.rankRewardDatas.emplace(bound, Scramble(row.Text(1)));
    previous = bound;
    first = false;
  }
}

void LoadTanBao(const TableRows& rows, GameTables& t) {
  for (const TableRow& row : rows) {
    TanBaoData d;
    d.petStar = row.Int(0, "petStar");
    for (int i = 0; i < 6; ++i) d.gemLevelRates[i] = row.Double(1 + i, "gem level rate");
    d.gemCountBase = row.Int(7, "gemCountBase");
    // `d` is copied, not moved, so its star can still be read for the message.
    if (!t.tanBaoDatas.emplace(d.petStar, d).second) row.Fail(0, "pet star " + std::to_string(d.petStar) + " appears twice");
  }
}

// Display names are in columns 1 to 3, picked by `lang`. This has to run before the PinYin loader,
// which accepts only country ids found here.
void LoadCountries(const TableRows& rows, int lang, GameTables& t) {
  for (const TableRow& row : rows) {
    const int id = row.Int(0, "country id");
    // Only the English names keep their words apart.
    std::string display = lang == 2 ? KeepSpacesApart(row.Text(3)) : std::string(row.Text(1 + lang));
    if (!t.countryNameDatas.emplace(id, std::move(display)).second)
      row.Fail(0, "country " + std::to_string(id) + " appears twice");
  }
}

// A row for an unknown country is an error, but a country without a row here is accepted and
// simply has no entry.
void LoadCountryPinYin(const TableRows& rows, GameTables& t) {
  for (const TableRow& row : rows) {
    const int id = row.Int(0, "country id");
    if (!t.countryNameDatas.count(id)) row.Fail(0, "unknown country id " + std::to_string(id));
    if (!t.countryNamePinYinDatas.emplace(id, std::string(row.Text(1))).second)
      row.Fail(0, "country " + std::to_string(id) + " appears twice");
  }
}

// Holds the checks that need whole tables, so it runs after all loaders. The parameter is not
// const because looking up a quality with no equipment inserts an empty list, which is then
// reported.
void CrossCheck(GameTables& t) {
  // Level ids are checked to lie in 0..499, so the levels are all there when the ids, in
  // order, count up from 0 without a gap.
  int expected = 0;
  for (const auto& [level, limits] : t.skillLimitDatas) {
    if (level != expected) break;
    ++expected;
  }
  // With rows for levels 0, 1 and 3 the count stops at 2, so the message names level 2, the first
  // one missing.
  if (expected < GameDatas::GameLevelCount)
    throw TableError("GameDatas/SkillLimitDatas: story level " + std::to_string(expected) +
                     " has no row (every level needs at least one)");
  // The lookup by id 0 cannot fail, since the level loader adds every level even when its table
  // has no rows; only the rounds can be absent.
  if (t.gameLevelDatas.at(0)->gameLevelRoundDatas.empty())
    throw TableError("GameDatas/GameLevelDatas: level 0 has no rounds");
  if (t.newEquipmentRates.empty()) throw TableError("GameDatas/NewEquipmentRates: no progress steps");
  for (int q = 0; q < 5; ++q)
    if (t.qualityEquipmentDatas[static_cast<enEquipmentQuality>(q)].empty())
      throw TableError("GameDatas/EquipmentDatas: no equipment of quality " + std::to_string(q));
}

// Channels not listed here still get the five fixed entries that LoadGameTables appends.
bool ChannelLoadsWordList(int channelId) { return channelId == 0 || channelId == 2 || channelId == 7; }

}  // namespace

// The order is a contract: LoadGameTables picks column counts and loaders by position and passes
// the texts to the digest in this order. Moving or adding a name means changing kColumns and the
// `rows[...]` calls with it.
const std::vector<std::string_view>& GameTableNames() {
  static const std::vector<std::string_view> names = {
      "GameDatas/SkillDatas",        "GameDatas/SkillLevelDatas", "GameDatas/SkillLimitDatas",
      "GameDatas/GameLevelDatas",    "GameDatas/TrialMonsterDatas", "GameDatas/EquipmentDatas",
      "GameDatas/NewEquipmentRates", "GameDatas/AchievDatas",     "GameDatas/PatUpStarDatas",
      "GameDatas/RankRewardDatas",   "GameDatas/TanBaoDatas",     "GameDatas/CountryDatas",
      "GameDatas/CountryNamePY"};
  return names;
}

std::string_view BuiltInTablesDigest() { return kDigest; }

// Gives the 0 to 2 offset that the loaders add to their first name column. Any language value not
// listed falls back to column 2.
int LanguageColumn(int language) {
  if (language == 6 || language == 40) return 0;
  if (language == 41) return 1;
  return 2;
}

bool ReadTextResource(const std::filesystem::path& assetsDir, std::string_view name, std::string& out,
                      std::string* error) {
  const std::filesystem::path file = assetsDir / (std::string(name) + ".txt");
  // Binary mode keeps the bytes as stored. Text mode on Windows would turn "\r\n" into "\n", which
  // would change the digest and hide the line ends that the word list is split on.
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    if (error) *error = std::string(name) + ": missing (looked for " + file.string() + ")";
    return false;
  }
  std::ostringstream buf;
  // For an empty file this sets the fail bit on `buf`, yet `str()` still gives an empty text, so
  // an empty file counts as read.
  buf << in.rdbuf();
  out = std::move(buf).str();
  return true;
}

bool LoadGameTables(const std::filesystem::path& assetsDir, int language, int channelId,
                    std::string_view expectedDigest, GameTables& out, TableLoadInfo* info, std::string* error) {
  // Everything is built in locals and handed over at the very end, so `out` and `info` keep their
  // old contents whenever this returns false. `info` and `error` may both be null.
  const int lang = LanguageColumn(language);
  GameTables t;
  TableLoadInfo local;
  try {
    std::vector<std::string> texts;
    texts.reserve(GameTableNames().size());
    // All the texts are read before any is parsed, so a missing file is reported ahead of a bad
    // cell in an earlier table.
    for (std::string_view name : GameTableNames()) {
      std::string text;
      if (!ReadTextResource(assetsDir, name, text, error)) return false;
      texts.push_back(std::move(text));
    }
    const auto& n = GameTableNames();
    // Column counts in load order; every table is split once and its rows counted there.
    static constexpr std::size_t kColumns[] = {10, 10, 3, 7, 6, 6, 3, 5, 3, 2, 8, 4, 2};
    std::vector<TableRows> rows;
    rows.reserve(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
      rows.push_back(SplitTable(n[i], texts[i], kColumns[i]));
      local.lineCounts.emplace_back(ShortName(n[i]), static_cast<int>(rows.back().size()));
    }
    // The order matters: skills come before their levels and limits, countries before their
    // PinYin, and CrossCheck after everything.
    LoadSkills(rows[0], lang, t);
    LoadSkillLevels(n[1], rows[1], t);
    LoadSkillLimits(rows[2], t);
    LoadGameLevels(rows[3], t);
    LoadTrialMonsters(rows[4], t);
    LoadEquipment(rows[5], lang, t);
    LoadNewEquipmentRates(n[6], rows[6], t);
    LoadAchievements(rows[7], t);
    LoadPatStars(rows[8], t);
    LoadRankRewards(rows[9], t);
    LoadTanBao(rows[10], t);
    LoadCountries(rows[11], lang, t);
    LoadCountryPinYin(rows[12], t);
    CrossCheck(t);

    // Worked out after parsing, so a broken cell is reported with its own message and the general
    // one below is left for tables that parse but differ.
    local.digest = CommonDefine::MD5Code(std::span<const std::string>(texts));
    // An empty expected digest skips the comparison; the computed one still reaches the caller
    // through `info`.
    if (!expectedDigest.empty() && local.digest != expectedDigest) {
      if (error)
        *error = "game data damaged: the tables in " + assetsDir.string() +
                 " do not match the digest this build was made with (reinstall the game or regenerate the tables)";
      return false;
    }

    // The word list for player-chosen names; the separators and markup characters are
    // always blocked because records and requests use them.
    if (ChannelLoadsWordList(channelId)) {
      std::string words;
      if (!ReadTextResource(assetsDir, "PingBiCiKu", words, error)) return false;
      std::size_t start = 0;
      // `<=` lets the pass after a final "\r\n" run on an empty line, which adds nothing. For
      // "a,b\r\nc" the lines start at 0 and 5, then start becomes 8, past the size of 6, and the
      // loop ends.
      while (start <= words.size()) {
        std::size_t end = words.find("\r\n", start);
        if (end == std::string::npos) end = words.size();
        std::string_view line = std::string_view(words).substr(start, end - start);
        std::size_t cell = 0;
        while (cell <= line.size()) {
          std::size_t comma = line.find(',', cell);
          if (comma == std::string_view::npos) comma = line.size();
          // Empty cells are dropped: "a,,b" gives "a" and "b".
          if (comma > cell) t.pingBiCiList.emplace_back(line.substr(cell, comma - cell));
          cell = comma + 1;
        }
        start = end + 2;
      }
    }
    // Counted before the fixed entries are appended, so it covers only words from the file and is
    // 0 for channels that load none.
    local.wordCount = static_cast<int>(t.pingBiCiList.size());
    for (const char* always : {",", "*", "\r\n", "&", "="}) t.pingBiCiList.emplace_back(always);
  } catch (const TableError& e) {
    if (error) *error = e.what();
    return false;
  }
  out = std::move(t);
  if (info) *info = std::move(local);
  return true;
}

bool GameDatas::LoadGameDatas(std::string* error) {
  // Has to come first, because the language in the settings decides which name column is loaded.
  ReadSettingData();
  GameTables loaded;
  if (!LoadGameTables(engine::AssetsDir(), settingData.language, BuildSettings::Get().channelId, BuiltInTablesDigest(),
                      loaded, nullptr, error))
    return false;
  // Reached only after a full load, so a failed one leaves the tables in use as they were. The
  // assignment goes through a GameTables reference and replaces only that part of the object.
  static_cast<GameTables&>(gamedatas_detail::tables) = std::move(loaded);
  // 1.2^4 x 0.1 x 2 from the single-precision constants, in double precision.
  chuanShuoAddInitRate = std::pow(static_cast<double>(1.2f), 4) * static_cast<double>(0.1f) * 2;
  EnsureComplianceIdentity();
  return true;
}

namespace {

// The characters of a UTF-8 text, one code point each.
std::vector<std::string_view> Characters(std::string_view text) {
  std::vector<std::string_view> out;
  for (std::size_t i = 0; i < text.size();) {
    // Plain char may be signed, in which case bytes from 0x80 up would be negative and pass the `<
    // 0x80` test as single characters.
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // The first byte alone decides the length: 0x41 gives 1 and 0xE4 gives 3.
    std::size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    // Shortens a character cut off at the end of the text, so `i` lands exactly on the size and
    // the loop stops. The pieces are views into `text`, which must outlive them.
    if (i + len > text.size()) len = text.size() - i;
    out.push_back(text.substr(i, len));
    i += len;
  }
  return out;
}

}  // namespace

// A word matches when each of its characters occurs somewhere in the checked text, in any order
// and not necessarily side by side: "ab" matches "bxa". The first match in list order wins, so
// words from the file come before the fixed entries.
std::string GameDatas::GetPingBiCi(const std::string& checkString) {
  for (const std::string& word : pingBiCiList) {
    // An empty word has no characters to fail on and would otherwise match every text.
    bool all = !word.empty();
    for (std::string_view ch : Characters(word)) {
      if (checkString.find(ch) == std::string::npos) {
        all = false;
        break;
      }
    }
    if (!all) continue;
    // For a lone space the caller receives a text from coreTexts, so the result is not always the
    // matched entry itself.
    if (word == " ") return coreTexts.KongGeText();
    return word;
  }
  // An empty result means that no entry matched.
  return {};
}
