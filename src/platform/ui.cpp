#include "platform/ui.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/tween.h"

namespace hp {
namespace {

// The whole screen on the reference screen's scale: the 540 × 960 reference sits in its
// middle, and a screen-anchored element placed in this goes to the screen's own edges.
constexpr UiRect::Rect kWholeReference{0, 0, Canvas::kReferenceWidth, Canvas::kReferenceHeight};

UiRect::Rect WholeScreen(const Engine& engine) {
  const UiScreenMapping m = UiMapping(engine);
  const Vec2 screen = engine.screenSize();
  if (m.scale <= 0) return {0, 0, Canvas::kReferenceWidth, Canvas::kReferenceHeight};
  return {-m.offsetX / m.scale, -m.offsetY / m.scale, screen.x / m.scale, screen.y / m.scale};
}

// Where `rect` lies in its parent's reference rectangle `outer`.
UiRect::Rect PlaceIn(const UiRect::Rect& outer, const UiRect& rect) {
  // In an outer rectangle {0, 0, 200, 100}, anchor (0.5, 1), position (0, -10) and size (40, 20)
  // put the centre at (100, 90), giving {80, 80, 40, 20}.
  const float cx = outer.x + rect.anchor().x * outer.w + rect.position().x;
  const float cy = outer.y + rect.anchor().y * outer.h + rect.position().y;
  return {cx - rect.size().x * 0.5f, cy - rect.size().y * 0.5f, rect.size().x, rect.size().y};
}

// r scaled by s about the centre of `around`, as an appearing element scales what it holds.
UiRect::Rect ScaledAbout(const UiRect::Rect& r, const UiRect::Rect& around, float s) {
  // {80, 80, 40, 20} scaled by 0.5 about {0, 0, 200, 100} becomes {90, 65, 20, 10}: its distance
  // from the centre shrinks along with its size.
  const float cx = around.x + around.w * 0.5f, cy = around.y + around.h * 0.5f;
  return {cx + (r.x - cx) * s, cy + (r.y - cy) * s, r.w * s, r.h * s};
}

// An element's rectangle on the reference screen, y up: x, y is the bottom-left corner.
UiRect::Rect ReferenceRect(const GameObject& object) {
  const UiRect* rect = object.GetComponent<UiRect>();
  const GameObject* parent = object.parentPtr();
  if (rect && rect->fillsScreen) return WholeScreen(object.engine());
  const UiRect::Rect outer = parent && parent->GetComponent<UiRect>() ? ReferenceRect(*parent)
                             : rect && rect->screenAnchored   ? WholeScreen(object.engine())
                                                              : kWholeReference;
  return rect ? PlaceIn(outer, *rect) : outer;
}

UiRect::Rect ToScreen(const Engine& engine, const UiRect::Rect& r) {
  const UiScreenMapping m = UiMapping(engine);
  // y flips here, so the top edge in reference units becomes the rectangle's y on the screen.
  const float top = r.y + r.h;
  return {m.offsetX + r.x * m.scale, m.offsetY + (Canvas::kReferenceHeight - top) * m.scale, r.w * m.scale,
          r.h * m.scale};
}

UiRect::Rect ObjectScreenRect(const GameObject& object) {
  return ToScreen(object.engine(), ReferenceRect(object));
}

const AppearAnimation* RunningAppear(const GameObject& object) {
  const AppearAnimation* a = object.GetComponent<AppearAnimation>();
  // A finished animation rests at exactly 1 and is skipped, so it adds no needless scaling.
  return a && a->enabled() && a->scale() != 1.0f ? a : nullptr;
}

bool IsRootCanvas(const Canvas& canvas) {
  // Any canvas further up counts, even a disabled one, so a nested canvas is not listed a second
  // time as a root.
  for (const GameObject* g = canvas.gameObject().parentPtr(); g; g = g->parentPtr())
    if (g->GetComponent<Canvas>()) return false;
  return true;
}

void CollectTree(GameObject& object, std::vector<GameObject*>& out) {
  // An inactive object, or one being removed, hides its whole subtree. LayOutTree must keep the
  // same test and order.
  if (!object.activeSelf() || object.removing()) return;
  out.push_back(&object);
  for (const auto& child : object.children())
    if (GameObject* g = child.get()) CollectTree(*g, out);
}

bool HitsPointer(const GameObject& object, Vec2 screen) {
  const UiRect* rect = object.GetComponent<UiRect>();
  return rect && rect->enabled() && rect->raycastTarget && rect->ScreenRect().Contains(screen);
}

}  // namespace

UiScreenMapping UiMapping(const Engine& engine) {
  const Vec2 screen = engine.screenSize();
  // The smaller ratio lets the whole reference area fit, and the rest is split into equal margins.
  // A screen twice the reference width and three times its height gets scale 2, no side margin,
  // and half a reference height above and below.
  const float scale = std::min(screen.x / Canvas::kReferenceWidth, screen.y / Canvas::kReferenceHeight);
  return {scale, (screen.x - Canvas::kReferenceWidth * scale) * 0.5f,
          (screen.y - Canvas::kReferenceHeight * scale) * 0.5f};
}

UiRect::Rect UiRect::ScreenRect() const { return ObjectScreenRect(gameObject()); }

UiRect::Rect UiRect::DrawnRect() const {
  Rect r = ScreenRect();
  // Innermost first: an outer pop-in moves the inner centres too.
  for (const GameObject* g = &gameObject(); g; g = g->parentPtr()) {
    // Each centre comes from the unscaled rectangle; the scaling by outer animations is applied in
    // later rounds of this loop.
    if (const AppearAnimation* a = RunningAppear(*g)) r = ScaledAbout(r, ObjectScreenRect(*g), a->scale());
  }
  return r;
}

float UiAppearScale(const GameObject& object) {
  float s = 1;
  for (const GameObject* g = &object; g; g = g->parentPtr())
    if (const AppearAnimation* a = RunningAppear(*g)) s *= a->scale();
  return s;
}

std::vector<GameObject*> UiObjectsInDrawOrder(const Engine& engine) {
  return UiObjectsInDrawOrder(engine.FindObjectsOfType<Canvas>());
}

namespace {

std::vector<Canvas*> RootCanvasesInOrder(std::vector<Canvas*> found) {
  std::vector<Canvas*> canvases;
  for (Canvas* c : found)
    if (c->enabled() && IsRootCanvas(*c)) canvases.push_back(c);
  // The sort is stable, so canvases with equal sortingOrder stay in the order they were found.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortingOrder() < b->sortingOrder(); });
  return canvases;
}

// An appearing element around the one being laid out: its screen rectangle and scale.
struct Appearing {
  UiRect::Rect around;
  float scale;
};

// CollectTree, with each element's values computed as ReferenceRect, DrawnRect and
// UiAppearScale compute them: the same operations in the same order, so the same floats.
// `outer` is the parent's reference rectangle when the parent has a UiRect; `appearing`
// holds the appearing ancestors, outermost first.
void LayOutTree(GameObject& object, const Engine& engine, const UiRect::Rect* outer,
                std::vector<Appearing>& appearing, std::vector<UiDrawnElement>& out) {
  if (!object.activeSelf() || object.removing()) return;
  const UiRect* rect = object.GetComponent<UiRect>();
  const UiRect::Rect around = outer ? *outer : rect && rect->screenAnchored ? WholeScreen(engine) : kWholeReference;
  const UiRect::Rect reference = rect && rect->fillsScreen ? WholeScreen(engine) : rect ? PlaceIn(around, *rect) : around;
  const std::size_t depth = appearing.size();
  if (const AppearAnimation* a = RunningAppear(object))
    appearing.push_back({ToScreen(engine, reference), a->scale()});
  UiDrawnElement& e = out.emplace_back(UiDrawnElement{&object, rect, {}, 1});
  if (rect) {
    UiRect::Rect r = ToScreen(engine, reference);
    for (std::size_t i = appearing.size(); i-- > 0;) r = ScaledAbout(r, appearing[i].around, appearing[i].scale);
    e.drawn = r;
  }
  for (std::size_t i = appearing.size(); i-- > 0;) e.grow *= appearing[i].scale;
  for (const auto& child : object.children())
    if (GameObject* g = child.get()) LayOutTree(*g, engine, rect ? &reference : nullptr, appearing, out);
  appearing.resize(depth);
}

}  // namespace

std::vector<GameObject*> UiObjectsInDrawOrder(std::vector<Canvas*> found) {
  std::vector<GameObject*> out;
  for (Canvas* c : RootCanvasesInOrder(std::move(found))) CollectTree(c->gameObject(), out);
  return out;
}

void UiLayoutInDrawOrder(std::vector<Canvas*> found, std::vector<UiDrawnElement>& out) {
  // The caller's vector is emptied but keeps its memory, so reusing it for each layout saves
  // allocations.
  out.clear();
  std::vector<Appearing> appearing;
  for (Canvas* c : RootCanvasesInOrder(std::move(found))) {
    GameObject& root = c->gameObject();
    // Above a canvas the walk up is short and rare: done the plain way.
    appearing.clear();
    const GameObject* parent = root.parentPtr();
    for (const GameObject* g = parent; g; g = g->parentPtr())
      if (const AppearAnimation* a = RunningAppear(*g))
        appearing.insert(appearing.begin(), Appearing{ObjectScreenRect(*g), a->scale()});
    const bool framed = parent && parent->GetComponent<UiRect>();
    const UiRect::Rect outer = framed ? ReferenceRect(*parent) : UiRect::Rect{};
    LayOutTree(root, root.engine(), framed ? &outer : nullptr, appearing, out);
  }
}

bool PointerOverUi(Engine& engine, Vec2 screen) {
  const auto objects = UiObjectsInDrawOrder(engine);
  return std::any_of(objects.begin(), objects.end(), [&](GameObject* g) { return HitsPointer(*g, screen); });
}

void UiButton::Update() {
  const InputState& in = engine().input();
  const UiRect* rect = gameObject().GetComponent<UiRect>();
  if (!interactable || !rect || !gameObject().activeInHierarchy()) {
    pressedHere_ = false;
    return;
  }
  if (in.pointerDown) {
    pressedHere_ = false;
    if (rect->ScreenRect().Contains(in.pointerScreen)) {
      // Covered by an element drawn later that is not part of this button?
      const auto order = UiObjectsInDrawOrder(engine());
      const auto self = std::find(order.begin(), order.end(), &gameObject());
      const bool covered =
          self != order.end() && std::any_of(self + 1, order.end(), [&](GameObject* g) {
            return !g->IsChildOf(gameObject()) && HitsPointer(*g, in.pointerScreen);
          });
      pressedHere_ = !covered;
      if (pressedHere_ && onPress) onPress();
    }
  }
  if (in.pointerUp) {
    const bool click = pressedHere_ && rect->ScreenRect().Contains(in.pointerScreen);
    pressedHere_ = false;
    if (click && onClick) onClick();
  }
}

void UiLabel::SetTerm(std::string term) {
  if (term == term_) return;
  term_ = std::move(term);
  seenLanguage_ = 0;
  NotePictureChange();
}

void UiLabel::FollowLanguage() const {
  Localization& texts = engine().localization();
  if (seenLanguage_ == texts.revision()) return;
  seenLanguage_ = texts.revision();
  text_ = texts.Translate(term_);
}

void AppearAnimation::OnEnable() {
  // Each enabling restarts the pop-in from 0.6.
  elapsed_ = 0;
  scale_ = 0.6f;
  running_ = true;
}

void AppearAnimation::Update() {
  if (!running_) return;
  NotePictureChange();
  elapsed_ += engine().deltaTime();
  // A duration of zero or less finishes on the first update. Halfway through, the ease gives 0.875
  // and the scale is 0.6 + 0.35 = 0.95.
  const float t = duration > 0 ? std::min(1.0f, elapsed_ / duration) : 1.0f;
  scale_ = 0.6f + 0.4f * ApplyEase(Ease::kEaseOutCubic, t);
  if (t < 1) return;
  // Set to exactly 1, since RunningAppear compares with 1 and the sum above may be off by
  // rounding. The state is final before onFinished runs.
  scale_ = 1;
  running_ = false;
  if (onFinished) onFinished();
}

}  // namespace hp
