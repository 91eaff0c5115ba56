/*
 * Checks how a GL renderer string is classed as software or hardware, and how that class, the
 * renderer in use and a driver named on the command line combine into one driver name. An empty
 * driver in the result means that the renderer in use stays.
 */
#include "platform/renderer_choice.h"

#include <gtest/gtest.h>

#include <string>

namespace hp {
namespace {

TEST(RendererChoice, TellsSoftwareRasterisersFromHardware) {
  struct Case {
    const char* gl;
    bool software;
  };
  // "LLVMPIPE" shows that letter case does not matter, and the empty string counts as hardware.
  const Case cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"Gallium 0.4 on softpipe", true},
      {"Software Rasterizer (swrast)", true},
      {"LLVMPIPE", true},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6)", false},  // LLVM alone is no sign
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsSoftwareRasteriser(c.gl), c.software) << c.gl;
}

TEST(RendererChoice, SoftwareRasteriserGivesWayToSdlsSoftwareRenderer) {
  const RendererChoice c = ChooseRenderer("", "opengl", "llvmpipe (LLVM 15.0.6, 256 bits)");
  // The reason must name the rasteriser as well, so that the switch can be explained.
  EXPECT_EQ(c.driver, "software");
  EXPECT_NE(c.reason.find("llvmpipe"), std::string::npos) << c.reason;
}

TEST(RendererChoice, HardwareAndNonOpenGlRenderersStay) {
  EXPECT_EQ(ChooseRenderer("", "opengl", "Mesa Intel(R) UHD Graphics 620").driver, "");
  EXPECT_EQ(ChooseRenderer("", "software", "").driver, "");
  EXPECT_EQ(ChooseRenderer("", "opengles2", "").driver, "");
}

TEST(RendererChoice, TheCommandLineOverridesEitherWay) {
  EXPECT_EQ(ChooseRenderer("opengl", "opengl", "llvmpipe").driver, "opengl");
  EXPECT_EQ(ChooseRenderer("software", "opengl", "Mesa Intel(R) UHD Graphics 620").driver, "software");
}

}  // namespace
}  // namespace hp
