/*
 * Creates interface elements as engine objects, each starting from MakeUiRect, which sets the UI
 * layer, anchor, position and size. The other builders add a picture, text or click handler on
 * top, and panels and buttons are composed from labels. Some return the component rather than the
 * object, so callers can adjust it or take a handle to it.
 */
#include "scenes/ui_builders.h"

#include "scenes/project.h"

namespace hp {

Ref<GameObject> MakeUiRect(Engine& engine, Ref<GameObject> parent, std::string name, Vec2 anchor, Vec2 position,
                           Vec2 size) {
  Ref<GameObject> g = engine.CreateObject(std::move(name), parent);
  g->SetLayer(layer::kUi);
  auto& rect = g->AddComponent<UiRect>();
  rect.SetAnchor(anchor);
  rect.SetPosition(position);
  rect.SetSize(size);
  return g;
}

UiLabel& AddLabel(Engine& engine, Ref<GameObject> parent, std::string name, std::string text, Vec2 anchor,
                  Vec2 position, float fontSize, Color color) {
  // The box is 500 wide whatever the text, and its height follows the font: size 40 gives 56.
  Ref<GameObject> g = MakeUiRect(engine, parent, std::move(name), anchor, position, {500, fontSize * 1.4f});
  // Labels lie on top of buttons, so they must not catch the press meant for the button below.
  g->GetComponent<UiRect>()->raycastTarget = false;
  auto& label = g->AddComponent<UiLabel>();
  label.SetText(std::move(text));
  label.SetFontSize(fontSize);
  label.SetColor(color);
  return label;
}

UiImage& AddImage(Engine& engine, Ref<GameObject> parent, std::string name, std::string sprite, Vec2 anchor,
                  Vec2 position, Vec2 size) {
  Ref<GameObject> g = MakeUiRect(engine, parent, std::move(name), anchor, position, size);
  g->GetComponent<UiRect>()->raycastTarget = false;
  auto& image = g->AddComponent<UiImage>();
  image.SetSprite(std::move(sprite));
  return image;
}

Ref<GameObject> MakePanel(Engine& engine, Ref<GameObject> canvas, std::string name, std::string title, Vec2 size) {
  Ref<GameObject> panel = MakeUiRect(engine, canvas, std::move(name), {0.5f, 0.5f}, {0, 40}, size);
  panel->AddComponent<UiImage>().SetSprite("panel");
  panel->AddComponent<AppearAnimation>();
  AddLabel(engine, panel, "Title", std::move(title), {0.5f, 1}, {0, -50}, 40, Color::Rgb(0x5a3a1a));
  // Hidden last, after its own parts are in place. Callers go on adding children to the inactive
  // panel, and it stays unseen until something activates it.
  panel->SetActive(false);
  return panel;
}

UiButton& AddButton(Engine& engine, Ref<GameObject> parent, std::string name, std::string text, Vec2 anchor,
                    Vec2 position, std::function<void()> onClick) {
  // The fixed size can be changed by the caller afterwards. Unlike labels and images, this rect
  // keeps its raycast setting so it can receive presses.
  Ref<GameObject> g = MakeUiRect(engine, parent, std::move(name), anchor, position, {220, 82});
  g->AddComponent<UiImage>().SetSprite("button");
  AddLabel(engine, g, "Text", std::move(text), {0.5f, 0.5f}, {0, 0}, 34);
  auto& button = g->AddComponent<UiButton>();
  button.onClick = std::move(onClick);
  return button;
}

}  // namespace hp
