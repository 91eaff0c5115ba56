#pragma once
#include "platform/color.h"
#include "platform/engine.h"

namespace hp {

class Camera;

// What every scene has: the main camera, the background that fills the screen, the sound
// holder with its clips and the music, and the interface's canvas.
Camera& MakeMainCamera(Engine& engine, Vec3 at, Color background);
void MakeBackground(Engine& engine);
void MakeSoundAndMusic(Engine& engine);
Ref<GameObject> MakeCanvas(Engine& engine);

// The play area's camera: half of the 14.2 units of a 9:16 screen, before fitting the shape.
inline constexpr float kCameraSize = 7.1f;

}  // namespace hp
