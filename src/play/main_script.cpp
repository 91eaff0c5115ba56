/*
 * Runs a level frame by frame. A settled shot in checkBall, or one counted by ShotLost, is
 * resolved for one move and starts the loose-bubble sweep; then stars are updated and the outcome
 * is judged, in that order. The supply boxes come here for new bubbles, and a routine at each
 * frame's end keeps the catapult bubble's colour among those on the board. Changes of state are
 * asked of GamePlay, which may refuse them.
 */
#include "play/main_script.h"

#include <algorithm>
#include <string_view>

#include "platform/engine.h"
#include "play/creator_ball.h"
#include "play/grid.h"
#include "level/layers.h"
#include "level/level_data.h"
#include "play/ball.h"
#include "play/color_ball_script.h"
#include "play/game_play.h"
#include "platform/physics.h"
#include "play/bouncer.h"
#include "platform/audio.h"
#include "progress/init_script.h"
#include "progress/level_counter.h"
#include "ui/animation_manager.h"
#include "ui/progress_bar_script.h"
#include "ui/sound_base.h"

namespace hp {

namespace {

std::optional<BallColor> ColorFromTag(std::string_view tag) {
  // Tries the seven colour names in turn; a tag that matches none gives nullopt, which callers
  // must tell apart from a colour.
  for (int v = 1; v <= 7; ++v)
    if (tag == std::string_view(BallColorName(BallColor(v)))) return BallColor(v);
  return std::nullopt;
}

}  // namespace

Ref<mainscript> mainscript::Instance;
int mainscript::score = 0;
int mainscript::stage = 1;
int mainscript::doubleScore = 1;
bool mainscript::StopControl = false;
Vec3 mainscript::lastBall{};
std::map<int, BallColor> mainscript::colorsDict;

void mainscript::Awake() {
  Engine& e = engine();
  if (const Template* t = e.FindTemplate("Prefabs/TargetStar")) targetStarPrefab = *t;
  if (const Template* t = e.FindTemplate("Particles/BubbleExplosion")) bubbleParticlesPrefab = *t;
  if (!InitScript::Instance) gameObject().AddComponent<InitScript>();
  const int stored = e.settings().GetInt("OpenLevel");
  // A stored 0 counts as level 1.
  currentLevel = stored == 0 ? 1 : stored;
  stage = 1;
  StopControl = false;
  ApplyStoredVolumes(e);
  StartRoutine(ShowArrows());
  StartRoutine(CheckColors());
}

void mainscript::Start() {
  Instance = SelfRef<mainscript>();
  ++LevelCounter::levelsCounted;
  score = 0;
  noSound = engine().settings().GetInt("noSound") == 1;
  GamePlay::SetGameStatus(GameState::BlockedGame);
}

void mainscript::Update() {
  Engine& e = engine();
  if (AudioSource* own = gameObject().GetComponent<AudioSource>()) own->SetVolume(noSound ? 0.0f : 0.5f);

  if (e.input().backPressed) {
    if (e.ActiveSceneName() == "game") {
      if (GameObject* canvas = e.Find("Canvas"))
        if (AnimationManager* menus = canvas->GetComponent<AnimationManager>()) menus->ShowSettings(menus->settings.get());
    } else {
      e.log().Info("About to quit...");
      e.Quit();
    }
  }

  // Runs before the outcome is judged, so the move this shot costs and the goal it may reach count
  // in the same frame.
  ResolveShot();

  const float now = float(e.time());
  if (arcadeMode && now > ArcadedropDownTime && GamePlay::GameStatus() == GameState::Playing) {
    bounceCounter = 0;
    ArcadedropDownTime = now + 10;
    // Lets the lowered bubbles travel for 0.2 s before getBallsForMesh links them to cells again.
    dropDownTime = now + 0.2f;
    dropDown();
  }
  // 0 means nothing is due; it is cleared first so that one request starts one relinking.
  if (dropDownTime != 0 && now > dropDownTime) {
    dropDownTime = 0;
    StartRoutine(getBallsForMesh());
  }

  // Stars before the outcome: a win stores what this frame's points earned.
  UpdateStars();
  // Outcome: the goal first, then running out of moves.
  const GameState state = GamePlay::GameStatus();
  // Asked before the move count, so a goal reached with the last move wins. Running out loses only
  // once newBall is gone and no hub check is under way, since either may still bring the goal.
  if (TargetsReached(state)) {
    if (GameObject* settings = e.Find("Settings")) settings->SetActive(false);
    GamePlay::SetGameStatus(GameState::Win);
  } else if (LevelData::LimitAmount() <= 0 && state == GameState::Playing && !newBall && hubChecks_ == 0) {
    GamePlay::SetGameStatus(GameState::GameOver);
  }

  if (ProgressBarScript* bar = ProgressBarScript::Instance.get())
    bar->UpdateDisplay(float(score) / float(LevelData::star3));
}

// Resolves at most one shot a frame, a settled one before a lost one. In other states, such as
// under a menu, the shot stays where it is and is resolved once play is back.
void mainscript::ResolveShot() {
  const GameState state = GamePlay::GameStatus();
  GameObject* shot = checkBall.get();
  if ((!shot && lostShots_ == 0) || (state != GameState::Playing && state != GameState::WaitForTarget2)) return;
  if (shot) {
    if (ball* b = shot->GetComponent<ball>()) b->checkNearestColor();
    checkBall = {};
  } else {
    // A shot that ended off the board burst nothing, but it was played.
    --lostShots_;
    // Stands for a group of the shot alone, as nothing was matched.
    countOfPreparedToDestroy = 1;
    CountMiss();
  }
  LevelData::SetLimitAmount(LevelData::LimitAmount() - 1);
  // Read before the sweep starts, so a stage changed by it cannot alter the threshold for this
  // shot.
  const int s = stage;
  StartRoutine(destroyAloneBall());
  if (!arcadeMode) {
    // In stages 3 to 8 the second miss in the count sets the timer, in the others the first does.
    const int threshold = (s >= 3 && s <= 8) ? 2 : 1;
    if (bounceCounter >= threshold) {
      bounceCounter = 0;
      dropDownTime = float(engine().time()) + 0.5f;
    }
  }
}

void mainscript::ShotLost() { ++lostShots_; }

void mainscript::CountMiss() {
  bounceCounter += 1;
  SetComboCount(0);
}

void mainscript::UpdateStars() {
  // The guards only let the count grow, and the tests run upwards, so a score that jumps past all
  // three thresholds at once ends at 3 in a single call.
  if (score >= LevelData::star1 && stars <= 0) stars = 1;
  if (score >= LevelData::star2 && stars <= 1) stars = 2;
  if (score >= LevelData::star3 && stars <= 2) stars = 3;
  const int thresholds[3] = {LevelData::star1, LevelData::star2, LevelData::star3};
  for (int i = 0; i < 3; ++i)
    if (score >= thresholds[i])
      if (GameObject* icon = starsObject[std::size_t(i)].get()) icon->SetActive(true);
}

void mainscript::PopupScore(int value, Vec3 pos) {
  // Added before the template is looked at, so points count even when no text can be shown.
  score += value;
  if (!popupScore) return;
  Ref<GameObject> text = engine().Instantiate(popupScore, pos);
  GameObject* g = text.get();
  if (!g) return;
  if (TextMesh* label = g->GetComponentInChildren<TextMesh>(true)) label->SetText(std::to_string(value));
  if (GameObject* parent = CanvasScore.get()) g->SetParent(parent->self(), true);
  // Set after the re-parenting, so the scale is 1 relative to the new parent.
  g->SetLocalScale({1, 1, 1});
  engine().Destroy(g, 1.0f);
}

GameObject* mainscript::createFirstBall(Vec3 position) {
  creatorBall* builder = creatorBall::Instance.get();
  if (!builder) return nullptr;
  return builder->createBall(position, BallColor::random, true, 1);
}

void mainscript::GetColorsInGame() {
  GameObject* container = Balls.get();
  // Called at every frame's end; the board's bubbles and their colours mostly stay the same,
  // even while they wobble or scroll.
  ColorsSeen& seen = colorsSeen_;
  // The last result is reused while container, tree revision and number of bubbles all match. The
  // dictionary is public and may have been altered since, hence it is compared and restored rather
  // than assumed intact.
  if (container && seen.container == container && seen.revision == engine().treeRevision() &&
      seen.bubbles == container->children().size()) {
    if (colorsDict != seen.colors) colorsDict = seen.colors;
    return;
  }
  colorsDict.clear();
  // Marks the stored result as void, so a board that appears later is scanned.
  seen.container = nullptr;
  if (!container) return;
  int key = 0;
  unsigned known = 0;  // bit c: colour c is in the dictionary
  // Bits 1 to 6 set: 2 + 4 + 8 + 16 + 32 + 64 = 126 = 0x7e.
  constexpr unsigned kAll = 0x7e;  // colours 1 to 6
  for (const auto& child : container->children()) {
    GameObject* b = child.get();
    if (!b) continue;
    // The hub's tag names colour 7, "empty" and "Ball" none: only colours 1 to 6 count.
    const std::optional<BallColor> c = ColorFromTag(b->tag());
    if (!c || int(*c) >= 7) continue;
    const unsigned bit = 1u << int(*c);
    if (known & bit) continue;
    known |= bit;
    // Keys run from 0 without gaps, in the order colours are first met: bubbles of colours 3, 1, 3
    // give {0: 3, 1: 1}.
    colorsDict[key++] = *c;
    // With all six found, the remaining bubbles can add nothing.
    if (known == kAll) break;
  }
  seen = {engine().treeRevision(), container, container->children().size(), colorsDict};
}

// With an empty catapult or no colours on the board the bubble is left as it is, since there is
// nothing to draw from.
void mainscript::SetColorsForNewBall() {
  GameObject* box = boxCatapult.get();
  Grid* grid = box ? box->GetComponent<Grid>() : nullptr;
  GameObject* waiting = grid ? grid->Busy() : nullptr;
  if (!waiting || colorsDict.empty()) return;
  ColorBallScript* look = waiting->GetComponent<ColorBallScript>();
  if (!look) return;
  for (const auto& [k, v] : colorsDict)
    if (v == look->mainColor) return;
  const BallColor color = PickColor(colorsDict, engine().random());
  // A boost the player spent stays: the bubble keeps its look and only takes the colour.
  const ball* shot = waiting->GetComponent<ball>();
  if (shot && shot->boost)
    look->mainColor = color;
  else
    look->SetColor(color);
}

void mainscript::ChangeBoost() {
  Grid* catapult = boxCatapult ? boxCatapult->GetComponent<Grid>() : nullptr;
  Grid* second = boxSecond ? boxSecond->GetComponent<Grid>() : nullptr;
  GameObject* s = second ? second->Busy() : nullptr;
  GameObject* c = catapult ? catapult->Busy() : nullptr;
  ball* cb = c ? c->GetComponent<ball>() : nullptr;
  Tweens& tweens = engine().tweens();
  // Only two bubbles at rest swap: never one in flight, on its way in, or mid-swap.
  if (!s || !cb || Grid::waitForAnim || !cb->newBall || cb->launched || cb->setTarget || tweens.IsMoving(s) ||
      tweens.IsMoving(c))
    return;
  if (SoundBase* sounds = SoundBase::Instance.get(); sounds && !sounds->swish.empty())
    sounds->PlayOneShot(sounds->swish[0]);
  // Holds the supply boxes still until EndSwap, 0.35 s from now, just after the 0.3 s tweens.
  Grid::waitForAnim = true;
  cb->newBall = false;
  const Vec3 to = boxCatapult->position();
  const Vec3 back = boxSecond->position();
  // Held as a Ref and looked up again on arrival, since the bubble may be gone by then.
  Ref<bouncer> arriving = s->GetComponent<bouncer>() ? s->GetComponent<bouncer>()->SelfRef<bouncer>() : Ref<bouncer>();
  tweens.MoveTo(s->self(), {to.x, to.y, s->position().z}, 0.3f, Ease::kLinear, [arriving] {
    if (bouncer* b = arriving.get()) b->newBall();
  });
  tweens.MoveTo(c->self(), {back.x, back.y, c->position().z}, 0.3f, Ease::kLinear);
  // The places trade occupants now, not on arrival. This relies on waitForAnim being set already,
  // because the boxes release a bubble by its distance or its launch.
  second->SetBusy(c->self());
  catapult->SetBusy(s->self());
  // Should the arriving bubble vanish on its way, its completion never comes: the supply
  // must not stay held.
  Invoke("EndSwap", 0.35f, [] { Grid::waitForAnim = false; });
}

void mainscript::CheckBallsBorderCross() {
  GameObject* container = Balls.get();
  if (!container) return;
  // Walk a copy: a pop may take a child out of the container.
  const std::vector<Ref<GameObject>> children = container->children();
  for (const auto& child : children)
    if (GameObject* b = child.get())
      if (ball* bb = b->GetComponent<ball>()) bb->CheckBallCrossedBorder();
}

// Asks for the state first after 30 s and then every 33 s: at 30, 63, 96 and so on.
Routine mainscript::ShowArrows() {
  co_await WaitForSeconds{30};
  for (;;) {
    if (GamePlay::GameStatus() == GameState::Playing)
      if (GameObject* a = arrows.get()) a->SetActive(true);
    co_await WaitForSeconds{3};
    if (GameObject* a = arrows.get()) a->SetActive(true);
    co_await WaitForSeconds{30};
  }
}

Routine mainscript::CheckColors() {
  // Counts once before the loop, so the first recolouring has a dictionary to work with.
  GetColorsInGame();
  for (;;) {
    co_await EndOfFrame{};
    // Works from the colours as last counted; the recount after it serves the next frame.
    SetColorsForNewBall();
    GetColorsInGame();
  }
}

}  // namespace hp
