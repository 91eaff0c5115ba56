#include "scenes/templates.h"

#include "creatures/bonus.h"
#include "creatures/bug.h"
#include "creatures/butterfly.h"
#include "play/grid.h"
#include "play/ball.h"
#include "play/bouncer.h"
#include "play/color_ball_script.h"
#include "play/line_point.h"
#include "play/smooth_move.h"
#include "platform/physics.h"
#include "scenes/project.h"

namespace hp {

Ref<GameObject> MakeBubble(Engine& engine) {
  Ref<GameObject> root = engine.CreateObject("ball");
  GameObject& g = *root;
  g.SetLayer(layer::kBall);
  auto& sprite = g.AddComponent<SpriteRenderer>();
  sprite.SetSprite("bubble_blue");
  sprite.SetSize({0.7f, 0.7f});
  g.AddComponent<ball>().boosts = {"ball_color", "ball_fire"};
  g.AddComponent<ColorBallScript>();
  g.AddComponent<bouncer>();
  // The box only senses: the circle is what a shot and a falling bubble bump with, so a
  // fire ball, whose circle is off, burns through the field and turns at the walls by rule.
  auto& box = g.AddComponent<BoxCollider2D>();
  box.SetSize({0.5f, 0.5f});
  box.SetTrigger(true);
  auto& circle = g.AddComponent<CircleCollider2D>();
  circle.SetRadius(0.3f);
  circle.SetMaterial(PhysicsMaterial{0.0f, 0.0f});
  return root;
}

Ref<GameObject> MakeCell(Engine& engine) {
  Ref<GameObject> root = engine.CreateObject("Mesh");
  GameObject& g = *root;
  g.SetTag("Mesh");
  g.SetLayer(layer::kMesh);
  g.SetLocalScale({0.67f, 0.58f, 1});
  g.AddComponent<Grid>();
  g.AddComponent<BoxCollider2D>().SetSize({1, 1});
  // Cells are invisible in play; the picture helps when debugging a layout.
  auto& sprite = g.AddComponent<SpriteRenderer>();
  sprite.SetSprite("cell");
  sprite.SetEnabled(false);
  return root;
}

Ref<GameObject> MakeBug(Engine& engine) {
  Ref<GameObject> root = engine.CreateObject("bug");
  GameObject& g = *root;
  auto& sprite = g.AddComponent<SpriteRenderer>();
  sprite.SetSprite("bug_0");
  sprite.SetSize({0.8f, 0.8f});
  sprite.SetSortingOrder(30);
  g.AddComponent<Bug>().textures = {"bug_0", "bug_1", "bug_2"};
  // A trigger while it hops in, so shots pass through; solid once seated.
  auto& circle = g.AddComponent<CircleCollider2D>();
  circle.SetRadius(0.35f);
  circle.SetTrigger(true);
  circle.SetMaterial(PhysicsMaterial{0.0f, 0.6f});
  return root;
}

Ref<GameObject> MakeTargetStar(Engine& engine) {
  Ref<GameObject> root = engine.CreateObject("TargetStar");
  Ref<GameObject> star = engine.CreateObject("Star", root);
  auto& sprite = star->AddComponent<SpriteRenderer>();
  sprite.SetSprite("target_star");
  sprite.SetSize({0.6f, 0.6f});
  sprite.SetSortingOrder(40);
  star->AddComponent<SmoothMove>();
  return root;
}

Ref<GameObject> MakePopupScore(Engine& engine) {
  Ref<GameObject> root = engine.CreateObject("PopupScore");
  auto& text = root->AddComponent<TextMesh>();
  text.SetHeight(0.45f);
  text.SetColor(Color::Rgb(0xfff3a0));
  text.SetSortingLayer("UI layer");
  return root;
}

// What a boosted bubble shows around itself: a glow behind the fire ball, a six-colour ring
// round the colour ball.
Ref<GameObject> MakeBoostHalo(Engine& engine, const char* name, const char* picture, float size, int order) {
  Ref<GameObject> root = engine.CreateObject(name);
  auto& sprite = root->AddComponent<SpriteRenderer>();
  sprite.SetSprite(picture);
  sprite.SetSize({size, size});
  sprite.SetSortingLayer("Ball");
  sprite.SetSortingOrder(order);
  return root;
}

Ref<GameObject> MakeFireballHalo(Engine& engine) { return MakeBoostHalo(engine, "Fireball", "halo_fire", 1.05f, 9); }
Ref<GameObject> MakeRainbowHalo(Engine& engine) { return MakeBoostHalo(engine, "Rainbow", "halo_rainbow", 0.86f, 11); }

Ref<GameObject> MakeBubbleExplosion(Engine& engine) {
  Ref<GameObject> root = engine.CreateObject("BubbleExplosion");
  auto& burst = root->AddComponent<ParticleBurst>();
  burst.count = 10;
  burst.color = Color::Rgb(0xffffff, 0.9f);
  burst.sortingLayer = "Ball";  // above the board's bubbles
  return root;
}

Ref<GameObject> MakePotSplash(Engine& engine) {
  Ref<GameObject> root = engine.CreateObject("Splash");
  auto& drops = root->AddComponent<ParticleBurst>();
  drops.count = 14;
  drops.sortingLayer = "Ball";
  drops.speed = 2.5f;
  drops.lifetime = 0.8f;
  drops.dotSize = 0.14f;
  drops.color = Color::Rgb(0xbfe8ff, 0.95f);
  drops.destroyWhenDone = false;  // the pot removes it
  drops.sortingLayer = "UI layer";
  return root;
}

Ref<GameObject> MakeAimDot(Engine& engine) {
  Ref<GameObject> root = engine.CreateObject("pointer");
  auto& sprite = root->AddComponent<SpriteRenderer>();
  sprite.SetSprite("dot");
  sprite.SetSize({0.28f, 0.28f});
  sprite.SetSortingOrder(45);  // over the bubbles and bugs, under the walls
  root->AddComponent<LinePoint>();
  return root;
}

namespace {

// What flies over the field draws above the board, its walls and pots, and under the
// floating scores and the HUD. A kinematic body and a trigger: a shot crossing it is seen and
// flies on untouched, and nothing resting or waiting ever meets it.
void MakeFlyer(GameObject& g, const char* sprite, Vec2 size, float radius) {
  auto& picture = g.AddComponent<SpriteRenderer>();
  picture.SetSprite(sprite);
  picture.SetSize(size);
  picture.SetSortingLayer("Ball");
  picture.SetSortingOrder(10);
  auto& body = g.AddComponent<Rigidbody2D>();
  body.SetBodyType(BodyType::kKinematic);
  body.SetGravityScale(0);
  body.fixedRotation = true;
  auto& circle = g.AddComponent<CircleCollider2D>();
  circle.SetRadius(radius);
  circle.SetTrigger(true);
}

Ref<GameObject> MakePickup(Engine& engine, const char* name, Vec3 at) {
  Ref<GameObject> root = engine.CreateObject(name);
  root->SetPosition(at);
  MakeFlyer(*root, name, {0.75f, 0.75f}, 0.35f);
  root->AddComponent<bonus>();
  return root;
}

}  // namespace

Ref<GameObject> MakeButterfly(Engine& engine) {
  Ref<GameObject> root = engine.CreateObject("butterfly");
  // Above the screen: it is seen only once its start has put it at its side.
  root->SetPosition({0, 20, -20});
  MakeFlyer(*root, "butterfly", {1.0f, 0.875f}, 0.4f);
  root->AddComponent<butterfly>();
  return root;
}

// Liana pickups cross at one height, in the upper half of the field; score pickups draw theirs.
Ref<GameObject> MakeBonusLiana(Engine& engine) { return MakePickup(engine, "bonus_liana", {0, 2.5f, -10}); }
Ref<GameObject> MakeBonusScore(Engine& engine) { return MakePickup(engine, "bonus_score", {0, 0, -10}); }

void RegisterTemplates(Engine& engine) {
  engine.RegisterTemplate("Prefabs/TargetStar", MakeTargetStar);
  engine.RegisterTemplate("Particles/BubbleExplosion", MakeBubbleExplosion);
  engine.RegisterTemplate("Particles/Fireball", MakeFireballHalo);
  engine.RegisterTemplate("Particles/Rainbow", MakeRainbowHalo);
}

}  // namespace hp
