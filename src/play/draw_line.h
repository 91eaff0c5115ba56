#pragma once
#include <array>
#include <map>
#include <optional>
#include <string>

#include "platform/color.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/template.h"

namespace hp {

class LineRenderer;

// The aim guide: while the finger is held where a release would shoot, dots from the launch
// point toward it, up to the first bubble or side wall, and a short stretch mirrored off the
// wall. Sits on the launch-point object; only displays, never launches.
class DrawLine : public Component {
 public:
  static constexpr int kFirstDots = 15;
  static constexpr int kReflectedDots = 3;
  static constexpr float kFirstSpacing = 1 / 1.5f;
  static constexpr float kReflectedSpacing = 0.5f;
  static constexpr float kCastLength = 10;
  // Where the catapult bubble's colour is read, in texture coordinates from the lower left:
  // well inside the disc, clear of the clear corners, the highlight and the colour's mark.
  static constexpr Vec2 kColorSample{0.3f, 0.3f};

  // 0: the guide's start; 1: end of the first stretch; 2: far end of the reflected stretch.
  // Shared with the dots, and kept from one play scene to the next.
  static std::array<Vec2, 3> waypoints;

  Ref<LineRenderer> line;  // three vertices, on the same object
  bool draw = false;  // the finger is held where a release would shoot
  Color col = Color::White();
  float addAngle = 90;
  Template pointer;  // the dot
  std::array<Ref<GameObject>, kFirstDots> pointers;
  std::array<Ref<GameObject>, kReflectedDots> pointers2;
  Vec3 lastMousePos{};
  bool startAnim = false;

  void Awake() override;
  void Update() override;

  void GeneratePoints();
  // Colours, places and shows the dots along the waypoints.
  void GeneratePositionsPoints();
  void HidePoints();

 private:
  void Reflect(Vec2 hit, Vec3 finger);
  // The catapult bubble's colour, none when the catapult is empty.
  std::optional<Color> CatapultColor();
  std::map<std::string, std::optional<Color>, std::less<>> sampled_;  // by sprite name
  bool dotsShown_ = false;  // since the last HidePoints
};

}  // namespace hp
