#pragma once
#include <cstdint>

namespace hp {

// Layer numbers the game's components rely on; the collision matrix between them is set
// once in scenes/project.cpp.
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

constexpr std::uint32_t Bit(int layer) { return 1u << layer; }
}  // namespace layer

}  // namespace hp
