/*
 * Checks how a locale name becomes an English language name, first by passing strings directly,
 * then by setting the environment variables that the system lookup reads. The second test changes
 * state shared by the whole process, so it saves the variables first and puts them back at the
 * end.
 */
#include "platform/system_info.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

TEST(SystemInfo, LanguageNameFromLocaleName) {
  // Letter case is ignored and the language code must match whole, so "fra" is not taken for "fr".
  // An empty list entry is skipped, but an unknown one ends the search: "xx:de" gives English, not
  // German.
  const struct {
    const char* locale;
    const char* language;
  } cases[] = {
      {"en_US.UTF-8", "English"},
      {"es_ES", "Spanish"},
      {"fr", "French"},
      {"de_DE@euro", "German"},
      {"pt_BR.UTF-8", "Portuguese"},
      {"it_IT.ISO-8859-1", "Italian"},
      {"ru_RU.KOI8-R", "Russian"},
      {"zh-Hant-TW", "Chinese"},
      {"JA_jp", "Japanese"},
      {"ko_KR.EUC-KR", "Korean"},
      {"nl_BE", "Dutch"},
      {"pl_PL", "Polish"},
      {"tr_TR", "Turkish"},
      {"sv_FI", "Swedish"},
      {"nb_NO", "Norwegian"},
      {"iw_IL", "Hebrew"},
      {"in_ID", "Indonesian"},
      // language lists: the first entry counts
      {"fr:en", "French"},
      {":it:en", "Italian"},
      {"xx:de", "English"},
      // no language, or none we know
      {"C", "English"},
      {"POSIX", "English"},
      {"C.UTF-8", "English"},
      {"", "English"},
      {"xx_YY", "English"},
      {"fra_FR", "English"},
      {"e", "English"},
      {":", "English"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(hp::LanguageNameFromLocale(c.locale), c.language) << c.locale;
}

TEST(SystemInfo, SystemLanguageFollowsTheEnvironmentsPrecedence) {
  const char* names[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
  std::optional<std::string> saved[4];
  // Copied into a string because setenv may invalidate the pointer getenv returned. An unset
  // variable stays nullopt, distinct from one set to empty.
  for (int i = 0; i < 4; ++i)
    if (const char* v = std::getenv(names[i])) saved[i] = v;

  const struct {
    const char* env[4];  // LANGUAGE, LC_ALL, LC_MESSAGES, LANG; nullptr = unset
    const char* language;
  } cases[] = {
      {{nullptr, nullptr, nullptr, nullptr}, "English"},
      {{nullptr, nullptr, nullptr, "fr_FR.UTF-8"}, "French"},
      {{nullptr, nullptr, "de_DE", "fr_FR.UTF-8"}, "German"},
      {{nullptr, "es_ES", "de_DE", "fr_FR.UTF-8"}, "Spanish"},
      {{nullptr, "", "", "pt_BR.UTF-8"}, "Portuguese"},  // empty counts as unset
      {{"it:en", nullptr, nullptr, "fr_FR.UTF-8"}, "Italian"},
      {{"it:en", nullptr, nullptr, "C"}, "English"},  // a C locale overrides LANGUAGE
      {{"it:en", nullptr, nullptr, nullptr}, "English"},
  };
  for (const auto& c : cases) {
    std::string trace;
    for (int i = 0; i < 4; ++i) {
      // The last argument makes setenv overwrite; without it a value from the row before would
      // survive. For the same reason a null entry has to be unset explicitly.
      if (c.env[i])
        ::setenv(names[i], c.env[i], 1);
      else
        ::unsetenv(names[i]);
      trace += std::string(names[i]) + "=" + (c.env[i] ? c.env[i] : "(unset)") + " ";
    }
    // EXPECT rather than ASSERT: a failed row must not leave the test before the variables are
    // restored below.
    EXPECT_EQ(hp::SystemLanguageName(), c.language) << trace;
  }
  for (int i = 0; i < 4; ++i) {
    if (saved[i])
      ::setenv(names[i], saved[i]->c_str(), 1);
    else
      ::unsetenv(names[i]);
  }
}

#if defined(__linux__) && !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
// Android compilers define __linux__ too, hence its separate exclusion in the condition.
TEST(SystemInfo, PlatformNameOnDesktopLinux) { EXPECT_EQ(hp::PlatformName(), "Linux"); }
#endif

}  // namespace
