/*
 * Picks one language code, hands it to the localization service and logs where it came from.
 * SetLanguage refreshes the list of enabled codes, lets FixedChoice look for an explicit choice,
 * and only without one turns to detection or a configured value. IsLanguageSupported searches that
 * list, so it must be filled before either step.
 */
#include "language/simple_language_select.h"

#include "platform/engine.h"

namespace hp::Quillon {

void SimpleLanguageSelect::Start() {
  if (setOnStart) SetLanguage();
}

void SimpleLanguageSelect::SetLanguage() {
  Engine& e = engine();
  const std::string system = e.deviceLanguage().Name();
  e.log().Info("[SimpleLanguageSelect] system selectedLanguage -> " + system);
  supportedLanguages = e.localization().enabledLanguages();
  supportedLanguagesString.clear();
  for (const std::string& code : supportedLanguages) supportedLanguagesString += code + ",";

  if (std::optional<Choice> fixed = FixedChoice()) {
    Apply(fixed->code, fixed->from);
    return;
  }
  if (autoDetect) {
    const std::optional<Lang> candidate = LangForSystemLanguage(system);
    // "German" gives Lang::de, which is used only if "de" is enabled. A device language with no
    // Lang skips the check, so no warning is logged for it.
    const bool have = candidate && IsLanguageSupported(std::string(LangName(*candidate)));
    Apply(std::string(LangName(have ? *candidate : defaultLanguage)), "Autodetect - ON");
  } else {
    Apply(std::string(LangName(selectedLanguage)), "Autodetect - OFF");
  }
}

std::optional<SimpleLanguageSelect::Choice> SimpleLanguageSelect::FixedChoice() {
  Engine& e = engine();
  const std::string& pinned = e.localization().pinnedLanguage();
  // An unsupported pinned code is passed over and the stored one still gets its turn. Testing for
  // empty first avoids a warning when nothing was set.
  if (!pinned.empty() && IsLanguageSupported(pinned)) return Choice{pinned, "Command line"};
  const std::string stored = e.settings().GetString(kStoredLanguageKey);
  if (!stored.empty() && IsLanguageSupported(stored)) return Choice{stored, "Stored choice"};
  return std::nullopt;
}

void SimpleLanguageSelect::Apply(const std::string& code, std::string_view from) {
  engine().localization().SetCurrentLanguage(code);
  engine().log().Info("[SimpleLanguageSelect] Selected language: " + code + " | " + std::string(from));
}

bool SimpleLanguageSelect::IsLanguageSupported(const std::string& langCode) {
  const std::string line = "[SimpleLanguageSelect:IsLanguageSupported] Language: " + langCode;
  // Whole codes are compared exactly, so "de" does not match "DE".
  for (const std::string& code : supportedLanguages)
    if (code == langCode) {
      engine().log().Info(line + " supported!");
      return true;
    }
  engine().log().Warning(line + " NOT supported.");
  return false;
}

}  // namespace hp::Quillon
