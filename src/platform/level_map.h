#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/ref.h"

namespace hp {

class GameObject;
class SpriteRenderer;

// What the level-selected event tells its handlers.
struct LevelSelectedArgs {
  int Number = 0;
};

// A scrolling map of numbered level markers along a vertical path. The camera `view` slides
// up and down over it: dragged with inertia, or turned by the mouse wheel. A tap on an open
// marker raises the process-wide level-selected event and walks the player's marker there;
// a locked one takes no tap. Level n ≥ 2 is locked while the stored stars of level n − 1 are
// 0, read through `starsKey`; level 1 never is. Presses on the interface above the map, and
// gestures that travel, are never taps.
class LevelMap : public Component {
 public:
  using LevelSelectedHandler = std::function<void(GameObject* sender, const LevelSelectedArgs& args)>;

  struct Marker {
    int number = 0;
    Ref<GameObject> object;  // tapped within markerRadius of its position
    Ref<GameObject> lock;    // shown while the level is locked
    // Shown on an open level: the first `stars` with starOn, the rest with starOff.
    std::array<Ref<SpriteRenderer>, 3> stars;
  };

  // Scene data.
  std::vector<Marker> markers;
  Ref<GameObject> view;    // carries the camera the map scrolls
  Ref<GameObject> player;  // stands at the chosen level
  Vec3 playerOffset{};     // from a marker's position to the player's
  float markerRadius = 0.6f;
  float bottom = 0, top = 10;  // the map's extent in world y; the view stays inside it
  // The stored-settings key of a level's best stars.
  std::function<std::string(int level)> starsKey;
  std::string markerSprite, lockedMarkerSprite;  // the marker's own picture, open or locked
  std::string starOn, starOff;
  bool tappingEnabled = true;

  // Travel of a press, as a share of the screen height, past which it is a drag.
  static constexpr float kTapSlop = 0.015f;
  // World units a wheel notch scrolls.
  static constexpr float kWheelStep = 1.2f;
  // The glide after a drag slows by this factor each second; under kRestSpeed it stops.
  static constexpr float kGlideDecay = 0.02f;
  static constexpr float kRestSpeed = 0.05f, kMaxSpeed = 60;
  static constexpr float kPlayerWalkSeconds = 0.35f;

  // The process-wide level-selected event. Subscribe returns the id that Unsubscribe takes.
  static int SubscribeLevelSelected(LevelSelectedHandler handler);
  static void UnsubscribeLevelSelected(int id);
  static bool HasLevelSelectedHandlers() { return !levelSelected_.empty(); }

  // Each becoming active shows the stored progress: locks and stars, the player at the
  // highest open level and the view centred on it.
  void OnEnable() override;
  void Update() override;

  // Markers' locks and stars from the stored stars; the player to `number`'s marker, or to
  // the highest open level for 0; the view on the player.
  void Refresh(int number = 0);
  bool IsOpen(int number) const;
  int StoredStars(int number) const;
  int HighestOpen() const;
  const Marker* FindMarker(int number) const;
  // The marker under a screen point, or none.
  const Marker* MarkerAt(Vec2 screen) const;
  // Puts the view's centre at world y, kept inside the map.
  void ScrollTo(float y);
  float speed() const { return speed_; }  // of the glide, world units a second

 private:
  void Raise(const Marker& marker);
  void Tap(Vec2 screen);
  // The view's y kept where the whole screen shows the map.
  float Clamped(float y) const;
  float HalfHeight() const;
  float PixelsPerUnit() const;
  void Glide(float dt);

  enum class Gesture { kNone, kPress, kDrag };
  Gesture gesture_ = Gesture::kNone;
  Vec2 pressAt_{}, lastAt_{};
  float speed_ = 0;
  float seenHalfHeight_ = 0;  // the view's height when it was last kept inside

  static std::vector<std::pair<int, LevelSelectedHandler>> levelSelected_;
  static int nextHandlerId_;
};

}  // namespace hp
