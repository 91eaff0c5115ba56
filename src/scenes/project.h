#pragma once

namespace hp {

class Engine;

// Layer numbers the game's components rely on.
namespace layer {
constexpr int kDefault = 0;
constexpr int kUi = 5;
constexpr int kBorder = 8;
constexpr int kBall = 9;
constexpr int kMesh = 10;
constexpr int kPot = 12;
constexpr int kFalling = 13;
constexpr int kPopper = 14;
constexpr int kNewBall = 17;
}  // namespace layer

// Layers, the collision matrix, templates and scenes: everything the engine needs to know
// about this game before the first scene loads.
void RegisterProject(Engine& engine);

}  // namespace hp
