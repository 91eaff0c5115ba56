#include "play/creator_ball.h"

#include "platform/engine.h"
#include <algorithm>
#include <optional>

#include "creatures/bug.h"
#include "play/grid.h"
#include "level/layers.h"
#include "level/level_fallback.h"
#include "level/level_keys.h"
#include "play/ball.h"
#include "play/color_ball_script.h"
#include "play/game_play.h"
#include "play/lock_level_rounded.h"
#include "play/main_script.h"
#include "platform/camera.h"
#include "platform/physics.h"
#include "platform/ui.h"

namespace hp {

Ref<creatorBall> creatorBall::Instance;

namespace {
constexpr float kCellWidth = 0.67f;
constexpr float kCellHeight = 0.58f;
constexpr float kBubbleHalf = 0.35f;  // half a drawn bubble
// Where the scroll leaves the field's lowest bubble: when the level opens, and in play.
constexpr float kRestAtStart = 1.2f;
constexpr float kRestInPlay = 0.2f;
}  // namespace

GameObject* creatorBall::MeshesRoot() const { return engine().Find("-Meshes"); }

float creatorBall::TopRowUnderHud() const {
  const GameObject* strip = hudStrip.get();
  const UiRect* rect = strip && strip->activeInHierarchy() ? strip->GetComponent<UiRect>() : nullptr;
  const Camera* cam = engine().mainCamera();
  if (!rect || !cam) return 0;
  const UiRect::Rect r = rect->ScreenRect();
  const float hudBottom = cam->ScreenToWorldPoint({r.x, r.y + r.h}).y;
  // Row 0 lies at the builder's height, which moves with the field.
  return gameObject().position().y + kBubbleHalf - hudBottom;
}

void creatorBall::Start() {
  // No level that reads means no board: a field built from stale or initial settings would
  // be won at once and store a result for a level nobody played.
  if (!LoadLevel()) {
    engine().log().Warning("no level file can be read; the board is not built");
    return;
  }
  Instance = SelfRef<creatorBall>();
  // A level left in the middle of a swap must not freeze the next one's supply.
  Grid::waitForAnim = false;
  ball = ball_hd;
  bug = bug_hd;
  Meshes = engine().Find("-Ball") ? engine().Find("-Ball")->self() : Ref<GameObject>();
  if (LevelData::mode == ModeGame::Rounded) {
    if (GameObject* top = engine().Find("TopBorder")) {
      top->SetParent({}, true);
      if (SpriteRenderer* r = top->GetComponent<SpriteRenderer>()) r->SetEnabled(false);
      // Hidden above a wheel, it sends a shot back down rather than holding it.
      if (BoxCollider2D* box = top->GetComponent<BoxCollider2D>()) box->SetMaterial(PhysicsMaterial{0.0f, 1.0f});
    }
    if (GameObject* meshes = MeshesRoot()) {
      meshes->Translate({0, 3, 0});
      meshes->AddComponent<LockLevelRounded>();
    }
    CentreGridOnHub();
    GamePlay::SetGameStatus(GameState::PreTutorial);
  } else {
    StartRoutine(MoveUpDownCor(false));
  }
  createMesh();
  LoadMap(LevelData::map);
  if (mainscript* m = mainscript::Instance.get()) m->connectNearBallsGlobal();
  StartRoutine(getBallsForMesh());
  ShowBugs();
}

bool creatorBall::LoadLevel() {
  Engine& e = engine();
  const int stored = e.settings().GetInt("OpenLevel");
  const int wanted = stored == 0 ? 1 : stored;
  std::string refusal;
  int level = wanted;
  if (!ReadLevel(wanted, &refusal)) {
    const std::optional<int> fallback = FallbackLevel(wanted, [this](int n) { return ReadLevel(n, nullptr); });
    e.log().Warning(refusal + (fallback ? "; opening level " + std::to_string(*fallback) + " instead" : ""));
    if (!fallback) return false;
    level = *fallback;
    // Everything that names the open level (results, menus) must name the one played.
    e.settings().SetInt("OpenLevel", level);
  }
  if (mainscript* m = mainscript::Instance.get()) m->currentLevel = level;
  return true;
}

bool creatorBall::ReadLevel(int level, std::string* refusal) {
  const TextRead file = ReadLevelFile(engine(), level);
  if (!file.text) {
    if (refusal) *refusal = file.error;
    return false;
  }
  if (auto error = hp::ProcessGameDataFromString(*file.text, level, fields, engine().random())) {
    if (refusal) *refusal = error->message;
    return false;
  }
  return true;
}

bool creatorBall::LoadDataFromLocal(int level) {
  std::string refusal;
  if (ReadLevel(level, &refusal)) return true;
  engine().log().Warning(refusal);
  return false;
}

bool creatorBall::ProcessGameDataFromString(const std::string& text, int level) {
  if (auto error = hp::ProcessGameDataFromString(text, level, fields, engine().random())) {
    engine().log().Warning(error->message);
    return false;
  }
  return true;
}

Vec3 creatorBall::CellPosition(Vec3 origin, Vec3 spacing, int j, int i) const {
  const float s = (j % 2 == 1) ? offsetStep : 0.0f;
  return {origin.x + spacing.x * float(i) + s, origin.y - spacing.y * float(j), origin.z};
}

Ref<GameObject> creatorBall::NewCell(int j, int i, bool worldPosition) {
  GameObject& self = gameObject();
  Ref<GameObject> cell = engine().Instantiate(thePrefab, self.position(), self.rotation());
  GameObject* c = cell.get();
  if (!c) return {};
  const float s = (j % 2 == 1) ? offsetStep : 0.0f;
  GameObject* meshes = MeshesRoot();
  if (meshes) c->SetParent(meshes->self(), true);
  if (worldPosition || !meshes) {
    c->SetPosition(CellPosition(self.position(), c->localScale(), j, i));
  } else {
    // The builder's place inside "-Meshes": the grid lines up with rows added later even
    // when the field has already been moved (the wheel lifts it before building).
    c->SetLocalPosition(CellPosition(meshes->InverseTransformPoint(self.position()), c->localScale(), j, i));
  }
  // Numbered by a count of the cells made, not a scan of every "Mesh" tag per cell; the
  // builder makes all cells, so the names are the same.
  c->SetName(c->name() + std::to_string(++cellsMade_));
  if (Grid* g = c->GetComponent<Grid>()) g->offset = s;
  squares.push_back(cell);
  return cell;
}

void creatorBall::createMesh() {
  for (int j = 0; j <= rows; ++j) {
    for (int i = 0; i < columns; ++i) NewCell(j, i, false);
    lastRow = j;
  }
  OffGridColliders();
}

void creatorBall::AddMesh() {
  const int j = lastRow + 1;
  for (int i = 0; i < columns; ++i) NewCell(j, i, true);
  lastRow = j;
}

void creatorBall::CentreGridOnHub() {
  GameObject* meshes = MeshesRoot();
  if (!meshes) return;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      if (LevelData::map[std::size_t(r * columns + c)] != int(BallColor::centerball)) continue;
      // The wheel turns about "-Meshes": the grid is laid so that the hub's cell is there,
      // and the hub stays put while the wheel turns round it.
      const Vec3 hubCell = CellPosition({}, {kCellWidth, kCellHeight, 1}, r + 6, c);
      gameObject().SetPosition(meshes->position() - Vec3{hubCell.x, hubCell.y, 0});
      return;
    }
  }
}

GameObject* creatorBall::createAnimal(Vec3 position, int row) {
  GameObject* b = createSpecial(position, kMapAnimal, row);
  if (class ball* behaviour = b ? b->GetComponent<class ball>() : nullptr)
    behaviour->isTarget = LevelData::mode == ModeGame::Animals;
  return b;
}

GameObject* creatorBall::createSpecial(Vec3 position, int mapValue, int row) {
  const char* tag = SpecialTag(mapValue);
  if (!tag) return nullptr;
  // Made as a plain bubble first, so it has every part a board bubble has (a cloud needs
  // its colour script to turn into a colour later).
  GameObject* b = createBall(position, BallColor::blue, false, row);
  if (!b) return nullptr;
  b->SetTag(tag);
  if (SpriteRenderer* sprite = b->GetComponent<SpriteRenderer>()) sprite->SetSprite(std::string("bubble_") + tag);
  return b;
}

void creatorBall::LoadMap(const std::array<int, 770>& levelMap) {
  map = &levelMap;
  const bool rounded = LevelData::mode == ModeGame::Rounded;
  const bool vertical = LevelData::mode == ModeGame::Vertical;
  int animals = 0;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      const int v = levelMap[std::size_t(r * columns + c)];
      const int cellRow = rounded ? r + 6 : r;
      if (v == kMapAnimal) {
        if (GameObject* cell = GetSquare(cellRow, c); cell && createAnimal(cell->position(), r)) ++animals;
      } else if (SpecialTag(v)) {
        if (GameObject* cell = GetSquare(cellRow, c)) createSpecial(cell->position(), v, r);
      } else if (v >= 1) {
        if (GameObject* cell = GetSquare(cellRow, c)) createBall(cell->position(), BallColor(v), false, r);
      } else if (v == 0 && vertical && r == 0) {
        if (const Template* star = engine().FindTemplate("Prefabs/TargetStar"))
          if (GameObject* cell = GetSquare(0, c)) engine().Instantiate(*star, cell->position());
      }
    }
  }
  // The goal of a rescue level is every animal the map placed.
  if (LevelData::mode == ModeGame::Animals)
    if (mainscript* m = mainscript::Instance.get()) m->TotalTargets = animals;
}

GameObject* creatorBall::createBall(Vec3 position, BallColor color, bool newball, int row) {
  Engine& e = engine();
  Random& random = e.random();
  if (color == BallColor::random && !LevelData::colorsDict.empty()) color = PickColor(LevelData::colorsDict, random);
  if (newball && !mainscript::colorsDict.empty()) {
    if (GamePlay::GameStatus() == GameState::Playing) {
      if (mainscript* m = mainscript::Instance.get()) m->GetColorsInGame();
      if (!mainscript::colorsDict.empty()) color = PickColor(mainscript::colorsDict, random);
    } else if (!LevelData::colorsDict.empty()) {
      color = PickColor(LevelData::colorsDict, random);
    }
  }
  GameObject& self = gameObject();
  Ref<GameObject> made = e.Instantiate(ball);
  GameObject* b = made.get();
  if (!b) return nullptr;
  const float templateZ = b->localPosition().z;
  b->SetRotation(self.rotation());
  b->SetPosition({position.x, position.y, templateZ});
  if (ColorBallScript* look = b->GetComponent<ColorBallScript>()) look->SetColor(color);
  if (GameObject* container = Meshes.get()) b->SetParent(container->self(), true);
  b->SetTag(BallColorName(color));
  b->SetName(b->name() + std::to_string(e.ObjectCount()));
  class ball* behaviour = b->GetComponent<class ball>();
  if (newball) {
    b->SetLayer(layer::kNewBall);
    if (Camera* cam = e.mainCamera()) b->SetParent(cam->gameObject().self(), true);
    Rigidbody2D* body = b->GetComponent<Rigidbody2D>();
    if (!body) body = &b->AddComponent<Rigidbody2D>();
    body->SetGravityScale(0);
    // Kinematic until launched: a field hanging over the boxes cannot shove it out.
    body->SetBodyType(BodyType::kKinematic);
    body->fixedRotation = true;
    if (CircleCollider2D* circle = b->GetComponent<CircleCollider2D>()) circle->SetEnabled(false);
  } else {
    if (behaviour) {
      behaviour->SetEnabled(false);
      if (LevelData::mode == ModeGame::Vertical && row == 0) behaviour->isTarget = true;
    }
    if (BoxCollider2D* box = b->GetComponent<BoxCollider2D>()) {
      box->SetOffset({0, 0});
      box->SetSize({0.5f, 0.5f});
    }
  }
  return b;
}

void creatorBall::createRow(int j) {
  for (int i = 0; i < columns; ++i)
    createBall(CellPosition(gameObject().position(), {kCellWidth, kCellHeight, 1}, j, i), BallColor::random, false, 1);
}

GameObject* creatorBall::GetSquare(int row, int col) const {
  const long index = long(row) * columns + col;
  if (row < 0 || col < 0 || col >= columns || index >= long(squares.size())) return nullptr;
  return squares[std::size_t(index)].get();
}

void creatorBall::SetGridColliders(bool on) {
  for (const auto& cell : squares)
    if (GameObject* c = cell.get())
      if (BoxCollider2D* box = c->GetComponent<BoxCollider2D>()) box->SetEnabled(on);
}

void creatorBall::EnableGridColliders() { SetGridColliders(true); }
void creatorBall::OffGridColliders() { SetGridColliders(false); }

void creatorBall::MoveLevelDown() { StartRoutine(MoveUpDownCor(true)); }

void creatorBall::CreateBug(Vec3 position, int /*value*/) {
  const std::vector<Bug*> seated = SeatedBugs(engine());
  if (seated.size() > 5) {
    // No room for more: a plain bug is promoted instead, if there is one.
    std::vector<Bug*> plain;
    for (Bug* b : seated)
      if (b->color == 0) plain.push_back(b);
    if (!plain.empty()) plain[std::size_t(engine().random().Range(0, int(plain.size())))]->ChangeColor(1);
    return;
  }
  engine().Instantiate(bug, position);
}

void creatorBall::ShowBugs() {
  CreateBug({-10, -3, 0});
  CreateBug({10, -3, 0});
}

Routine creatorBall::getBallsForMesh() {
  const BubblesOnCells found = FindBubblesOnCells(engine(), 0.2f);
  for (std::size_t i = 0; i < found.cells.size(); ++i)
    for (Collider2D* c : found.on[i]) found.cells[i]->SetBusy(c->gameObject().self());
  co_await WaitForSeconds{0.5};
}

Routine creatorBall::MoveUpDownCor(bool inGame) {
  Engine& e = engine();
  co_await WaitForSeconds{0.1};
  if (!inGame) GamePlay::SetGameStatus(GameState::BlockedGame);

  std::vector<float> heights;
  bool upward = false;
  std::optional<float> lowest;  // of every bubble that stays
  auto note = [&lowest](float y) { lowest = std::min(lowest.value_or(y), y); };
  auto topY = []() {
    const mainscript* m = mainscript::Instance.get();
    return (m && m->TopBorder) ? m->TopBorder->position().y : 0.0f;
  };
  if (GameObject* container = Meshes.get()) {
    for (const auto& child : container->children()) {
      GameObject* b = child.get();
      if (!b) continue;
      const float y = b->position().y;
      if (!inGame) {
        if (y < -1.3f) heights.push_back(y);
        note(y);
        continue;
      }
      if (class ball* bb = b->GetComponent<class ball>(); bb && bb->Destroyed()) continue;
      note(y);
      if (y > -1.3f && topY() > 5) {
        heights.push_back(y);
      } else if (y < -0.3f) {
        heights.push_back(y);
        upward = true;
      }
    }
  }

  GameObject* meshes = MeshesRoot();
  float lift = 0;
  if (!heights.empty()) {
    if (upward && meshes) AddMesh();
    std::sort(heights.begin(), heights.end());
    const float h = heights.front();
    lift = (-1.3f - h) + (inGame ? 1.5f : 2.5f);
  }
  // A field that fits shows its top row below the HUD (on a tall screen the HUD reaches
  // lower): it goes down for it as long as its lowest bubble stays at or above its rest.
  const float hidden = TopRowUnderHud() + lift;
  const bool lower = hidden > 0 && lowest && *lowest + lift - hidden >= (inGame ? kRestInPlay : kRestAtStart);
  if (lower) lift -= hidden;
  if ((!heights.empty() || lower) && meshes) {
    const Vec3 from = meshes->position();
    const Vec3 to = from + Vec3{0, lift, 0};
    const double t0 = e.time();
    double speed = 0.5;
    double covered = 0;
    Ref<GameObject> field = meshes->self();
    while (covered < 1) {
      speed += e.deltaTime() / 1.5;
      covered = (e.time() - t0) / speed;
      if (GameObject* f = field.get()) f->SetPosition(from + (to - from) * Clamp01(float(covered)));
      co_await EndOfFrame{};
      // Going down, it stops once the top border is back in place and the top row in view.
      if (inGame && from.y > to.y && topY() <= 5.5f && TopRowUnderHud() <= 0) break;
    }
  }

  // The state's own rule keeps a menu's pause, its resume and the end of the level.
  GamePlay::SetGameStatus(GamePlay::GameStatus() == GameState::BlockedGame ? GameState::PreTutorial
                                                                         : GameState::Playing);
}

}  // namespace hp
