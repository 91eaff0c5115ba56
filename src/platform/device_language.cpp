/*
 * Maps the first locale SDL reports to a language name.
 */
#include "platform/device_language.h"

#include <SDL.h>

#include "platform/system_info.h"

namespace hp {

std::string SdlDeviceLanguage::Name() {
  SDL_Locale* locales = SDL_GetPreferredLocales();
  std::string first;
  // Copied out because SDL_free below releases the strings with the array.
  if (locales && locales[0].language) first = locales[0].language;
  SDL_free(locales);
  return first.empty() ? SystemLanguageName() : LanguageNameFromLocale(first);
}

}  // namespace hp
