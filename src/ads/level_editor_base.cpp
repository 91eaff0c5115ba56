/*
 * Each object overwrites THIS on waking, so the newest one is found.
 */
#include "ads/level_editor_base.h"

namespace hp {

Ref<LevelEditorBase> LevelEditorBase::THIS;

void LevelEditorBase::Awake() { THIS = SelfRef<LevelEditorBase>(); }

}  // namespace hp
