// Physics as components see it: bodies from components, contacts delivered to every
// component, the layer matrix, queries, and shapes that follow their objects.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/physics.h"

namespace hp {
namespace {

struct ContactLog : Component {
  std::vector<Collider2D*> triggers;  // the other side of each trigger enter
  std::vector<Collision2D> enters;
  int stays = 0;
  void OnTriggerEnter2D(Collider2D& other) override { triggers.push_back(&other); }
  void OnCollisionEnter2D(const Collision2D& c) override { enters.push_back(c); }
  void OnCollisionStay2D(const Collision2D&) override { ++stays; }
};

GameObject& Object(Engine& e, const std::string& name, Vec2 at, int layer = 0, Ref<GameObject> parent = {}) {
  Ref<GameObject> g = e.CreateObject(name, parent);
  g->SetLayer(layer);
  g->SetLocalPosition(at);
  return *g;
}

CircleCollider2D& Circle(GameObject& g, float radius, PhysicsMaterial m = {}) {
  auto& c = g.AddComponent<CircleCollider2D>();
  c.SetRadius(radius);
  c.SetMaterial(m);
  return c;
}

BoxCollider2D& Box(GameObject& g, Vec2 size, PhysicsMaterial m = {}) {
  auto& b = g.AddComponent<BoxCollider2D>();
  b.SetSize(size);
  b.SetMaterial(m);
  return b;
}

// A dynamic ball of radius 0.25 with no friction, as the game's shots are.
Rigidbody2D& Ball(GameObject& g, Vec2 velocity = {}) {
  Circle(g, 0.25f, {0.0f, 0.0f});
  auto& rb = g.AddComponent<Rigidbody2D>();
  rb.SetVelocity(velocity);
  return rb;
}

void Frames(Engine& e, int n) {
  for (int i = 0; i < n; ++i) e.RunFrame();
}

std::vector<std::string> Names(const std::vector<Collider2D*>& cs) {
  std::vector<std::string> out;
  for (const Collider2D* c : cs) out.push_back(c->gameObject().name());
  return out;
}

std::vector<std::string> Names(const std::vector<RaycastHit2D>& hits) {
  std::vector<std::string> out;
  for (const RaycastHit2D& h : hits) out.push_back(h.collider->gameObject().name());
  return out;
}

TEST(Physics, BouncyWallReturnsBallWithItsSpeed) {
  // The slow ball is below Box2D's default restitution threshold.
  const Vec2 shots[] = {{0.5f, 0.0f}, {12.0f * 0.866f, 12.0f * 0.5f}};
  for (const Vec2 v : shots) {
    SCOPED_TRACE(testing::Message() << "shot " << v.x << "," << v.y);
    Engine e;
    e.physics().SetGravity({0, 0});
    GameObject& wall = Object(e, "wall", {2, 0});
    Box(wall, {0.5f, 40}, {0.0f, 1.0f});
    GameObject& ball = Object(e, "ball", {0, 0});
    Rigidbody2D& rb = Ball(ball, v);
    for (int i = 0; i < 600 && rb.velocity().x > 0; ++i) e.RunFrame();
    Frames(e, 5);
    const Vec2 after = rb.velocity();
    EXPECT_NEAR(Length(after), Length(v), 0.01f * Length(v));
    EXPECT_NEAR(after.x, -v.x, 0.01f * Length(v));
    EXPECT_NEAR(after.y, v.y, 0.01f * Length(v));
    EXPECT_LT(ball.position().x, 2 - 0.25f - 0.25f);
  }
}

TEST(Physics, TriggerAndSolidContactsReachEveryComponentOfBothSides) {
  Engine e;
  GameObject& ball = Object(e, "ball", {0, 2});
  Ball(ball);
  auto& ballLog = ball.AddComponent<ContactLog>();
  GameObject& zone = Object(e, "zone", {0, 0.5f});
  BoxCollider2D& zoneBox = Box(zone, {2, 0.2f});
  zoneBox.SetTrigger(true);
  auto& zoneLog = zone.AddComponent<ContactLog>();
  GameObject& floor = Object(e, "floor", {0, -1});
  BoxCollider2D& floorBox = Box(floor, {4, 0.5f});
  auto& floorLog = floor.AddComponent<ContactLog>();
  auto& disabledLog = floor.AddComponent<ContactLog>();
  disabledLog.SetEnabled(false);

  Frames(e, 90);
  // The trigger let the ball through; the floor stopped it.
  EXPECT_NEAR(ball.position().y, -0.75f + 0.25f, 0.02f);
  Collider2D* ballShape = ball.GetComponent<CircleCollider2D>();
  EXPECT_EQ(zoneLog.triggers, (std::vector<Collider2D*>{ballShape}));
  EXPECT_EQ(ballLog.triggers, (std::vector<Collider2D*>{&zoneBox}));
  EXPECT_TRUE(zoneLog.enters.empty());
  EXPECT_EQ(zoneLog.stays, 0);

  ASSERT_EQ(ballLog.enters.size(), 1u);
  const Collision2D& mine = ballLog.enters[0];
  EXPECT_EQ(mine.gameObject, &floor);
  EXPECT_EQ(mine.collider, &floorBox);
  EXPECT_EQ(mine.otherCollider, ballShape);
  EXPECT_GT(mine.relativeVelocity.y, 1.0f);  // the floor comes up at the falling ball
  ASSERT_FALSE(mine.contacts.empty());
  for (const ContactPoint2D& p : mine.contacts) {
    EXPECT_NEAR(p.point.y, -0.75f, 0.02f);
    EXPECT_NEAR(p.normal.y, 1.0f, 1e-3f);
  }
  ASSERT_EQ(floorLog.enters.size(), 1u);
  EXPECT_EQ(floorLog.enters[0].gameObject, &ball);
  EXPECT_EQ(floorLog.enters[0].collider, ballShape);
  ASSERT_FALSE(floorLog.enters[0].contacts.empty());
  EXPECT_NEAR(floorLog.enters[0].contacts[0].normal.y, -1.0f, 1e-3f);

  // Stay repeats while resting, enter does not; the disabled component hears it all.
  const int stays = floorLog.stays;
  EXPECT_GT(stays, 0);
  Frames(e, 30);
  EXPECT_GE(floorLog.stays - stays, 20);
  EXPECT_EQ(ballLog.stays, floorLog.stays);
  EXPECT_EQ(floorLog.enters.size(), 1u);
  EXPECT_EQ(disabledLog.enters.size(), 1u);
  EXPECT_EQ(disabledLog.stays, floorLog.stays);
}

TEST(Physics, LayerMatrixDecidesWhoTouches) {
  enum class Change { kNone, kBallLayer, kMatrix };
  struct Case {
    const char* what;
    int ballLayer;
    Change change;
    bool fallsThrough;
  };
  // Layer 8 touches 10; 9 does not.
  const Case cases[] = {
      {"touching layers", 8, Change::kNone, false},
      {"blocked layers", 9, Change::kNone, true},
      {"ball moved to a blocked layer while resting", 8, Change::kBallLayer, true},
      {"matrix changed while resting", 8, Change::kMatrix, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Engine e;
    e.layers().SetCollides(9, 10, false);
    GameObject& floor = Object(e, "floor", {0, -1}, 10);
    Box(floor, {4, 0.5f});
    GameObject& ball = Object(e, "ball", {0, 0}, c.ballLayer);
    Ball(ball);
    auto& log = ball.AddComponent<ContactLog>();
    Frames(e, 60);
    if (c.change == Change::kBallLayer) ball.SetLayer(9);
    if (c.change == Change::kMatrix) e.layers().SetCollides(8, 10, false);
    Frames(e, 60);
    if (c.fallsThrough)
      EXPECT_LT(ball.position().y, -2.0f);
    else
      EXPECT_NEAR(ball.position().y, -0.5f, 0.02f);
    EXPECT_EQ(log.enters.size(), c.ballLayer == 9 ? 0u : 1u);
  }
}

TEST(Physics, OverlapCircleAllFindsEnabledShapesUnderTheMaskInCreationOrder) {
  Engine e;
  // Centre (0, 0), radius 1, layers 1 and 2. Created in an order unlike their distances.
  Circle(Object(e, "far circle", {1.2f, 0}, 1), 0.3f);
  Box(Object(e, "box just in", {-1.49f, 0}, 2), {1, 1});   // edge at x = -0.99
  Box(Object(e, "box just out", {0, -1.505f}, 2), {1, 1});  // edge at y = -1.005
  Circle(Object(e, "trigger", {0, 0.6f}, 1), 0.2f).SetTrigger(true);
  CircleCollider2D& off = Circle(Object(e, "disabled", {0, -0.3f}, 1), 0.2f);
  off.SetEnabled(false);
  Circle(Object(e, "other layer", {0.3f, 0.3f}, 3), 0.2f);
  GameObject& sleeper = Object(e, "inactive", {0, 0}, 1);
  Circle(sleeper, 0.2f);
  sleeper.SetActive(false);
  Circle(Object(e, "outside", {3, 3}, 1), 0.5f);
  const std::uint32_t mask = (1u << 1) | (1u << 2);
  PhysicsWorld& p = e.physics();

  EXPECT_EQ(Names(p.OverlapCircleAll({0, 0}, 1, mask)),
            (std::vector<std::string>{"far circle", "box just in", "trigger"}));
  EXPECT_EQ(Names(p.OverlapCircleAll({0, 0}, 1, 1u << 2)), (std::vector<std::string>{"box just in"}));
  EXPECT_TRUE(p.OverlapCircleAll({0, 0}, 1, 0).empty());

  off.SetEnabled(true);
  sleeper.SetActive(true);
  EXPECT_EQ(Names(p.OverlapCircleAll({0, 0}, 1, mask)),
            (std::vector<std::string>{"far circle", "box just in", "trigger", "disabled", "inactive"}));
  off.SetEnabled(false);
  sleeper.SetActive(false);
  EXPECT_EQ(Names(p.OverlapCircleAll({0, 0}, 1, mask)),
            (std::vector<std::string>{"far circle", "box just in", "trigger"}));
}

TEST(Physics, LinecastAllReturnsEveryCrossedShapeNearestFirst) {
  Engine e;
  Circle(Object(e, "circle", {2, 0}, 1), 0.5f);
  Box(Object(e, "box", {-2, 0}, 1), {1, 1});
  Circle(Object(e, "masked", {0, 0}, 2), 0.5f);
  Circle(Object(e, "disabled", {4, 0}, 1), 0.5f).SetEnabled(false);
  Circle(Object(e, "past the end", {6, 0}, 1), 0.5f);
  Circle(Object(e, "trigger", {3.5f, 0}, 1), 0.25f).SetTrigger(true);
  PhysicsWorld& p = e.physics();

  const auto hits = p.LinecastAll({-5, 0}, {5, 0}, 1u << 1);
  ASSERT_EQ(Names(hits), (std::vector<std::string>{"box", "circle", "trigger"}));
  EXPECT_NEAR(hits[0].point.x, -2.5f, 1e-4f);
  EXPECT_NEAR(hits[0].normal.x, -1.0f, 1e-4f);
  EXPECT_NEAR(hits[0].distance, 2.5f, 1e-4f);
  EXPECT_NEAR(hits[0].fraction, 0.25f, 1e-4f);
  EXPECT_NEAR(hits[1].point.x, 1.5f, 1e-4f);
  EXPECT_NEAR(hits[1].distance, 6.5f, 1e-4f);
  EXPECT_NEAR(hits[2].point.x, 3.25f, 1e-4f);

  // A ray from inside a shape meets it at once; one hit per shape.
  const auto ray = p.RaycastAll({-2, 0}, {2, 0}, 4.5f, ~0u);
  ASSERT_EQ(Names(ray), (std::vector<std::string>{"box", "masked", "circle"}));
  EXPECT_EQ(ray[0].fraction, 0.0f);
  EXPECT_NEAR(ray[1].distance, 1.5f, 1e-4f);
  EXPECT_NEAR(ray[2].distance, 3.5f, 1e-4f);
  EXPECT_EQ(Names(p.RaycastAll({-2, 0}, {0, 0}, 0, ~0u)), (std::vector<std::string>{"box"}));
  EXPECT_TRUE(p.LinecastAll({-5, 0}, {5, 0}, 0).empty());
}

TEST(Physics, StaticShapeFollowsItsParentMovingTurningAndScaling) {
  Engine e;
  GameObject& parent = Object(e, "parent", {0, 0});
  GameObject& child = Object(e, "child", {2, 0}, 0, parent.self());
  Box(child, {2, 0.2f});  // spans x 1..3 while unturned
  CircleCollider2D& knob = Circle(child, 0.1f);
  knob.SetOffset({0, 1});
  PhysicsWorld& p = e.physics();
  auto at = [&](Vec2 point) { return p.OverlapCircleAll(point, 0.05f).size(); };

  EXPECT_EQ(at({2.9f, 0}), 1u);
  parent.SetPosition({0, 3});
  EXPECT_EQ(at({2.9f, 3}), 1u);
  EXPECT_EQ(at({2.9f, 0}), 0u);
  parent.RotateZ(90);  // the child now lies along y from (0, 4) to (0, 6)
  EXPECT_EQ(at({0, 5.9f}), 1u);
  EXPECT_EQ(at({0.9f, 5}), 0u);
  EXPECT_EQ(at({2.9f, 3}), 0u);
  parent.SetLocalScale({2, 2, 1});  // from (0, 5) to (0, 9)
  EXPECT_EQ(at({0, 8.9f}), 1u);
  EXPECT_EQ(at({0, 4.9f}), 0u);
  // The offset turns and scales with the object: (0, 1) becomes (-2, 0).
  EXPECT_EQ(at({-2, 7}), 1u);
  EXPECT_EQ(at({0, 9.2f}), 0u);
  const Vec2 centre = knob.worldCenter();
  EXPECT_NEAR(centre.x, -2.0f, 1e-4f);
  EXPECT_NEAR(centre.y, 7.0f, 1e-4f);
  EXPECT_EQ(p.BodyCount(), 1u);
}

// Shapes are re-placed only under objects that changed: every way of changing what a static
// shape is must still reach it, however far up the change is made.
TEST(Physics, EveryChangeAboveOrOnAStaticShapeReachesIt) {
  Engine e;
  PhysicsWorld& p = e.physics();
  GameObject& root = Object(e, "root", {0, 0});
  GameObject& mid = Object(e, "mid", {0, 0}, 0, root.self());
  GameObject& leaf = Object(e, "leaf", {1, 0}, 0, mid.self());
  CircleCollider2D& c = Circle(leaf, 0.2f);
  GameObject& other = Object(e, "other", {10, 0});
  Circle(other, 0.2f);
  auto names = [&](Vec2 at, std::uint32_t mask = ~0u) { return Names(p.OverlapCircleAll(at, 0.05f, mask)); };
  const std::vector<std::string> leafOnly{"leaf"}, none{};

  EXPECT_EQ(names({1, 0}), leafOnly);
  root.SetPosition({0, 2});  // two levels up
  EXPECT_EQ(names({1, 2}), leafOnly);
  EXPECT_EQ(names({1, 0}), none);
  leaf.SetParent(other.self());  // keeps its place, then follows its new parent
  other.SetPosition({10, 1});
  EXPECT_EQ(names({1, 3}), leafOnly);
  leaf.SetLayer(3);
  EXPECT_EQ(names({1, 3}, 1u << 0), none);
  EXPECT_EQ(names({1, 3}, 1u << 3), leafOnly);
  c.SetRadius(0.6f);
  EXPECT_EQ(names({1.5f, 3}), leafOnly);
  // Moved and removed before any sync: nothing is left to look at.
  other.SetPosition({20, 0});
  e.Destroy(&other);
  e.RunFrame();
  EXPECT_EQ(names({1.5f, 3}), none);
  EXPECT_EQ(p.BodyCount(), 0u);
}

// Values set again to what they were leave shapes alone; the first real change after them,
// on the object or above it, still moves the shape, also once it has become a moving body.
TEST(Physics, ShapesTrackRealChangesAmongValuesSetAgain) {
  Engine e;
  e.physics().SetGravity({0, 0});
  PhysicsWorld& p = e.physics();
  GameObject& field = Object(e, "field", {0, 0});
  GameObject& cell = Object(e, "cell", {1, 0}, 0, field.self());
  Circle(cell, 0.2f);
  auto names = [&](Vec2 at) { return Names(p.OverlapCircleAll(at, 0.05f)); };
  const std::vector<std::string> cellOnly{"cell"}, none{};
  for (int i = 0; i < 3; ++i) {
    field.SetPosition({0, 0});
    cell.SetLocalPosition({1, 0});
    e.RunFrame();
  }
  EXPECT_EQ(names({1, 0}), cellOnly);
  field.SetPosition({0, 0});
  field.SetPosition({0, 1});  // a real change in the same frame as a value set again
  e.RunFrame();
  EXPECT_EQ(names({1, 1}), cellOnly);
  EXPECT_EQ(names({1, 0}), none);

  Rigidbody2D& rb = cell.AddComponent<Rigidbody2D>();
  field.SetPosition({0, 1});
  e.RunFrame();
  EXPECT_EQ(names({1, 1}), cellOnly);
  rb.SetVelocity({3, 0});
  Frames(e, 20);
  EXPECT_NEAR(cell.position().x, 2.0f, 0.05f);
  e.DestroyComponent(rb);  // static again, where the steps left it
  e.RunFrame();
  const float x = cell.position().x;
  field.SetPosition({0, 1});
  e.RunFrame();
  EXPECT_EQ(names({x, 1}), cellOnly);
  field.SetPosition({0, -2});
  EXPECT_EQ(names({x, -2}), cellOnly);
  EXPECT_EQ(names({x, 1}), none);
}

TEST(Physics, ShapeOnAMovingBallRidesAlongWithoutPushingIt) {
  Engine e;
  e.physics().SetGravity({0, 0});
  GameObject& ball = Object(e, "ball", {0, 0});
  Rigidbody2D& rb = Ball(ball);
  GameObject& rider = Object(e, "rider", {0.3f, 0}, 0, ball.self());
  Circle(rider, 0.2f);
  EXPECT_EQ(ball.GetComponent<CircleCollider2D>()->attachedRigidbody(), &rb);
  EXPECT_EQ(rider.GetComponent<CircleCollider2D>()->attachedRigidbody(), nullptr);
  Frames(e, 30);
  EXPECT_NEAR(ball.position().x, 0.0f, 1e-5f);
  EXPECT_NEAR(Length(rb.velocity()), 0.0f, 1e-5f);

  rb.SetVelocity({2, 0});
  Frames(e, 30);
  const float x = ball.position().x;
  EXPECT_NEAR(x, 1.0f, 0.05f);
  EXPECT_EQ(Names(e.physics().OverlapCircleAll({x + 0.45f, 0}, 0.02f)), (std::vector<std::string>{"rider"}));
}

TEST(Physics, RigidbodyVelocityForceMassAndBodyType) {
  Engine e;
  e.physics().SetGravity({0, 0});
  GameObject& ball = Object(e, "ball", {0, 0});
  Rigidbody2D& rb = Ball(ball, {3, 0});
  EXPECT_EQ(rb.velocity().x, 3.0f);  // before the body exists
  for (int i = 0; i < 10; ++i) e.physics().Step(0.02f);
  EXPECT_NEAR(ball.position().x, 0.6f, 1e-4f);

  // Moved by code: the body starts from there.
  ball.SetPosition({0, 5, 0});
  e.physics().Step(0.02f);
  EXPECT_NEAR(ball.position().x, 0.06f, 1e-4f);
  EXPECT_NEAR(ball.position().y, 5.0f, 1e-4f);

  // A force acts for one step only; the mass is the body's, however many shapes it has.
  Box(ball, {0.5f, 0.5f});
  rb.mass = 2;
  rb.SetVelocity({0, 0});
  rb.AddForce({10, 0});
  e.physics().Step(0.02f);
  EXPECT_NEAR(rb.velocity().x, 10.0f / 2 * 0.02f, 1e-5f);
  e.physics().Step(0.02f);
  EXPECT_NEAR(rb.velocity().x, 10.0f / 2 * 0.02f, 1e-5f);

  rb.SetVelocity({0, 0});
  e.physics().SetGravity({0, -10});
  rb.SetBodyType(BodyType::kKinematic);
  for (int i = 0; i < 5; ++i) e.physics().Step(0.02f);
  EXPECT_NEAR(rb.velocity().y, 0.0f, 1e-6f);
  rb.SetBodyType(BodyType::kDynamic);
  rb.SetGravityScale(0.5f);
  for (int i = 0; i < 5; ++i) e.physics().Step(0.02f);
  EXPECT_NEAR(rb.velocity().y, -10 * 0.5f * 0.1f, 1e-4f);
}

// Steps in which nothing can move leave the world as it was: what happens after a long rest
// is, bit for bit, what happens without one.
TEST(Physics, ALongRestChangesNothingThatFollows) {
  struct Outcome {
    std::vector<float> ball, slider;  // x, y of each frame
    std::size_t landings = 0;
    bool operator==(const Outcome&) const = default;
  };
  auto run = [](int restSteps) {
    Engine e;
    GameObject& floor = Object(e, "floor", {0, -2});
    Box(floor, {10, 1});
    GameObject& shelf = Object(e, "shelf", {30, 0});
    Box(shelf, {2, 0.2f});
    GameObject& slider = Object(e, "slider", {-3, 0});
    Box(slider, {0.5f, 0.5f});
    Rigidbody2D& kinematic = slider.AddComponent<Rigidbody2D>();
    kinematic.SetBodyType(BodyType::kKinematic);
    for (int i = 0; i < restSteps; ++i) e.physics().Step(0.02f);
    // Changes made while everything stands: a shape moved under where the ball will fall,
    // a standing body set going, a falling body added.
    shelf.SetPosition({1, 0, 0});
    kinematic.SetVelocity({1, 0});
    GameObject& ball = Object(e, "ball", {1, 2});
    Ball(ball);
    auto& log = ball.AddComponent<ContactLog>();
    Outcome out;
    for (int i = 0; i < 60; ++i) {
      e.RunFrame();
      out.ball.insert(out.ball.end(), {ball.position().x, ball.position().y});
      out.slider.insert(out.slider.end(), {slider.position().x, slider.position().y});
    }
    out.landings = log.enters.size();
    return out;
  };
  const Outcome rested = run(120), fresh = run(0);
  EXPECT_EQ(rested, fresh);
  ASSERT_EQ(rested.landings, 1u);  // on the shelf, moved there during the rest
  EXPECT_NEAR(rested.ball.back(), 0.1f + 0.25f, 0.02f);
  EXPECT_GT(rested.slider[rested.slider.size() - 2], -3.0f + 0.5f);
}

// A shape put back where it is during a rest leaves no trace: a resting body set falling
// later meets the floor as it would have without it.
TEST(Physics, AValueSetAgainDuringARestLeavesNoTrace) {
  auto run = [](bool setAgain) {
    Engine e;
    GameObject& floor = Object(e, "floor", {0, -2});
    Box(floor, {10, 1});
    GameObject& resting = Object(e, "resting", {0, -1.25f});
    Circle(resting, 0.25f, {0.0f, 0.0f});
    Rigidbody2D& rb = resting.AddComponent<Rigidbody2D>();
    rb.SetBodyType(BodyType::kKinematic);
    auto& log = resting.AddComponent<ContactLog>();
    for (int i = 0; i < 5; ++i) e.physics().Step(0.02f);
    if (setAgain) floor.SetPosition(floor.position());
    for (int i = 0; i < 2; ++i) e.physics().Step(0.02f);
    rb.SetBodyType(BodyType::kDynamic);
    std::vector<float> trace;  // y, vertical speed and landings after each step
    for (int i = 0; i < 6; ++i) {
      e.physics().Step(0.02f);
      trace.insert(trace.end(), {resting.position().y, rb.velocity().y, float(log.enters.size())});
    }
    return trace;
  };
  const std::vector<float> plain = run(false);
  EXPECT_EQ(run(true), plain);
  // Its first step falls freely; the contact is found at the end of it.
  EXPECT_NEAR(plain[1], -9.81f * 0.02f, 1e-4f);
  EXPECT_EQ(plain[2], 0.0f);
}

TEST(Physics, BodiesComeAndGoWithTheirComponents) {
  Engine e;
  PhysicsWorld& p = e.physics();
  GameObject& wall = Object(e, "wall", {0, 0});
  BoxCollider2D& a = Box(wall, {1, 1});
  CircleCollider2D& b = Circle(wall, 0.5f);
  GameObject& mover = Object(e, "mover", {5, 0});
  Rigidbody2D& rb = mover.AddComponent<Rigidbody2D>();
  Circle(mover, 0.5f);
  p.SyncTransforms();
  EXPECT_EQ(p.BodyCount(), 2u);

  a.SetEnabled(false);
  p.SyncTransforms();
  EXPECT_EQ(p.BodyCount(), 2u);
  b.SetEnabled(false);
  p.SyncTransforms();
  EXPECT_EQ(p.BodyCount(), 1u);
  b.SetEnabled(true);
  EXPECT_EQ(Names(p.OverlapCircleAll({0, 0}, 0.1f)), (std::vector<std::string>{"wall"}));
  wall.SetActive(false);
  EXPECT_TRUE(p.OverlapCircleAll({0, 0}, 0.1f).empty());
  EXPECT_EQ(p.BodyCount(), 1u);
  wall.SetActive(true);
  EXPECT_EQ(p.OverlapCircleAll({0, 0}, 0.1f).size(), 1u);

  // A removed shape goes at once; a rigidbody keeps a body of its own.
  e.DestroyComponent(*mover.GetComponent<CircleCollider2D>());
  e.RunFrame();
  EXPECT_TRUE(p.OverlapCircleAll(mover.position().xy(), 0.4f).empty());
  EXPECT_EQ(p.BodyCount(), 2u);
  e.DestroyComponent(rb);
  e.Destroy(&wall);
  e.RunFrame();
  EXPECT_EQ(p.BodyCount(), 0u);
  EXPECT_TRUE(p.OverlapCircleAll({0, 0}, 0.1f).empty());
}

// Each shot removes itself and takes the floor's shape away on first touch.
struct Breaker : Component {
  int* hits;
  explicit Breaker(int* h) : hits(h) {}
  void OnCollisionEnter2D(const Collision2D& c) override {
    ++*hits;
    engine().Destroy(&gameObject());
    c.collider->SetEnabled(false);
    c.gameObject->SetActive(false);
  }
};

TEST(Physics, HooksMayRemoveAndDisableWhatTheyTouch) {
  Engine e;
  int hits = 0;
  GameObject& floor = Object(e, "floor", {0, -1});
  Box(floor, {10, 0.5f});
  floor.AddComponent<ContactLog>();
  for (int i = 0; i < 5; ++i) {
    GameObject& ball = Object(e, "ball", {float(i) - 2, 0});
    Ball(ball, {0, -5});
    ball.AddComponent<Breaker>(&hits);
  }
  Frames(e, 30);
  // All five met the floor in the same step and heard of it, though the first hook hid it.
  EXPECT_EQ(hits, 5);
  EXPECT_EQ(floor.GetComponent<ContactLog>()->enters.size(), 5u);
  EXPECT_EQ(e.physics().BodyCount(), 0u);
  EXPECT_EQ(e.ObjectCount(), 1u);
}

std::vector<float> Simulate() {
  Engine e;
  GameObject& box = Object(e, "box", {0, -3});
  Box(box, {8, 0.5f}, {0.2f, 0.5f});
  Box(Object(e, "left", {-4, 0}), {0.5f, 10}, {0.0f, 1.0f});
  Box(Object(e, "right", {4, 0}), {0.5f, 10}, {0.0f, 1.0f});
  std::vector<Rigidbody2D*> balls;
  for (int i = 0; i < 12; ++i) {
    GameObject& g = Object(e, "ball", {float(i % 6) - 2.5f, float(i / 6)});
    balls.push_back(&Ball(g, {float(i % 5) - 2, float(i % 3)}));
  }
  Frames(e, 120);
  std::vector<float> out;
  for (const Rigidbody2D* rb : balls) {
    out.push_back(rb->gameObject().position().x);
    out.push_back(rb->gameObject().position().y);
  }
  for (const Collider2D* c : e.physics().OverlapCircleAll({0, -2}, 2)) out.push_back(float(c->gameObject().position().x));
  return out;
}

TEST(Physics, SameSceneSameResults) { EXPECT_EQ(Simulate(), Simulate()); }

// Against another dynamic body, only a bullet is kept from crossing it between two steps.
TEST(Physics, BulletsDoNotCrossMovingBodies) {
  struct Case {
    bool bullet;
    bool hits;
  } cases[] = {{false, false}, {true, true}};
  for (const Case& c : cases) {
    Engine e;
    e.physics().SetGravity({0, 0});
    GameObject& shot = Object(e, "shot", {0, 0});
    auto& log = shot.AddComponent<ContactLog>();
    Rigidbody2D& rb = Ball(shot, {0, 60});  // 1.2 units a step
    rb.bullet = c.bullet;
    GameObject& gate = Object(e, "gate", {0, 0.6f});
    Box(gate, {2, 0.1f});
    gate.AddComponent<Rigidbody2D>().mass = 100;
    Frames(e, 6);
    EXPECT_EQ(!log.enters.empty(), c.hits) << (c.bullet ? "bullet" : "plain body");
    EXPECT_EQ(shot.position().y < 0.6f, c.hits);
  }
}

// Static shapes moved while nothing that could meet them is near are given to Box2D only when
// something comes near: a ball must still meet them where they are now, never where they were.
TEST(Physics, StaticShapesMovedFarFromMovingBodiesMeetThemWhereTheyAreNow) {
  Engine e;
  e.physics().SetGravity({0, 0});
  GameObject& shot = Object(e, "shot", {0, 0.8f});
  auto& log = shot.AddComponent<ContactLog>();
  Ball(shot, {0, 0});
  GameObject& gone = Object(e, "gone", {4, 0.8f});  // in the way, then taken out of it
  Box(gone, {0.4f, 0.4f});
  GameObject& bar = Object(e, "bar", {8, 0});  // lying flat below the way, then stood up
  Box(bar, {0.2f, 2.0f}).gameObject().SetLocalRotation(Quat::FromZ(90));
  GameObject& field = Object(e, "field", {30, 0});
  GameObject& late = Object(e, "late", {0, 0}, 0, field.self());  // far away, then brought in
  Box(late, {0.4f, 4.0f});
  Frames(e, 3);
  // Wobbled about for a while, far from the ball, before it is launched.
  for (int i = 0; i < 20; ++i) {
    gone.SetLocalPosition({4, 0.8f + 0.05f * float(i)});
    field.SetLocalPosition({30.0f - float(i), 0});
    e.RunFrame();
  }
  gone.SetLocalPosition({4, 3});
  bar.SetLocalRotation(Quat::FromZ(0));
  field.SetLocalPosition({12, 0});
  shot.GetComponent<Rigidbody2D>()->SetVelocity({10, 0});
  Frames(e, 120);
  ASSERT_FALSE(log.enters.empty());
  EXPECT_EQ(log.enters.front().gameObject->name(), "bar");
  EXPECT_LT(shot.position().x, 8.0f);

  // The late one blocks the way back past the bar's place once the bar leaves it.
  bar.SetLocalPosition({8, -5});
  log.enters.clear();
  shot.SetPosition({9, 0.8f});
  shot.GetComponent<Rigidbody2D>()->SetVelocity({10, 0});
  Frames(e, 120);
  ASSERT_FALSE(log.enters.empty());
  EXPECT_EQ(log.enters.front().gameObject->name(), "late");
  EXPECT_NEAR(shot.position().x, 12 - 0.2f - 0.25f, 0.05f);
}

// Whether a circle query meets a shape must not depend on how close a call it is: shapes a
// clear gap away are out, a clear overlap in, whichever way the answer is reached.
TEST(Physics, OverlapCircleAllDecidesNearMissesRight) {
  Engine e;
  GameObject& disc = Object(e, "disc", {3, 1});
  Circle(disc, 0.3f);
  GameObject& slab = Object(e, "slab", {-4, 2});
  Box(slab, {1.0f, 0.4f});
  slab.SetLocalRotation(Quat::FromZ(30));
  GameObject& far = Object(e, "far", {900, -700});
  Circle(far, 0.3f);
  const float radius = 0.25f;
  // Points at a known distance from each shape's edge, along a direction away from it.
  const Vec2 slabNormal = Rotate(Quat::FromZ(30), Vec3{0, 1, 0}).xy();
  struct Shape {
    const char* name;
    Vec2 edge;     // a point on the shape's edge
    Vec2 outward;  // the edge's normal there
  } shapes[] = {
      {"disc", {3.3f, 1}, {1, 0}},
      {"slab", Vec2{-4, 2} + slabNormal * 0.2f, slabNormal},
      {"far", {900, -699.7f}, {0, 1}},
  };
  const float gaps[] = {-0.1f, -0.004f, -0.0015f, -0.0005f, 0.0005f, 0.0015f, 0.004f, 0.1f};
  for (const Shape& sh : shapes)
    for (const float gap : gaps) {
      // Centre of the probe: radius + gap beyond the edge.
      const Vec2 at = sh.edge + sh.outward * (radius + gap);
      const bool meets = !e.physics().OverlapCircleAll(at, radius).empty();
      if (std::abs(gap) < 1e-5f * (1 + std::max(std::abs(at.x), std::abs(at.y)))) continue;  // rounding
      EXPECT_EQ(meets, gap < 0) << sh.name << " gap " << gap;
    }
}

// A static shape moved while it waits for Box2D must still meet a body that starts from rest,
// only turns, or is pushed hard enough to cross the waiting shape's place in one step.
TEST(Physics, AWaitingShapeMeetsBodiesThatStartStillTurnOrArePushedHard) {
  enum class Start { kStill, kTurning, kPushed };
  struct Case {
    const char* name;
    Start start;
    Vec2 builtAt, firstMove, finalMove;
  } cases[] = {
      {"moved twice onto a resting ball", Start::kStill, {10, 0}, {20, 0}, {0, 0}},
      {"in the sweep of a turning arm", Start::kTurning, {0, 10}, {0, 10}, {0, 3}},
      {"ahead of a ball pushed hard", Start::kPushed, {50, 0}, {50, 0}, {1.6f, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine e;
    e.physics().SetGravity({0, 0});
    GameObject& mover = Object(e, "mover", {0, 0});
    auto& log = mover.AddComponent<ContactLog>();
    if (c.start == Start::kTurning) {
      Circle(mover, 0.25f).SetOffset({3, 0});
      Circle(mover, 0.25f).SetOffset({-3, 0});
    } else {
      Circle(mover, 0.25f);
    }
    Rigidbody2D& rb = mover.AddComponent<Rigidbody2D>();
    GameObject& shape = Object(e, "shape", c.builtAt);
    BoxCollider2D& box = Box(shape, {0.3f, 0.3f});
    box.SetTrigger(c.start != Start::kPushed);
    Frames(e, 3);
    e.physics().OverlapCircleAll(c.builtAt, 1);  // now in Box2D
    shape.SetLocalPosition(c.firstMove);
    e.RunFrame();  // the move waits, looked at from far away
    shape.SetLocalPosition(c.finalMove);
    e.RunFrame();
    if (c.start == Start::kTurning) rb.SetAngularVelocity(90);
    if (c.start == Start::kPushed) rb.AddForce({8000, 0});
    Frames(e, 120);
    if (c.start == Start::kPushed) {
      EXPECT_LT(mover.position().x, c.finalMove.x);
      EXPECT_FALSE(log.enters.empty());
    } else {
      EXPECT_FALSE(log.triggers.empty());
    }
  }
}

// A shape refused for values beyond any number is built once they are mended, whether by a
// refresh or by its object's scale.
TEST(Physics, ARefusedShapeIsBuiltOnceItsValuesAreMended) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    std::function<void(GameObject&)> spoil, mend;
  } cases[] = {
      {"radius not a number", [](GameObject& g) { Circle(g, std::nanf("")); },
       [](GameObject& g) {
         g.GetComponent<CircleCollider2D>()->SetRadius(0.5f);
       }},
      {"infinite box", [inf](GameObject& g) { Box(g, {inf, 1}); },
       [](GameObject& g) {
         g.GetComponent<BoxCollider2D>()->SetSize({1, 1});
       }},
      {"infinite scale", [inf](GameObject& g) {
         g.SetLocalScale({inf, 1, 1});
         Circle(g, 0.5f);
       },
       [](GameObject& g) { g.SetLocalScale({1, 1, 1}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine e;
    GameObject& g = Object(e, "shape", {0, 0});
    c.spoil(g);
    Frames(e, 1);
    EXPECT_TRUE(e.physics().OverlapCircleAll({0, 0}, 0.1f).empty());
    c.mend(g);
    Frames(e, 1);
    EXPECT_EQ(e.physics().OverlapCircleAll({0, 0}, 0.1f).size(), 1u);
  }
}

// A batch gives each centre what a query of its own would, shapes moved just before included.
TEST(Physics, OverlapCirclesAllAnswersAsOneQueryAtATime) {
  Engine e;
  GameObject& board = Object(e, "board", {0.3f, -0.2f});
  for (int i = 0; i < 60; ++i) {
    GameObject& g = Object(e, "s" + std::to_string(i), {float(i % 10) * 0.7f, float(i / 10) * 0.6f}, 1 + i % 3,
                           board.self());
    if (i % 4 == 0)
      Box(g, {0.5f, 0.3f});
    else
      Circle(g, 0.3f).SetTrigger(i % 5 == 0);
    if (i % 7 == 0) g.SetLocalRotation(Quat::FromZ(30));
    if (i % 11 == 0) g.GetComponent<Collider2D>()->SetEnabled(false);
  }
  Box(Object(e, "wide", {3, 8}, 1), {20, 0.1f});
  Ball(Object(e, "moving", {2, 2}, 2));
  Frames(e, 2);
  board.SetLocalRotation(Quat::FromZ(7));  // every shape placed anew, none given to Box2D yet
  board.SetLocalPosition({0.1f, 0.05f});

  std::vector<Vec2> centers;
  std::uint32_t seed = 12345;
  auto next = [&] { return float((seed = seed * 1664525u + 1013904223u) >> 8) / float(1u << 24); };
  for (int i = 0; i < 200; ++i) centers.push_back({next() * 9 - 1, next() * 10 - 1});
  centers.push_back({std::nanf(""), 0});
  centers.push_back({0.7f, 0.6f});  // on the grid's lines
  struct Case {
    float radius;
    std::uint32_t mask;
  } cases[] = {{0.1f, ~0u}, {0.5f, 1u << 1}, {0.5f, (1u << 2) | (1u << 3)}, {2.5f, ~0u}, {0, ~0u}, {-1, ~0u}};
  PhysicsWorld& p = e.physics();
  std::size_t found = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "radius " << c.radius << " mask " << c.mask);
    const OverlapBatch batch = p.OverlapCirclesAll(centers, c.radius, c.mask);
    ASSERT_EQ(batch.size(), centers.size());
    for (std::size_t i = 0; i < centers.size(); ++i) {
      const std::vector<Collider2D*> one = p.OverlapCircleAll(centers[i], c.radius, c.mask);
      ASSERT_EQ(std::vector<Collider2D*>(batch[i].begin(), batch[i].end()), one) << "centre " << i;
      found += one.size();
    }
  }
  EXPECT_GT(found, 500u);  // the cases do find things
}

// A shape is built anew only for a new value of its data, bit for bit: built anew, it meets
// what it overlaps again; the same value set again keeps it and its contacts.
TEST(Physics, ColliderSettersRebuildTheShapeOnlyForANewValue) {
  struct Case {
    const char* what;
    std::function<void(CircleCollider2D&)> set;
    bool anew;
  };
  const Case cases[] = {
      {"the same radius", [](CircleCollider2D& c) { c.SetRadius(1.0f); }, false},
      {"a new radius", [](CircleCollider2D& c) { c.SetRadius(1.1f); }, true},
      {"the same offset", [](CircleCollider2D& c) { c.SetOffset({0, 0}); }, false},
      {"a new offset", [](CircleCollider2D& c) { c.SetOffset({0.1f, 0}); }, true},
      {"an offset of -0", [](CircleCollider2D& c) { c.SetOffset({-0.0f, 0}); }, true},
      {"the same material", [](CircleCollider2D& c) { c.SetMaterial({}); }, false},
      {"a new material", [](CircleCollider2D& c) { c.SetMaterial({0.2f, 0}); }, true},
      {"still a trigger", [](CircleCollider2D& c) { c.SetTrigger(true); }, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Engine e;
    e.physics().SetGravity({0, 0});
    CircleCollider2D& zone = Circle(Object(e, "zone", {0, 0}), 1.0f);
    zone.SetTrigger(true);
    GameObject& ball = Object(e, "ball", {0, 0});
    Ball(ball);
    auto& log = ball.AddComponent<ContactLog>();
    Frames(e, 3);
    ASSERT_EQ(log.triggers.size(), 1u);
    k.set(zone);
    Frames(e, 3);
    EXPECT_EQ(log.triggers.size(), k.anew ? 2u : 1u);
  }
}

}  // namespace
}  // namespace hp
