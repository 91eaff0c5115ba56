// --lang on the command line.
#include <gtest/gtest.h>

#include <string>

#include "e2e/hexpop_process.h"

namespace {

using hp::testing::Hexpop;
using hp::testing::RunResult;

TEST(LangOption, AnUnknownLanguageIsRefusedAtTheCommandLine) {
  for (const char* code : {"ja", "DE", "english", ""}) {
    const RunResult r = Hexpop(std::string("screenshot --level 1 --out /dev/null --lang '") + code + "'");
    EXPECT_EQ(r.code, 2) << code;
    EXPECT_NE(r.out.find(std::string("hexpop: --lang needs one of en, es, fr, de, pt, it, not '") + code + "'"),
              std::string::npos)
        << r.out;
  }
  EXPECT_EQ(Hexpop("--lang").code, 2) << "a value is needed";
  EXPECT_NE(Hexpop("--help").out.find("--lang CODE"), std::string::npos);
}

}  // namespace
