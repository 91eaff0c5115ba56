/*
 * Plays queued events back one per Poll, building each frame's state from the previous one. Keys
 * bypass the queue: they count as held from HoldKey until ReleaseKey.
 */
#include "platform/input.h"

namespace hp {

void ScriptedInput::Press(Vec2 screen) { queue_.push_back({Event::kPress, screen}); }
void ScriptedInput::Release(Vec2 screen) { queue_.push_back({Event::kRelease, screen}); }
void ScriptedInput::Tap(Vec2 screen) {
  Press(screen);
  Release(screen);
}
void ScriptedInput::Move(Vec2 screen) { queue_.push_back({Event::kMove, screen}); }
void ScriptedInput::Back() { queue_.push_back({Event::kBack, {}}); }
void ScriptedInput::Wheel(float notches) { queue_.push_back({Event::kWheel, {notches, 0}}); }

InputState ScriptedInput::Poll(const InputState& previous) {
  // Starting from a fresh state makes presses, releases, back and wheel last a single frame; only
  // the held flag and the pointer's position carry over.
  InputState s;
  s.pointerHeld = previous.pointerHeld && !previous.pointerUp;
  s.pointerScreen = previous.pointerScreen;
  s.keysHeld = keys_;
  // One event a frame, so a press and its release land in different frames.
  if (!queue_.empty()) {
    const Event e = queue_.front();
    queue_.pop_front();
    // A Tap takes two polls: the first gives down and held, the second gives up with held already
    // false.
    switch (e.kind) {
      case Event::kPress:
        s.pointerDown = true;
        s.pointerHeld = true;
        s.pointerScreen = e.at;
        break;
      case Event::kRelease:
        s.pointerUp = true;
        s.pointerHeld = false;
        s.pointerScreen = e.at;
        break;
      case Event::kMove:
        s.pointerScreen = e.at;
        break;
      case Event::kBack:
        s.backPressed = true;
        break;
      case Event::kWheel:
        s.wheel = e.at.x;
        break;
    }
  }
  return s;
}

}  // namespace hp
