// The generator run on small tables under tests/fixtures/localization: a good one builds, and
// each broken one is refused with a message that names the line and column of the fault, so
// that a translator finds it without reading C++.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/TestEnv.h"

namespace {

namespace fs = std::filesystem;

// The exit code stays at -1 when the generator could not be started or did not exit normally. The
// tests expect 0 or 1, so such a run cannot pass for a result.
struct GeneratorRun {
  int exitCode = -1;
  std::string output;  // standard output and standard error together
};

// The environment variable wins over the path compiled in. An empty result means neither was
// given, and SetUp then skips the tests.
std::string Generator() {
  if (const char* env = std::getenv("RINGFALL_TEXTGEN")) return env;
#ifdef RINGFALL_TEXTGEN_EXE
  return RINGFALL_TEXTGEN_EXE;
#else
  return {};
#endif
}

fs::path Fixture(const std::string& name) { return testenv::FixturesDir() / "localization" / name; }

// Single quotes keep the shell from splitting a path at spaces or expanding characters in it. The
// text itself must hold no single quote, which would end the quoting early.
std::string Quoted(const std::string& s) { return "'" + s + "'"; }

// Runs the generator through the shell with the named fixture table and collects its exit code and
// output. Without an output path no --out is passed, and the table is then only checked. The key
// list is passed on request, since only some faults depend on it.
GeneratorRun RunGenerator(const std::string& table, bool withKeys, const std::string& out = {}) {
  std::string cmd = Quoted(Generator()) + " --table " + Quoted(Fixture(table).string()) + " --constants " +
                    Quoted(Fixture("constants.h").string());
  if (withKeys) cmd += " --keys " + Quoted(Fixture("keys.h").string());
  if (!out.empty()) cmd += " --out " + Quoted(out);
  // popen reads standard output only, so error messages reach run.output just because of this
  // redirect.
  cmd += " 2>&1";
  GeneratorRun run;
  FILE* pipe = popen(cmd.c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  // fread does not terminate the buffer, so exactly n bytes are appended. A count of 0 ends the
  // loop.
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.output.append(buffer, n);
  const int status = pclose(pipe);
  // pclose returns a wait status, not the exit code. A generator killed by a signal has no exit
  // code and is reported as -1.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

class TextgenTest : public ::testing::Test {
 protected:
  // A skip raised in SetUp also keeps the test body from running, so no test tries to run an empty
  // command.
  void SetUp() override {
    if (Generator().empty()) GTEST_SKIP() << "the path of textgen was not given (RINGFALL_TEXTGEN)";
  }
};

TEST_F(TextgenTest, AGoodTableGeneratesTheSource) {
  testenv::TempDir dir("textgen");
  // The "generated" directory is not made here, so the generator has to create it before it can
  // write the file.
  const fs::path out = dir.path() / "generated" / "Table.cpp";
  const GeneratorRun checkOnly = RunGenerator("good.tsv", false);
  EXPECT_EQ(checkOnly.exitCode, 0) << checkOnly.output;
  EXPECT_EQ(checkOnly.output, "");

  const GeneratorRun run = RunGenerator("good.tsv", false, out.string());
  ASSERT_EQ(run.exitCode, 0) << run.output;
  std::ifstream in(out);
  std::stringstream source;
  source << in.rdbuf();
  // One reader per row, the composed ones joined from their pieces.
  for (const char* key : {"OkText", "NoticeText", "OfferText", "RangeText", "LabelText", "ResetText", "RoundText",
                          "PetText", "StarText", "ColorText", "SignInText", "GroupText"})
    EXPECT_NE(source.str().find(std::string("std::string Localization_Text::") + key + "()"), std::string::npos)
        << key;
  // The count matches the twelve reader names looked for above. A row added to good.tsv changes
  // both places.
  EXPECT_NE(source.str().find("constexpr std::size_t kKeyCount = 12;"), std::string::npos);
  // With this literal's own escapes removed, the generated source must hold two backslashes and a
  // \t escape, which are one backslash and one tab in the text. The braces that form no reference
  // stay as they were.
  EXPECT_NE(source.str().find("\"Claim {0} cans, {not a reference} \\\\ \\t\""), std::string::npos);
  // No file with the .tmp suffix may remain beside the finished source.
  EXPECT_FALSE(fs::exists(out.string() + ".tmp"));
}

TEST_F(TextgenTest, ABrokenTableIsRefusedAtTheFault) {
  struct Case {
    const char* table;
    bool withKeys;
    const char* where;  // "line:column", or "keys.h:line:column" for a fault of the key list
    const char* says;
  };
  // Only the two cases about the key list pass keys.h. In each row the position is that of the
  // fault, so an edit to a fixture that moves the fault must be matched here.
  const Case cases[] = {
      {"bad_header.tsv", false, "1:21", "field 4 should be \"en\""},
      {"column_count.tsv", false, "3:28", "expected 5 tab-separated fields"},
      {"duplicate_key.tsv", false, "4:1", "duplicate key \"OkText\", first defined on line 2"},
      {"unknown_key.tsv", true, "3:1", "unknown key \"StrayText\""},
      {"missing_key.tsv", true, "keys.h:6:1", "\"CancelText\" is declared but the table"},
      {"bad_escape.tsv", false, "3:41", "bad escape \"\\q\""},
      {"unknown_value_reference.tsv", false, "2:12", "unknown reference {GameDatas.MaxCans}"},
      {"unknown_key_reference.tsv", false, "3:13", "unknown key reference {{NoticText}}"},
      {"self_reference.tsv", false, "2:8", "refers to itself: AText -> BText -> AText"},
      {"marker_mismatch.tsv", false, "3:20", "markers of RankText differ between languages: zh_hant has *1, en has *1 *2"},
      {"en_only_markers_in_chinese.tsv", false, "2:11", "markers exist in English only"},
      {"mixed_markers.tsv", false, "2:12", "mixes \"*\" with numbered markers"},
      {"reference_mismatch.tsv", false, "3:28", "zh_hant has none, en has {{NoticeText}}"},
      {"unclosed_tag.tsv", false, "2:12", "<color> is never closed in the zh_hans text"},
      {"crossed_tags.tsv", false, "2:124", "</size> closes the <color> opened at column 104"},
      {"stray_closing_tag.tsv", false, "2:22", "</color> closes no open tag"},
      {"malformed_colour_tag.tsv", false, "2:11", "malformed colour tag"},
      {"raw_nbsp.tsv", false, "2:22", "write it as \\u00A0"},
      {"nbsp_only.tsv", false, "2:29", "must be a no-break space"},
      {"zh_shared_differs.tsv", false, "2:18", "zh_hant must equal zh_hans"},
      {"empty_text.tsv", false, "2:13", "the zh_hant text of EmptyText is empty"},
      {"unknown_check.tsv", false, "2:24", "unknown check \"zh-same\""},
      {"invalid_utf8.tsv", false, "2:10", "not valid UTF-8"},
  };
  // All cases write to the same path. That works because a refused table leaves no file, so a file
  // found after one case cannot come from an earlier one.
  testenv::TempDir dir("textgen-broken");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    const fs::path out = dir.path() / "Table.cpp";
    const GeneratorRun run = RunGenerator(c.table, c.withKeys, out.string());
    EXPECT_EQ(run.exitCode, 1) << run.output;
    const std::string where = std::string(c.where);
    // For the key list, "keys.h:6:1" loses its first six characters and ":6:1" is added to the
    // full path of keys.h. Otherwise "1:21" is added after the table path and a colon.
    const std::string prefix = where.rfind("keys.h", 0) == 0
                                   ? Fixture("keys.h").string() + where.substr(6)
                                   : Fixture(c.table).string() + ":" + where;
    const std::string expected = prefix + ": error: ";
    const auto at = run.output.find(expected);
    // The next check searches from this position, so a missing message ends the test here, and the
    // later cases are not run.
    ASSERT_NE(at, std::string::npos) << "expected a message at " << where << ", got:\n" << run.output;
    // Searching from the located message keeps wording printed before it from satisfying the
    // check.
    EXPECT_NE(run.output.find(c.says, at), std::string::npos) << run.output;
    EXPECT_FALSE(fs::exists(out)) << "a refused table must not leave a generated source";
  }
}

// The one data row has a fault in three cells, at columns 12, 20 and 31. Each must be reported,
// and the closing line must count all three.
TEST_F(TextgenTest, EveryFaultIsReportedInOneRun) {
  // A translator fixes a whole table at once: a refused cell does not hide the next.
  const GeneratorRun run = RunGenerator("mixed_markers.tsv", false);
  EXPECT_EQ(run.exitCode, 1);
  for (const char* where : {":2:12: ", ":2:20: ", ":2:31: "})
    EXPECT_NE(run.output.find(Fixture("mixed_markers.tsv").string() + where), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("3 errors, nothing generated"), std::string::npos) << run.output;
}

}  // namespace
