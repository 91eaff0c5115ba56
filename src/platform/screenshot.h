#pragma once
#include <filesystem>
#include <string>

namespace hp {

class Engine;

// Draws the engine's current scene at engine.screenSize() without a display and writes a PNG;
// texts in `font`, or the default font when it is empty.
bool SaveScreenshot(Engine& engine, const std::filesystem::path& png, std::string* error = nullptr,
                    const std::filesystem::path& font = {});

}  // namespace hp
