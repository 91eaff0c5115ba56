#pragma once
#include <string>
#include <vector>

#include "platform/color.h"
#include "platform/component.h"
#include "platform/math.h"

namespace hp {

class Engine;

// Sorting layers, drawn in this order; "Default" is the board's.
const std::vector<std::string>& SortingLayerNames();
int SortingLayerIndex(const std::string& name);  // unknown names sort as "Default"

// A picture in the world, centred on its object. `sprite` names assets/sprites/<name>.svg.
// `size` is the picture's size in world units at scale 1; negative scale flips it.
// An empty `sprite` draws a plain rectangle of `color`.
class SpriteRenderer final : public Component {
 public:
  bool Drawn() const override { return true; }
  std::string sprite;
  Color color = Color::White();
  std::string sortingLayer = "Default";
  int sortingOrder = 0;
  Vec2 size{1, 1};
};

// A line through world points, `width` world units thick.
class LineRenderer final : public Component {
 public:
  bool Drawn() const override { return true; }
  std::vector<Vec3> positions;
  float width = 0.05f;
  Color color = Color::White();
  std::string sortingLayer = "Default";
  int sortingOrder = 0;
};

// Text floating in the world, centred on its object; `height` in world units.
class TextMesh final : public Component {
 public:
  bool Drawn() const override { return true; }
  std::string text;
  float height = 0.4f;
  Color color = Color::White();
  std::string sortingLayer = "UI layer";
  int sortingOrder = 0;
  bool outline = true;  // a dark rim keeps it readable over the board
};

// A short burst of coloured dots flying out from the object; removes itself when over.
// Dot positions are offsets from the object, so a burst follows what it is attached to.
class ParticleBurst : public Component {
 public:
  bool Drawn() const override { return true; }
  int count = 12;
  float speed = 3;
  float lifetime = 0.6f;
  float dotSize = 0.12f;
  Color color = Color::White();
  bool destroyWhenDone = true;
  std::string sortingLayer = "Ball";  // above the board's bubbles
  int sortingOrder = 0;
  // Fall of the dots, world units per second squared.
  static constexpr float kGravity = 6;

  struct Particle {
    Vec2 position, velocity;
  };
  const std::vector<Particle>& particles() const { return particles_; }
  float age() const { return age_; }

  void Start() override;
  void Update() override;

 private:
  std::vector<Particle> particles_;
  float age_ = 0;
  bool over_ = false;
};

// Draws a frame of the engine's scene somewhere: a window or a picture.
class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  virtual void Draw(Engine& engine) = 0;
};

}  // namespace hp
