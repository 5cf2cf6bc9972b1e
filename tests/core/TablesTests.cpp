// The design tables: the shipped ones load and hang together, and each kind of fault in a
// table stops the load with a message naming the table, the line and the column.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

#include "core/GameDatas.h"
#include "core/GameTablesLoader.h"
#include "support/TestEnv.h"

namespace {

// Splits so that JoinLines restores the text exactly. A line break at the end gives one more,
// empty line: "a\r\n" becomes "a" and "". Empty text gives a single empty line, so the result has
// at least one element.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find("\r\n", start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return lines;
    start = end + 2;
  }
}

// Puts breaks between lines and none after the last, because the loader rejects a trailing break
// as an empty line.
std::string JoinLines(const std::vector<std::string>& lines) {
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) out += (i ? "\r\n" : "") + lines[i];
  return out;
}

std::vector<std::string> Cells(const std::string& line) {
  std::vector<std::string> cells;
  std::stringstream in(line);
  std::string cell;
  while (std::getline(in, cell, ',')) cells.push_back(cell);
  // getline reports no cell after a final comma, so it is added by hand: "1,2," gives three cells.
  // Without this, editing such a row would drop a column and cause a different fault from the one
  // intended.
  if (!line.empty() && line.back() == ',') cells.emplace_back();
  return cells;
}

std::string JoinCells(const std::vector<std::string>& cells) {
  std::string out;
  for (std::size_t i = 0; i < cells.size(); ++i) out += (i ? "," : "") + cells[i];
  return out;
}

// A copy of the shipped assets that a test may break.
class TableCopy {
 public:
  // Each object copies the whole folder, so a test can damage its tables without touching the
  // shipped ones or those of another test.
  TableCopy() : dir_("tables") { std::filesystem::copy(testenv::SourceAssetsDir(), dir_.path(), std::filesystem::copy_options::recursive); }
  const std::filesystem::path& path() const { return dir_.path(); }
  std::filesystem::path File(const std::string& table) const { return dir_.path() / (table + ".txt"); }
  std::string Read(const std::string& table) const {
    // Binary mode keeps the two-character line breaks as they are on every platform; SplitLines
    // depends on them.
    std::ifstream in(File(table), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void Write(const std::string& table, const std::string& text) const {
    // The temporary stream is closed at the end of this statement, so a load that follows sees the
    // complete file.
    std::ofstream(File(table), std::ios::binary | std::ios::trunc) << text;
  }
  void EditLines(const std::string& table, const std::function<void(std::vector<std::string>&)>& edit) const {
    auto lines = SplitLines(Read(table));
    edit(lines);
    Write(table, JoinLines(lines));
  }

 private:
  testenv::TempDir dir_;
};

class TablesTest : public ::testing::Test {
 protected:
  void SetUp() override { testenv::ResetGame(); }

  // Loads a copy that is expected to fail and returns the message. With the default empty digest
  // the contents are not compared with the built-in one, so an edited table gets as far as the
  // check for its own fault.
  std::string LoadError(const TableCopy& copy, std::string_view digest = "") {
    GameTables tables;
    std::string error;
    EXPECT_FALSE(LoadGameTables(copy.path(), 10, 2, digest, tables, nullptr, &error));
    // The target started empty, so a single skill in it would show that the loader fills it before
    // it has finished checking.
    EXPECT_TRUE(tables.gameSkillDatas.empty()) << "a failed load must leave its target untouched";
    return error;
  }
};

TEST_F(TablesTest, ShippedTablesLoadInEveryLanguage) {
  // The first three have name columns of their own; 6 and 0 check that a language without one
  // still loads.
  for (int language : {40, 41, 10, 6, 0}) {
    GameTables t;
    std::string error;
    TableLoadInfo info;
    ASSERT_TRUE(LoadGameTables(testenv::SourceAssetsDir(), language, 2, BuiltInTablesDigest(), t, &info, &error))
        << "language " << language << ": " << error;
    EXPECT_EQ(t.gameSkillDatas.size(), 20u);
    EXPECT_EQ(info.lineCounts.size(), 13u);
    EXPECT_EQ(info.digest, BuiltInTablesDigest());
    EXPECT_GT(info.wordCount, 0);
    // Every story level shares level 0's wave layout.
    ASSERT_EQ(t.gameLevelDatas.size(), 500u);
    // This compares the pointers, not the contents: all levels refer to one object, so a change
    // made through one level would show in every other.
    EXPECT_EQ(t.gameLevelDatas.at(377), t.gameLevelDatas.at(0));
    EXPECT_EQ(t.gameLevelDatas.at(0)->gameLevelRoundDatas.size(), 10u);
    for (const auto& [id, skill] : t.gameSkillDatas) EXPECT_EQ(skill.skillLevelDatas.size(), 5u) << id;
  }
}

TEST_F(TablesTest, NameColumnsFollowTheLanguage) {
  const TableCopy copy;
  // The expected names come from the table itself, so rewording a skill does not break the test.
  // Cell 0 is the id and cells 1 to 3 are the names.
  const auto row0 = Cells(SplitLines(copy.Read("GameDatas/SkillDatas"))[0]);
  auto load = [](int language) {
    GameTables t;
    std::string error;
    EXPECT_TRUE(LoadGameTables(testenv::SourceAssetsDir(), language, 2, BuiltInTablesDigest(), t, nullptr, &error)) << error;
    return t;
  };
  // Names are expected with no-break spaces. The loop ends because the replacement contains no
  // plain space, so each pass leaves one fewer.
  auto nbsp = [](std::string s) {
    for (std::size_t p; (p = s.find(' ')) != std::string::npos;) s.replace(p, 1, "\u00A0");
    return s;
  };
  const int id = std::stoi(row0[0]);
  // Languages 40 and 6 take the first name column and 41 the second. English, 10, takes the third,
  // and so does the unknown 99, which makes English the fallback.
  EXPECT_EQ(load(40).gameSkillDatas.at(id).skillName, nbsp(row0[1]));
  EXPECT_EQ(load(6).gameSkillDatas.at(id).skillName, nbsp(row0[1]));
  EXPECT_EQ(load(41).gameSkillDatas.at(id).skillName, nbsp(row0[2]));
  const GameTables english = load(10);
  EXPECT_EQ(english.gameSkillDatas.at(id).skillName, nbsp(row0[3]));
  EXPECT_EQ(load(99).gameSkillDatas.at(id).skillName, nbsp(row0[3]));
  // Descriptions keep their spaces; an English skill name has at least one word break to keep.
  EXPECT_EQ(english.gameSkillDatas.at(id).skillString, row0[9]);
}

TEST_F(TablesTest, MonsterTotalsAddUpLoopsAndRounds) {
  const TableCopy copy;
  // A row is level, round, loop and then four monster counts. Round 0 has 3 + 1 in loop 0 and 2 +
  // 1 in loop 1, which makes 7; round 1 adds 1, for a level total of 8.
  copy.Write("GameDatas/GameLevelDatas", "0,0,0,3,1,0,0\r\n0,0,1,2,0,1,0\r\n0,1,0,0,0,0,1");
  // Trial rows have no level column: round and loop come first, then four counts. Here 5 + 2 makes
  // 7 for round 0.
  copy.Write("GameDatas/TrialMonsterDatas", "0,0,5,0,0,0\r\n0,1,0,2,0,0");
  GameTables t;
  std::string error;
  ASSERT_TRUE(LoadGameTables(copy.path(), 10, 2, "", t, nullptr, &error)) << error;
  // The table has rows for level 0 alone, yet level 123 can be looked up because the levels share
  // that layout.
  const GameLevelData& level = *t.gameLevelDatas.at(123);
  EXPECT_EQ(level.gameLevelRoundDatas.at(0).GetRoundMonsterCount(), 7);
  EXPECT_EQ(level.gameLevelRoundDatas.at(1).GetRoundMonsterCount(), 1);
  EXPECT_EQ(level.GetLevelMonsterCount(), 8);
  // The 1 stands in the third count column of the second row, which ties that column to SmallBoss.
  EXPECT_EQ(level.gameLevelRoundDatas.at(0).gameLevelRoundLoopDatas.at(1).monsterCount[enMonsterType::SmallBoss], 1);
  EXPECT_EQ(t.trialMonsterDatas.at(0).GetRoundMonsterCount(), 7);
}

TEST_F(TablesTest, AchievementRowsOfOneIdAddRewards) {
  const TableCopy copy;
  copy.EditLines("GameDatas/AchievDatas", [](std::vector<std::string>& lines) {
    // The cells are id, type, condition, reward type and amount. Both rows share id 9001, so they
    // make one achievement with two rewards.
    lines.push_back("9001,2,7,0,100");
    lines.push_back("9001,0,99,1,40");  // a later row's type and condition are ignored
  });
  GameTables t;
  std::string error;
  ASSERT_TRUE(LoadGameTables(copy.path(), 10, 2, "", t, nullptr, &error)) << error;
  const AchievData& a = t.achievDatas.at(9001);
  EXPECT_EQ(a.achievType, enAchievType::PassLevel);
  EXPECT_EQ(a.achievCondition(), 7);
  ASSERT_EQ(a.rewardList.size(), 2u);
  // Amounts are held encrypted, so they have to be decrypted before comparing. Reward type 1 is
  // Soul, from the second row.
  EXPECT_EQ(CommonDefine::DeCrypt(a.rewardList.at(enAchievRewardType::Soul)), "40");
}

TEST_F(TablesTest, EachFaultNamesTableLineAndColumn) {
  struct Case {
    const char* what;
    std::string table;
    std::function<void(std::vector<std::string>&)> edit;
    std::string expected;  // a part of the message
  };
  auto cell = [](std::size_t line, std::size_t column, std::string value) {
    // The inner function outlives this call, so it must hold line, column and value by copy.
    return [=](std::vector<std::string>& lines) {
      auto cells = Cells(lines[line]);
      cells[column] = value;
      lines[line] = JoinCells(cells);
    };
  };
  const Case cases[] = {
      {"a line break after the last row", "GameDatas/SkillDatas", [](auto& l) { l.push_back(""); }, "GameDatas/SkillDatas line 21: empty line"},
      {"an empty line", "GameDatas/CountryDatas", [](auto& l) { l.insert(l.begin() + 2, ""); }, "GameDatas/CountryDatas line 3: empty line"},
      {"a missing column", "GameDatas/EquipmentDatas", [](auto& l) { l[4] = l[4].substr(0, l[4].rfind(',')); },
       "GameDatas/EquipmentDatas line 5: 5 columns, expected 6"},
      {"a number that does not parse", "GameDatas/SkillDatas", cell(2, 4, "two"), "GameDatas/SkillDatas line 3, column 5"},
      {"a fraction that does not parse", "GameDatas/SkillLevelDatas", cell(0, 4, "0.5.1"), "GameDatas/SkillLevelDatas line 1, column 5"},
      {"a decimal comma in a rate", "GameDatas/TanBaoDatas", cell(0, 1, "0.5x"), "GameDatas/TanBaoDatas line 1, column 2"},
      {"an enumeration out of range", "GameDatas/SkillDatas", cell(0, 6, "6"), "GameDatas/SkillDatas line 1, column 7"},
      {"a level row of an unknown skill", "GameDatas/SkillLevelDatas", cell(0, 0, "77"), "unknown skill id 77"},
      {"a missing skill level", "GameDatas/SkillLevelDatas", [](auto& l) { l.erase(l.begin() + 2); }, "has no level"},
      {"a repeated skill level", "GameDatas/SkillLevelDatas", [](auto& l) { l.push_back(l[0]); }, "appears twice"},
      {"a limit on an unknown skill", "GameDatas/SkillLimitDatas", cell(0, 2, "20"), "GameDatas/SkillLimitDatas line 1, column 3: unknown skill id 20"},
      {"a story level without skill limits", "GameDatas/SkillLimitDatas",
       [](auto& l) { std::erase_if(l, [](const std::string& s) { return s.rfind("499,", 0) == 0; }); },
       "story level 499 has no row"},
      {"a wave row for another level", "GameDatas/GameLevelDatas", cell(0, 0, "1"), "GameDatas/GameLevelDatas line 1, column 1"},
      {"a repeated equipment id", "GameDatas/EquipmentDatas", [](auto& l) { l.push_back(l[0]); }, "appears twice"},
      {"a repeated reward type", "GameDatas/AchievDatas", [](auto& l) { l.push_back(l[0]); }, "repeats reward type"},
      {"quality steps out of order", "GameDatas/NewEquipmentRates", cell(0, 0, "3"), "GameDatas/NewEquipmentRates line 1, column 1"},
      {"descending rank bounds", "GameDatas/RankRewardDatas", [](auto& l) { std::swap(l[0], l[1]); }, "must ascend"},
      {"a romanised name of an unknown country", "GameDatas/CountryNamePY", cell(0, 0, "9999"), "unknown country id 9999"},
      {"a repeated pet star", "GameDatas/PatUpStarDatas", [](auto& l) { l.push_back(l[0]); }, "appears twice"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new copy for each case keeps one fault from hiding the next, since a load stops with a
    // single message.
    const TableCopy copy;
    copy.EditLines(c.table, c.edit);
    const std::string error = LoadError(copy);
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
  }
}

TEST_F(TablesTest, AMissingTableIsNamed) {
  const TableCopy copy;
  std::filesystem::remove(copy.File("GameDatas/TanBaoDatas"));
  EXPECT_NE(LoadError(copy).find("GameDatas/TanBaoDatas: missing"), std::string::npos);
}

// A changed table that is still well-formed: the game refuses to start rather than run on it.
TEST_F(TablesTest, DamagedDataIsRefusedAndTheOldTablesStay) {
  // Good tables have to be in place first, or there would be nothing to show that the failed load
  // left them alone.
  testenv::LoadShippedTables();
  const std::size_t skills = GameDatas::gameSkillDatas.size();
  const TableCopy copy;
  // The extra letter lands in the last cell of the first row and breaks no column rule, so it
  // takes the digest to notice it.
  copy.EditLines("GameDatas/CountryDatas", [](auto& l) { l[0] += "x"; });
  EXPECT_NE(LoadError(copy, BuiltInTablesDigest()).find("game data damaged"), std::string::npos);

  setenv("RINGFALL_ASSETS_DIR", copy.path().c_str(), 1);
  std::string error;
  EXPECT_FALSE(GameDatas::LoadGameDatas(&error));
  // The variable is removed before the checks, so the following tests load the shipped assets
  // again.
  unsetenv("RINGFALL_ASSETS_DIR");
  EXPECT_NE(error.find("game data damaged"), std::string::npos) << error;
  EXPECT_EQ(GameDatas::gameSkillDatas.size(), skills);
  EXPECT_FALSE(GameDatas::equipmentDatas.empty());
}

TEST_F(TablesTest, LoadGameDatasReplacesEverythingAndMakesTheIdentity) {
  std::string error;
  setenv("RINGFALL_ASSETS_DIR", testenv::SourceAssetsDir().c_str(), 1);
  ASSERT_TRUE(GameDatas::LoadGameDatas(&error)) << error;
  EXPECT_NEAR(GameDatas::chuanShuoAddInitRate, 0.41472007, 1e-8);
  // A copy is needed here: a reference would follow the second load and compare the value with
  // itself.
  const std::string id = GameDatas::userId;
  EXPECT_FALSE(id.empty());
  ASSERT_TRUE(GameDatas::LoadGameDatas(&error)) << error;
  unsetenv("RINGFALL_ASSETS_DIR");
  EXPECT_EQ(GameDatas::userId, id);  // made once, then read back
  EXPECT_EQ(GameDatas::gameSkillDatas.size(), 20u);
}

TEST_F(TablesTest, WordFilter) {
  testenv::LoadShippedTables();
  // The text function is supplied by the test, which makes the word reported for a blocked space
  // predictable. It is global state, so it is put back at the end.
  GameDatas::coreTexts.KongGeText = [] { return std::string("space"); };
  struct Case {
    std::string text, blocked;
  };
  // An empty blocked text means the name is allowed; otherwise it is the entry that matched. The
  // no-break space in "My dog" passes, as it is a different character from the plain one.
  const Case cases[] = {
      {"a=b", "="}, {"Tom&Jerry", "&"}, {"x,y", ","}, {"star*", "*"}, {"two\r\nlines", "\r\n"},
      {"Alice", ""}, {"Dragon99", ""},  {"小明", ""},  {"My\u00A0dog", ""}, {"hello", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(GameDatas::GetPingBiCi(c.text), c.blocked) << c.text;

  // A word matches when each of its characters is somewhere in the text, in any order.
  GameDatas::pingBiCiList.insert(GameDatas::pingBiCiList.begin(), "ab");
  EXPECT_EQ(GameDatas::GetPingBiCi("bxa"), "ab");
  GameDatas::pingBiCiList.insert(GameDatas::pingBiCiList.begin(), " ");
  // Both front entries match "a b", as it holds a space as well as an a and a b. The space stands
  // first and is reported by its readable name, since a bare space would be invisible in a
  // message.
  EXPECT_EQ(GameDatas::GetPingBiCi("a b"), "space");
  GameDatas::coreTexts = gamedatas_detail::CoreTexts{};
}

TEST_F(TablesTest, OnlySomeChannelsLoadTheWordList) {
  for (int channel = 0; channel <= 10; ++channel) {
    GameTables t;
    std::string error;
    ASSERT_TRUE(LoadGameTables(testenv::SourceAssetsDir(), 10, channel, "", t, nullptr, &error)) << error;
    // Channels 0, 2 and 7 read the word list; the others get exactly five fixed entries. More than
    // five therefore shows that words were added.
    const bool loads = channel == 0 || channel == 2 || channel == 7;
    if (loads) {
      EXPECT_GT(t.pingBiCiList.size(), 5u) << channel;
    } else {
      EXPECT_EQ(t.pingBiCiList, (std::vector<std::string>{",", "*", "\r\n", "&", "="})) << channel;
    }
  }
}

}  // namespace
