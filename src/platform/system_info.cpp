/*
 * Derives an English language name from the locale variables in the environment, and names the
 * platform chosen at build time. SystemLanguageName picks which variable counts, then
 * LanguageNameFromLocale cuts its value down to a two-letter code and looks that up in a fixed
 * table. Nothing is cached, so each call reads the environment again.
 */
#include "platform/system_info.h"

#include <cstdlib>
#include <utility>

namespace hp {
namespace {

// ISO 639-1 codes, plus the old codes some phones still report (iw, in, ji).
constexpr std::pair<std::string_view, std::string_view> kLanguages[] = {
    {"af", "Afrikaans"}, {"ar", "Arabic"},     {"be", "Belarusian"}, {"bg", "Bulgarian"},
    {"ca", "Catalan"},   {"cs", "Czech"},      {"da", "Danish"},     {"de", "German"},
    {"el", "Greek"},     {"en", "English"},    {"es", "Spanish"},    {"et", "Estonian"},
    {"eu", "Basque"},    {"fa", "Persian"},    {"fi", "Finnish"},    {"fo", "Faroese"},
    {"fr", "French"},    {"he", "Hebrew"},     {"hi", "Hindi"},      {"hr", "Croatian"},
    {"hu", "Hungarian"}, {"id", "Indonesian"}, {"in", "Indonesian"}, {"is", "Icelandic"},
    {"it", "Italian"},   {"iw", "Hebrew"},     {"ja", "Japanese"},   {"ji", "Yiddish"},
    {"ko", "Korean"},    {"lt", "Lithuanian"}, {"lv", "Latvian"},    {"ms", "Malay"},
    {"nb", "Norwegian"}, {"nl", "Dutch"},      {"nn", "Norwegian"},  {"no", "Norwegian"},
    {"pl", "Polish"},    {"pt", "Portuguese"}, {"ro", "Romanian"},   {"ru", "Russian"},
    {"sk", "Slovak"},    {"sl", "Slovenian"},  {"sr", "Serbian"},    {"sv", "Swedish"},
    {"th", "Thai"},      {"tr", "Turkish"},    {"uk", "Ukrainian"},  {"vi", "Vietnamese"},
    {"yi", "Yiddish"},   {"zh", "Chinese"},
};

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Unset and empty variables look the same to callers. The view points into the environment's own
// storage, so use it before anything changes the environment.
std::string_view Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string_view(value) : std::string_view();
}

bool IsCLocale(std::string_view name) {
  return name.empty() || name == "C" || name == "POSIX" || name.substr(0, 2) == "C.";
}

}  // namespace

std::string PlatformName() {
#if defined(__EMSCRIPTEN__)
  return "WebGL";
#elif defined(__ANDROID__)
  return "Android";
#elif defined(_WIN32)
  return "Windows";
#elif defined(__APPLE__)
  return "macOS";
#else
  return "Linux";
#endif
}

std::string LanguageNameFromLocale(std::string_view localeName) {
  // A LANGUAGE list: the first non-empty entry.
  std::string_view entry = localeName;
  // Drops leading colons one at a time, then cuts at the next: "::fr:en" gives "fr". A list of
  // colons alone ends up empty and reads as English.
  while (!entry.empty()) {
    const size_t colon = entry.find(':');
    if (colon != 0) {
      entry = entry.substr(0, colon);
      break;
    }
    entry.remove_prefix(1);
  }
  if (IsCLocale(entry)) return "English";

  const std::string_view code = entry.substr(0, entry.find_first_of("_-.@"));
  // A three-letter code such as "fil" falls back to English instead of matching on its first two
  // letters.
  if (code.size() != 2) return "English";
  const char lower[2] = {Lower(code[0]), Lower(code[1])};
  const std::string_view key(lower, 2);
  for (const auto& [iso, name] : kLanguages)
    if (iso == key) return std::string(name);
  return "English";
}

std::string SystemLanguageName() {
  std::string_view locale;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    locale = Env(name);
    if (!locale.empty()) break;
  }
  // gettext honours LANGUAGE only when a real locale is selected.
  const std::string_view languages = Env("LANGUAGE");
  // An empty locale counts as C here, so LANGUAGE is ignored when none of the three variables is
  // set. LANG=de_DE.UTF-8 with LANGUAGE=fr:de gives French; LANG=C with the same list gives
  // English.
  if (!languages.empty() && !IsCLocale(locale)) return LanguageNameFromLocale(languages);
  return LanguageNameFromLocale(locale);
}

}  // namespace hp
