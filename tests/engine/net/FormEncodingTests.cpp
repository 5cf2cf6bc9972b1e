// The form encoder: every byte class the game server's digest depends on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/net/FormEncoding.h"

namespace {

TEST(FormEncoding, EncodesEachByteClass) {
  struct Case {
    std::string raw, encoded;
  };
  const std::vector<Case> cases = {
      {"", ""},
      {"AZaz09", "AZaz09"},
      {"*-._", "*-._"},            // unreserved in HTML forms
      {"~", "%7E"},                // reserved in forms, unlike in URL paths
      {"a b", "a+b"},              // a space is a plus...
      {"1+1", "1%2B1"},            // ...so a plus must be escaped
      {"a&b=c", "a%26b%3Dc"},      // the separators
      {"100%", "100%25"},
      {"\r\n\t", "%0D%0A%09"},
      {"中", "%E4%B8%AD"},         // UTF-8 bytes, upper-case hex
      {"ü", "%C3%BC"},
      {std::string("a\0b", 3), "a%00b"},
      {"{\"k\":[1,2]}", "%7B%22k%22%3A%5B1%2C2%5D%7D"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(engine::FormUrlEncode(c.raw), c.encoded) << c.raw;
    EXPECT_EQ(engine::FormUrlDecode(c.encoded), c.raw) << c.encoded;
  }
}

TEST(FormEncoding, FormKeepsFieldOrderAndEncodesNamesToo) {
  const engine::FormFields fields = {{"z", "1"}, {"a b", "x&y"}, {"m", ""}};
  EXPECT_EQ(engine::EncodeForm(fields), "z=1&a+b=x%26y&m=");
  EXPECT_EQ(engine::EncodeForm({}), "");
}

TEST(FormEncoding, MalformedEscapesDecodeAsThemselves) {
  EXPECT_EQ(engine::FormUrlDecode("%"), "%");
  EXPECT_EQ(engine::FormUrlDecode("%4"), "%4");
  EXPECT_EQ(engine::FormUrlDecode("%G1x"), "%G1x");
  EXPECT_EQ(engine::FormUrlDecode("%41%4a"), "AJ");
}

}  // namespace
