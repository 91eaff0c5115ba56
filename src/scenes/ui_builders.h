#pragma once
#include <functional>
#include <string>

#include "platform/engine.h"
#include "platform/ui.h"

namespace hp {

// Small builders for interface elements; positions and sizes in reference pixels.
Ref<GameObject> MakeUiRect(Engine& engine, Ref<GameObject> parent, std::string name, Vec2 anchor,
                           Vec2 position, Vec2 size);
UiLabel& AddLabel(Engine& engine, Ref<GameObject> parent, std::string name, std::string text, Vec2 anchor,
                  Vec2 position, float fontSize, Color color = Color::White());
UiImage& AddImage(Engine& engine, Ref<GameObject> parent, std::string name, std::string sprite, Vec2 anchor,
                  Vec2 position, Vec2 size);
// A centred panel with a frame and a title; starts hidden.
Ref<GameObject> MakePanel(Engine& engine, Ref<GameObject> canvas, std::string name, std::string title,
                          Vec2 size = {440, 360});
UiButton& AddButton(Engine& engine, Ref<GameObject> parent, std::string name, std::string text, Vec2 anchor,
                    Vec2 position, std::function<void()> onClick);

}  // namespace hp
