// Opening web addresses: what gets through, and that the address reaches the opener as one
// untouched argument with no shell in between.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "engine/app/OpenUrl.h"

namespace {

TEST(OpenUrl, OnlyWebAddressesWithAHostPass) {
  struct Case {
    std::string url;
    bool allowed;
  };
  const std::vector<Case> cases = {
      {"https://example.com/app?id=1&ref=game", true},
      {"http://127.0.0.1:8080/", true},
      {"HTTPS://EXAMPLE.COM", true},
      {"https://user@example.com/", true},
      {"https://example.com/%E4%B8%AD", true},
      {"", false},
      {"example.com", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://example.com/", false},
      {"market://details?id=x", false},
      {"-https://example.com", false},          // never an option to the opener
      {"https://", false},
      {"https:///path", false},
      {"https://@/", false},
      {"https://:80/", false},
      {"https://example.com/a b", false},       // spaces are percent-encoded or not at all
      {"https://example.com/\n--help", false},
      {"https://example.com/\t", false},
      {"https://example.com/中", false},         // raw non-ASCII
      {std::string("https://example.com/\0x", 21), false},
      {"https://example.com/" + std::string(9000, 'a'), false},
  };
  for (const Case& c : cases) {
    const std::string reason = engine::CheckWebUrl(c.url);
    EXPECT_EQ(reason.empty(), c.allowed) << "\"" << c.url.substr(0, 60) << "\": " << reason;
    std::string why;
    const std::vector<std::string> argv = engine::OpenUrlArgv(c.url, &why);
    if (c.allowed) {
      EXPECT_EQ(argv, (std::vector<std::string>{"xdg-open", c.url}));
    } else {
      EXPECT_TRUE(argv.empty());
      EXPECT_FALSE(why.empty());
    }
  }
}

TEST(OpenUrl, RefusalIsLoggedAndNothingStarts) {
  apptest::LogCapture log;
  EXPECT_FALSE(engine::OpenUrl("file:///etc/passwd"));
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("only http and https"), std::string::npos) << log.lines[0];
}

TEST(OpenUrl, TheAddressReachesTheProgramAsOneUntouchedArgument) {
  apptest::TempDir dir("open-url");
  // Stands in for xdg-open: writes each argument it got on a line of its own.
  const std::filesystem::path out = dir.path() / "argv.txt";
  const std::filesystem::path opener = dir.path() / "fake-opener";
  {
    std::ofstream script(opener);
    script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << out.string() << "'\n";
  }
  std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
  // Everything a shell would act on, in an address that is still a valid web address.
  const std::string marker = (dir.path() / "pwned").string();
  const std::string url = "https://example.com/a;touch${IFS}" + marker + "|id`id`$(touch${IFS}" + marker +
                          ")&x='y'\"z\"<w>*?";
  std::vector<std::string> argv = engine::OpenUrlArgv(url);
  ASSERT_EQ(argv.size(), 2u);
  argv[0] = opener.string();

  std::string error;
  int pid = 0;
  ASSERT_TRUE(engine::SpawnProgram(argv, &error, &pid)) << error;
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);

  std::ifstream in(out);
  std::stringstream got;
  got << in.rdbuf();
  EXPECT_EQ(got.str(), url + "\n");
  EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST(OpenUrl, AMissingProgramIsAnErrorNotACrash) {
  std::string error;
  EXPECT_FALSE(engine::SpawnProgram({"ringfall-no-such-program-here"}, &error));
  EXPECT_NE(error.find("ringfall-no-such-program-here"), std::string::npos) << error;
  EXPECT_FALSE(engine::SpawnProgram({}, &error));
}

}  // namespace
