#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/color.h"
#include "platform/component.h"
#include "platform/math.h"

namespace hp {

class Engine;
class GameObject;

// The root of a screen-space interface. Everything under it is laid out on a reference
// screen of 540 × 960 that is scaled to fit the real one.
class Canvas final : public Component {
 public:
  bool Drawn() const override { return true; }
  static constexpr float kReferenceWidth = 540;
  static constexpr float kReferenceHeight = 960;
  int sortingOrder = 0;  // canvases draw in this order
};

// Where an interface element sits: `anchor` is a point of the parent's rectangle
// (0,0 bottom-left … 1,1 top-right), `position` an offset from it in reference pixels
// (y up), `size` in reference pixels; the element is centred there.
class UiRect final : public Component {
 public:
  Vec2 anchor{0.5f, 0.5f};
  Vec2 position{};
  Vec2 size{100, 100};
  bool raycastTarget = true;  // counts for "is the pointer over the interface"

  // The element's rectangle in screen pixels (origin top-left): x, y, w, h.
  struct Rect {
    float x, y, w, h;
    bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
  };
  Rect ScreenRect() const;
  // ScreenRect as drawn: scaled about the centre of every appearing element around it.
  Rect DrawnRect() const;
};

// Scale and offset from the reference screen to the engine's screen: uniform, centred.
struct UiScreenMapping {
  float scale, offsetX, offsetY;
};
UiScreenMapping UiMapping(const Engine& engine);
// The product of the AppearAnimation scales of an object and its ancestors.
float UiAppearScale(const GameObject& object);

enum class TextAlign { kLeft, kCenter, kRight };

class UiLabel final : public Component {
 public:
  std::string text;
  float fontSize = 32;  // reference pixels
  Color color = Color::White();
  TextAlign align = TextAlign::kCenter;
  bool outline = true;
};

// A picture filling its rectangle; nativeSize asks the layout to use the picture's size.
class UiImage final : public Component {
 public:
  std::string sprite;
  Color color = Color::White();
};

// Calls onClick when the pointer is released over it after being pressed over it.
// A press where an element drawn above it takes the pointer does not count.
class UiButton final : public Component {
 public:
  std::function<void()> onClick;
  bool interactable = true;
  void Update() override;

 private:
  bool pressedHere_ = false;
};

class UiSlider final : public Component {
 public:
  float value = 0;  // 0 … 1
  Color fill = Color::Rgb(0x5ad15a);
  Color back = Color::Rgb(0x2a2a40, 0.6f);
};

// True when the screen point is over an active interface element that takes the pointer.
bool PointerOverUi(Engine& engine, Vec2 screen);

// Active objects under the canvases in drawing order: canvases by sortingOrder (then
// creation), each tree parents before children. Nested canvases draw with their parent.
std::vector<GameObject*> UiObjectsInDrawOrder(const Engine& engine);
// The same, from the active scene's canvases already found (any order, inactive ones too).
std::vector<GameObject*> UiObjectsInDrawOrder(std::vector<Canvas*> found);

// An element of UiObjectsInDrawOrder as it is drawn: its UiRect (none on a bare object), its
// DrawnRect and its UiAppearScale, the same values those give, each tree worked out in one
// pass from the top instead of a walk up from every element.
struct UiDrawnElement {
  GameObject* object;
  const UiRect* rect;
  UiRect::Rect drawn;  // meaningful with a rect
  float grow;
};
void UiLayoutInDrawOrder(std::vector<Canvas*> found, std::vector<UiDrawnElement>& out);

// The short pop-in of a menu panel; calls onFinished when it has played.
class AppearAnimation final : public Component {
 public:
  float duration = 0.25f;
  std::function<void()> onFinished;
  float scale() const { return scale_; }
  void OnEnable() override;
  void Update() override;

 private:
  float elapsed_ = 0;
  float scale_ = 1;
  bool running_ = false;
};

}  // namespace hp
