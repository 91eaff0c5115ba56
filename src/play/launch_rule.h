#pragma once
#include "platform/math.h"

namespace hp {

class Engine;

// The world height a release must be above to shoot: lower down are the supply and the pots.
inline constexpr float kLaunchLine = -1.5f;

// Whether a release of the pointer at this screen point would launch the catapult bubble, as
// far as the point decides: above the launch line and not on an interface control (the pause
// button sits above the line). The launch and the aim guide both ask this, so the guide is up
// exactly where a release shoots.
bool ReleaseLaunchesAt(Engine& engine, Vec2 screen);

}  // namespace hp
