#pragma once
#include <string>
#include <vector>

#include "platform/color.h"
#include "platform/component.h"
#include "platform/math.h"

namespace hp {

class Engine;

// What the drawn things of the world share: a tint, and their place in the drawing order (the
// project's sorting layers, then the order within one).
class WorldDrawn : public Component {
 public:
  bool Drawn() const override { return true; }
  Color color() const { return color_; }
  void SetColor(Color color) { SetDrawn(color_, color); }
  const std::string& sortingLayer() const { return sortingLayer_; }
  void SetSortingLayer(std::string layer) { SetDrawn(sortingLayer_, std::move(layer)); }
  int sortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order) { SetDrawn(sortingOrder_, order); }

 private:
  Color color_ = Color::White();
  std::string sortingLayer_ = "Default";
  int sortingOrder_ = 0;
};

// A picture in the world, centred on its object. `sprite` names assets/sprites/<name>.svg.
// `size` is the picture's size in world units at scale 1; negative scale flips it.
// An empty `sprite` draws a plain rectangle of `color`.
class SpriteRenderer final : public WorldDrawn {
 public:
  const std::string& sprite() const { return sprite_; }
  void SetSprite(std::string sprite) { SetDrawn(sprite_, std::move(sprite)); }
  Vec2 size() const { return size_; }
  void SetSize(Vec2 size) { SetDrawn(size_, size); }

 private:
  std::string sprite_;
  Vec2 size_{1, 1};
};

// A line through world points, `width` world units thick.
class LineRenderer final : public WorldDrawn {
 public:
  const std::vector<Vec3>& positions() const { return positions_; }
  void SetPositions(std::vector<Vec3> positions) { SetDrawn(positions_, std::move(positions)); }
  // New points are at the origin.
  void SetPositionCount(std::size_t count);
  void SetPosition(std::size_t index, Vec3 position);  // an index past the end is ignored
  float width() const { return width_; }
  void SetWidth(float width) { SetDrawn(width_, width); }

 private:
  std::vector<Vec3> positions_;
  float width_ = 0.05f;
};

// Text floating in the world, centred on its object; `height` in world units.
class TextMesh final : public WorldDrawn {
 public:
  const std::string& text() const { return text_; }
  void SetText(std::string text) { SetDrawn(text_, std::move(text)); }
  float height() const { return height_; }
  void SetHeight(float height) { SetDrawn(height_, height); }
  // A dark rim keeps it readable over the board.
  bool outline() const { return outline_; }
  void SetOutline(bool outline) { SetDrawn(outline_, outline); }

 private:
  std::string text_;
  float height_ = 0.4f;
  bool outline_ = true;
};

// A short burst of coloured dots flying out from the object; removes itself when over.
// Dot positions are offsets from the object, so a burst follows what it is attached to.
// Its values are plain fields: they are drawn only while dots fly, and every such frame is
// noted as a change of the picture anyway.
class ParticleBurst : public Component {
 public:
  bool Drawn() const override { return true; }
  int count = 12;
  float speed = 3;
  float lifetime = 0.6f;
  float dotSize = 0.12f;
  Color color = Color::White();
  bool destroyWhenDone = true;
  std::string sortingLayer = "Default";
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
