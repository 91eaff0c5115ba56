#pragma once
#include <string>
#include <vector>

namespace hp {

// The named sorting layers in drawing order, first drawn first: project data, named by the
// game. A name not in the list sorts as "Default".
struct SortingLayers {
  std::vector<std::string> names{"Default"};
  int IndexOf(const std::string& name) const;
};

}  // namespace hp
