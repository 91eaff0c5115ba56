/*
 * Runs a vertically scrolling map of level markers. Refresh shows which levels are open and their
 * stars, then places the player and the view. Update turns the pointer into a tap, which raises
 * the level-selected handlers and walks the player over, or into a drag, whose speed Glide carries
 * on after release. Scrolling goes through ScrollTo, which keeps the view between the map's ends.
 */
#include "platform/level_map.h"

#include <algorithm>
#include <cmath>

#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace hp {

// Shared by all maps, so a handler stays until it is unsubscribed by its id, even when the map it
// was meant for is gone.
std::vector<std::pair<int, LevelMap::LevelSelectedHandler>> LevelMap::levelSelected_;
int LevelMap::nextHandlerId_ = 1;

int LevelMap::SubscribeLevelSelected(LevelSelectedHandler handler) {
  const int id = nextHandlerId_++;
  levelSelected_.emplace_back(id, std::move(handler));
  return id;
}

void LevelMap::UnsubscribeLevelSelected(int id) {
  std::erase_if(levelSelected_, [id](const auto& entry) { return entry.first == id; });
}

void LevelMap::OnEnable() { Refresh(); }

// Without a key function every level has 0 stars, which leaves only levels up to 1 open.
int LevelMap::StoredStars(int number) const {
  if (!starsKey) return 0;
  return std::clamp(engine().settings().GetInt(starsKey(number)), 0, 3);
}

// Only the level just before counts: level 5 opens with a star on 4, whatever 3 has.
bool LevelMap::IsOpen(int number) const { return number <= 1 || StoredStars(number - 1) > 0; }

int LevelMap::HighestOpen() const {
  int highest = 0;
  for (const Marker& m : markers)
    if (m.number > highest && IsOpen(m.number)) highest = m.number;
  return highest;
}

// The pointer leads into `markers` and holds only until that list changes; of markers with the
// same number the first wins.
const LevelMap::Marker* LevelMap::FindMarker(int number) const {
  for (const Marker& m : markers)
    if (m.number == number) return &m;
  return nullptr;
}

// A `number` of 0 means the highest open level. When no marker fits, the looks are still updated
// but player and view stay put.
void LevelMap::Refresh(int number) {
  for (const Marker& m : markers) {
    const bool open = IsOpen(m.number);
    const int stars = open ? StoredStars(m.number) : 0;
    if (GameObject* lock = m.lock.get()) lock->SetActive(!open);
    if (GameObject* g = m.object.get())
      if (SpriteRenderer* look = g->GetComponent<SpriteRenderer>()) {
        const std::string& sprite = open ? markerSprite : lockedMarkerSprite;
        if (!sprite.empty()) look->SetSprite(sprite);
      }
    for (std::size_t i = 0; i < m.stars.size(); ++i) {
      SpriteRenderer* star = m.stars[i].get();
      if (!star) continue;
      star->gameObject().SetActive(open);
      // With 2 stars, indices 0 and 1 are lit and the rest are off.
      star->SetSprite(int(i) < stars ? starOn : starOff);
    }
  }
  const Marker* at = FindMarker(number ? number : HighestOpen());
  GameObject* where = at ? at->object.get() : nullptr;
  if (!where) return;
  if (GameObject* p = player.get()) {
    // A walk still under way would otherwise go on moving the player away from the place set here.
    engine().tweens().Stop(p);
    p->SetPosition(where->position() + playerOffset);
  }
  speed_ = 0;
  ScrollTo(where->position().y);
}

float LevelMap::HalfHeight() const {
  const GameObject* v = view.get();
  const Camera* cam = v ? v->GetComponent<Camera>() : nullptr;
  return cam ? cam->orthographicSize() : 0;
}

// The fallback of 1 keeps the division in Update valid when there is no camera.
float LevelMap::PixelsPerUnit() const {
  const GameObject* v = view.get();
  const Camera* cam = v ? v->GetComponent<Camera>() : nullptr;
  return cam ? cam->pixelsPerUnit() : 1;
}

float LevelMap::Clamped(float y) const {
  const float half = HalfHeight();
  const float low = bottom + half, high = top - half;
  // A map shorter than the view is centred, as std::clamp needs low <= high. From 0 to 8 with a
  // half height of 5, low is 5 and high 3, so the view sits at 4.
  if (low > high) return (bottom + top) * 0.5f;
  return std::clamp(y, low, high);
}

void LevelMap::ScrollTo(float y) {
  GameObject* v = view.get();
  if (!v) return;
  // Noted here so that Update scrolls again only when the height changes after this.
  seenHalfHeight_ = HalfHeight();
  const Vec3 at = v->position();
  const float kept = Clamped(y);
  if (kept != at.y) v->SetPosition({at.x, kept, at.z});
}

// Markers may overlap, so the nearest one within reach wins. The reach grows with the marker's
// world scale, and inactive markers cannot be hit.
const LevelMap::Marker* LevelMap::MarkerAt(Vec2 screen) const {
  const GameObject* v = view.get();
  const Camera* cam = v ? v->GetComponent<Camera>() : nullptr;
  if (!cam) return nullptr;
  const Vec3 world = cam->ScreenToWorldPoint(screen);
  const Marker* nearest = nullptr;
  float best = 0;
  for (const Marker& m : markers) {
    const GameObject* g = m.object.get();
    if (!g || !g->activeInHierarchy()) continue;
    const float reach = markerRadius * std::abs(g->lossyScale().x);
    const float d = Distance(g->position().xy(), world.xy());
    if (d <= reach && (!nearest || d < best)) {
      nearest = &m;
      best = d;
    }
  }
  return nearest;
}

void LevelMap::Raise(const Marker& marker) {
  if (levelSelected_.empty()) return;
  // A handler may subscribe or unsubscribe while it runs.
  const auto handlers = levelSelected_;
  const LevelSelectedArgs args{marker.number};
  for (const auto& entry : handlers) entry.second(&gameObject(), args);
}

void LevelMap::Tap(Vec2 screen) {
  const Marker* m = MarkerAt(screen);
  if (!m || !IsOpen(m->number)) return;
  const Marker hit = *m;  // a handler may change the list
  Raise(hit);
  // Looked up only after the handlers ran, since they may have removed the player or the marker.
  GameObject* p = player.get();
  GameObject* to = hit.object.get();
  if (!p || !to) return;
  engine().tweens().Stop(p);
  engine().tweens().MoveTo(p->self(), to->position() + playerOffset, kPlayerWalkSeconds, Ease::kEaseInOutQuad);
}

void LevelMap::Glide(float dt) {
  if (speed_ == 0) return;
  GameObject* v = view.get();
  if (!v) return;
  const float from = v->position().y;
  const float to = from + speed_ * dt;
  ScrollTo(to);
  // Against an end the glide stops.
  if (v->position().y != to) speed_ = 0;
  // Raising to the power of dt makes the decay independent of the frame rate: two frames of 0.1 s
  // slow the map as much as one of 0.2 s.
  speed_ *= std::pow(kGlideDecay, dt);
  // The decay alone only approaches zero, so a slow glide is ended here.
  if (std::abs(speed_) < kRestSpeed) speed_ = 0;
}

void LevelMap::Update() {
  Engine& e = engine();
  GameObject* v = view.get();
  if (!v) return;
  const InputState& in = e.input();
  const float dt = e.deltaTime();
  // The view's height changed (a new camera size, a resized window): keep it inside.
  if (HalfHeight() != seenHalfHeight_) ScrollTo(v->position().y);

  if (in.pointerDown) {
    gesture_ = Gesture::kNone;
    if (!PointerOverUi(e, in.pointerScreen)) {
      // A press on a gliding map only catches it.
      gesture_ = std::abs(speed_) > 1 ? Gesture::kDrag : Gesture::kPress;
      pressAt_ = lastAt_ = in.pointerScreen;
      speed_ = 0;
    }
    return;
  }
  if (gesture_ != Gesture::kNone && (in.pointerHeld || in.pointerUp)) {
    const Vec2 at = in.pointerScreen;
    // The slop is a share of the screen's height, so it scales with the resolution. Once a press
    // has become a drag it cannot turn back into a tap.
    if (gesture_ == Gesture::kPress && Distance(at, pressAt_) > kTapSlop * e.screenSize().y) gesture_ = Gesture::kDrag;
    if (gesture_ == Gesture::kDrag) {
      // The map follows the finger: the point under it stays under it.
      const float moved = (at.y - lastAt_.y) / PixelsPerUnit();
      if (moved != 0) ScrollTo(v->position().y + moved);
      // Averaging smooths uneven frames: from rest, 0.1 units in 0.02 s is 5 a second and gives
      // 2.5. A finger held still halves the speed each frame, so a pause before release leaves
      // little glide.
      if (dt > 0) speed_ = std::clamp(0.5f * speed_ + 0.5f * moved / dt, -kMaxSpeed, kMaxSpeed);
    }
    // Updated during a press too, so a drag starts with that frame's movement alone and does not
    // jump by the whole slop.
    lastAt_ = at;
    if (in.pointerUp) {
      if (gesture_ == Gesture::kPress) {
        speed_ = 0;
        // The UI is asked again because the finger may have moved onto it, or it may have
        // appeared, since the press.
        if (tappingEnabled && !PointerOverUi(e, at)) Tap(at);
      }
      gesture_ = Gesture::kNone;
    }
    return;
  }
  // Reached with the pointer neither held nor released, so a gesture whose release was never seen
  // is dropped.
  gesture_ = Gesture::kNone;
  if (in.wheel != 0 && !PointerOverUi(e, in.pointerScreen)) {
    speed_ = 0;
    ScrollTo(v->position().y + in.wheel * kWheelStep);
    return;
  }
  Glide(dt);
}

}  // namespace hp
