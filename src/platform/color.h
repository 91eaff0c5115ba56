/*
 * Holds a colour as four float channels, with a channel-by-channel product for tinting and an
 * exact comparison.
 */
#pragma once
#include <cstdint>

namespace hp {

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  // Reads hex as 0xRRGGBB and ignores higher bits: 0x6fb3e8 has red 0x6f, so r is 111 / 255, about
  // 0.435.
  static constexpr Color Rgb(std::uint32_t hex, float alpha = 1) {
    return {float((hex >> 16) & 0xff) / 255.0f, float((hex >> 8) & 0xff) / 255.0f,
            float(hex & 0xff) / 255.0f, alpha};
  }
};

constexpr Color operator*(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
constexpr bool operator==(Color a, Color b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

}  // namespace hp
