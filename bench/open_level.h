#pragma once
// The headless game on one level with its goal panel closed, as every benchmark plays it.
#include <filesystem>
#include <memory>
#include <string>

#include "headless_game.h"

namespace hp::bench {

// Level `level` as it starts, before its goal panel; none, with the reason, when it did not open.
// OpenPlaying: level `level` of the folder `levels` (the shipped ones when empty), drawn into `renderer`
// when one is given; none when it did not open.
inline std::unique_ptr<HeadlessGame> OpenLevel(int level, std::string* error, const std::filesystem::path& levels = {},
                                               std::unique_ptr<RenderBackend> renderer = nullptr) {
  HeadlessOptions o;
  o.level = level;
  o.levels = levels;
  o.captureLog = true;
  o.renderer = std::move(renderer);
  return HeadlessGame::Start(std::move(o), error);
}

inline std::unique_ptr<HeadlessGame> OpenPlaying(int level, const std::filesystem::path& levels = {},
                                                 std::unique_ptr<RenderBackend> renderer = nullptr) {
  std::string error;
  auto game = OpenLevel(level, &error, levels, std::move(renderer));
  if (!game || !game->CloseGoalPanel()) return nullptr;
  return game;
}

}  // namespace hp::bench
