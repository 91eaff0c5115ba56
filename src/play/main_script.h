#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <unordered_map>

#include "level/level_types.h"
#include "platform/component.h"
#include "platform/template.h"
#include "platform/math.h"
#include "platform/random.h"
#include "platform/ref.h"
#include "play/ball_list.h"
#include "play/game_state.h"

namespace hp {

class creatorBall;

// The controller of one level: score, combo, targets and stars, shot resolution and the
// outcome of the level. Sits on the main camera.
class mainscript : public Component {
 public:
  static constexpr int kExecutionOrder = -50;  // after GamePlay, before the board builder
  int ExecutionOrder() const override { return kExecutionOrder; }

  static Ref<mainscript> Instance;
  static int score;
  static int stage;
  static int doubleScore;
  static bool StopControl;
  static Vec3 lastBall;
  static std::map<int, BallColor> colorsDict;  // colours on the board now

  int currentLevel = 1;
  int TargetCounter = 0;
  int TotalTargets = 0;
  int stars = 0;
  int bounceCounter = 0;
  int bugSounds = 0, potSounds = 0;
  float dropDownTime = 0;
  float ArcadedropDownTime = 0;
  bool dropingDown = false;
  bool arcadeMode = false;
  bool noSound = false;
  bool isPaused = false;
  bool gameOver = false;
  int countOfPreparedToDestroy = 0;  // size of the last matched group
  bool destringAloneBall = false;    // the sweep is examining bubbles
  BallList controlArray;             // bubbles found to hang in the current sweep
  int arraycounter = 0;
  BallList fixedBalls;
  Ref<GameObject> perfect;     // the praise banner
  Ref<GameObject> FireEffect;  // shown while the combo is 6 or more
  std::array<Ref<GameObject>, 3> starsObject;
  std::unordered_map<const GameObject*, Ref<GameObject>> animTable;  // bubbles in the current wobble
  Ref<GameObject> checkBall;  // the shot that has just settled, waiting to be resolved
  Ref<GameObject> newBall;    // the shot from launch until its sweep has finished
  Ref<GameObject> newBall2;   // the shot alive: no other may be launched
  Ref<GameObject> boxCatapult, boxFirst, boxSecond;
  Ref<GameObject> TopBorder;
  Ref<GameObject> Balls;        // "-Ball"
  Ref<GameObject> CanvasScore;  // parent of the floating score texts
  Ref<GameObject> arrows;       // the hint arrows
  Template popupScore;
  Template targetStarPrefab;
  Template bubbleParticlesPrefab;
  float bottomBorder = -6, topBorder = 6, leftBorder = -4, rightBorder = 4, gameOverBorder = -2;

  static int Score() { return score; }
  int ComboCount() const { return _ComboCount; }
  // Brings a bug in from the last shot for every combo, doubles pot points from 6 on, and
  // sends the bugs away when the combo breaks.
  void SetComboCount(int n);
  int TargetCounter1() const { return TargetCounter; }
  void SetTargetCounter1(int v) { TargetCounter = v; }

  void Awake() override;
  void Start() override;
  void Update() override;

  // The only way points are earned: adds them and shows them floating at pos for 1 s.
  void PopupScore(int value, Vec3 pos);
  // A new waiting bubble at the point, of a colour still on the board.
  GameObject* createFirstBall(Vec3 position);
  // Rebuilds colorsDict from the bubbles on the board.
  void GetColorsInGame();
  // Recolours the catapult bubble when its colour has left the board.
  void SetColorsForNewBall();
  // Swaps the two waiting bubbles; nothing unless both rest in their boxes.
  void ChangeBoost();
  void connectNearBallsGlobal();
  // Pops every bubble but the wheel's centre, for no points.
  void destroyAllballs();
  void destroy(GameObject& obj);
  // Releases every bubble of b into free fall.
  void destroy(const BallList& b);
  static bool findInArray(const BallList& b, const GameObject* destObj) { return hp::findInArray(b, destObj); }
  void explode(GameObject&) {}
  // The loose-bubble sweep after every shot: whatever no longer hangs falls, the field
  // moves, the supply colours are refreshed and the next shot is allowed.
  Routine destroyAloneBall();
  // Links cells and the bubbles sitting on them again.
  Routine getBallsForMesh();
  // Pops board bubbles that overlap a popping object or the supply.
  void CheckBallsBorderCross();
  void DestroyBugs();
  // Pops the entries of *b in turn, the shot among them (ball_match.cpp); a pause shorter
  // than a frame means the next frame.
  Routine PopInTurn(Ref<GameObject> shot, std::shared_ptr<BallList> b, float speed);

  // Level modes (main_script_modes.cpp).
  // Rounded levels: after a burst, holds play 3 s and frees the hub once no coloured
  // bubble is left.
  void CheckFreeChicken();
  // The whole field one row down under a new top row of random bubbles.
  void dropDown();
  // One row of cells more, and the field slides up half a unit; ignored while moving.
  void dropUp();
  void OnMoveFinished() { dropingDown = false; }
  // A launched shot ended without settling into a cell (popped, caught, gone): it is
  // resolved as a shot that burst nothing, so every shot launched is one move.
  void ShotLost();
  // A shot that burst nothing: one more towards a drop, and the combo is broken.
  void CountMiss();
  // The goal of the level's mode is met in this state.
  bool TargetsReached(GameState state) const;

 private:
  Routine CheckColors();
  Routine CheckFreeChickenCor();
  bool hubFreed_ = false;
  unsigned holdTicket_ = 0;  // grows with every hub check: only the latest ends the hold
  int hubChecks_ = 0;        // hub checks under way
  int lostShots_ = 0;        // shots that ended off the board, waiting to be resolved
  bool CentreIsFree() const;
  Routine ShowArrows();
  void ResolveShot();
  void UpdateStars();
  int _ComboCount = 0;
  // What GetColorsInGame last found, and the board it found it on: the engine's revision
  // (grows with every move, re-parenting and tag change) and the number of bubbles.
  struct ColorsSeen {
    std::uint64_t revision = 0;
    const GameObject* container = nullptr;
    std::size_t bubbles = 0;
    std::map<int, BallColor> colors;
  };
  ColorsSeen colorsSeen_;

  // Butterflies and bonus pickups crossing above the field (main_script_spawners.cpp).
 public:
  Template BonusLiana, BonusScore;
  Ref<GameObject> ElectricLiana;  // shown while the electric liana is on
  static bool ElectricBoost;      // the electric liana is on
  int revertButterFly = 1;        // the side of the last butterfly; the first comes from the left
  // Endless: each waits a whole number of seconds drawn from its range, then makes one more.
  Routine startButterfly();
  Routine startBonusScore();
  Routine startBonusLiana();
  void SwitchLianaBoost();
  // The draws of butterflies and pickups: a stream of their own, seeded from the game's when
  // first asked, so whether they fly changes no draw of the play.
  Random& creaturesRandom();

 private:
  Random creaturesRandom_;
  bool creaturesSeeded_ = false;
};

}  // namespace hp
