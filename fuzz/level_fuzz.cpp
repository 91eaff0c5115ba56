// Feeds arbitrary bytes to the level readers. A crash, a sanitizer report or a broken
// promise of the reader (below) fails the run.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "fuzz_checks.h"
#include "level/level_data.h"
#include "platform/random.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace hp;
  const std::string text(reinterpret_cast<const char*>(data), size);
  // Every input starts from the same settings, so a failure replays from its input alone.
  LevelData::Reset();
  LevelFileFields fields;
  Random random(1);
  const auto error = ProcessGameDataFromString(text, 7, fields, random);
  if (error) {
    fuzz::Require(error->message.rfind("level 7", 0) == 0, "a refusal names the level");
    fuzz::Require(fuzz::PlainText(error->message), "a refusal shows no raw bytes");
    bool untouched = LevelData::mode == ModeGame::Vertical && LevelData::LimitAmount() == 40.0f &&
                     LevelData::colorsDict.empty() && LevelData::colors == 0 && fields.maxCols == 0;
    for (const int cell : LevelData::map) untouched = untouched && cell == 0;
    fuzz::Require(untouched, "a refusal changes nothing");
  } else {
    const float moves = LevelData::LimitAmount();
    fuzz::Require(moves >= 0 && moves <= 9999 && moves == float(int(moves)), "moves are a whole count to 9999");
    fuzz::Require(LevelData::colors >= 0 && LevelData::colors <= 5, "a colour count of 0 to 5");
    const auto& palette = LevelData::colorsDict;
    fuzz::Require(!palette.empty() && palette.size() <= 5, "one to five palette colours");
    std::set<BallColor> distinct;
    int key = 0;
    for (const auto& [k, color] : palette) {
      fuzz::Require(k == key++, "palette keys are 0 .. n-1");
      fuzz::Require(int(color) >= 1 && int(color) <= 5, "palette colours are real colours");
      distinct.insert(color);
    }
    fuzz::Require(distinct.size() == palette.size(), "no colour twice in the palette");
    for (const int cell : LevelData::map)
      fuzz::Require((cell >= 0 && cell <= 7) || SpecialTag(cell), "cells are 0 to 7 or a letter token's bubble");
    fuzz::Require(int(LevelData::mode) >= 0 && int(LevelData::mode) <= 2, "a level mode");
  }
  // The short reader that the level map uses must hold up on the same bytes.
  LevelData::ProcesDataFromString(text);
  fuzz::Require(int(LevelData::mode) >= 0 && int(LevelData::mode) <= 2, "a level mode after the short read");
  return 0;
}
