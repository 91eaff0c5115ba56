#pragma once
// What the game and its browser page (web/index.html) tell each other.
#ifdef __EMSCRIPTEN__

#include <cstdint>

namespace hp {

// Writes /data back to the browser's storage; the page runs one write at a time and
// follows a write under way with one more.
void WebSaveData();
// Tells the page which run its questions go to (null: none any more) and how many frames it
// has drawn (the first one takes the loading bar away). Told through a PageLink.
void WebTellPage(void* run, std::uint64_t frames);

}  // namespace hp

#endif
