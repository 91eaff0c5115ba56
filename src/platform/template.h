#pragma once
#include <functional>

#include "platform/ref.h"

namespace hp {

class Engine;
class GameObject;

// Builds an object tree and returns its root; registered under a resource path
// ("Prefabs/TargetStar") or held in a component field, and run by Engine::Instantiate.
using Template = std::function<Ref<GameObject>(Engine&)>;

}  // namespace hp
