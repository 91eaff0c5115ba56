#include "creatures/bug.h"

#include "platform/engine.h"
#include "ui/sound_base.h"

namespace hp {

void Bug::ChangeColor(int i) {
  color = i;
  if (i >= 0 && i < int(textures.size()))
    if (SpriteRenderer* r = gameObject().GetComponent<SpriteRenderer>()) r->sprite = textures[std::size_t(i)];
}

void Bug::BringIn(Engine& engine, const Template& bugTemplate, Vec3 from, int value) {
  (void)value;
  GameObject* places = engine.Find("Spiders");
  if (!places || !bugTemplate) return;
  // The free place nearest to where the bug comes from, so bugs enter from their side.
  GameObject* free = nullptr;
  float best = 0;
  for (const auto& p : places->children())
    if (GameObject* place = p.get(); place && place->childCount() == 0) {
      const float d = Distance(place->position(), from);
      if (!free || d < best) {
        free = place;
        best = d;
      }
    }
  if (!free) return;
  Ref<GameObject> made = engine.Instantiate(bugTemplate, from);
  GameObject* g = made.get();
  if (!g) return;
  g->SetParent(free->self(), true);
  if (Bug* b = g->GetComponent<Bug>()) {
    b->spiders = places->self();
    b->ChangeColor(0);
  }
  engine.tweens().MoveTo(made, free->position(), 1.0f, Ease::kEaseOutQuad, [] {
    if (SoundBase* s = SoundBase::Instance.get())
      if (!s->swish.empty()) s->PlayOneShot(s->swish[0]);
  });
}

}  // namespace hp
