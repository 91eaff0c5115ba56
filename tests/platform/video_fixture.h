#pragma once
// Shared by the drawing tests: a scratch assets folder with known pictures, and a way to
// read back the pixels of a screenshot.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/camera.h"
#include "platform/color.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "platform/sdl_library.h"

namespace hp::testing {

inline EngineOptions ScreenOf(Vec2 size) {
  EngineOptions o;
  o.screenSize = size;
  return o;
}

inline void UseDummyDrivers() {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
}

// An engine for a drawing test: dummy drivers, pictures from `assets`, the log kept.
inline EngineOptions DrawingOptions(const std::filesystem::path& assets) {
  UseDummyDrivers();
  EngineOptions o;
  o.assetsDir = assets;
  o.captureLog = true;
  return o;
}

// The main camera of a drawing test: size 5 at the origin, 96 pixels a world unit on the
// 540 × 960 screen.
inline Camera& AddMainCamera(Engine& engine, Color background) {
  Ref<GameObject> cam = engine.CreateObject("Main Camera");
  cam->SetTag("MainCamera");
  cam->SetPosition({0, 0, -10});
  Camera& camera = cam->AddComponent<Camera>();
  camera.SetOrthographicSize(5);
  camera.SetBackground(background);
  return camera;
}

// A picture on an object of its own, named after it.
inline SpriteRenderer& AddSprite(Engine& engine, const std::string& sprite, Vec3 at, Color color = Color::White(),
                                 int order = 0) {
  auto& s = engine.CreateObject(sprite)->AddComponent<SpriteRenderer>();
  s.gameObject().SetPosition(at);
  s.SetSprite(sprite);
  s.SetColor(color);
  s.SetSortingOrder(order);
  return s;
}

// assets/sprites with "white" (a solid white square, so a tint is the drawn colour) and
// "half" (its left half white, the right half clear, to see flips).
class TempAssets {
 public:
  TempAssets() {
    static int counter = 0;
    dir_ = std::filesystem::temp_directory_path() /
           ("hexpop-video-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(dir_ / "sprites");
    Write("white", R"(<rect width="16" height="16" fill="#ffffff"/>)");
    Write("half", R"(<rect width="8" height="16" fill="#ffffff"/>)");
  }
  ~TempAssets() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  const std::filesystem::path& dir() const { return dir_; }
  std::filesystem::path File(const std::string& name) const { return dir_ / name; }

 private:
  void Write(const std::string& name, const std::string& body) {
    std::ofstream(dir_ / "sprites" / (name + ".svg"))
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">)" << body
        << "</svg>";
  }
  std::filesystem::path dir_;
};

// A PNG read back as RGBA.
class Picture {
 public:
  explicit Picture(const std::filesystem::path& png) {
    SDL_Surface* loaded = IMG_Load(png.string().c_str());
    if (!loaded) return;
    surface_.reset(SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0));
    SDL_FreeSurface(loaded);
  }
  bool ok() const { return surface_ != nullptr; }
  int width() const { return surface_->w; }
  int height() const { return surface_->h; }
  SDL_Color At(float fx, float fy) const {
    const int x = int(fx), y = int(fy);
    const auto* p = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};
  }

 private:
  SdlPtr<SDL_Surface> surface_;
};

inline bool Close(SDL_Color got, Color want, int tolerance = 3) {
  return std::abs(int(std::lround(want.r * 255)) - got.r) <= tolerance &&
         std::abs(int(std::lround(want.g * 255)) - got.g) <= tolerance &&
         std::abs(int(std::lround(want.b * 255)) - got.b) <= tolerance;
}

inline ::testing::AssertionResult Near(SDL_Color got, Color want, int tolerance = 3) {
  if (Close(got, want, tolerance)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got rgb(" << int(got.r) << "," << int(got.g) << "," << int(got.b)
                                       << ") want rgb(" << std::lround(want.r * 255) << ","
                                       << std::lround(want.g * 255) << "," << std::lround(want.b * 255) << ")";
}

}  // namespace hp::testing
