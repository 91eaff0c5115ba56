/*
 * Checks that the command line parser keeps the word after the renderer option as given and leaves
 * it empty when the option is absent. With the value missing, the parse yields no line, only an
 * error text naming the option.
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
  EXPECT_EQ(unset.line->renderer, "");

  const ParseResult missing = ParseCommandLine({"--renderer"});
  EXPECT_FALSE(missing.line);
  EXPECT_EQ(missing.error, "option --renderer needs a value");
  EXPECT_NE(UsageText().find("--renderer NAME"), std::string::npos);
}

}  // namespace
}  // namespace hp
