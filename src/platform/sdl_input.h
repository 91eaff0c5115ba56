#pragma once
#include <SDL.h>

#include <deque>
#include <functional>
#include <set>
#include <string>

#include "platform/input.h"
#include "platform/math.h"

namespace hp {

// Mouse, touch and keys from SDL events, handed to the engine once a frame. The first
// finger down is the pointer; touch synthesised mouse events are ignored. A second finger
// during a touch press cancels it: the press ends without a release, so a pinch or a
// two-finger tap fires no shot and clicks no button, and every finger is ignored until all
// are lifted.
class SdlInput final : public InputSource {
 public:
  // Maps a touch point to screen pixels. With a logical size on the renderer, SDL has already
  // moved fingers onto its letterboxed picture (0…1 of the picture, clamped to its edges), so
  // the default only scales them to the 540 × 960 logical pixels.
  using TouchMapper = std::function<Vec2(float nx, float ny)>;

  SdlInput();
  void SetTouchMapper(TouchMapper mapper) { touchMapper_ = std::move(mapper); }
  void Feed(const SDL_Event& event);
  // One press or one release edge a frame: a release that came with its press is
  // reported the next frame, as a scripted tap is.
  InputState Poll(const InputState& previous) override;

 private:
  struct PointerEvent {
    enum Kind { kDown, kMove, kUp, kCancel } kind;
    Vec2 at;
  };
  std::deque<PointerEvent> pointer_;
  std::set<std::string> keys_;
  bool back_ = false;
  float wheel_ = 0;  // notches since the last poll
  bool held_ = false;
  Vec2 at_{};
  std::set<SDL_FingerID> fingers_;  // on the screen now
  SDL_FingerID finger_ = 0;          // the one that is the pointer, while touchPress_
  bool touchPress_ = false;          // a finger's press is under way
  bool touchCancelled_ = false;      // a second finger came: nothing counts until all are up
  TouchMapper touchMapper_;
};

}  // namespace hp
