/*
 * Turns a layer name into its drawing position, falling back to "Default", then to 0 without it.
 */
#include "platform/sorting_layers.h"

#include <algorithm>

namespace hp {

int SortingLayers::IndexOf(const std::string& name) const {
  auto it = std::find(names.begin(), names.end(), name);
  if (it == names.end()) it = std::find(names.begin(), names.end(), "Default");
  return it == names.end() ? 0 : int(it - names.begin());
}

}  // namespace hp
