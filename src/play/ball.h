#pragma once
#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "level/level_types.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "play/ball_list.h"

namespace hp {

class GameObject;

// The behaviour of one bubble: on the board, waiting in a supply box, in flight or falling.
// A bubble on the board keeps this switched off; contacts still reach it.
class ball final : public Component {
 public:
  std::array<std::string, 2> boosts;  // the colour-ball and the fire-ball pictures
  bool isTarget = false;              // a top-row bubble of a star level
  Vec3 target{};                      // aim point of a shot
  Vec3 dropTarget{};                  // where the bubble was at launch and at each search step
  bool setTarget = false;             // a shot in flight
  double startTime = 0;               // time of launch
  Ref<GameObject> mesh;               // the cell the bubble sits on
  bool findMesh = false;              // stopped, looking for its cell
  bool newBall = false;               // arrived in the catapult: may be launched
  Vec3 meshPos{-1000, -1000, -10};    // the cell chosen by the search
  bool stopedBall = false;            // a cell was chosen; the next physics step puts it there
  bool NotSorting = false;            // keeps its drawing order when put on a cell
  BallList fireballArray;
  BallList nearBalls;  // touching bubbles, itself usually included
  int countNEarBalls = 0;
  Ref<GameObject> Meshes;  // the bubble container "-Ball"
  // Copied from the controller when the bubble is made.
  float bottomBorder = -6, topBorder = 6, leftBorder = -4, rightBorder = 4, gameOverBorder = -2;
  bool isPaused = false;
  bool falling = false;
  bool fireBall = false;
  bool touchedTop = false, touchedSide = false;  // one rebound each per shot
  int fireBallLimit = 10;  // bubbles a fire ball may still burn through
  bool launched = false;
  // The boost this bubble carries; none for a plain bubble. A colour ball spends its blast.
  std::optional<BoostType> boost;
  static int fireworks;  // ShowFirework calls in this run

  // Bursting or gone. Setting it switches off the box collider, the picture and the
  // colour animation first.
  bool Destroyed() const { return destroyed; }
  void SetDestroyed(bool value);
  int HitBug1() const { return hitBug_; }
  // A bug hit counts up to 2; larger values are ignored.
  void SetHitBug1(int value);

  void Awake() override;
  void Update() override;
  void FixedUpdate() override;
  void OnDestroy() override;
  void OnTriggerEnter2D(Collider2D& other) override;
  void OnCollisionEnter2D(const Collision2D& collision) override;

  // Ends the flight; with pulltoMesh the bubble then looks for its cell.
  void StopBall(bool pulltoMesh = true, Ref<GameObject> otherBall = {});
  // The search for the free cell a stopped shot settles in; runs across physics steps. A shot
  // with no free cell within kMaxCellSearch pops.
  Routine pullToMesh(Ref<GameObject> otherBall = {});
  static constexpr float kMaxCellSearch = 3;
  // A shot still flying this long after its launch will never land.
  static constexpr double kLostShotSeconds = 8;
  // Pops a board bubble that has crossed into a popping object or the supply boxes.
  void CheckBallCrossedBorder();
  // The win sequence's bonus shot: launched, then falling 0.4 s later.
  void PushBallAFterWin();
  void CanceltouchedSide() { touchedSide = false; }

  // Notes the bubbles touching this one, from the board colliders within kNearRadius of it.
  void connectNearBalls(std::span<Collider2D* const> hits);
  static constexpr float kNearRadius = 0.5f;
  // Lets the bubble drop out of the field under gravity.
  void StartFall();
  // Whether this bubble, reached by a search whose path is b, hangs from an anchor; b ends
  // up holding the loose group when it does not.
  bool checkNearestBall(BallList& b);

  // Colour matching on the settled shot: a group of three or more pops and scores.
  void checkNearestColor();
  void checkNextNearestColor(BallList& b, int counter);
  // Has the controller pop the entries of *b in turn (mainscript::PopInTurn).
  void DestroyCor(std::shared_ptr<BallList> b, float speed = 0.1f);
  // The pop of this bubble: grow, burst into particles, gone 1 s later.
  Routine explode();
  void DestroySingle(GameObject& obj, float speed = 0.1f);
  // Caught by a pot: gone at once, no burst.
  void SplashDestroy();
  void growUp();
  void growUpDelayed();
  void growUpPlaySound();
  void destroy(std::shared_ptr<BallList> b, float speed = 0.1f);
  void destroy();
  void destroy(GameObject& obj);
  void ShowFirework();
  void changeNearestColor();

  // ---- Boosts and special bubbles (ball_boosts.cpp).
  // Turns the waiting bubble into a colour ball or a fire ball; a five-moves boost changes
  // no bubble.
  void SetBoost(BoostType boostType);
  // The colour ball's blast where it stopped: every bubble within reach pops, of any colour,
  // but never the wheel's centre, an animal or an empty bubble.
  void DestroyAround();
  static constexpr float kBlastRadius = 1;
  // A light bubble's pop takes its whole row down, sparing what the blast spares.
  void DestroyLine();
  // On the settled shot: lights beside it pop (and the shot with them), clouds beside it
  // take a colour.
  void FindLight(GameObject& activatedByBall);
  // On a popping bubble: clouds within reach take a colour.
  void CheckNearCloud();

  // ---- Hit wobble (ball_hit_anim.cpp): the bubbles around an impact are pushed away from
  // it and spring back, the push spreading through touching bubbles. Purely visual: each
  // moves in its own parent's frame and returns exactly to where it was.
  bool animStarted = false;  // a wobble is running; set for good on the wheel's centre
  // Starts a new wobble from this bubble (the settled shot): forgets the last one's bubbles,
  // then spreads to the bubbles touching it, depth first, up to 50 in all; mainscript's
  // animTable holds those that joined.
  void PlayHitAnim(Vec3 newBallPos);
  // Starts this bubble's wobble, unless one runs, and spreads it further.
  void PlayHitAnimCorStart(Vec3 newBallPos, float force);
  Routine PlayHitAnimCor(Vec3 newBallPos, float force);

 private:
  void Launch();
  void KeepSpeed();
  void ApplyBorders();
  void HandleContact(GameObject& other);
  Routine FlyToTarget();

  // A shot that ends anywhere but in a cell is still a move played.
  void HandOverLost();

  bool destroyed = false;
  bool handOverDue_ = false;  // launched, not yet handed to the controller
  int hitBug_ = 0;
  Ref<GameObject> chosenCell_;  // the cell behind meshPos
};

}  // namespace hp
