/*
 * Assembles interface elements in layers. MakeUiRect creates the object with its layer and rect,
 * the label and image builders add what is drawn, and MakePanel and AddButton combine those into
 * larger pieces. Labels and pictures let presses through, so an element meant to be pressed gets
 * its UiImage directly on a rect from MakeUiRect. Each builder attaches its element to the given
 * parent at once, so the order of calls is the order of the children.
 */
#include "scenes/ui_builders.h"

#include <algorithm>

#include "scenes/project.h"

namespace hp {

Ref<GameObject> MakeUiRect(Engine& engine, Ref<GameObject> parent, std::string name, Vec2 anchor, Vec2 position,
                           Vec2 size) {
  Ref<GameObject> g = engine.CreateObject(std::move(name), parent);
  g->SetLayer(layer::kUi);
  // The other builders fetch this UiRect without a null test, so each element has to have one.
  auto& rect = g->AddComponent<UiRect>();
  rect.SetAnchor(anchor);
  rect.SetPosition(position);
  rect.SetSize(size);
  return g;
}

UiLabel& AddLabel(Engine& engine, Ref<GameObject> parent, std::string name, std::string text, Vec2 anchor,
                  Vec2 position, float fontSize, Color color) {
  // The box is 1.4 times the font size high, so a size of 30 gives 42.
  Ref<GameObject> g = MakeUiRect(engine, parent, std::move(name), anchor, position, {500, fontSize * 1.4f});
  g->GetComponent<UiRect>()->raycastTarget = false;
  auto& label = g->AddComponent<UiLabel>();
  label.SetText(std::move(text));
  label.SetFontSize(fontSize);
  label.SetColor(color);
  return label;
}

UiLabel& AddTermLabel(Engine& engine, Ref<GameObject> parent, std::string name, std::string term, Vec2 anchor,
                      Vec2 position, float fontSize, Color color, float width) {
  UiLabel& label = AddLabel(engine, std::move(parent), std::move(name), {}, anchor, position, fontSize, color);
  UiRect& rect = *label.gameObject().GetComponent<UiRect>();
  // Only the width is replaced; the height that AddLabel worked out from the font size stays.
  rect.SetSize({width, rect.size().y});
  label.SetTerm(std::move(term));
  return label;
}

UiImage& AddImage(Engine& engine, Ref<GameObject> parent, std::string name, std::string sprite, Vec2 anchor,
                  Vec2 position, Vec2 size) {
  Ref<GameObject> g = MakeUiRect(engine, parent, std::move(name), anchor, position, size);
  // A picture on a button must not catch the press meant for the button.
  g->GetComponent<UiRect>()->raycastTarget = false;
  auto& image = g->AddComponent<UiImage>();
  image.SetSprite(std::move(sprite));
  return image;
}

Ref<GameObject> MakePanel(Engine& engine, Ref<GameObject> canvas, std::string name, std::string titleTerm,
                          Vec2 size) {
  Ref<GameObject> panel = MakeUiRect(engine, canvas, std::move(name), {0.5f, 0.5f}, {0, 40}, size);
  // The panel's own rect is only a frame for its children; presses are caught by the shade and the
  // back instead.
  panel->GetComponent<UiRect>()->raycastTarget = false;
  panel->AddComponent<AppearAnimation>();
  // A dimmed screen behind the panel takes every press that misses the panel: nothing under
  // an open menu can be pressed, and no shot can be aimed through it.
  Ref<GameObject> shade = MakeUiRect(engine, panel, "Shade", {0.5f, 0.5f}, {0, 0}, size);
  // The shade is given the panel's size, but this flag stretches it over the whole screen.
  shade->GetComponent<UiRect>()->fillsScreen = true;
  shade->AddComponent<UiImage>().SetColor(Color::Rgb(0x0a0c24, 0.55f));
  Ref<GameObject> back = MakeUiRect(engine, panel, "Back", {0.5f, 0.5f}, {0, 0}, size);
  // Made after the shade and before the title, so the frame lies between them.
  back->AddComponent<UiImage>().SetSprite("panel");
  // Clear of the frame's rounded corners.
  AddTermLabel(engine, panel, "Title", std::move(titleTerm), {0.5f, 1}, {0, -50}, 40, Color::Rgb(0x5a3a1a),
               size.x - 80);
  // Hidden once its parts are in place; callers go on adding contents to the returned panel while
  // it is inactive.
  panel->SetActive(false);
  return panel;
}

UiButton& AddButton(Engine& engine, Ref<GameObject> parent, std::string name, std::string term, Vec2 anchor,
                    Vec2 position, std::function<void()> onClick, Vec2 size) {
  Ref<GameObject> g = MakeUiRect(engine, parent, std::move(name), anchor, position, size);
  g->AddComponent<UiImage>().SetSprite("button");
  UiLabel& label = AddTermLabel(engine, g, "Text", std::move(term), {0.5f, 0.5f}, {0, 0}, 34, Color::White(), size.x - 24);
  // A low button takes a smaller caption.
  label.SetFontSize(std::min(34.0f, size.y * 0.45f));
  // Replaces the height derived from the size of 34, so the label fits the button: 220 by 82 gives
  // 196 by 74.
  label.gameObject().GetComponent<UiRect>()->SetSize({size.x - 24, size.y - 8});
  auto& button = g->AddComponent<UiButton>();
  button.onClick = std::move(onClick);
  return button;
}

}  // namespace hp
