// The shipped translation files: every language the game offers has a text for every term.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "language/lang.h"
#include "platform/log.h"
#include "platform/localization.h"
#include "platform/po_file.h"
#include "platform/text_input.h"

namespace hp::Quillon {
namespace {

const std::filesystem::path kLangDir = std::filesystem::path(HEXPOP_SOURCE_ASSETS) / "lang";

// Checks both directions: each English term needs a non-empty text in every language, and no
// translation may hold a term that English lacks.
TEST(Translations, EveryLanguageHasATextForEveryEnglishTerm) {
  Log log;
  // Capture starts before loading so that whatever the loader reports is kept; the loop below
  // turns each line into a failure.
  log.SetCapture(true);
  Localization texts(log, {});
  texts.LoadDirectory(kLangDir);
  for (const Log::Line& line : log.Lines()) ADD_FAILURE() << line.text;
  std::vector<std::string> ours;
  for (Lang lang : kAllLangs) ours.emplace_back(LangName(lang));
  // Vector equality compares order as well as content, so a reordered list fails too. The test
  // stops here because the loops below rely on these codes.
  ASSERT_EQ(texts.enabledLanguages(), ours) << "LINGUAS lists the Lang values, English first";

  const std::vector<std::string> terms = texts.Terms("en");
  // With no terms the loops below would check nothing and the test would pass.
  ASSERT_FALSE(terms.empty());
  for (const std::string& code : ours) {
    for (const std::string& term : terms) {
      const std::string* text = texts.Find(code, term);
      EXPECT_TRUE(text && !text->empty()) << code << ".po has no text for '" << term << "'";
    }
    // A term only a translation knows is a misspelt or retired one.
    for (const std::string& term : texts.Terms(code))
      EXPECT_NE(texts.Find("en", term), nullptr) << code << ".po has '" << term << "', which en.po lacks";
  }
}

TEST(Translations, FilesReadCleanlyAndDeclareTheirLanguage) {
  for (Lang lang : kAllLangs) {
    const std::string code(LangName(lang));
    const std::filesystem::path file = kLangDir / (code + ".po");
    const TextRead read = ReadTextFile(file);
    // Fatal, because the lines below dereference the text.
    ASSERT_TRUE(read.text) << read.error;
    EXPECT_EQ(ParsePo(*read.text, file.string()).error, "");
    // Looks for the header line as it is spelt in the file, quotes included, with a backslash and
    // an n rather than a line break. For Spanish that is "Language: es\n" between quotes.
    EXPECT_NE(read.text->find("\"Language: " + code + "\\n\""), std::string::npos) << file;
  }
}

}  // namespace
}  // namespace hp::Quillon
