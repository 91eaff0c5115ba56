#pragma once
#include <string>
#include <string_view>

namespace hp {

// Whether an OpenGL renderer string names a rasteriser that runs on the CPU (Mesa's
// llvmpipe, softpipe or swrast): drawing through it costs more than SDL's own software path.
bool IsSoftwareRasteriser(std::string_view glRenderer);

// Which SDL render driver the window asks for.
struct RendererChoice {
  std::string driver;  // an SDL render driver name; empty: SDL's accelerated default
  std::string reason;  // for the one line logged about it
};

// `requested` is the player's --renderer (empty: none); `offered` the driver SDL made by
// default and `glRenderer` its OpenGL renderer string (empty when it is not OpenGL).
RendererChoice ChooseRenderer(std::string_view requested, std::string_view offered, std::string_view glRenderer);

}  // namespace hp
