#include "scenes/project.h"

#include "platform/engine.h"
#include "scenes/ads_setup.h"
#include "scenes/game_scene.h"
#include "scenes/menu_scene.h"
#include "scenes/map_scene.h"
#include "scenes/templates.h"

namespace hp {

void RegisterProject(Engine& engine) {
  LayerTable& t = engine.layers();
  t.names[layer::kUi] = "UI";
  t.names[layer::kBorder] = "Border";
  t.names[layer::kBall] = "Ball";
  t.names[layer::kMesh] = "Mesh";
  t.names[layer::kPot] = "Pot";
  t.names[layer::kFalling] = "FallingBall";
  t.names[layer::kPopper] = "Popper";
  t.names[layer::kNewBall] = "NewBall";
  // Bubbles on the board and cells never touch each other; a falling bubble touches only
  // walls and pots; the bubble in flight touches the board and the walls.
  t.SetCollides(layer::kBall, layer::kBall, false);
  t.SetCollides(layer::kBall, layer::kMesh, false);
  t.SetCollides(layer::kMesh, layer::kMesh, false);
  for (int other = 0; other < 32; ++other)
    if (other != layer::kBorder && other != layer::kPot) t.SetCollides(layer::kFalling, other, false);
  t.SetCollides(layer::kPot, layer::kBall, false);
  t.SetCollides(layer::kPot, layer::kNewBall, false);
  t.SetCollides(layer::kUi, layer::kBall, false);
  // A shot finds its cell by asking the cells, never by bumping into them; and it flies
  // past the bubbles waiting in the boxes.
  t.SetCollides(layer::kNewBall, layer::kMesh, false);
  t.SetCollides(layer::kNewBall, layer::kNewBall, false);

  // The background under the field, the field, and what flies over the board to the HUD;
  // the map's level numbers draw over its markers.
  engine.sortingLayers().names = {"Background", "Default", "Ball", "UI layer", "New Layer 1", "Front"};

  RegisterTemplates(engine);
  RegisterAdsTemplates(engine);
  RegisterGameScene(engine);
  RegisterMenuScene(engine);
  RegisterMapScene(engine);
}

}  // namespace hp
