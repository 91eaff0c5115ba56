#pragma once
#include <vector>

namespace hp {

// A value over time through keys, smooth between them and held flat outside.
class ValueCurve {
 public:
  struct Key {
    float time = 0, value = 0, inSlope = 0, outSlope = 0;
  };

  ValueCurve() = default;
  // Keys given up front are flat (zero slope) at each key.
  ValueCurve(std::initializer_list<std::pair<float, float>> keys);

  // Inserts a key in time order; its slope is taken from its neighbours so the curve
  // passes smoothly through it. Returns the key's index.
  int AddKey(float time, float value);
  float Evaluate(float time) const;
  const std::vector<Key>& Keys() const { return keys_; }

 private:
  std::vector<Key> keys_;
};

}  // namespace hp
