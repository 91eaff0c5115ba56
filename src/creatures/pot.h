#pragma once
#include "platform/component.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/template.h"

namespace hp {

class TextMesh;

// A pot below the field: every falling bubble that lands in it bursts with a splash and
// pays the pot's points, doubled while the combo is hot. Its label shows what it pays now.
class Pot final : public Component {
 public:
  int score = 0;  // points of one caught bubble, before the combo doubling
  Template splashPrefab;
  Ref<TextMesh> label;

  void Update() override;
  void OnCollisionEnter2D(const Collision2D& collision) override;
  // The splash always rises from the same spot above the pot; `pos` does not move it.
  void PlaySplash(Vec2 pos);
  // Opens a 0.2 s window in the controller's count of landing sounds.
  void SoundsCounter();
};

// Marks a pot in the scene; it has no behaviour of its own.
class HotPot : public Component {};

}  // namespace hp
