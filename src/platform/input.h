#pragma once
#include <deque>
#include <set>
#include <string>

#include "platform/math.h"

namespace hp {

// The pointer and keys as seen by one frame.
struct InputState {
  bool pointerDown = false;      // pressed this frame
  bool pointerHeld = false;      // down during this frame
  bool pointerUp = false;        // released this frame
  Vec2 pointerScreen{};          // pixels, origin top-left
  bool backPressed = false;      // back key (Escape, Android back) this frame
  float wheel = 0;               // mouse wheel notches this frame; positive away from the user
  std::set<std::string> keysHeld;  // lower-case key names: "w", "l", …
};

// Where a frame's input comes from.
class InputSource {
 public:
  virtual ~InputSource() = default;
  // Called once a frame, before the frame's Update.
  virtual InputState Poll(const InputState& previous) = 0;
};

// Input fed by code: tests and the headless runner queue events, one frame each.
class ScriptedInput final : public InputSource {
 public:
  void Press(Vec2 screen);
  void Release(Vec2 screen);
  void Tap(Vec2 screen);  // press this frame, release the next
  void Move(Vec2 screen);  // the pointer goes there, pressed or not
  void Back();
  // The wheel turned by `notches` (positive away from the user), with the pointer where it is.
  void Wheel(float notches);
  void HoldKey(const std::string& key) { keys_.insert(key); }
  void ReleaseKey(const std::string& key) { keys_.erase(key); }
  bool Idle() const { return queue_.empty(); }
  InputState Poll(const InputState& previous) override;

 private:
  struct Event {
    enum Kind { kPress, kRelease, kMove, kBack, kWheel } kind;
    Vec2 at;  // kWheel: notches in x
  };
  std::deque<Event> queue_;
  std::set<std::string> keys_;
};

}  // namespace hp
