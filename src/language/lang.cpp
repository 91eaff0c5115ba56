#include "language/lang.h"

namespace hp::Quillon {

std::optional<Lang> LangFromName(std::string_view name) {
  for (Lang lang : kAllLangs)
    if (LangName(lang) == name) return lang;
  return std::nullopt;
}

std::optional<Lang> LangForSystemLanguage(std::string_view systemLanguage) {
  // Every language we have texts for: a device in German or Italian gets German or Italian.
  constexpr struct {
    std::string_view system;
    Lang lang;
  } kNames[] = {{"English", Lang::en}, {"Spanish", Lang::es}, {"French", Lang::fr},
                {"German", Lang::de},  {"Portuguese", Lang::pt}, {"Italian", Lang::it}};
  for (const auto& n : kNames)
    if (n.system == systemLanguage) return n.lang;
  return std::nullopt;
}

}  // namespace hp::Quillon
