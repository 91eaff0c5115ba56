#pragma once
// The interface languages the game has texts for; a value's name is the code handed to the
// localization service.

#include <optional>
#include <string_view>

namespace hp::Quillon {

enum class Lang { en = 0, es = 1, fr = 2, de = 3, pt = 4, it = 5 };

inline constexpr Lang kAllLangs[] = {Lang::en, Lang::es, Lang::fr, Lang::de, Lang::pt, Lang::it};

constexpr std::string_view LangName(Lang lang) {
  switch (lang) {
    case Lang::en: return "en";
    case Lang::es: return "es";
    case Lang::fr: return "fr";
    case Lang::de: return "de";
    case Lang::pt: return "pt";
    case Lang::it: return "it";
  }
  return "en";
}

// The Lang named exactly so; none for another text.
std::optional<Lang> LangFromName(std::string_view name);

// The Lang for a device language as the platform names it ("German"); none for a language
// the game has no texts for.
std::optional<Lang> LangForSystemLanguage(std::string_view systemLanguage);

}  // namespace hp::Quillon
