#include "scenes/menu_scene.h"

#include "language/simple_language_select.h"
#include "level/layers.h"
#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "progress/init_script.h"
#include "scenes/ads_setup.h"
#include "scenes/settings_menu.h"
#include "scenes/shop_menus.h"
#include "scenes/scene_basics.h"
#include "scenes/ui_builders.h"
#include "ui/animation_manager.h"
#include "ui/sound_base.h"
#include "ui/splash_screen_controller.h"

namespace hp {

namespace {

// The game's name over a small heap of bubbles.
void AddLogo(Engine& e, Ref<GameObject> parent, float y) {
  const struct {
    const char* sprite;
    Vec2 at;
    float size;
  } heap[] = {{"bubble_red", {-70, 40}, 84},   {"bubble_yellow", {0, 58}, 96}, {"bubble_blue", {70, 40}, 84},
              {"bubble_green", {-36, -20}, 80}, {"bubble_violet", {36, -20}, 80}};
  for (const auto& b : heap) AddImage(e, parent, "Bubble", b.sprite, {0.5f, 0.5f}, {b.at.x, y + b.at.y}, {b.size, b.size});
  // The name is a name: the same in every language.
  AddLabel(e, parent, "Name", "hexpop", {0.5f, 0.5f}, {0, y - 100}, 86, Color::Rgb(0xffe14a));
}

// Desktop runs can end themselves; a browser page cannot, so it shows no quit control.
constexpr bool kCanQuit =
#ifdef __EMSCRIPTEN__
    false;
#else
    true;
#endif

}  // namespace

void BuildMenuScene(Engine& e) {
  MakeMainCamera(e, {0, 0, -10}, Color::Rgb(0x3b4e8c));
  MakeBackground(e);
  MakeSoundAndMusic(e);
  e.CreateObject("InitScript")->AddComponent<InitScript>();
  AddAdsHook(e);

  Ref<GameObject> canvas = MakeCanvas(e);
  AnimationManager& holder = canvas->AddComponent<AnimationManager>();

  // The main menu.
  Ref<GameObject> main = MakeUiRect(e, canvas, "MainMenu", {0.5f, 0.5f}, {0, 0}, {540, 960});
  main->GetComponent<UiRect>()->raycastTarget = false;
  AddLogo(e, main, 230);
  UiButton& play = AddButton(e, main, "PlayMain", "play", {0.5f, 0.5f}, {0, -60}, {}, {280, 96});
  AnimationManager& playMain = play.gameObject().AddComponent<AnimationManager>();
  playMain.PlayOnEnable = false;
  play.onClick = [m = playMain.SelfRef<AnimationManager>()] {
    if (AnimationManager* a = m.get()) a->Play();
  };
  // The balance in the corner, under the menus: a tap opens the gems shop.
  AddGemsButton(e, canvas, holder, {1, 1}, {-70, -44});
  Ref<GameObject> settingsMenu = BuildSettingsMenu(e, canvas, holder, SettingsMenuKind::kOutOfPlay);
  holder.settings = settingsMenu;
  AddButton(e, main, "Settings", "settings_short", {0.5f, 0.5f}, {0, -180},
            [h = holder.SelfRef<AnimationManager>(), settingsMenu] {
              if (AnimationManager* a = h.get()) a->ShowSettings(settingsMenu.get());
            },
            {240, 76});
  if (kCanQuit)
    AddButton(e, main, "Quit", "quit", {0.5f, 0.5f}, {0, -280},
              [h = holder.SelfRef<AnimationManager>()] {
                if (AnimationManager* a = h.get()) a->Quit();
              },
              {200, 68});

  BuildShops(e, canvas);

  // The splash screen over it, until the first tap; it chooses the language.
  // A flat fill over the whole screen: a picture the size of any screen would cost tens of
  // megabytes of pixels for one colour.
  Ref<GameObject> splash = MakeUiRect(e, canvas, "Splash", {0.5f, 0.5f}, {0, 0}, {540, 960});
  splash->GetComponent<UiRect>()->fillsScreen = true;
  splash->AddComponent<UiImage>().SetColor(Color::Rgb(0x232d5e));
  auto& select = splash->AddComponent<Quillon::SimpleLanguageSelect>();
  select.autoDetect = true;
  select.setOnStart = false;  // the splash controller runs it when it starts
  AddLogo(e, splash, 150);
  Ref<GameObject> loading = AddTermLabel(e, splash, "Loading", "loading", {0.5f, 0.5f}, {0, -200}, 34, Color::White(), 360)
                                .gameObject()
                                .self();
  auto& controller = splash->AddComponent<SplashScreenController>();
  controller.loadingText = loading;
  Ref<GameObject> splashRef = splash;
  UiButton& tap = AddButton(e, splash, "Play", "tap_to_play", {0.5f, 0.5f}, {0, -200}, {}, {340, 90});
  tap.onClick = [c = controller.SelfRef<SplashScreenController>(), splashRef] {
    if (SplashScreenController* s = c.get()) s->ShowLoading();
    // Nothing is left to load once the scene is up: the main menu comes at once.
    if (GameObject* g = splashRef.get()) g->SetActive(false);
  };
  controller.playButton = tap.gameObject().self();
}

void RegisterMenuScene(Engine& engine) { engine.RegisterScene("menu", BuildMenuScene); }

}  // namespace hp
