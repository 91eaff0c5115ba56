/*
 * Checks how terms become shown texts: lookup with its fallbacks, switching languages, loading
 * translation files and labels that follow the language. The first tests fill a table by hand and
 * watch its captured log, revision and change callback. The file tests write small folders to disk
 * and load them, so that parse errors and missing files come out as log lines. The label tests go
 * through a whole engine, where a language change has to reach the labels and ask for a redraw.
 */
#include "platform/localization.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui.h"

namespace hp {
namespace {

class LocalizationTest : public ::testing::Test {
 protected:
  LocalizationTest() {
    log_.SetCapture(true);
    texts_.AddLanguage("en", {{"moves", "Moves"}, {"score", "Score"}, {"play", "Play"}});
    // German is left incomplete in two ways: "score" is there but empty, and "play" is not there
    // at all. Both must fall back to English.
    texts_.AddLanguage("de", {{"moves", "Züge"}, {"score", ""}});
  }
  // The log and the counter are declared before the table, because the table is given the log and
  // its callback writes the counter.
  Log log_;
  int changes_ = 0;
  Localization texts_{log_, [this] { ++changes_; }};
};

TEST_F(LocalizationTest, TranslatesFallingBackToEnglishThenToTheTerm) {
  EXPECT_EQ(texts_.currentLanguage(), "en");
  EXPECT_EQ(texts_.Translate("moves"), "Moves");
  ASSERT_TRUE(texts_.SetCurrentLanguage("de"));
  const struct {
    const char* term;
    const char* shown;
    const char* logged;
  } cases[] = {
      {"moves", "Züge", nullptr},
      {"score", "Score", "localization: 'score' has no text in de; the en text is shown"},  // empty = missing
      {"play", "Play", "localization: 'play' has no text in de; the en text is shown"},
      {"lives", "lives", "localization: 'lives' has no text in de nor in en; the term is shown"},
  };
  // Three rounds ask for the three incomplete terms nine times in all, yet each may log only once.
  for (int round = 0; round < 3; ++round)
    for (const auto& c : cases) {
      EXPECT_EQ(texts_.Translate(c.term), c.shown) << c.term;
      if (c.logged) {
        EXPECT_EQ(log_.Count(c.logged), 1) << "logged once: " << c.term;
      }
    }
  // Also shows that "moves", which has a German text, logged nothing.
  EXPECT_EQ(log_.Lines().size(), 3u);
  EXPECT_EQ(texts_.Find("de", "play"), nullptr) << "Find does not fall back";
  ASSERT_NE(texts_.Find("de", "moves"), nullptr);
}

TEST_F(LocalizationTest, TheLanguageChangesOnlyToAnEnabledOneAndEachChangeIsCounted) {
  EXPECT_EQ(texts_.enabledLanguages(), (std::vector<std::string>{"en", "de"}));
  const std::uint64_t before = texts_.revision();
  // Counted from here, because the fixture's AddLanguage calls may already have changed the
  // revision or run the callback.
  const int told = changes_;
  EXPECT_TRUE(texts_.SetCurrentLanguage("en"));
  EXPECT_EQ(texts_.revision(), before) << "the language it already has";
  EXPECT_FALSE(texts_.SetCurrentLanguage("fr"));
  EXPECT_TRUE(log_.Contains("language 'fr' is not enabled; staying with en"));
  EXPECT_EQ(texts_.currentLanguage(), "en");
  EXPECT_EQ(texts_.revision(), before);
  EXPECT_TRUE(texts_.SetCurrentLanguage("de"));
  EXPECT_GT(texts_.revision(), before);
  // Of the three requests, "en" was already current and "fr" was refused, so only "de" ran the
  // callback.
  EXPECT_EQ(changes_, told + 1);
}

TEST_F(LocalizationTest, APinnedLanguageIsCurrentAtOnce) {
  texts_.SetPinnedLanguage("de");
  EXPECT_EQ(texts_.pinnedLanguage(), "de");
  EXPECT_EQ(texts_.currentLanguage(), "de");
}

// A folder of translation files, removed with the test.
class LangDir {
 public:
  LangDir() {
    static int n = 0;
    // The process id keeps test processes running side by side apart, and the counter does the
    // same for folders within one process.
    dir_ = std::filesystem::temp_directory_path() /
           ("hexpop-lang-" + std::to_string(getpid()) + "-" + std::to_string(n++));
    std::filesystem::create_directories(dir_);
  }
  ~LangDir() {
    std::error_code ec;
    // The overload with an error code is used so that a failed removal does not throw out of the
    // destructor.
    std::filesystem::remove_all(dir_, ec);
  }
  // The stream is a temporary, so the file is flushed and closed when the statement ends and can
  // be loaded right after.
  void Write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name) << text; }
  const std::filesystem::path& path() const { return dir_; }

 private:
  std::filesystem::path dir_;
};

TEST(LocalizationFiles, LoadsTheListedLanguagesAndLeavesABrokenOneOff) {
  LangDir dir;
  // Covers the forms a list may take: a comment line, several names on a line, extra spaces and a
  // comment after the names.
  dir.Write("LINGUAS", "# ours\nen fr\nde  it # last\n");
  dir.Write("en.po", "msgid \"play\"\nmsgstr \"Play\"\n");
  dir.Write("fr.po", "msgid \"play\"\nmsgstr \"Jouer\"\n");
  dir.Write("de.po", "msgid \"play\"\nmsgstr \"Spielen\"\n\nmsgid \"goal\"\nmsgstr \"Ziel\n");
  Log log;
  log.SetCapture(true);
  // Built with an empty callback, which the switch to French below must put up with.
  Localization texts(log, {});
  texts.LoadDirectory(dir.path());
  // In the order of the list, without the broken "de" and the missing "it".
  EXPECT_EQ(texts.enabledLanguages(), (std::vector<std::string>{"en", "fr"}));
  const std::string de = (dir.path() / "de.po").string();
  EXPECT_TRUE(log.Contains("localization: " + de + ", line 5: msgstr: the string has no closing quote; de is off"))
      << (log.Lines().empty() ? "" : log.Lines()[0].text);
  EXPECT_TRUE(log.Contains((dir.path() / "it.po").string())) << "a listed file that is missing";
  // The game goes on in English.
  EXPECT_FALSE(texts.SetCurrentLanguage("de"));
  EXPECT_EQ(texts.Translate("play"), "Play");
  EXPECT_TRUE(texts.SetCurrentLanguage("fr"));
  EXPECT_EQ(texts.Translate("play"), "Jouer");
}

TEST(LocalizationFiles, WithoutALanguageListTermsShowAsThemselves) {
  LangDir dir;
  Log log;
  log.SetCapture(true);
  Localization texts(log, {});
  texts.LoadDirectory(dir.path());
  // With no language at all there is not even English to fall back to, so Translate hands back the
  // term.
  EXPECT_TRUE(texts.enabledLanguages().empty());
  EXPECT_TRUE(log.Contains("LINGUAS"));
  EXPECT_EQ(texts.Translate("play"), "play");
}

class LabelTerms : public ::testing::Test {
 protected:
  LabelTerms() {
    engine_.localization().AddLanguage("en", {{"moves", "Moves"}});
    engine_.localization().AddLanguage("fr", {{"moves", "Coups"}});
    label_ = &engine_.CreateObject("Caption")->AddComponent<UiLabel>();
  }
  // Capturing is chosen in the options, so the engine has it from its construction on.
  Engine engine_{[] {
    EngineOptions o;
    o.captureLog = true;
    return o;
  }()};
  // Points at a component the engine holds; it is good only while the engine and the "Caption"
  // object live.
  UiLabel* label_;
};

TEST_F(LabelTerms, ALabelWithATermFollowsTheLanguageAtOnce) {
  label_->SetTerm("moves");
  EXPECT_EQ(label_->text(), "Moves");
  const std::uint64_t picture = engine_.pictureRevision();
  engine_.localization().SetCurrentLanguage("fr");
  // The revision must rise with the change itself, before any frame runs, since that is how a
  // redraw is known to be due.
  EXPECT_GT(engine_.pictureRevision(), picture) << "a redraw is due";
  EXPECT_EQ(label_->text(), "Coups") << "no frame needed";
  engine_.RunFrame();
  EXPECT_EQ(label_->text(), "Coups");
  // A label hidden while the language changed shows the new one when it is shown again.
  label_->gameObject().SetActive(false);
  engine_.localization().SetCurrentLanguage("en");
  label_->gameObject().SetActive(true);
  EXPECT_EQ(label_->text(), "Moves");
}

TEST_F(LabelTerms, AnOwnTextReplacesTheTerm) {
  label_->SetTerm("moves");
  label_->SetText("12");
  // Setting a text clears the term; otherwise the next language change would overwrite "12".
  EXPECT_EQ(label_->term(), "");
  engine_.localization().SetCurrentLanguage("fr");
  EXPECT_EQ(label_->text(), "12");
  label_->SetTerm("moves");
  // The term is looked up in the language current now, French, not the one in use when it was
  // first set.
  EXPECT_EQ(label_->text(), "Coups");
}

}  // namespace
}  // namespace hp
