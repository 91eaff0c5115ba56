#pragma once
#include "platform/engine.h"

namespace hp {

// Registers the game configuration template "LevelEditorBase": the ad-event table and the
// gems a rewarded video grants.
void RegisterAdsTemplates(Engine& engine);

// The ad hooks' object, once for the whole run: the first scene makes it and it stays.
void AddAdsHook(Engine& engine);

}  // namespace hp
