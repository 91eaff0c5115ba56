/*
 * Runs the level's state machine and the timed sequences that follow a loss, a win or a closed
 * menu. Requests reach SetStatus through the static SetGameStatus or the developer keys; Refusal
 * decides whether the step is allowed, and an accepted step tells the ads, starts the matching
 * routine and then stores the new state. Resuming passes through a one-second delay state before
 * play returns. A win fires the remaining moves as bonus shots, clears the board and ends with the
 * completion menu.
 */
#include "play/game_play.h"

#include <string>
#include <vector>

#include "ads/ads_events.h"
#include "play/grid.h"
#include "level/level_data.h"
#include "level/level_keys.h"
#include "play/ball.h"
#include "play/color_ball_script.h"
#include "play/main_script.h"
#include "play/smooth_move.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/web_hooks.h"
#include "progress/init_script.h"
#include "ui/sound_base.h"

namespace hp {

Ref<GamePlay> GamePlay::Instance;

// Answers Playing as long as no instance is registered, so callers need no null check of their
// own.
GameState GamePlay::GameStatus() {
  const GamePlay* g = Instance.get();
  return g ? g->gameStatus : GameState::Playing;
}

void GamePlay::SetGameStatus(GameState value, GameObject* by) {
  if (GamePlay* g = Instance.get()) g->SetStatus(value, by);
}

// Returns null when the step is allowed, otherwise the reason that SetStatus logs. Requests for
// the current state never get here, because SetStatus handles them first.
const char* GamePlay::Refusal(GameState to, const GameObject* by) const {
  const GameState from = gameStatus;
  switch (from) {
    case GameState::Win:
      return "a won level stays won";
    case GameState::GameOver:
      // Moves have to be added before the resume is requested: with a limit of 0 the request is
      // refused, with 5 it passes.
      if (to == GameState::WaitAfterClose && LevelData::LimitAmount() > 0) return nullptr;
      return "a lost level resumes only once moves are added";
    case GameState::Pause:
      if (to != GameState::WaitAfterClose) return "a pause ends only when its menu closes";
      // A menu that is gone can no longer close: then any resume ends its pause.
      if (pausedBy_ && pausedBy_ != by) return "a pause ends only when the menu that made it closes";
      return nullptr;
    case GameState::WaitAfterClose:
      if (to == GameState::Playing && !resuming_) return "play resumes only when the delay after the menu is over";
      if (to == GameState::WaitForTarget2) return "play resumes only when the delay after the menu is over";
      break;
    default:
      break;
  }
  if (to == GameState::Pause && from != GameState::Playing && from != GameState::WaitForTarget2 &&
      from != GameState::WaitAfterClose)
    return "only a level in play can be paused";
  // Pause and GameOver have already returned above, so a resume that gets this far comes from a
  // state with nothing to resume.
  if (to == GameState::WaitAfterClose) return "there is no pause to end";
  return nullptr;
}

void GamePlay::SetStatus(GameState value, GameObject* by) {
  Engine& e = engine();
  const GameState previous = gameStatus;
  // This early return also keeps a developer key held over many frames from starting the win or
  // loss sequence again.
  if (value == previous) {
    // Asked again, the resume starts over: one second from now.
    if (value == GameState::WaitAfterClose) StartRoutine(WaitAfterClose());
    return;
  }
  if (const char* why = Refusal(value, by)) {
    e.log().Info(std::string("GAME_STATE refused: ") + GameStateName(previous) + " -> " + GameStateName(value) +
                 " (" + why + ")");
    return;
  }
  e.log().Info(std::string("GAME_STATE -> ") + GameStateName(value));
  // The ads are told while gameStatus still holds the old state; it changes only after the switch
  // below.
  if (AdsEvents* ads = AdsEvents::THIS.get()) {
    ads->CheckAdsEvents(value);
  } else {
    e.log().Info("!!!! AdsEvents is null !!!");
  }
  switch (value) {
    case GameState::GameOver:
      StartRoutine(LoseAction());
      break;
    case GameState::Win:
      if (!winStarted) StartRoutine(WinAction());
      break;
    case GameState::WaitAfterClose:
      StartRoutine(WaitAfterClose());
      break;
    case GameState::PreTutorial:
      if (previous != GameState::Playing) ShowPreTutorial();
      break;
    default:
      break;
  }
  // Any accepted step other than a pause clears the owner. A pause made without a menu leaves it
  // empty too, and then any caller may end it.
  pausedBy_ = value == GameState::Pause && by ? by->self() : Ref<GameObject>();
  gameStatus = value;
  // Won, every bubble drifts (ColorBallScript::Update).
  if (value == GameState::Win) ColorBallScript::ResumeAll(e);
}

void GamePlay::ShowCanvasChild(const char* name, bool show) {
  if (GameObject* g = engine().FindAny(std::string("Canvas/") + name)) g->SetActive(show);
}

// Keeps the best result per level, so it can run twice in one win: with 2 stars stored and 1
// earned, the 2 stay. Stars and score are compared separately.
void GamePlay::StoreResult() {
  SettingsStore& store = engine().settings();
  const mainscript* m = mainscript::Instance.get();
  const int level = m ? m->currentLevel : 1;
  const int earned = m ? m->stars : 0;
  if (store.GetInt(StarsKey(level)) < earned) store.SetInt(StarsKey(level), earned);
  if (store.GetInt(ScoreKey(level)) < mainscript::score) store.SetInt(ScoreKey(level), mainscript::score);
  store.Save();
}

void GamePlay::ShowPreTutorial() { ShowCanvasChild("PreTutorial", true); }

void GamePlay::Awake() {
  const Vec2 screen = engine().screenSize();
  // A 1080 by 2340 screen has a ratio of about 2.17 and gets the size 7.7; 1080 by 1920 is about
  // 1.78 and keeps the scene's own. The width test comes first to avoid dividing by zero.
  if (screen.x > 0 && screen.y / screen.x > 1.8f)
    if (GameObject* cam = _cam.get())
      if (Camera* c = cam->GetComponent<Camera>()) c->SetOrthographicSize(7.7f);
}

void GamePlay::Start() { Instance = SelfRef<GamePlay>(); }

void GamePlay::Update() {
  Engine& e = engine();
  if (!e.devKeys()) return;
  const auto& keys = e.input().keysHeld;
  if (keys.count("w")) SetStatus(GameState::Win);
  if (keys.count("l")) {
    // Emptied before the state changes, since LoseAction offers its menu only when no moves are
    // left.
    LevelData::SetLimitAmount(0);
    SetStatus(GameState::GameOver);
  }
  if (keys.count("d"))
    if (mainscript* m = mainscript::Instance.get()) m->destroyAllballs();
  if (keys.count("m")) LevelData::SetLimitAmount(1);
}

Routine GamePlay::WaitAfterClose() {
  // Each call takes a new number, and only the newest may resume. With requests at 0 and 0.4
  // seconds, the first wakes at 1.0 holding 1 while the counter reads 2 and quits; the second
  // resumes at 1.4.
  const unsigned ticket = ++resumeTicket_;
  co_await WaitForSeconds{1};
  // A later resume, a menu opened again or the end of the level has taken over meanwhile.
  if (ticket != resumeTicket_ || gameStatus != GameState::WaitAfterClose) co_return;
  // Refusal lets the delay state turn into Playing only while this flag is set, so it is raised
  // for this one call.
  resuming_ = true;
  SetStatus(GameState::Playing);
  resuming_ = false;
}

Routine GamePlay::LoseAction() {
  if (SoundBase* s = SoundBase::Instance.get()) s->PlayOneShot(s->OutOfMoves);
  ShowCanvasChild("OutOfMoves", true);
  co_await WaitForSeconds{1.5};
  ShowCanvasChild("OutOfMoves", false);
  // Checked again after the wait, because moves may have been added during the 1.5 seconds.
  if (LevelData::LimitAmount() <= 0) ShowCanvasChild("MenuPreGameOver", true);
  co_await WaitForSeconds{0.1};
}

Routine GamePlay::WinAction() {
  Engine& e = engine();
  winStarted = true;
  // Stored at once: the player may close the game during the celebration.
  StoreResult();
  TellPageLevelWon();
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
  // Held as references and looked up again at each use, since bubbles can be destroyed while the
  // routine is suspended.
  std::vector<Ref<ball>> board;
  if (GameObject* container = e.Find("-Ball"))
    for (ball* b : container->GetComponentsInChildren<ball>(true)) board.push_back(b->SelfRef<ball>());
  for (auto& b : board)
    if (ball* bb = b.get()) bb->StartFall();

  // Bonus shots: every move left is fired as soon as the catapult holds a bubble.
  while (LevelData::LimitAmount() > 0) {
    // Looked up anew on every pass because a frame goes by between passes. A pass that finds the
    // catapult empty spends no move, so 3 moves left means 3 shots over at least 3 frames.
    mainscript* m = mainscript::Instance.get();
    GameObject* box = m ? m->boxCatapult.get() : nullptr;
    Grid* grid = box ? box->GetComponent<Grid>() : nullptr;
    if (grid && grid->Busy()) {
      GameObject* shot = grid->Busy();
      LevelData::SetLimitAmount(LevelData::LimitAmount() - 1);
      // The cell is released before the shot leaves, so the next pass cannot take the same bubble
      // again.
      grid->SetBusy({});
      if (m->Balls) shot->SetParent(m->Balls, true);
      // The tag makes the wait at the end of this routine count the shot, so the completion menu
      // stays back until it is gone.
      shot->SetTag("Ball");
      if (ball* b = shot->GetComponent<ball>()) b->PushBallAFterWin();
    }
    co_await EndOfFrame{};
  }

  for (auto& b : board)
    if (ball* bb = b.get()) bb->StartFall();
  // No shot is left to fire: the waiting bubbles go too, and the stars that stood for targets
  // already counted, so that the board ends empty.
  for (SmoothMove* star : e.FindObjectsOfType<SmoothMove>()) {
    GameObject& g = star->gameObject();
    // The parent goes when there is one, taking the star with it; a star without a parent is
    // destroyed itself.
    e.Destroy(g.parentPtr() ? g.parentPtr() : &g);
  }
  if (mainscript* m = mainscript::Instance.get())
    for (const Ref<GameObject>& box : {m->boxCatapult, m->boxSecond, m->boxFirst})
      if (Grid* grid = box ? box->GetComponent<Grid>() : nullptr)
        if (GameObject* waiting = grid->Busy()) {
          grid->SetBusy({});
          if (ball* b = waiting->GetComponent<ball>()) b->StartFall();
        }
  co_await WaitForSeconds{2};
  while (!e.FindAllWithTag("Ball").empty()) co_await WaitForSeconds{0.1};

  if (SoundBase* s = SoundBase::Instance.get()) s->PlayOneShot(s->aplauds);
  // Again with what the bonus shots added.
  StoreResult();
  ShowCanvasChild("LevelCleared", false);
  ShowCanvasChild("MenuComplete", true);
}

}  // namespace hp
