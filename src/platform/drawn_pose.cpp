/*
 * Takes the object's offset from a moving body's real position, turns it by the difference between
 * the body's interpolated and real angles, and adds it to the interpolated position. Depth stays
 * the object's own, and without a moving body the real pose comes back unchanged.
 */
#include "platform/drawn_pose.h"

#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/physics.h"

namespace hp {

DrawnPose DrawnPoseOf(Engine& engine, const GameObject& object) {
  return DrawnPoseOf(engine, object, {object.position(), object.rotation().ZDegrees()});
}

DrawnPose DrawnPoseOf(Engine& engine, const GameObject& object, DrawnPose actual) {
  DrawnPose drawn = actual;
  PhysicsWorld& physics = engine.physics();
  if (physics.MovingBodyCount() == 0) return drawn;
  const float alpha = float(engine.physicsAlpha());
  // The nearest moving body at or above the object carries it along.
  for (const GameObject* body = &object; body; body = body->parentPtr()) {
    const std::optional<Pose2D> pose = physics.InterpolatedPose(*body, alpha);
    if (!pose) continue;
    const float turn = pose->degrees - body->rotation().ZDegrees();
    const Vec3 real = body->position();
    // With no turn, a body at (2, 0) drawn at (1.5, 0) shifts a child at (3, 1) to (2.5, 1).
    const Vec2 offset = Rotated(drawn.position.xy() - real.xy(), turn);
    drawn.position = {pose->position.x + offset.x, pose->position.y + offset.y, drawn.position.z};
    drawn.degrees += turn;
    break;
  }
  return drawn;
}

}  // namespace hp
