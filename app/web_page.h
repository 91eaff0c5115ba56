#pragma once
// What the game and its browser page (web/index.html) tell each other.
#ifdef __EMSCRIPTEN__

#include <cstdint>

namespace hp {

// Writes /data (progress) back to the browser's storage; the page runs one write at a time
// and follows a write under way with one more.
void WebSaveData();
// The same for /rasters, the kept sprites, on a writer of its own: progress never waits for it.
void WebSaveRasters();
// Marks the end of a start-up phase on the page's performance timeline, where a profile or
// the browser test reads it.
void WebMark(const char* phase);
// Tells the page which run its questions go to (null: none any more) and how many frames it
// has drawn (the first one takes the loading bar away). Told through a PageLink.
void WebTellPage(void* run, std::uint64_t frames);

}  // namespace hp

#endif
