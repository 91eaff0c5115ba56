/*
 * Picks the render driver in order of precedence: the player's request, then software when OpenGL
 * would run on the CPU anyway, else an empty name.
 */
#include "platform/renderer_choice.h"

#include <array>
#include <cctype>

namespace hp {
namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  // The cast matters: tolower is undefined for negative values other than EOF, which a plain char
  // can hold.
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

bool IsSoftwareRasteriser(std::string_view glRenderer) {
  static constexpr std::array<std::string_view, 3> kNames = {"llvmpipe", "softpipe", "swrast"};
  // Lowered once, then searched for each name as a substring, so "LLVMpipe (x)" matches too.
  const std::string name = Lower(glRenderer);
  for (std::string_view n : kNames)
    if (name.find(n) != std::string::npos) return true;
  return false;
}

RendererChoice ChooseRenderer(std::string_view requested, std::string_view offered, std::string_view glRenderer) {
  if (!requested.empty()) return {std::string(requested), "asked for with --renderer"};
  if (IsSoftwareRasteriser(glRenderer))
    return {"software", std::string(offered) + " runs on " + std::string(glRenderer) + ", a software rasteriser"};
  return {{}, glRenderer.empty() ? std::string("SDL's default") : std::string(glRenderer)};
}

}  // namespace hp
