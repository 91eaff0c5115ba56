#include "platform/svg_size.h"

#include <cctype>

namespace hp {
namespace {

bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// The whole positive number of pixels in a quoted attribute value; 0 when it is not one.
int Pixels(std::string_view value) {
  if (value.size() > 2 && value.substr(value.size() - 2) == "px") value.remove_suffix(2);
  if (value.empty() || value.size() > 5) return 0;
  int n = 0;
  for (char c : value) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  return n;
}

// The value of the attribute `name` in an element's text (between its name and '>'); the
// attribute must stand on its own, so "stroke-width" is not "width".
std::string_view Attribute(std::string_view tag, std::string_view name) {
  for (std::size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
    if (at == 0 || !IsSpace(tag[at - 1])) continue;
    std::size_t i = at + name.size();
    while (i < tag.size() && IsSpace(tag[i])) ++i;
    if (i >= tag.size() || tag[i] != '=') continue;
    ++i;
    while (i < tag.size() && IsSpace(tag[i])) ++i;
    if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) return {};
    const std::size_t end = tag.find(tag[i], i + 1);
    if (end == std::string_view::npos) return {};
    return tag.substr(i + 1, end - i - 1);
  }
  return {};
}

}  // namespace

std::optional<SvgSize> DeclaredSvgSize(std::string_view svg) {
  std::size_t start = svg.find("<svg");
  while (start != std::string_view::npos && start + 4 < svg.size() && !IsSpace(svg[start + 4]))
    start = svg.find("<svg", start + 4);
  if (start == std::string_view::npos) return std::nullopt;
  const std::size_t end = svg.find('>', start);
  // A picture nested in the picture could size it too: the loader decides.
  if (end == std::string_view::npos || svg.find("<svg", end) != std::string_view::npos) return std::nullopt;
  const std::string_view tag = svg.substr(start + 4, end - start - 4);
  const SvgSize size{Pixels(Attribute(tag, "width")), Pixels(Attribute(tag, "height"))};
  if (size.width <= 0 || size.height <= 0) return std::nullopt;
  return size;
}

}  // namespace hp
