/*
 * Keeps keys sorted by time and blends between neighbours with a cubic whose tangents are stored
 * in the keys. The constructor leaves the tangents at zero, while AddKey works one out from the
 * neighbours present at that moment and never revisits it, so the order of AddKey calls shapes the
 * curve. Evaluate relies on the sorting and changes nothing.
 */
#include "platform/value_curve.h"

#include <algorithm>

namespace hp {

ValueCurve::ValueCurve(std::initializer_list<std::pair<float, float>> keys) {
  for (const auto& [t, v] : keys) {
    Key k{t, v, 0, 0};
    // An equal time goes after the keys already there, so duplicates keep the order they were
    // given in.
    auto at = std::upper_bound(keys_.begin(), keys_.end(), t,
                               [](float time, const Key& key) { return time < key.time; });
    keys_.insert(at, k);
  }
}

int ValueCurve::AddKey(float time, float value) {
  auto at = std::upper_bound(keys_.begin(), keys_.end(), time,
                             [](float t, const Key& key) { return t < key.time; });
  const int index = int(at - keys_.begin());
  keys_.insert(at, Key{time, value, 0, 0});
  // Smooth slope: the mean of the slopes to the neighbours (one-sided at the ends).
  float slope = 0;
  const bool hasPrev = index > 0;
  const bool hasNext = index + 1 < int(keys_.size());
  if (hasPrev && hasNext) {
    const Key& p = keys_[index - 1];
    const Key& n = keys_[index + 1];
    // The floor on the time gap avoids a division by zero when two keys share a time.
    const float s0 = (value - p.value) / std::max(time - p.time, 1e-6f);
    const float s1 = (n.value - value) / std::max(n.time - time, 1e-6f);
    slope = 0.5f * (s0 + s1);
  } else if (hasPrev) {
    const Key& p = keys_[index - 1];
    slope = (value - p.value) / std::max(time - p.time, 1e-6f);
  } else if (hasNext) {
    const Key& n = keys_[index + 1];
    slope = (n.value - value) / std::max(n.time - time, 1e-6f);
  }
  keys_[index].inSlope = keys_[index].outSlope = slope;
  return index;
}

float ValueCurve::Evaluate(float time) const {
  if (keys_.empty()) return 0;
  if (time <= keys_.front().time) return keys_.front().value;
  if (time >= keys_.back().time) return keys_.back().value;
  // The two end checks above guarantee a key on both sides, so next is neither begin nor end.
  auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                               [](float t, const Key& key) { return t < key.time; });
  const Key& b = *next;
  const Key& a = *(next - 1);
  const float dt = b.time - a.time;
  if (dt <= 0) return b.value;
  // Cubic Hermite between the two keys.
  const float u = (time - a.time) / dt;
  const float u2 = u * u, u3 = u2 * u;
  const float h00 = 2 * u3 - 3 * u2 + 1;
  const float h10 = u3 - 2 * u2 + u;
  const float h01 = -2 * u3 + 3 * u2;
  const float h11 = u3 - u2;
  // Slopes are per unit of time while u runs from 0 to 1, hence the factor dt. With flat keys (0,
  // 0) and (1, 1), time 0.25 gives h01 = 0.15625, a slow start.
  return h00 * a.value + h10 * dt * a.outSlope + h01 * b.value + h11 * dt * b.inSlope;
}

}  // namespace hp
