/*
 * Calls the page's hexpopLevelWon hook if Module has one; without Emscripten the call is empty.
 */
#include "platform/web_hooks.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

namespace {

EM_JS(void, hexpop_level_won, (), {
  if (Module.hexpopLevelWon) Module.hexpopLevelWon();
});

}  // namespace

void hp::TellPageLevelWon() { hexpop_level_won(); }

#else

void hp::TellPageLevelWon() {}

#endif
