/*
 * At Start, sets the label's draw order, then uses the object's own name to decide how far up the
 * hierarchy its marker is, and writes the number parsed from the marker's name. A name that does
 * not fit ends the work early and leaves the label's text as it was.
 */
#include "progress/map_level_number.h"

#include <charconv>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine.h"
#include "platform/render.h"

namespace hp {

namespace {

// The number of a marker named "Level" followed by digits; none for any other name.
std::optional<int> MarkerNumber(const GameObject* marker) {
  if (!marker) return std::nullopt;
  std::string_view name = marker->name();
  constexpr std::string_view kPrefix = "Level";
  if (name.substr(0, kPrefix.size()) != kPrefix) return std::nullopt;
  name.remove_prefix(kPrefix.size());
  int n = 0;
  // The check on end turns down trailing text: "Level12" gives 12, "Level12b" gives nothing. A
  // bare "Level" and a number too big for int both come back with an error code.
  const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), n);
  if (ec != std::errc() || end != name.data() + name.size()) return std::nullopt;
  return n;
}

}  // namespace

void MapLevelNumber::Start() {
  GameObject& g = gameObject();
  TextMesh* text = g.GetComponent<TextMesh>();
  if (text) {
    text->SetSortingLayer(kSortingLayer);
    text->SetSortingOrder(kSortingOrder);
  }
  const GameObject* marker = nullptr;
  if (g.name() == "Number") {
    g.SetLocalPosition({-0.08f, 0.3f, 0});
    marker = g.parentPtr();
  } else if (g.name() == "NumberShadow") {
    // With either parent missing, marker stays null and ends in the warning below.
    marker = g.parentPtr() ? g.parentPtr()->parentPtr() : nullptr;
  } else {
    return;
  }
  const std::optional<int> n = MarkerNumber(marker);
  if (!n) {
    engine().log().Warning("map number " + g.name() + ": its marker is not named Level followed by a number");
    return;
  }
  if (text) text->SetText(std::to_string(*n));
}

}  // namespace hp
