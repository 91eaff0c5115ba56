#pragma once
// A full board for benchmarks of a pop and fall: 36 rows of 11 in three colours, with a red
// block of 24 near the bottom that a red shot completes to 25, and three rows of blue below
// it that then hang from nothing.
#include <filesystem>
#include <fstream>
#include <string>

#include "play/creator_ball.h"
#include "play/grid.h"
#include "play/ball.h"

namespace hp::bench {

// Writes the board as level 1 into a folder of its own under the temporary folder.
inline std::filesystem::path WritePopBoard(const std::string& folder) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / folder;
  std::filesystem::create_directories(dir);
  std::ofstream out(dir / "1.txt");
  out << "MODE 0\nSIZE 11/70\nLIMIT 0/40\nCOLOR LIMIT 4\nSTARS 100/200/300\n";
  for (int r = 0; r < 36; ++r) {
    for (int c = 0; c < 11; ++c) {
      int v = 1 + (r / 2 + c / 3) % 4;
      if (v == 3) v = 2;  // red only in the block
      if (r >= 30 && r < 33 && c < 8) v = 3;
      if (r >= 33) v = (c >= 1 && c < 8) ? 1 : 0;
      out << v << (c < 10 ? " " : "\n");
    }
  }
  return dir;
}

// The red shot settled below the block's first column, which the blue rows leave free.
inline ball* SettleRedShot() {
  creatorBall& builder = *creatorBall::Instance;
  GameObject* cell = builder.GetSquare(33, 0);
  GameObject* shot = builder.createBall(cell->position(), BallColor::red, false, 33);
  cell->GetComponent<Grid>()->SetBusy(shot->self());
  return shot->GetComponent<ball>();
}

}  // namespace hp::bench
