#pragma once

#include <string>
#include <string_view>

namespace hp {

// "Linux", "Android", "WebGL" (browser build), "Windows" or "macOS".
std::string PlatformName();

// The device language as an English name ("English", "Spanish", ...), read from the
// environment the way gettext does: LANGUAGE first (unless the locale is C/POSIX), then
// the first set of LC_ALL, LC_MESSAGES, LANG. Anything unknown reads as "English".
std::string SystemLanguageName();

// The language part of a locale name or language list: "pt_BR.UTF-8", "de_DE@euro",
// "zh-Hant", "fr:en" (first entry). "C", "POSIX", empty and unknown give "English".
std::string LanguageNameFromLocale(std::string_view localeName);

}  // namespace hp
