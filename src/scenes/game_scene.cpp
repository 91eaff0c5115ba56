#include "scenes/game_scene.h"

#include "creatures/creator_butterfly.h"
#include "creatures/pot.h"
#include "language/simple_language_select.h"
#include "play/creator_ball.h"
#include "play/grid.h"
#include "play/draw_line.h"
#include "play/game_play.h"
#include "play/main_script.h"
#include "play/remain_line.h"
#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "progress/init_script.h"
#include "progress/lifes_add_counter.h"
#include "scenes/ads_setup.h"
#include "scenes/project.h"
#include "scenes/templates.h"
#include "scenes/game_menus.h"
#include "scenes/help_page.h"
#include "scenes/shop_menus.h"
#include "scenes/scene_basics.h"
#include "scenes/ui_builders.h"
#include "ui/animation_manager.h"
#include "ui/button.h"
#include "ui/counter.h"
#include "ui/perfect.h"
#include "ui/pre_tutorial.h"
#include "ui/target_icon.h"
#include "ui/warning_pulse.h"
#include "ui/progress_bar_script.h"
#include "ui/sound_base.h"

namespace hp {

namespace {

// The play area spans x −4 … 4; the field hangs from y ≈ 5; the catapult sits low.
constexpr float kFieldLeft = -3.515f;  // centres the 11 columns (plus the odd-row shift)
constexpr float kFieldTop = 4.8f;
constexpr float kWallX = 4.2f;
// The walls are perfectly elastic: a bubble let go above one would bounce on its flat top
// for ever. So they reach above any field: a scrolled field stands 0.58 a row over its
// lowest bubble (kept near y = 0), with 71 rows plus at most one a move, and LIMIT allows
// 9999 moves (under 6000 in all); a wheel keeps its rows within some 45 of y = 0.
constexpr float kWallBottom = -15;
constexpr float kWallTop = 10000;
constexpr Vec3 kCatapult{0, -4.7f, 0};

Ref<GameObject> MakeWall(Engine& e, const char* name, float x) {
  Ref<GameObject> wall = e.CreateObject(name);
  wall->SetLayer(layer::kBorder);
  wall->SetPosition({x, 0, 0});
  auto& box = wall->AddComponent<BoxCollider2D>();
  box.SetSize({0.5f, kWallTop - kWallBottom});
  box.SetOffset({0, (kWallTop + kWallBottom) / 2});
  box.SetMaterial(PhysicsMaterial{0.0f, 1.0f});  // a shot rebounds without losing speed
  auto& sprite = wall->AddComponent<SpriteRenderer>();
  sprite.SetSprite("wall");
  sprite.SetSize({0.5f, 16});
  sprite.SetSortingOrder(50);
  return wall;
}

// The goal's picture by the level's mode: stars, the wheel's centre, an animal.
std::vector<std::string> GoalPictures() { return {"target_star", "bubble_centerball", "bubble_animal"}; }

// Makes a supply box: a bare object with a Grid, the same component the field's cells carry, but
// with no collider or picture.
Ref<GameObject> MakeBox(Engine& e, const char* name, Vec3 at) {
  Ref<GameObject> box = e.CreateObject(name);
  box->SetPosition(at);
  box->AddComponent<Grid>();
  return box;
}

// The canvas with the HUD; returns the HUD's top strip.
Ref<GameObject> BuildCanvas(Engine& e) {
  Ref<GameObject> canvas = MakeCanvas(e);

  // Top bar: moves, targets, score.
  Ref<GameObject> bar = MakeUiRect(e, canvas, "TopBar", {0.5f, 1}, {0, -48}, {540, 96});
  bar->GetComponent<UiRect>()->raycastTarget = false;
  bar->GetComponent<UiRect>()->screenAnchored = true;
  // A dark strip behind the numbers keeps them readable over the field.
  auto& strip = bar->AddComponent<UiImage>();
  strip.SetSprite("panel");
  strip.SetColor(Color::Rgb(0x1a1f3a, 0.75f));
  // Captions stay within their column: a long translation shrinks instead. The gems
  // readout sits between the score and the pause button (below).
  AddTermLabel(e, bar, "MovesCaption", "moves", {0.11f, 0.5f}, {0, 22}, 22, Color::White(), 100);
  GameObject& moves = AddLabel(e, bar, "Moves", "0", {0.11f, 0.5f}, {0, -12}, 40).gameObject();
  moves.AddComponent<Counter>();
  moves.AddComponent<WarningPulse>();
  AddImage(e, bar, "TargetIcon", "target_star", {0.33f, 0.5f}, {-44, 0}, {56, 56}).gameObject().AddComponent<TargetIcon>().targets =
      GoalPictures();
  AddLabel(e, bar, "Target", "0/6", {0.33f, 0.5f}, {28, 0}, 36).gameObject().AddComponent<Counter>();
  AddTermLabel(e, bar, "ScoreCaption", "score", {0.55f, 0.5f}, {0, 22}, 22, Color::White(), 100);
  AddLabel(e, bar, "Score", "0", {0.55f, 0.5f}, {0, -12}, 36).gameObject().AddComponent<Counter>();

  // The back key and the pause button open and close the settings menu during play.
  AnimationManager& menus = canvas->AddComponent<AnimationManager>();
  // On the top bar, made before every panel so that each covers it: a tap opens the gems shop.
  AddGemsButton(e, canvas, menus, {0.5f, 1}, {136, -48})->GetComponent<UiRect>()->screenAnchored = true;

  const Color ink = Color::Rgb(0x5a3a1a);
  Ref<GameObject> pre = MakePanel(e, canvas, "PreTutorial", "goal");
  AddImage(e, pre, "Picture", "target_star", {0.5f, 0.5f}, {0, 20}, {110, 110});
  pre->AddComponent<PreTutorial>().pictures = GoalPictures();
  // The level's goal in words, by the level's mode.
  AddTermLabel(e, pre, "TargetDescription", "clear_bubbles", {0.5f, 0.5f}, {0, -60}, 32, ink, 380)
      .gameObject()
      .AddComponent<Counter>();
  AddButton(e, pre, "Play", "play", {0.5f, 0}, {0, 60}, [p = pre->GetComponent<PreTutorial>()->SelfRef<PreTutorial>()] {
    if (PreTutorial* goal = p.get()) goal->Stop();
  });
  // Over the goal panel, the help page of a level that brings something new.
  BuildHelpPage(e, canvas);

  // The praise after a big burst: shown by the pop sequence, gone by itself.
  Ref<GameObject> praise = MakeUiRect(e, canvas, "Perfect", {0.5f, 0.5f}, {0, 160}, {120, 120});
  praise->GetComponent<UiRect>()->raycastTarget = false;
  praise->AddComponent<UiImage>().SetSprite("star_on");
  auto& perfect = praise->AddComponent<Perfect>();
  perfect.images = {"star_on", "target_star"};
  perfect.perfectTextCodes = {"perfect_1", "perfect_2", "perfect_3", "perfect_4"};
  perfect.perfectText = AddTermLabel(e, praise, "Text", "perfect_1", {0.5f, 0}, {0, -24}, 40, Color::Rgb(0xffe14a), 420)
                            .SelfRef<UiLabel>();
  praise->SetActive(false);

  Ref<GameObject> settings = MakeUiRect(e, bar, "Settings", {1, 0.5f}, {-46, 0}, {64, 64});
  settings->AddComponent<UiImage>().SetSprite("button");
  AddLabel(e, settings, "Icon", "II", {0.5f, 0.5f}, {0, 0}, 30);

  // The score bar along the strip's lower edge, full at the third star.
  Ref<GameObject> progress = MakeUiRect(e, bar, "ProgressBar", {0.5f, 0}, {0, 7}, {500, 10});
  progress->GetComponent<UiRect>()->raycastTarget = false;
  progress->AddComponent<UiSlider>().SetValue(1);
  progress->AddComponent<ProgressBarScript>();
  // Markers of the first two stars' scores; the bar's end is the third.
  for (const char* star : {"Star1", "Star2"}) {
    UiImage& marker = AddImage(e, progress, star, "star_on", {0.5f, 0.5f}, {0, 0}, {22, 22});
    marker.gameObject().GetComponent<UiRect>()->raycastTarget = false;
  }

  settings->AddComponent<UiButton>().onClick = [manager = menus.SelfRef<AnimationManager>()] {
    if (AnimationManager* m = manager.get()) m->ShowSettings(m->settings.get());
  };

  // The swap of the two waiting bubbles, low at the left, below the line where a release
  // would shoot.
  // It swaps at the press, as a finger expects of a quick control.
  UiButton& change = AddButton(e, canvas, "Change", "change", {0, 0}, {64, 130}, {}, {116, 56});
  change.gameObject().AddComponent<Button>();
  if (UiLabel* text = change.gameObject().GetComponentInChildren<UiLabel>()) text->SetFontSize(24);

  // The three boosts, low at the right, mirroring the swap: icon buttons with the owned count.
  Ref<GameObject> boosts = MakeUiRect(e, canvas, "Boosts", {1, 0}, {-130, 130}, {220, 72});
  boosts->GetComponent<UiRect>()->raycastTarget = false;
  struct BoostButton {
    const char* name;
    const char* icon;
    const char* countName;
    void (AnimationManager::*use)();
  };
  const BoostButton kinds[] = {{"FiveBallsBoost", "boost_five", "5BallsBoost", &AnimationManager::FiveBallsBoost},
                               {"ColorBallBoost", "boost_color", "ColorBallBoost", &AnimationManager::ColorBallBoost},
                               {"FireBallBoost", "boost_fire", "FireBallBoost", &AnimationManager::FireBallBoost}};
  for (std::size_t i = 0; i < 3; ++i) {
    const BoostButton& k = kinds[i];
    Ref<GameObject> button = MakeUiRect(e, boosts, k.name, {0.5f, 0.5f}, {-74 + 74 * float(i), 0}, {66, 66});
    button->AddComponent<UiImage>().SetSprite(k.icon);
    button->AddComponent<UiButton>().onClick = [manager = menus.SelfRef<AnimationManager>(), use = k.use] {
      if (AnimationManager* m = manager.get()) (m->*use)();
    };
    Ref<GameObject> badge = MakeUiRect(e, button, "Badge", {1, 1}, {-6, -6}, {30, 30});
    badge->GetComponent<UiRect>()->raycastTarget = false;
    badge->AddComponent<UiImage>().SetSprite("button_red");
    AddLabel(e, badge, k.countName, "+", {0.5f, 0.5f}, {0, 0}, 20).gameObject().AddComponent<Counter>();
  }

  // Lives, above the boosts: the countdown to the next one, or FULL; a tap with a life
  // missing opens the lives shop.
  Ref<GameObject> lifes = MakeUiRect(e, canvas, "Lifes", {1, 0}, {-64, 212}, {116, 64});
  lifes->AddComponent<UiButton>().onClick = [manager = menus.SelfRef<AnimationManager>()] {
    if (AnimationManager* m = manager.get()) m->BuyLifeShop();
  };
  auto& lifesStrip = lifes->AddComponent<UiImage>();  // the top bar's look
  lifesStrip.SetSprite("panel");
  lifesStrip.SetColor(Color::Rgb(0x1a1f3a, 0.75f));
  AddTermLabel(e, lifes, "Caption", "lives", {0.5f, 0.5f}, {0, 14}, 20, Color::White(), 104);
  AddTermLabel(e, lifes, "Timer", "FULL", {0.5f, 0.5f}, {0, -12}, 26, Color::White(), 104)
      .gameObject()
      .AddComponent<LIFESAddCounter>();

  // The menus cover the whole HUD, and the shops open over every other menu.
  BuildGameMenus(e, canvas, menus);
  BuildShops(e, canvas);

  Ref<GameObject> pots = e.CreateObject("CanvasPots");
  Ref<GameObject> black = e.CreateObject("Black", pots);
  auto& shade = black->AddComponent<SpriteRenderer>();
  shade.SetSprite("panel");
  shade.SetColor(Color::Rgb(0x000000, 0.35f));
  shade.SetSize({8, 1.4f});
  shade.SetSortingOrder(60);
  black->SetPosition({0, -6.45f, 0});
  // The outer pots are harder to reach and pay more.
  const int potScores[] = {200, 100, 100, 200};
  for (int i = 0; i < 4; ++i) {
    Ref<GameObject> pot = e.CreateObject("Pot" + std::to_string(i + 1), pots);
    pot->SetPosition({-3 + 2.0f * float(i), -6.4f, 0});
    pot->SetLayer(layer::kPot);
    auto& sprite = pot->AddComponent<SpriteRenderer>();
    sprite.SetSprite("pot");
    sprite.SetSize({1.8f, 1.35f});
    sprite.SetSortingOrder(55);
    auto& mouth = pot->AddComponent<BoxCollider2D>();
    mouth.SetSize({1.6f, 1.1f});
    Ref<GameObject> label = e.CreateObject("Label", pot);
    label->SetLocalPosition({0, -0.15f, 0});
    auto& text = label->AddComponent<TextMesh>();
    text.SetHeight(0.42f);
    text.SetSortingLayer("UI layer");
    auto& behaviour = pot->AddComponent<Pot>();
    behaviour.score = potScores[i];
    behaviour.splashPrefab = MakePotSplash;
    behaviour.label = text.SelfRef<TextMesh>();
  }
  return bar;
}

}  // namespace

void BuildGameScene(Engine& e) {
  // Camera with the level controller.
  Ref<GameObject> cam = MakeMainCamera(e, {0, 0, -10}, Color::Rgb(0x3b4e8c)).gameObject().self();
  cam->AddComponent<AudioSource>();
  auto& controller = cam->AddComponent<mainscript>();

  MakeBackground(e);

  AddAdsHook(e);

  // The interface language, from the device's unless the player or the command line chose.
  e.CreateObject("LanguageSelect")->AddComponent<Quillon::SimpleLanguageSelect>().autoDetect = true;

  Ref<GameObject> state = e.CreateObject("GamePlay");
  state->AddComponent<GamePlay>()._cam = cam;

  // The progress store, before the controller looks for one.
  e.CreateObject("InitScript")->AddComponent<InitScript>();

  MakeSoundAndMusic(e);

  // The field: cells and bubbles move and turn together under "-Meshes".
  Ref<GameObject> meshes = e.CreateObject("-Meshes");
  Ref<GameObject> balls = e.CreateObject("-Ball", meshes);
  Ref<GameObject> creator = e.CreateObject("Creator", meshes);
  creator->SetLocalPosition({kFieldLeft, kFieldTop, 0});
  auto& builder = creator->AddComponent<creatorBall>();
  builder.ball_hd = MakeBubble;
  builder.bug_hd = MakeBug;
  builder.thePrefab = MakeCell;
  creator->AddComponent<creatorButterFly>().butterFly_hd = MakeButterfly;

  Ref<GameObject> top = e.CreateObject("TopBorder", meshes);
  top->SetPosition({0, kFieldTop + 0.45f, 0});
  auto& topBox = top->AddComponent<BoxCollider2D>();
  topBox.SetSize({8, 0.3f});
  auto& topSprite = top->AddComponent<SpriteRenderer>();
  topSprite.SetSprite("top_border");
  topSprite.SetSize({8.4f, 0.5f});
  topSprite.SetSortingOrder(50);

  MakeWall(e, "LeftWall", -kWallX);
  MakeWall(e, "RightWall", kWallX);
  Ref<GameObject> gameOver = e.CreateObject("GameOverBorder");
  gameOver->SetLayer(layer::kBorder);
  gameOver->SetPosition({0, -2.2f, 0});
  auto& line = gameOver->AddComponent<BoxCollider2D>();
  line.SetSize({8, 0.1f});
  line.SetTrigger(true);

  // Supply: the catapult, the next bubble, and the swap box.
  Ref<GameObject> catapult = MakeBox(e, "boxCatapult", kCatapult);
  Ref<GameObject> second = MakeBox(e, "boxSecond", {-1.7f, -5.3f, 0});
  Ref<GameObject> first = MakeBox(e, "boxFirst", {1.7f, -5.3f, 0});
  catapult->GetComponent<Grid>()->boxSecond = second;
  Ref<GameObject> sling = e.CreateObject("Catapult", catapult);
  sling->SetLocalPosition({0, -0.15f, 0});
  auto& slingSprite = sling->AddComponent<SpriteRenderer>();
  slingSprite.SetSprite("catapult");
  slingSprite.SetSize({1.5f, 1.5f});
  slingSprite.SetSortingOrder(-5);

  // The aim guide starts where a shot leaves the catapult; its dots are the whole picture.
  Ref<GameObject> guide = e.CreateObject("DrawLine");
  guide->SetPosition(kCatapult);
  guide->AddComponent<LineRenderer>().SetEnabled(false);
  guide->AddComponent<DrawLine>().pointer = MakeAimDot;
  Ref<GameObject> remain = e.CreateObject("RemainLine");
  remain->SetPosition({0, -2.2f, 0});
  remain->AddComponent<LineRenderer>().SetEnabled(false);
  remain->AddComponent<RemainLine>();

  // Places for the bugs, three in each lower corner between the field and the catapult.
  // Shots climb from the catapult, so a bug is worth something only above the flattest
  // shot's line (catapult to the wall at y ≈ −1.7); these sit on or above it.
  Ref<GameObject> spiders = e.CreateObject("Spiders");
  const Vec2 places[] = {{-3.45f, -1.45f}, {-3.0f, -2.15f}, {-2.35f, -2.75f},
                         {3.45f, -1.45f},  {3.0f, -2.15f},  {2.35f, -2.75f}};
  int n = 0;
  for (Vec2 p : places) {
    Ref<GameObject> place = e.CreateObject("Place" + std::to_string(++n), spiders);
    place->SetPosition({p.x, p.y, 0});
  }

  Ref<GameObject> scoreLayer = e.CreateObject("CanvasScore");

  // The electric liana hangs along the top of the screen, just under the HUD strip, while a
  // liana pickup has it on.
  Ref<GameObject> liana = e.CreateObject("ElectricLiana");
  liana->SetPosition({0, 5.4f, 0});
  auto& vine = liana->AddComponent<SpriteRenderer>();
  vine.SetSprite("electric_liana");
  vine.SetSize({8.0f, 0.6f});
  vine.SetSortingLayer("Ball");
  vine.SetSortingOrder(5);
  liana->SetActive(false);

  controller.boxCatapult = catapult;
  controller.boxSecond = second;
  controller.boxFirst = first;
  controller.TopBorder = top;
  controller.Balls = balls;
  controller.CanvasScore = scoreLayer;
  controller.popupScore = MakePopupScore;
  controller.BonusLiana = MakeBonusLiana;
  controller.BonusScore = MakeBonusScore;
  controller.ElectricLiana = liana;
  // Butterflies cross the field from level 10 on; the two pickup spawners are not started.
  controller.Invoke("startButterfly", 0, [m = controller.SelfRef<mainscript>()] {
    if (m && m->currentLevel >= 10) m->StartRoutine(m->startButterfly());
  });

  builder.hudStrip = BuildCanvas(e);
  if (GameObject* canvas = e.Find("Canvas")) controller.perfect = canvas->Find("Perfect")->self();
}

// Only records the builder under its name; nothing is created until the engine runs it.
void RegisterGameScene(Engine& engine) { engine.RegisterScene("game", BuildGameScene); }

}  // namespace hp
