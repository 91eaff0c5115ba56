#pragma once
// What the game and its browser page (web/index.html) tell each other.
#ifdef __EMSCRIPTEN__

namespace hp {

class WindowRun;

// Writes /data back to the browser's storage; the page runs one write at a time and
// follows a write under way with one more.
void WebSaveData();
// Tells the page a frame was drawn (the first one takes the loading bar away) and which run
// the page's questions go to.
void WebFrameDrawn(WindowRun& run);

}  // namespace hp

#endif
