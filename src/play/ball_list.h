#pragma once
#include <vector>

#include "platform/ref.h"

namespace hp {

class Engine;
class GameObject;

// An ordered group of bubbles compared by identity; a removed one reads as none.
using BallList = std::vector<Ref<GameObject>>;

// True when some element of b is destObj.
bool findInArray(const BallList& b, const GameObject* destObj);
// Appends to b2 every element of b that b2 does not hold yet; returns b2.
BallList& addFrom(const BallList& b, BallList& b2);

// Bubble objects are named "ball…"; other code recognises them by that.
bool IsBubbleName(const GameObject& object);

// A bubble held on the board: on the "Ball" layer and not bursting. One that has begun to pop
// is no longer part of it, for any match, fall or count.
bool OnBoard(const GameObject& object);

// The depth-first colour search from bubble x: appends to b every board bubble of x's tag
// within 1 of the bubble it was reached from. Shared by `ball` and `bouncer`.
void CollectSameColor(GameObject& x, BallList& b, int counter);

}  // namespace hp
