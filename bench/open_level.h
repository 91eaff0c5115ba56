#pragma once
// The headless game on one level with its goal panel closed, as every benchmark plays it.
#include <filesystem>
#include <memory>
#include <string>

#include "headless_game.h"

namespace hp::bench {

// Level `level` of the folder `levels` (the shipped ones when empty), drawn into `renderer`
// when one is given; none when it did not open.
inline std::unique_ptr<HeadlessGame> OpenPlaying(int level, const std::filesystem::path& levels = {},
                                                 std::unique_ptr<RenderBackend> renderer = nullptr) {
  HeadlessOptions o;
  o.level = level;
  o.levels = levels;
  o.captureLog = true;
  o.renderer = std::move(renderer);
  std::string error;
  auto game = HeadlessGame::Start(std::move(o), &error);
  if (!game || !game->CloseGoalPanel()) return nullptr;
  return game;
}

}  // namespace hp::bench
