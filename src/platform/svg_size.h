#pragma once
#include <optional>
#include <string_view>

namespace hp {

struct SvgSize {
  int width = 0, height = 0;
  friend bool operator==(const SvgSize&, const SvgSize&) = default;
};

// The pixel size an SVG file gives its picture in whole numbers (width="128" height="64",
// "px" allowed) on its <svg> element, read without parsing the picture: the size the SVG
// loader rasterises it at when asked for its own size. None for anything else (other units,
// fractions, a size left to the view box or missing), which only the loader can size.
std::optional<SvgSize> DeclaredSvgSize(std::string_view svg);

}  // namespace hp
