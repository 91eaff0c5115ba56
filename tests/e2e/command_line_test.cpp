/*
 * Checks what ParseCommandLine makes of a list of arguments, in this process and without starting
 * the program. A result holds either a parsed line or an error text, so each test asserts the line
 * before reading through it, and for refused input expects no line and examines the error. The
 * lists start with the first real argument, not with the program's name.
 */
#include "cli.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hp {
namespace {

TEST(CommandLine, RendererNamesTheWindowsRenderDriver) {
  const ParseResult set = ParseCommandLine({"--renderer", "software", "--level", "3"});
  ASSERT_TRUE(set.line) << set.error;
  EXPECT_EQ(set.line->renderer, "software");
  EXPECT_EQ(set.line->level, 3);

  const ParseResult unset = ParseCommandLine({"--level", "3"});
  ASSERT_TRUE(unset.line) << unset.error;
  // An option left out gives an empty string, not an error.
  EXPECT_EQ(unset.line->renderer, "");

  const ParseResult missing = ParseCommandLine({"--renderer"});
  EXPECT_FALSE(missing.line);
  EXPECT_EQ(missing.error, "option --renderer needs a value");
  EXPECT_NE(UsageText().find("--renderer NAME"), std::string::npos);
}

TEST(CommandLine, ScreenSetsTheHeadlessScreenInPixels) {
  const ParseResult tall = ParseCommandLine({"screenshot", "--level", "3", "--out", "x.png", "--screen", "1080x2340"});
  ASSERT_TRUE(tall.line) << tall.error;
  EXPECT_EQ(tall.line->screenWidth, 1080);
  EXPECT_EQ(tall.line->screenHeight, 2340);
  // Without --screen the size falls back to 540 by 960.
  const ParseResult plain = ParseCommandLine({"--level", "3"});
  ASSERT_TRUE(plain.line) << plain.error;
  EXPECT_EQ(plain.line->screenWidth, 540);
  EXPECT_EQ(plain.line->screenHeight, 960);
  // Covers a missing height or width, a zero, a negative number, a third part and a leading space.
  // 9000x960 is well formed, so its refusal shows that there is also an upper limit.
  for (const char* bad : {"1080", "1080x", "x2340", "0x960", "540x-1", "9000x960", "540x960x2", " 540x960"}) {
    const ParseResult r = ParseCommandLine({"--screen", bad});
    EXPECT_FALSE(r.line) << bad;
    EXPECT_NE(r.error.find("--screen needs WIDTHxHEIGHT"), std::string::npos) << r.error;
  }
}

}  // namespace
}  // namespace hp
