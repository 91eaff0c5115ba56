/*
 * Builds a fresh engine for each run with a scripted device language, a set of known texts, an
 * optional stored choice and an optional command-line language, then lets SimpleLanguageSelect
 * choose between them. Given holds those inputs and LanguageChoice turns them into an engine with
 * the component attached. The tests then call SetLanguage directly or run a frame so the component
 * starts by itself, and read the outcome from the current language and the captured log. The last
 * test checks the name and code mappings without an engine.
 */
#include "language/simple_language_select.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine.h"

namespace hp::Quillon {
namespace {

// The order matters: the component's supported list is compared with this vector element by
// element, and its joined string is expected in the same order.
const std::vector<std::string> kOurs = {"en", "es", "fr", "de", "pt", "it"};

// What a run starts with: the device's language, the component's fields, the command line,
// the stored choice and the languages the texts have.
struct Given {
  explicit Given(std::string deviceLanguage = "English") : device(std::move(deviceLanguage)) {}
  // Sets two fields together, because selectedLanguage is what counts once detection is off:
  // Off(Lang::it) on a Spanish device ends in "it".
  Given& Off(Lang selectedLanguage) {
    autoDetect = false;
    selected = selectedLanguage;
    return *this;
  }
  // The comma operator does the assignment first and then yields *this, so the setters chain
  // inside one table entry.
  Given& Default(Lang lang) { return fallback = lang, *this; }
  Given& Pinned(std::string code) { return pinned = std::move(code), *this; }
  Given& Stored(std::string code) { return stored = std::move(code), *this; }
  Given& Enabled(std::vector<std::string> codes) { return enabled = std::move(codes), *this; }

  std::string device;
  bool autoDetect = true;
  Lang selected = Lang::en;
  Lang fallback = Lang::en;  // defaultLanguage
  std::string pinned;        // --lang
  std::string stored;        // stored "lang"
  std::vector<std::string> enabled = kOurs;
};

class LanguageChoice {
 public:
  // The fields are set after AddComponent, which is early enough: the component acts on its first
  // frame or on an explicit SetLanguage, and the constructor runs neither.
  explicit LanguageChoice(const Given& s) : engine_(Options(s.device)) {
    // Each language's only text carries its own code, so Translate("play") giving "play:es" shows
    // that the texts really switched and not just the language's name.
    for (const std::string& code : s.enabled) engine_.localization().AddLanguage(code, {{"play", "play:" + code}});
    // An empty choice is not written at all, so such a run has no stored key, like a first start.
    if (!s.stored.empty()) engine_.settings().SetString(SimpleLanguageSelect::kStoredLanguageKey, s.stored);
    engine_.localization().SetPinnedLanguage(s.pinned);
    select_ = &engine_.CreateObject("Language")->AddComponent<SimpleLanguageSelect>();
    select_->autoDetect = s.autoDetect;
    select_->selectedLanguage = s.selected;
    select_->defaultLanguage = s.fallback;
  }
  Engine& engine() { return engine_; }
  SimpleLanguageSelect& select() { return *select_; }
  const std::string& current() const { return engine_.localization().currentLanguage(); }
  bool Logged(const std::string& line) { return engine_.log().Contains(line); }

 private:
  // Static because it is called from the initializer list, before engine_ exists. Capture is
  // turned on here since Logged and Lines read the log back.
  static EngineOptions Options(const std::string& device) {
    EngineOptions o;
    o.captureLog = true;
    o.deviceLanguage = std::make_unique<ScriptedDeviceLanguage>(device);
    return o;
  }
  Engine engine_;
  // Points at a component that lives in engine_, so it is good only as long as this object.
  SimpleLanguageSelect* select_;
};

// A source that names a language without texts gives way to the next one. With "de" pinned, "fr"
// stored and only en, es and fr enabled, "de" is skipped and the log must credit the stored
// choice.
TEST(LanguageSelect, ChoosesByCommandLineThenStoredChoiceThenDeviceThenDefault) {
  const struct {
    const char* name;
    Given setup;
    const char* want;
    const char* how;  // the end of the "Selected language" line
  } cases[] = {
      {"device in Spanish", Given("Spanish"), "es", "Autodetect - ON"},
      {"device in Portuguese", Given("Portuguese"), "pt", "Autodetect - ON"},
      {"device in French", Given("French"), "fr", "Autodetect - ON"},
      {"device in German: we have German", Given("German"), "de", "Autodetect - ON"},
      {"device in Italian: we have Italian", Given("Italian"), "it", "Autodetect - ON"},
      {"device in English, another default", Given("English").Default(Lang::fr), "en", "Autodetect - ON"},
      {"device in Japanese: the default", Given("Japanese").Default(Lang::pt), "pt", "Autodetect - ON"},
      {"texts name Spanish otherwise: the default", Given("Spanish").Enabled({"en", "Spanish"}), "en",
       "Autodetect - ON"},
      {"detection off", Given("Spanish").Off(Lang::it), "it", "Autodetect - OFF"},
      {"stored choice over the device", Given("Spanish").Stored("fr"), "fr", "Stored choice"},
      {"stored choice over detection off", Given().Off(Lang::it).Stored("de"), "de", "Stored choice"},
      {"a stored language we lack is passed over", Given("Spanish").Stored("ja"), "es", "Autodetect - ON"},
      {"command line over all", Given("Spanish").Pinned("de").Stored("fr"), "de", "Command line"},
      {"command line language without texts is passed over",
       Given("Spanish").Pinned("de").Stored("fr").Enabled({"en", "es", "fr"}), "fr", "Stored choice"},
  };
  for (const auto& c : cases) {
    // A new engine for every case, so no stored choice or current language carries over from the
    // case before.
    LanguageChoice run(c.setup);
    run.select().SetLanguage();
    EXPECT_EQ(run.current(), c.want) << c.name;
    // The device's language is logged even when the command line or the stored choice decides.
    EXPECT_TRUE(run.Logged("[SimpleLanguageSelect] system selectedLanguage -> " + c.setup.device)) << c.name;
    EXPECT_TRUE(run.Logged("[SimpleLanguageSelect] Selected language: " + std::string(c.want) + " | " + c.how))
        << c.name;
    EXPECT_EQ(run.engine().localization().Translate("play"), "play:" + std::string(c.want)) << c.name;
  }
}

TEST(LanguageSelect, TheSupportCheckLogsItsAnswer) {
  // The device name Spanish maps to the code "es", but the texts list the language as "Spanish",
  // so the check has to fail and log a warning.
  LanguageChoice spanish(Given("Spanish").Enabled({"en", "Spanish"}));
  spanish.select().SetLanguage();
  const auto& lines = spanish.engine().log().Lines();
  const auto no = std::find_if(lines.begin(), lines.end(), [](const Log::Line& l) {
    return l.text == "[SimpleLanguageSelect:IsLanguageSupported] Language: es NOT supported.";
  });
  ASSERT_NE(no, lines.end());
  EXPECT_TRUE(no->warning);
  // Every code is followed by a comma, the last one too.
  EXPECT_EQ(spanish.select().supportedLanguagesString, "en,Spanish,");

  LanguageChoice french(Given("French"));
  // The supported list is filled by SetLanguage, so even a language that has texts is refused
  // before that call.
  EXPECT_FALSE(french.select().IsLanguageSupported("fr")) << "nothing listed before SetLanguage";
  french.select().SetLanguage();
  EXPECT_TRUE(french.Logged("[SimpleLanguageSelect:IsLanguageSupported] Language: fr supported!"));
  EXPECT_EQ(french.select().supportedLanguages, kOurs);
  EXPECT_EQ(french.select().supportedLanguagesString, "en,es,fr,de,pt,it,");
  EXPECT_TRUE(french.select().IsLanguageSupported("de"));
  EXPECT_FALSE(french.select().IsLanguageSupported("DE")) << "exact codes only";

  // Detection off asks nothing of the texts.
  LanguageChoice fixed(Given("French").Off(Lang::en));
  fixed.select().SetLanguage();
  EXPECT_FALSE(fixed.Logged("[SimpleLanguageSelect:IsLanguageSupported]"));
}

TEST(LanguageSelect, RunsWhenItStartsUnlessToldNotToAndAgainToTheSameEnd) {
  LanguageChoice on(Given("Italian"));
  on.engine().RunFrame();
  EXPECT_EQ(on.current(), "it");
  on.select().SetLanguage();  // as the splash screen would, once more
  EXPECT_EQ(on.current(), "it");
  // One line comes from the component's own start and one from the explicit call: a repeat runs
  // the whole choice again instead of being skipped.
  EXPECT_EQ(on.engine().log().Count("[SimpleLanguageSelect] Selected language: it | Autodetect - ON"), 2);

  LanguageChoice off(Given("Italian"));
  // Must be cleared before the first frame, which is when the component would act.
  off.select().setOnStart = false;
  off.engine().RunFrame();
  EXPECT_EQ(off.current(), "en");
  EXPECT_FALSE(off.Logged("[SimpleLanguageSelect]"));
}

// Names match exactly, so "spanish" in lowercase and the empty name give no language, as Japanese
// does. Every Lang must also survive the trip to its code and back.
TEST(LanguageSelect, DeviceLanguagesMapToOurs) {
  const struct {
    const char* device;
    std::optional<Lang> lang;
  } cases[] = {{"English", Lang::en}, {"Spanish", Lang::es},   {"French", Lang::fr},
               {"German", Lang::de},  {"Portuguese", Lang::pt}, {"Italian", Lang::it},
               {"Japanese", std::nullopt}, {"spanish", std::nullopt}, {"", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(LangForSystemLanguage(c.device), c.lang) << c.device;
  for (Lang lang : kAllLangs) EXPECT_EQ(LangFromName(LangName(lang)), lang);
  EXPECT_EQ(LangFromName("EN"), std::nullopt);
}

}  // namespace
}  // namespace hp::Quillon
