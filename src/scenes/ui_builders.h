#pragma once
#include <functional>
#include <string>

#include "platform/engine.h"
#include "platform/ui.h"

namespace hp {

// Small builders for interface elements; positions and sizes in reference pixels. Words a
// player reads are given as translation terms (assets/lang/*.po), so they follow the
// language; a label's text shrinks to fit its width.
Ref<GameObject> MakeUiRect(Engine& engine, Ref<GameObject> parent, std::string name, Vec2 anchor,
                           Vec2 position, Vec2 size);
// A label of its own text (numbers, symbols), 500 wide.
UiLabel& AddLabel(Engine& engine, Ref<GameObject> parent, std::string name, std::string text, Vec2 anchor,
                  Vec2 position, float fontSize, Color color = Color::White());
// A label showing the translation of `term`, `width` wide.
UiLabel& AddTermLabel(Engine& engine, Ref<GameObject> parent, std::string name, std::string term, Vec2 anchor,
                      Vec2 position, float fontSize, Color color = Color::White(), float width = 500);
UiImage& AddImage(Engine& engine, Ref<GameObject> parent, std::string name, std::string sprite, Vec2 anchor,
                  Vec2 position, Vec2 size);
// A centred panel with a frame and the title `titleTerm`; starts hidden.
Ref<GameObject> MakePanel(Engine& engine, Ref<GameObject> canvas, std::string name, std::string titleTerm,
                          Vec2 size = {440, 360});
// A button with the caption `term` (its label "Text" fills the button but for a margin).
UiButton& AddButton(Engine& engine, Ref<GameObject> parent, std::string name, std::string term, Vec2 anchor,
                    Vec2 position, std::function<void()> onClick, Vec2 size = {220, 82});

}  // namespace hp
