#pragma once
#include <cstdint>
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
  // Canvases draw in this order.
  int sortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order) { SetDrawn(sortingOrder_, order); }

 private:
  int sortingOrder_ = 0;
};

// Where an interface element sits: `anchor` is a point of the parent's rectangle
// (0,0 bottom-left … 1,1 top-right), `position` an offset from it in reference pixels
// (y up), `size` in reference pixels; the element is centred there.
class UiRect final : public Component {
 public:
  Vec2 anchor() const { return anchor_; }
  void SetAnchor(Vec2 anchor) { SetDrawn(anchor_, anchor); }
  Vec2 position() const { return position_; }
  void SetPosition(Vec2 position) { SetDrawn(position_, position); }
  Vec2 size() const { return size_; }
  void SetSize(Vec2 size) { SetDrawn(size_, size); }
  bool raycastTarget = true;  // counts for "is the pointer over the interface"
  // Directly under a canvas: anchored to the screen's own edges rather than to the 540 × 960
  // reference screen, which lines up with the world's play area. A bar at the top stays at
  // the top of a tall phone.
  bool screenAnchored = false;
  // Covers the whole screen wherever it sits (anchor, position and size aside): a shade
  // behind a menu, on any screen shape and after a resize.
  bool fillsScreen = false;

  // The element's rectangle in screen pixels (origin top-left): x, y, w, h.
  struct Rect {
    float x, y, w, h;
    bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
  };
  Rect ScreenRect() const;
  // ScreenRect as drawn: scaled about the centre of every appearing element around it.
  Rect DrawnRect() const;

 private:
  Vec2 anchor_{0.5f, 0.5f};
  Vec2 position_{};
  Vec2 size_{100, 100};
};

// Scale and offset from the reference screen to the engine's screen: uniform, centred.
struct UiScreenMapping {
  float scale, offsetX, offsetY;
};
UiScreenMapping UiMapping(const Engine& engine);
// The product of the AppearAnimation scales of an object and its ancestors.
float UiAppearScale(const GameObject& object);

enum class TextAlign { kLeft, kCenter, kRight };

// A line of text in its rectangle, drawn at fontSize or smaller: a text too long for the
// rectangle shrinks until it fits.
class UiLabel final : public Component {
 public:
  // With a term, the term's translation in the current language, always the one of now.
  const std::string& text() const {
    if (!term_.empty()) FollowLanguage();
    return text_;
  }
  // A text of its own: the label no longer shows a term.
  void SetText(std::string text) {
    term_.clear();
    SetDrawn(text_, std::move(text));
  }
  // A translation term ("moves"); the label then shows its text in the current language,
  // and the new one as soon as the language changes. An empty term keeps the text shown.
  const std::string& term() const { return term_; }
  void SetTerm(std::string term);
  float fontSize() const { return fontSize_; }  // reference pixels, the most it is drawn at
  void SetFontSize(float pixels) { SetDrawn(fontSize_, pixels); }
  Color color() const { return color_; }
  void SetColor(Color color) { SetDrawn(color_, color); }
  TextAlign align() const { return align_; }
  void SetAlign(TextAlign align) { SetDrawn(align_, align); }
  bool outline() const { return outline_; }
  void SetOutline(bool outline) { SetDrawn(outline_, outline); }

 private:
  // Takes the term's text when the language or the texts changed since it last looked: a
  // compare of two numbers otherwise. A change of language already tells the engine that
  // the picture changed.
  void FollowLanguage() const;
  mutable std::string text_;
  std::string term_;
  mutable std::uint64_t seenLanguage_ = 0;  // the localization's revision text_ is of
  float fontSize_ = 32;
  Color color_ = Color::White();
  TextAlign align_ = TextAlign::kCenter;
  bool outline_ = true;
};

// A picture filling its rectangle; with no picture, a flat fill of its colour.
class UiImage final : public Component {
 public:
  const std::string& sprite() const { return sprite_; }
  void SetSprite(std::string sprite) { SetDrawn(sprite_, std::move(sprite)); }
  Color color() const { return color_; }
  void SetColor(Color color) { SetDrawn(color_, color); }

 private:
  std::string sprite_;
  Color color_ = Color::White();
};

// Calls onClick when the pointer is released over it after being pressed over it.
// A press where an element drawn above it takes the pointer does not count.
class UiButton final : public Component {
 public:
  std::function<void()> onClick;
  std::function<void()> onPress;  // at the press that may become a click
  bool interactable = true;
  void Update() override;

 private:
  bool pressedHere_ = false;
};

class UiSlider final : public Component {
 public:
  float value() const { return value_; }  // 0 … 1
  void SetValue(float value) { SetDrawn(value_, value); }
  Color fill() const { return fill_; }
  void SetFill(Color fill) { SetDrawn(fill_, fill); }
  Color back() const { return back_; }
  void SetBack(Color back) { SetDrawn(back_, back); }

 private:
  float value_ = 0;
  Color fill_ = Color::Rgb(0x5ad15a);
  Color back_ = Color::Rgb(0x2a2a40, 0.6f);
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
