/*
 * Keeps the current state of the level and runs the timed sequences that a change of state sets
 * off. The static calls reach the holder through Instance: with no holder, a read gives Playing
 * and a change is dropped. SetStatus first starts whatever the new state needs, then stores it.
 * The lose and win sequences are coroutines that show and hide panels under "Canvas", and the win
 * sequence also fires the moves left as bonus shots before it saves stars and score.
 */
#include "play/game_play.h"

#include <string>
#include <vector>

#include "level/grid.h"
#include "level/level_data.h"
#include "level/level_keys.h"
#include "play/ball.h"
#include "play/color_ball_script.h"
#include "play/main_script.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "progress/init_script.h"
#include "ui/sound_base.h"

namespace hp {

Ref<GamePlay> GamePlay::Instance;

GameState GamePlay::GameStatus() {
  const GamePlay* g = Instance.get();
  return g ? g->gameStatus : GameState::Playing;
}

void GamePlay::SetGameStatus(GameState value) {
  if (GamePlay* g = Instance.get()) g->SetStatus(value);
}

void GamePlay::SetStatus(GameState value) {
  if (value == gameStatus) {
    // WaitAfterClose is the one state that acts again when it is set twice. Other repeats end
    // here, so a state requested in every frame starts its sequence once.
    if (value == GameState::WaitAfterClose) StartRoutine(WaitAfterClose());
    return;
  }
  Engine& e = engine();
  e.log().Info(std::string("GAME_STATE -> ") + GameStateName(value));
  // The ad hooks are not part of this build yet.
  e.log().Info("!!!! AdsEvents is null !!!");
  const GameState previous = gameStatus;
  switch (value) {
    case GameState::GameOver:
      StartRoutine(LoseAction());
      break;
    case GameState::Win:
      // winStarted is raised by WinAction and not lowered here, so coming back to Win from another
      // state gives no second life and no second round of bonus shots.
      if (!winStarted) StartRoutine(WinAction());
      break;
    case GameState::WaitAfterClose:
      StartRoutine(WaitAfterClose());
      break;
    case GameState::PreTutorial:
      // The panel opens when PreTutorial follows a state such as BlockedGame. Coming from Playing,
      // the state is stored but no panel is shown.
      if (previous != GameState::Playing) ShowPreTutorial();
      break;
    default:
      break;
  }
  gameStatus = value;
  // Won, every bubble drifts (ColorBallScript::Update).
  if (value == GameState::Win) ColorBallScript::ResumeAll(e);
}

void GamePlay::ShowCanvasChild(const char* name, bool show) {
  if (GameObject* g = engine().FindAny(std::string("Canvas/") + name)) g->SetActive(show);
}

void GamePlay::ShowPreTutorial() { ShowCanvasChild("PreTutorial", true); }

void GamePlay::Awake() {
  const Vec2 screen = engine().screenSize();
  // Only tall portrait screens get the larger view: 1080x2340 gives 2.17 and is changed, 1080x1920
  // gives 1.78 and is not. Testing x first avoids dividing by zero.
  if (screen.x > 0 && screen.y / screen.x > 1.8f)
    if (GameObject* cam = _cam.get())
      if (Camera* c = cam->GetComponent<Camera>()) c->SetOrthographicSize(7.7f);
}

// Must run before mainscript::Start, which sets BlockedGame through Instance; the lower execution
// order sees to that.
void GamePlay::Start() { Instance = SelfRef<GamePlay>(); }

void GamePlay::Update() {
  Engine& e = engine();
  if (!e.devKeys()) return;
  const auto& keys = e.input().keysHeld;
  if (keys.count("w")) SetStatus(GameState::Win);
  if (keys.count("l")) {
    // The moves go to 0 first, because LoseAction opens its menu only if none are left.
    LevelData::SetLimitAmount(0);
    SetStatus(GameState::GameOver);
  }
  if (keys.count("d"))
    if (mainscript* m = mainscript::Instance.get()) m->destroyAllballs();
  if (keys.count("m")) LevelData::SetLimitAmount(1);
}

Routine GamePlay::WaitAfterClose() {
  co_await WaitForSeconds{1};
  SetGameStatus(GameState::Playing);
}

Routine GamePlay::LoseAction() {
  if (SoundBase* s = SoundBase::Instance.get()) s->PlayOneShot(s->OutOfMoves);
  ShowCanvasChild("OutOfMoves", true);
  co_await WaitForSeconds{1.5};
  ShowCanvasChild("OutOfMoves", false);
  // The moves are read again after the pause, so if some were added meanwhile the menu stays
  // closed.
  if (LevelData::LimitAmount() <= 0) ShowCanvasChild("MenuPreGameOver", true);
  co_await WaitForSeconds{0.1};
}

Routine GamePlay::WinAction() {
  Engine& e = engine();
  winStarted = true;
  if (InitScript* store = InitScript::Instance.get()) store->AddLife(1);
  ShowCanvasChild("LevelCleared", true);
  if (GameObject* music = e.Find("Music")) music->SetActive(false);
  if (SoundBase* s = SoundBase::Instance.get()) s->PlayOneShot(s->winSound);
  co_await WaitForSeconds{1};

  if (LevelData::mode == ModeGame::Vertical) {
    co_await WaitForSeconds{1};
    if (GameObject* black = e.FindAny("CanvasPots/Black")) black->SetActive(false);
    co_await WaitForSeconds{0.5};
  }

  for (GameObject* g : e.FindAllWithTag("Ball"))
    if (ball* b = g->GetComponent<ball>()) b->StartFall();
  // Refs rather than pointers, since bubbles may be destroyed during the frames the bonus shots
  // take.
  std::vector<Ref<ball>> board;
  if (GameObject* container = e.Find("-Ball"))
    for (ball* b : container->GetComponentsInChildren<ball>(true)) board.push_back(b->SelfRef<ball>());
  for (auto& b : board)
    if (ball* bb = b.get()) bb->StartFall();

  // Bonus shots: every move left is fired as soon as the catapult holds a bubble.
  while (LevelData::LimitAmount() > 0) {
    // Looked up afresh each round, as objects may have gone while the routine was suspended.
    mainscript* m = mainscript::Instance.get();
    GameObject* box = m ? m->boxCatapult.get() : nullptr;
    Grid* grid = box ? box->GetComponent<Grid>() : nullptr;
    if (grid && grid->Busy()) {
      GameObject* shot = grid->Busy();
      LevelData::SetLimitAmount(LevelData::LimitAmount() - 1);
      // Emptying the box keeps the next round from firing the same bubble. With 3 moves left,
      // three filled boxes are used up and rounds with an empty box just wait.
      grid->SetBusy({});
      if (m->Balls) shot->SetParent(m->Balls, true);
      // The tag makes the closing wait below count this shot too.
      shot->SetTag("Ball");
      if (ball* b = shot->GetComponent<ball>()) b->PushBallAFterWin();
    }
    // Yields even when nothing was fired; otherwise the loop would spin inside one frame, waiting
    // for a box that cannot fill.
    co_await EndOfFrame{};
  }

  for (auto& b : board)
    if (ball* bb = b.get()) bb->StartFall();
  co_await WaitForSeconds{2};
  while (!e.FindAllWithTag("Ball").empty()) co_await WaitForSeconds{0.1};

  if (SoundBase* s = SoundBase::Instance.get()) s->PlayOneShot(s->aplauds);
  SettingsStore& store = e.settings();
  mainscript* m = mainscript::Instance.get();
  const int level = m ? m->currentLevel : 1;
  // Read only now, because mainscript::Update keeps raising stars while the bonus shots score.
  const int earned = m ? m->stars : 0;
  // Stars and score are compared separately and only a better value is written: 3 stored stars
  // survive a replay that earns 2.
  if (store.GetInt(StarsKey(level)) < earned) store.SetInt(StarsKey(level), earned);
  if (store.GetInt(ScoreKey(level)) < mainscript::score) store.SetInt(ScoreKey(level), mainscript::score);
  store.Save();
  ShowCanvasChild("LevelCleared", false);
  ShowCanvasChild("MenuComplete", true);
}

}  // namespace hp
