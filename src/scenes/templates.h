#pragma once
#include "platform/engine.h"

namespace hp {

// The object templates of the play scene.
Ref<GameObject> MakeBubble(Engine& engine);
Ref<GameObject> MakeCell(Engine& engine);
Ref<GameObject> MakeBug(Engine& engine);
Ref<GameObject> MakeTargetStar(Engine& engine);
Ref<GameObject> MakePopupScore(Engine& engine);
Ref<GameObject> MakeBubbleExplosion(Engine& engine);
Ref<GameObject> MakePotSplash(Engine& engine);
Ref<GameObject> MakeAimDot(Engine& engine);
// Butterflies and bonus pickups fly over the field, under the HUD.
Ref<GameObject> MakeButterfly(Engine& engine);
Ref<GameObject> MakeBonusLiana(Engine& engine);
Ref<GameObject> MakeBonusScore(Engine& engine);

// Registers those loaded by resource path ("Prefabs/TargetStar", …).
void RegisterTemplates(Engine& engine);

}  // namespace hp
