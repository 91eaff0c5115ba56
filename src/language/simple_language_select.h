#pragma once
// Chooses the interface language when the game starts.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "language/lang.h"
#include "platform/component.h"

namespace hp::Quillon {

class SimpleLanguageSelect final : public Component {
 public:
  // Set in the scene.
  bool setOnStart = true;
  Lang defaultLanguage = Lang::en;   // when detection finds no language we have
  Lang selectedLanguage = Lang::en;  // when detection is off
  bool autoDetect = false;
  // Filled by SetLanguage from the localization service.
  std::string supportedLanguagesString;  // each followed by ","
  std::vector<std::string> supportedLanguages;

  // The stored text value of a language the player chose; above detection.
  static constexpr std::string_view kStoredLanguageKey = "lang";

  void Start() override;
  // The language, in this order: the one fixed on the command line, the player's stored
  // choice, then detection from the device's language (when on; else selectedLanguage),
  // then defaultLanguage; each of the first two only when the texts have it.
  void SetLanguage();
  bool IsLanguageSupported(const std::string& langCode);

 private:
  struct Choice {
    std::string code;
    std::string_view from;  // for the log
  };
  std::optional<Choice> FixedChoice();
  void Apply(const std::string& code, std::string_view from);
};

}  // namespace hp::Quillon
