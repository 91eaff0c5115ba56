#pragma once
#include <SDL.h>

#include <filesystem>
#include <string>

namespace hp {

class Engine;

// Draws the engine's current scene at engine.screenSize() without a display and writes a PNG;
// texts in `font`, or the default font when it is empty.
bool SaveScreenshot(Engine& engine, const std::filesystem::path& png, std::string* error = nullptr,
                    const std::filesystem::path& font = {});
// Writes the surface as a PNG; false, with the reason in *error, unless every byte reached
// the file.
bool WritePng(SDL_Surface& surface, const std::filesystem::path& png, std::string* error = nullptr);

}  // namespace hp
