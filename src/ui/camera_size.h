#pragma once
#include <optional>

#include "platform/component.h"
#include "platform/math.h"

namespace hp {

// Zooms the map's camera, on the same object, by the screen's shape. The common phone
// shapes have their sizes; every other shape shows the map's whole width, and a screen
// wider than tall shows at least leastHalfHeight above and below the centre. A resized
// window is zoomed again. In other scenes it does nothing. It zooms as the scene is made, so
// the first frame is drawn at its size and no picture is made twice.
class CameraSize : public Component {
 public:
  float mapWidth = 8;          // world units across that must show
  float leastHalfHeight = 5;   // on screens near square or wider
  void Awake() override;
  void Update() override;

  // The size of a listed shape: height ÷ width rounded to hundredths, ties to even.
  static std::optional<float> ListedSize(Vec2 screen);
  float SizeFor(Vec2 screen) const;

 private:
  void Apply();
  Vec2 seen_{};
};

}  // namespace hp
