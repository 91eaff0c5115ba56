#include "level/level_keys.h"

#include <cstdlib>

namespace hp {

std::string StarsKey(int level) {
  // At least three digits; the sign stays in front of the padding.
  std::string digits = std::to_string(std::llabs(static_cast<long long>(level)));
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  return std::string("Level.") + (level < 0 ? "-" : "") + digits + ".StarsCount";
}

std::string ScoreKey(int level) { return "Score" + std::to_string(level); }

std::string LevelResource(int level) { return "Levels/" + std::to_string(level); }

}  // namespace hp
