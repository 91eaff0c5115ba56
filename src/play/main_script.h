#pragma once
#include <array>
#include <map>

#include "level/level_types.h"
#include "platform/component.h"
#include "platform/template.h"
#include "platform/math.h"
#include "platform/ref.h"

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
  int countOfPreparedToDestroy = 0;
  int bugSounds = 0, potSounds = 0;
  float dropDownTime = 0;
  float ArcadedropDownTime = 0;
  bool dropingDown = false;
  bool arcadeMode = false;
  bool noSound = false;
  bool isPaused = false;
  bool gameOver = false;
  std::array<Ref<GameObject>, 3> starsObject;
  Ref<GameObject> checkBall;  // the shot that has just settled, waiting to be resolved
  Ref<GameObject> newBall;    // the shot from launch until its sweep has finished
  Ref<GameObject> newBall2;   // the shot alive: no other may be launched
  Ref<GameObject> boxCatapult, boxFirst, boxSecond;
  Ref<GameObject> TopBorder;
  Ref<GameObject> Balls;        // "-Ball"
  Ref<GameObject> CanvasScore;  // parent of the floating score texts
  Ref<GameObject> FireEffect;   // shown while the combo is 6 or more
  Ref<GameObject> arrows;       // the hint arrows
  Template popupScore;
  Template targetStarPrefab;
  Template bubbleParticlesPrefab;
  float bottomBorder = -6, topBorder = 6, leftBorder = -4, rightBorder = 4, gameOverBorder = -2;

  static int Score() { return score; }
  int TargetCounter1() const { return TargetCounter; }
  void SetTargetCounter1(int v) { TargetCounter = v; }
  int ComboCount() const { return comboCount_; }
  // Sounds the combo, brings a bug to the last shot's place; a broken combo sends bugs away.
  void SetComboCount(int n);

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
  // Pops board bubbles that overlap a popping object or the supply.
  void CheckBallsBorderCross();
  // Clears the board of every bubble but the wheel's centre (a developer shortcut).
  void destroyAllballs();

  // The aftermath of a shot: frees the launch, moves the field, relinks cells, refreshes
  // the supply colours. Loose groups do not fall yet.
  Routine destroyAloneBall();
  // Links cells to the bubbles on them again.
  Routine getBallsForMesh();
  // Collaborators of later parts of play, kept to what shooting needs.
  void DestroyBugs();
  void CheckFreeChicken();
  void dropDown();

 private:
  Routine CheckColors();
  Routine ShowArrows();
  void ResolveShot();
  void UpdateStars();
  int comboCount_ = 0;
};

}  // namespace hp
