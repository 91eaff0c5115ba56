#include "play/color_ball_script.h"

#include "level/level_data.h"
#include "play/game_play.h"
#include "play/main_script.h"
#include "platform/engine.h"

namespace hp {

std::string ColorBallScript::SpriteFor(BallColor color, bool marks) {
  std::string name = std::string("bubble_") + BallColorName(color);
  const bool marked = color != BallColor::random && color != BallColor::centerball;
  if (marked && !marks) name += "_plain";
  return name;
}

bool ColorBallScript::MarksShown(Engine& engine) { return engine.settings().GetInt(kNoMarksKey) == 0; }

void ColorBallScript::RefreshMarks(Engine& engine) {
  const bool marks = MarksShown(engine);
  for (ColorBallScript* look : engine.FindObjectsOfType<ColorBallScript>()) {
    SpriteRenderer* sprite = look->gameObject().GetComponent<SpriteRenderer>();
    if (!sprite) continue;
    // Only a bubble that shows its colour's picture; a boosted or special one keeps its own.
    const BallColor c = look->mainColor;
    if (sprite->sprite() == SpriteFor(c, true) || sprite->sprite() == SpriteFor(c, false)) sprite->SetSprite(SpriteFor(c, marks));
  }
}

void ColorBallScript::DisableAnim() {
  for (const auto& anim : ballAnims)
    if (GameObject* a = anim.get()) a->SetActive(false);
}

void ColorBallScript::SetColor(BallColor color) {
  mainColor = color;
  DisableAnim();
  GameObject& self = gameObject();
  SpriteRenderer* sprite = self.GetComponent<SpriteRenderer>();
  if (color == BallColor::random) {
    // A random bubble has no picture of its own; it stays as it is, untinted.
    if (sprite) sprite->SetColor(Color::White());
    self.SetTag(BallColorName(color));
    return;
  }
  if (sprite) {
    sprite->SetSprite(SpriteFor(color, MarksShown(engine())));
    sprite->SetColor(Color::White());
  }
  self.SetTag(BallColorName(color));
  if (color == BallColor::centerball) return;
  const std::size_t anim = color == BallColor::yellow ? 0 : std::size_t(color);
  if (anim < ballAnims.size())
    if (GameObject* a = ballAnims[anim].get()) a->SetActive(true);
}

void ColorBallScript::SetColor(int color) {
  mainColor = BallColor(color);
  if (SpriteRenderer* sprite = gameObject().GetComponent<SpriteRenderer>())
    sprite->SetSprite(SpriteFor(BallColor(color), MarksShown(engine())));
}

void ColorBallScript::ChangeRandomColor() {
  if (mainscript* m = mainscript::Instance.get()) m->GetColorsInGame();
  const auto& colors = mainscript::colorsDict;
  if (colors.empty()) return;
  SetColor(PickColor(colors, engine().random()));
}

void ColorBallScript::Update() {
  GameObject& self = gameObject();
  // Bubbles on the board have a parent: their world position (a walk up the tree) is not needed.
  if (!self.parentPtr() && self.position().y <= -16) {
    engine().Destroy(&self);
    return;
  }
  if (GamePlay::GameStatus() == GameState::Win) {
    self.Translate(Vec3{1, 0, 0} * engine().deltaTime() * 0.01f);
  } else if (self.parentPtr()) {
    // Held on the board, in a level not won: nothing to do until it is let go, shown
    // again, or the level is won (ResumeAll).
    PauseUpdates();
  }
}

void ColorBallScript::OnEnable() { ResumeUpdates(); }

void ColorBallScript::OnTransformParentChanged() { ResumeUpdates(); }

void ColorBallScript::ResumeAll(Engine& engine) {
  for (ColorBallScript* b : engine.FindObjectsOfType<ColorBallScript>()) b->ResumeUpdates();
}

}  // namespace hp
