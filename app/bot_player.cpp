/*
 * Plays a level of the headless game by itself and records the run as a shot script. Each turn
 * waits until a shot can be aimed, copies the board, has a shot chosen and performs it, until the
 * game ends or a step fails. The frames spent waiting go into the script before the action they
 * led up to, which keeps a replay in step with the run. The game's state is read through static
 * instances, which are tested for null before use.
 */
#include "bot_player.h"

#include <cmath>
#include <cstdio>

#include "bot_board.h"
#include "bot_choice.h"
#include "bot_flight.h"
#include "level/layers.h"
#include "play/ball.h"
#include "play/creator_ball.h"
#include "play/game_play.h"
#include "play/grid.h"
#include "play/main_script.h"
#include "platform/engine.h"
#include "platform/game_object.h"

namespace hp {

namespace {

bool Ended(GameState s) { return s == GameState::Win || s == GameState::GameOver; }

const ball* CatapultBall() {
  const mainscript* m = mainscript::Instance.get();
  const GameObject* box = m ? m->boxCatapult.get() : nullptr;
  const Grid* g = box ? box->GetComponent<Grid>() : nullptr;
  return g && g->Busy() ? g->Busy()->GetComponent<ball>() : nullptr;
}

bool ShotReady() {
  const GameState s = GamePlay::GameStatus();
  if (s != GameState::Playing && s != GameState::WaitForTarget2) return false;
  const ball* b = CatapultBall();
  // CatapultBall gives a bubble only when the main script exists, so Instance may be dereferenced
  // once b has passed.
  return b && b->newBall && !b->launched && !b->setTarget && !mainscript::Instance->newBall2;
}

// Nothing on the board is bursting: a bursting bubble still holds its cell, and lets a shot
// through, until it is gone.
bool NothingBursting(const mainscript& m) {
  if (!m.Balls) return true;
  for (const Ref<GameObject>& child : m.Balls->children()) {
    const GameObject* g = child.get();
    if (!g || g->removing()) continue;
    const ball* b = g->GetComponent<ball>();
    if (b && b->Destroyed()) return false;
  }
  return true;
}

// Something is left to shoot at: a wheel stripped to its hub is won, waiting for the hub.
bool SomethingToHit(const mainscript& m) {
  if (!m.Balls) return false;
  for (const Ref<GameObject>& child : m.Balls->children()) {
    const GameObject* g = child.get();
    if (g && !g->removing() && g->layer() == layer::kBall && !g->CompareTag("centerball")) return true;
  }
  return false;
}

// A number of frames as a script's wait that replays exactly that many.
std::string WaitLine(long frames) {
  char buf[48];
  // Half a frame less puts the end of the wait between two frames, where rounding to six decimals
  // cannot shift the count: 30 frames become 29.5 / 60 = 0.491667.
  std::snprintf(buf, sizeof buf, "wait %.6f\n", (double(frames) - 0.5) / 60.0);
  return buf;
}

float Hundredth(float v) { return std::round(v * 100.0f) / 100.0f; }

}  // namespace

bool AwaitAim(HeadlessGame& game, double maxSeconds) {
  Engine& e = game.engine();
  GameObject* field = e.Find("-Meshes");
  Vec3 last = field ? field->position() : Vec3{};
  int still = 0;
  // The wait also stops when the level ends, so the status is read once more afterwards to answer
  // false in that case.
  return game.RunUntil([&] {
    if (Ended(GamePlay::GameStatus())) return true;
    const Vec3 now = field ? field->position() : Vec3{};
    // Any movement sets the count back to 0; two checks in a row must find the field where it was.
    still = PointsEqual(now, last) ? still + 1 : 0;
    last = now;
    const mainscript* m = mainscript::Instance.get();
    return m && still >= 2 && ShotReady() && NothingBursting(*m) && SomethingToHit(*m);
  }, maxSeconds) && !Ended(GamePlay::GameStatus());
}

int SettledCell(const GameObject* shot) {
  const ball* b = shot ? shot->GetComponent<ball>() : nullptr;
  const creatorBall* builder = creatorBall::Instance.get();
  if (!b || !b->mesh || !builder) return -1;
  // The cell is found by identity: the bubble's mesh has to be the very object in the builder's
  // list, whose index is the cell number.
  for (std::size_t i = 0; i < builder->squares.size(); ++i)
    if (builder->squares[i] == b->mesh) return int(i);
  return -1;
}

BotResult PlayLevel(HeadlessGame& game, int level, std::uint64_t seed, BotSkill skill) {
  BotResult run;
  run.level = level;
  run.seed = seed;
  run.skill = skill;
  Engine& e = game.engine();
  game.CloseGoalPanel();
  BotRandom random(seed);
  std::string script;
  while (true) {
    // Taken before the wait, so that the difference afterwards is the number of frames the script
    // must wait.
    long before = long(e.frameCount());
    if (!AwaitAim(game)) break;
    BotBoard board = ReadBoard(e);
    if (board.cells.empty()) break;
    BotChoice choice = ChooseShot(board, skill, random, true);
    if (!choice.found) break;
    BotShot shot;
    if (choice.swap) {
      if (long waited = long(e.frameCount()) - before; waited > 0) script += WaitLine(waited);
      ScriptAction swap;
      swap.kind = ScriptAction::Kind::kSwap;
      if (game.Perform(swap)) break;
      script += "swap\n";
      shot.swapped = true;
      // The wait up to the swap is already written, so counting starts afresh for the shot.
      before = long(e.frameCount());
      if (!AwaitAim(game)) break;
      board = ReadBoard(e);
      // The board is read and the shot chosen again after the swap. `choice.swap` is not looked at
      // this time, so a turn swaps at most once.
      choice = ChooseShot(board, skill, random, false);
      if (!choice.found) break;
    }
    if (long waited = long(e.frameCount()) - before; waited > 0) script += WaitLine(waited);
    const Vec2 point = BotAimPoint(board.launch, choice.angle);
    // Rounded before firing and not just in the text, so the game gets the point a replay will
    // read: 1.23456 is fired as 1.23.
    shot.aim = {Hundredth(point.x), Hundredth(point.y)};
    ScriptAction a;
    a.kind = ScriptAction::Kind::kShoot;
    a.x = shot.aim.x;
    a.y = shot.aim.y;
    char line[64];
    std::snprintf(line, sizeof line, "shoot %.2f %.2f\n", double(shot.aim.x), double(shot.aim.y));
    // Written before the shot is performed, so the script and the shot list keep it even if
    // Perform ends the run.
    script += line;
    run.shots.push_back(shot);
    if (game.Perform(a)) break;
    if (Ended(GamePlay::GameStatus())) break;
  }
  run.script = script;
  const GameState end = GamePlay::GameStatus();
  // The score and stars as the win or the loss comes, as `simulate` reports them: one star
  // then stands for any win.
  run.result = end == GameState::Win ? "Win" : end == GameState::GameOver ? "GameOver" : "Stuck";
  run.movesUsed = game.shotsFired();
  run.score = mainscript::score;
  run.stars = mainscript::Instance ? mainscript::Instance->stars : 0;
  run.gameSeconds = double(e.frameCount()) / 60.0;
  return run;
}

}  // namespace hp
