#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/color.h"

namespace hp {

// The pixels of a sprite's picture for code that reads colours from it rather than drawing
// it: rasterised once from assets/sprites/<name>.svg at the picture's own size, without a
// display.
class SpritePixels {
 public:
  // None when the file is missing or unreadable.
  static std::optional<SpritePixels> Load(const std::filesystem::path& assetsDir, const std::string& name);

  int width() const { return width_; }
  int height() const { return height_; }
  // The colour between the four nearest pixel centres at texture coordinates (u, v), both
  // 0 to 1 with (0, 0) the lower-left corner; outside that the edge pixels repeat.
  Color SampleBilinear(float u, float v) const;

 private:
  Color At(int x, int y) const;  // y counts rows from the top, as stored
  int width_ = 0, height_ = 0;
  std::vector<std::uint32_t> rgba_;  // straight alpha, 0xRRGGBBAA
};

}  // namespace hp
