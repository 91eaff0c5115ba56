#pragma once
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/ref.h"

namespace hp {

class Engine;

// A bug that sits on one of the places under "Spiders" beside the field. A place is taken
// while it has a child; there is no other list of bugs. A bug hops in from where it was
// made, pays when a bubble bumps into it once seated, and climbs away when sent off.
class Bug : public Component {
 public:
  Ref<GameObject> spiders;            // the places, "Spiders"
  std::vector<std::string> textures;  // one picture per colour
  int color = 0;                      // 0..2; the point multiplier minus one
  int score = 25;                     // points of one bump at colour 0

  // Takes its colour from the combo that brought it and hops to a free place at once.
  void Awake() override;
  void OnCollisionEnter2D(const Collision2D& collision) override;

  void ChangeColor(int i);
  // A free place picked at random; a bug with nowhere to go is removed.
  void SelectPlace();
  Routine MoveToPlace(Ref<GameObject> place);
  // Leaves its place at once (so it no longer counts as seated) and climbs off the screen.
  void MoveOut();
  Routine MoveOutCor();
  // The bump: pushed half a unit away from `dir`, squashed, then back to its place.
  Routine StartAnim(Vec3 dir);
  // Opens a 0.3 s window in the controller's count of bug hit sounds.
  void SoundsCounter();

 private:
  // A bubble meets the bug with each of its shapes in the same step: that is one bump.
  Ref<GameObject> lastBumped_;
  double lastBumpAt_ = -1;
};

// The bugs sitting on (or hopping to) a place, in the order of the places.
std::vector<Bug*> SeatedBugs(const Engine& engine);

}  // namespace hp
