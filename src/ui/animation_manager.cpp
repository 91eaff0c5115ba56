/*
 * Runs the menus: what they show when they appear, and what their buttons do. The same class sits
 * on each menu and on the canvas, and tells them apart by the object's name, so renaming an object
 * changes its behaviour. OnEnable prepares a menu, OnFinished starts what follows its appearance,
 * and the button methods then change the game state, load a scene or hand over to the shop
 * functions. Gems, lives, boosts, level limits and settings live in other classes; the shared
 * instances may be absent and are tested before use.
 */
#include "ui/animation_manager.h"

#include <string>

#include "ads/ads_events.h"
#include "level/level_data.h"
#include "level/level_keys.h"
#include "play/game_play.h"
#include "play/main_script.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "progress/init_script.h"
#include "ui/shops.h"
#include "ui/sound_base.h"

namespace hp {

namespace {

// Takes a pointer to a member, so the clip is read only once a SoundBase is known to exist;
// without one the call is silent.
void PlayClip(AudioClip SoundBase::*clip) {
  if (SoundBase* s = SoundBase::Instance.get()) s->PlayOneShot(s->*clip);
}

void PlaySwish(std::size_t which) {
  // A swish list that is too short gives silence instead of a read past its end. Index 0 is played
  // on opening, 1 on closing.
  if (SoundBase* s = SoundBase::Instance.get(); s && s->swish.size() > which) s->PlayOneShot(s->swish[which]);
}

GameObject* CanvasChild(Engine& e, std::string_view name) {
  GameObject* canvas = e.Find("Canvas");
  // Null means that either the canvas or the child is absent; callers use it to choose a fallback
  // or do nothing.
  return canvas ? canvas->Find(name) : nullptr;
}

void SetLabel(GameObject* g, const std::string& text) {
  if (UiLabel* label = g ? g->GetComponent<UiLabel>() : nullptr) label->SetText(text);
}

}  // namespace

bool AnimationManager::Named(std::string_view name) const { return gameObject().name() == name; }

GameObject* AnimationManager::Child(std::string_view path) const { return gameObject().Find(path); }

void AnimationManager::ShowChild(std::string_view path, bool shown) const {
  if (GameObject* g = Child(path)) g->SetActive(shown);
}

void AnimationManager::ShowVideoOffer() const {
  AdsEvents* ads = AdsEvents::THIS.get();
  // The offer is hidden both when there is no AdsEvents and when it has no video ready.
  ShowChild("Image/Video", ads && ads->VideoAvailable());
}

void AnimationManager::OnEnable() {
  Engine& e = engine();
  if (Named("Canvas")) return;  // the holder of the settings menu is no menu
  if (PlayOnEnable) PlaySwish(0);
  if (Named("MenuPlay")) {
    // Two lookups: "OpenLevel" gives the level number, and StarsKey turns it into the key that
    // holds that level's stars.
    const int stars = e.settings().GetInt(StarsKey(e.settings().GetInt("OpenLevel")));
    for (int i = 1; i <= 3; ++i) {
      GameObject* star = Child("Image/Star" + std::to_string(i));
      if (!star) continue;
      // With no stars earned, all three pictures are hidden. With two, all three show: the first
      // two opaque and the third faded to 100/255, about 0.39.
      star->SetActive(stars >= 1);
      if (UiImage* image = star->GetComponent<UiImage>())
        image->SetColor(Color{1, 1, 1, i <= stars ? 1.0f : 100.0f / 255.0f});
    }
  }
  if (Named("MenuPreGameOver")) SetLabel(Child("Image/CashCounter/Text"), std::to_string(InitScript::Gems));
  ShowVideoOffer();
  ShopAppears(*this);
  if (Named("MenuComplete")) {
    // Both stay hidden until StarsAppear has paid the gems.
    ShowChild("Image/Next", false);
    ShowChild("Image/EarnedCoins", false);
    StartRoutine(AdPoint("MenuComplete"));
  }
  if (Named("MenuGameOver")) StartRoutine(AdPoint("MenuGameOver"));
}

Routine AnimationManager::AdPoint(const char* menu) {
  engine().log().Info(std::string("[") + menu + "] OnEnable->LoadIntersitial invoked. ");
  co_await WaitForSeconds{1.6};
}

// Only the canvas's instance answers, so one press is not handled again by each menu's own
// manager.
void AnimationManager::Update() {
  // The back key of the map and the menus; in play it pauses instead.
  if (Named("Canvas") && engine().input().backPressed && engine().ActiveSceneName() != "game") Quit();
}

void AnimationManager::OnFinished() {
  if (Named("MenuComplete")) {
    // The two routines run side by side; the score does not wait for the stars.
    StartRoutine(StarsAppear());
    StartRoutine(ScoreCountsUp());
  }
  if (Named("MenuPlay"))
    if (InitScript* store = InitScript::Instance.get()) {
      const int level = engine().settings().GetInt("OpenLevel");
      // The sign is tested before the cast, since a negative level would become a huge unsigned
      // index. A level without a target leaves currentTarget as it was.
      if (level >= 0 && std::size_t(level) < store->targets.size()) store->currentTarget = store->targets[std::size_t(level)];
    }
  // Asked again here because a video may have become ready since OnEnable.
  if (Named("MenuPreGameOver")) ShowVideoOffer();
}

Routine AnimationManager::StarsAppear() {
  const mainscript* m = mainscript::Instance.get();
  // Read once, so the stars shown, the gems paid and the "+" text agree. With no mainscript it is
  // 0: no star appears, "+0" is shown and "Next" still comes up.
  const int stars = m ? m->stars : 0;
  ShowChild("Image/Next", false);
  for (int i = 1; i <= stars; ++i) {
    ShowChild("Image/Star" + std::to_string(i), true);
    co_await WaitForSeconds{kStarSeconds};
    PlayClip(&SoundBase::hit);
  }
  co_await WaitForSeconds{0.2};
  // The gems are paid before "Next" shows: a quick tap on it must not lose them.
  if (InitScript* store = InitScript::Instance.get()) store->AddGems(stars);
  ShowChild("Image/EarnedCoins", true);
  SetLabel(Child("Image/EarnedCoins/Text"), "+" + std::to_string(stars));
  ShowChild("Image/Next", true);
}

Routine AnimationManager::ScoreCountsUp() {
  GameObject* label = Child("Image/Scores");
  const int score = mainscript::Score();
  // Counts up by 500 a frame. A score of 1200 shows 0, 500 and 1000, and the line after the loop
  // sets the exact 1200.
  for (int n = 0; n <= score; n += 500) {
    SetLabel(label, std::to_string(n));
    co_await NextFrame{};
  }
  SetLabel(label, std::to_string(score));
}

void AnimationManager::CloseMenu() {
  Engine& e = engine();
  e.log().Info("!! CloseMenu !!");
  PlayClip(&SoundBase::click);
  // Turning down the offer to continue leads on to the game-over menu.
  if (Named("MenuPreGameOver")) ShowGameOver();
  if (Named("MenuComplete") || Named("MenuGameOver")) e.LoadScene("map");
  // Only a paused game is moved on; closing a menu in another state leaves that state alone. The
  // object is passed along to say which menu closed.
  if (e.ActiveSceneName() == "game" && GamePlay::GameStatus() == GameState::Pause)
    GamePlay::SetGameStatus(GameState::WaitAfterClose, &gameObject());
  PlaySwish(1);
  gameObject().SetActive(false);
}

void AnimationManager::Play() {
  Engine& e = engine();
  PlayClip(&SoundBase::click);
  InitScript* store = InitScript::Instance.get();
  if (Named("MenuPreGameOver")) {
    // SpendGems comes last in the chain, so it is called only when the balance covers the price
    // and a store exists. The moves are added only after it has succeeded, and before play goes
    // on.
    if (InitScript::Gems >= kContinueGems && store && store->SpendGems(kContinueGems)) {
      LevelData::SetLimitAmount(LevelData::LimitAmount() + kContinueMoves);
      GamePlay::SetGameStatus(GameState::WaitAfterClose);
      gameObject().SetActive(false);
    } else if (GameObject* shop = CanvasChild(e, "GemsShop")) {
      shop->SetActive(true);  // the menu stays up behind the shop
    } else {
      e.log().Info("continue: " + std::to_string(InitScript::Gems) + " gems, no gems shop");
    }
    return;
  }
  if (Named("MenuGameOver") || Named("MenuPlay")) StartLevel();
  if (Named("PlayMain")) e.LoadScene("map");
}

// A level costs a life, given back when it is won or left through Quit.
void AnimationManager::StartLevel() {
  Engine& e = engine();
  InitScript* store = InitScript::Instance.get();
  // With no InitScript the level starts without a check on lives or a charge.
  if (store && store->GetLife() < 1) {
    if (GameObject* shop = CanvasChild(e, "LiveShop")) {
      shop->SetActive(true);
    } else {
      ShowChild("Image/NoLives", true);
      e.log().Info("no life left to start a level");
    }
    return;
  }
  // Spent before the scene changes, and only when the check above has passed.
  if (store) store->SpendLife(1);
  e.LoadScene("game");
}

void AnimationManager::ShowGameOver() {
  PlayClip(&SoundBase::gameOver);
  if (GameObject* over = CanvasChild(engine(), "MenuGameOver")) over->SetActive(true);
  gameObject().SetActive(false);
}

// Goes on like the paid continue in Play, but adds kVideoMoves and takes no gems.
void AnimationManager::GoOnFailed() {
  LevelData::SetLimitAmount(LevelData::LimitAmount() + kVideoMoves);
  GamePlay::SetGameStatus(GameState::WaitAfterClose);
  gameObject().SetActive(false);
}

void AnimationManager::PlayTutorial() { GamePlay::SetGameStatus(GameState::Playing); }

void AnimationManager::Next() {
  PlayClip(&SoundBase::click);
  // On "MenuComplete" this leads to the map, which CloseMenu loads by the menu's name.
  CloseMenu();
}

void AnimationManager::PlaySoundButton() { PlayClip(&SoundBase::click); }

// Opens the menu if it is hidden and closes it if it is shown. In play both ways ask GamePlay for
// a state change first and then read the state back, because the request may be refused; the menu
// is switched only if the result allows it.
void AnimationManager::ShowSettings(GameObject* menu) {
  Engine& e = engine();
  PlayClip(&SoundBase::click);
  if (!menu) return;
  const bool inPlay = e.ActiveSceneName() == "game";
  if (menu->activeSelf()) {
    if (inPlay) {
      e.log().Info(std::string("[pause-off] state -> ") + GameStateName(GamePlay::GameStatus()));
      GamePlay::SetGameStatus(GameState::WaitAfterClose, menu);
      // A pause this menu did not make is not its to end: it stays up over that pause.
      if (GamePlay::GameStatus() == GameState::Pause) return;
    }
    menu->SetActive(false);
    return;
  }
  if (inPlay) {
    GamePlay::SetGameStatus(GameState::Pause, menu);
    e.log().Info(std::string("[pause-on] state -> ") + GameStateName(GamePlay::GameStatus()));
    // A level that is not in play (won, lost, starting) is not paused, and play never runs
    // under an open menu.
    if (GamePlay::GameStatus() != GameState::Pause) return;
  }
  menu->SetActive(true);
}

void AnimationManager::ToggleChannel(GameObject* off, const char* key, bool music) {
  if (!off) return;
  Engine& e = engine();
  const bool muted = off->activeSelf();
  // The indicator is active while the channel is off, so a press with it showing gives volume 1,
  // hides it and stores 1; the next press gives 0, shows it and stores 0.
  const float volume = muted ? 1.0f : 0.0f;
  off->SetActive(!muted);
  AudioSource* source = nullptr;
  if (music) {
    if (GameObject* player = e.Find("Music")) source = player->GetComponent<AudioSource>();
  } else if (SoundBase* s = SoundBase::Instance.get()) {
    source = s->source();
  }
  if (source) source->SetVolume(volume);
  // Stored even when no source was found, so the choice is kept without a player in the scene.
  e.settings().SetInt(key, int(volume));
  e.settings().Save();
}

void AnimationManager::SoundOff(GameObject* off) { ToggleChannel(off, "Sound", false); }
void AnimationManager::MusicOff(GameObject* off) { ToggleChannel(off, "Music", true); }

void AnimationManager::Info() {
  Engine& e = engine();
  const std::string& scene = e.ActiveSceneName();
  if (scene == "map" || scene == "menu") {
    if (GameObject* help = CanvasChild(e, "Tutorial")) help->SetActive(true);
    return;
  }
  // ShowSettings flips the menu, so it is called only when the menu is open; otherwise this would
  // open it. Closing it first asks for the pause to end before the goal is shown.
  if (GameObject* menu = CanvasChild(e, "MenuSettings"); menu && menu->activeSelf()) ShowSettings(menu);
  if (GameObject* goal = CanvasChild(e, "PreTutorial")) goal->SetActive(true);
}

void AnimationManager::Quit() {
  Engine& e = engine();
  if (e.ActiveSceneName() == "game") {
    // Returns the life that StartLevel took. Outside play there is none to return, and the method
    // ends the program instead.
    if (InitScript* store = InitScript::Instance.get()) store->AddLife(1);
    e.LoadScene("map");
    return;
  }
  e.log().Info("About to quit...");
  e.Quit();
}

void AnimationManager::BuyGems() {
  PlayClip(&SoundBase::click);
  // The hp:: is needed here and in the methods below: inside the class the plain name finds the
  // member, which hides the free function of the same name.
  hp::BuyGems(*this);
}

void AnimationManager::Buy(GameObject* pack) {
  PlayClip(&SoundBase::click);
  hp::Buy(*this, pack);
}

void AnimationManager::BuyLifeShop() {
  PlayClip(&SoundBase::click);
  hp::BuyLifeShop(*this);
}

void AnimationManager::BuyLife(GameObject* control) {
  PlayClip(&SoundBase::click);
  hp::BuyLife(*this, control);
}

void AnimationManager::OpenBoostShop(BoostType type) {
  PlayClip(&SoundBase::click);
  hp::OpenBoostShop(*this, type);
}

void AnimationManager::BuyBoost(BoostType type, int price) {
  PlayClip(&SoundBase::click);
  hp::BuyBoost(*this, type, price);
}

void AnimationManager::UseBoost(BoostType boost) {
  // Presses outside play are dropped before the click sounds, so no boost is spent and no shop
  // opens under a menu or after the level ends.
  if (GamePlay::GameStatus() != GameState::Playing) return;
  Engine& e = engine();
  PlayClip(&SoundBase::click);
  InitScript* store = InitScript::Instance.get();
  // A boost in stock is used up; with none, or with no store, the press opens the shop for that
  // boost.
  if (store && store->Owned(boost) >= 1) {
    if (GamePlay::GameStatus() == GameState::Playing) store->SpendBoost(boost);
  } else {
    hp::OpenBoostShop(*this, boost);  // the click above was the shop's
  }
  if (boost == BoostType::FiveBallsBoost)
    e.log().Info(std::string("GamePlay.Instance.GameStatus -> ") + GameStateName(GamePlay::GameStatus()));
}

}  // namespace hp
