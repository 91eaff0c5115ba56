#pragma once
// What the game tells the browser page it runs in. Outside a browser these do nothing, so
// game code calls them without knowing where it runs.
namespace hp {

// A level was won and its result stored: progress now worth keeping, so the page asks the
// browser (once) not to evict its storage.
void TellPageLevelWon();

}  // namespace hp
