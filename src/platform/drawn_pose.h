#pragma once
#include "platform/math.h"

namespace hp {

class Engine;
class GameObject;

// Where a world object is drawn this frame. Physics steps at a fixed rate, so a frame usually
// falls between two steps: an object on a moving body, or under one, is drawn that far along
// the body's last step (Engine::physicsAlpha), one step behind the simulation but moving
// evenly every frame. Everything else, and every object's real transform, is untouched.
struct DrawnPose {
  Vec3 position;
  float degrees = 0;  // anticlockwise
};
DrawnPose DrawnPoseOf(Engine& engine, const GameObject& object);
// The same, given the object's real world position and turn.
DrawnPose DrawnPoseOf(Engine& engine, const GameObject& object, DrawnPose actual);

}  // namespace hp
