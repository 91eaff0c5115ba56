/*
 * Turns SDL events into one InputState per Poll. Feed queues presses, moves, releases and cancels
 * from the left mouse button and one tracked finger, and gathers wheel, back and key input beside
 * the queue. Poll replays the queue only as far as the first change of the held state, so what is
 * left waits for the next call.
 */
#include "platform/sdl_input.h"

#include <cctype>
#include <utility>

#include "platform/ui.h"

namespace hp {

SdlInput::SdlInput()
    : touchMapper_([](float nx, float ny) {
        // SDL gives finger positions as fractions of the window, so (0.5, 0.5) becomes half the
        // reference width and height.
        return Vec2{nx * Canvas::kReferenceWidth, ny * Canvas::kReferenceHeight};
      }) {}

void SdlInput::Feed(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // SDL can also report a touch as mouse events; taking those too would queue the same press
      // twice.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
      pointer_.push_back({e.type == SDL_MOUSEBUTTONDOWN ? PointerEvent::kDown : PointerEvent::kUp,
                          {float(e.button.x), float(e.button.y)}});
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return;
      pointer_.push_back({PointerEvent::kMove, {float(e.motion.x), float(e.motion.y)}});
      break;
    case SDL_FINGERDOWN:
      fingers_.insert(e.tfinger.fingerId);
      if (touchCancelled_) return;
      // A second finger cancels the press, and no new one starts until every finger is up: with A
      // and B down, lifting A and touching with C still does nothing.
      if (touchPress_) {
        touchPress_ = false;
        touchCancelled_ = true;
        pointer_.push_back({PointerEvent::kCancel, {}});
        return;
      }
      touchPress_ = true;
      finger_ = e.tfinger.fingerId;
      pointer_.push_back({PointerEvent::kDown, touchMapper_(e.tfinger.x, e.tfinger.y)});
      break;
    case SDL_FINGERMOTION:
      if (!touchPress_ || e.tfinger.fingerId != finger_) return;
      pointer_.push_back({PointerEvent::kMove, touchMapper_(e.tfinger.x, e.tfinger.y)});
      break;
    case SDL_FINGERUP:
      fingers_.erase(e.tfinger.fingerId);
      if (fingers_.empty()) touchCancelled_ = false;
      // After a cancel touchPress_ is already false, so lifting the finger queues no release.
      if (!touchPress_ || e.tfinger.fingerId != finger_) return;
      touchPress_ = false;
      pointer_.push_back({PointerEvent::kUp, touchMapper_(e.tfinger.x, e.tfinger.y)});
      break;
    case SDL_MOUSEWHEEL: {
      // Whole notches: the browser build's SDL may predate the precise values.
      const float notches = float(e.wheel.y);
      wheel_ += e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -notches : notches;
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const SDL_Keycode key = e.key.keysym.sym;
      const bool down = e.type == SDL_KEYDOWN;
      if (down && !e.key.repeat && (key == SDLK_ESCAPE || key == SDLK_AC_BACK)) back_ = true;
      std::string name = SDL_GetKeyName(key);
      // The cast matters because tolower is undefined for negative chars, which UTF-8 key names
      // can contain.
      for (char& ch : name) ch = char(std::tolower(static_cast<unsigned char>(ch)));
      if (name.empty()) return;
      if (down) {
        keys_.insert(name);
      } else {
        keys_.erase(name);
      }
      break;
    }
    case SDL_WINDOWEVENT:
      // Keys and fingers lifted while another window had focus never arrive.
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        keys_.clear();
        fingers_.clear();
        touchCancelled_ = false;
        if (std::exchange(touchPress_, false)) pointer_.push_back({PointerEvent::kCancel, {}});
      }
      break;
    default:
      break;
  }
}

InputState SdlInput::Poll(const InputState&) {
  InputState s;
  // A quick tap queued as down, up takes two calls: the first reports pointerDown, the second
  // pointerUp.
  while (!pointer_.empty()) {
    const PointerEvent e = pointer_.front();
    pointer_.pop_front();
    if (e.kind == PointerEvent::kMove) {
      at_ = e.at;
      continue;
    }
    if (e.kind == PointerEvent::kCancel) {
      // The hold ends where the pointer is, with no release edge for anything to act on.
      if (!held_) continue;
      held_ = false;
      break;
    }
    if ((e.kind == PointerEvent::kDown) == held_) continue;  // a repeat of the state we are in
    held_ = e.kind == PointerEvent::kDown;
    (held_ ? s.pointerDown : s.pointerUp) = true;
    at_ = e.at;
    break;  // later events belong to later frames, so the edge keeps its own point
  }
  s.pointerHeld = held_;
  s.pointerScreen = at_;
  s.backPressed = back_;
  // Back and wheel are handed out once, while keys stay held until released or focus is lost.
  back_ = false;
  s.wheel = wheel_;
  wheel_ = 0;
  s.keysHeld = keys_;
  return s;
}

}  // namespace hp
