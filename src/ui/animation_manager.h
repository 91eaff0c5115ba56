#pragma once
#include <string_view>

#include "level/level_types.h"
#include "platform/component.h"
#include "platform/ref.h"

namespace hp {

class GameObject;

// Drives the menu panels under "Canvas": one sits on each menu, and what it does when the
// menu appears or closes depends on the menu's name ("MenuPlay", "MenuComplete",
// "MenuPreGameOver", "MenuGameOver", …). One more on "Canvas" itself holds the settings menu
// of the play scene. Its operations are bound to the menus' controls.
class AnimationManager : public Component {
 public:
  bool PlayOnEnable = true;  // the appear sound
  Ref<GameObject> settings;  // on "Canvas" in the play scene: the settings menu

  void OnEnable() override;
  void Update() override;

  // The end of the menu's appear animation.
  void OnFinished();
  void Play();
  void PlayTutorial();
  void GoOnFailed();
  void Next();
  void CloseMenu();
  void ShowGameOver();
  // Shows a hidden menu, pausing play, or hides a shown one, resuming it; in the play scene
  // a menu opens only when play in progress can be paused.
  void ShowSettings(GameObject* menu);
  // The sound and music toggles: off is the toggle's "off" indicator.
  void SoundOff(GameObject* off);
  void MusicOff(GameObject* off);
  void Info();
  void Quit();
  void PlaySoundButton();

  // The shops' controls (see ui/shops.h).
  void BuyGems();
  void Buy(GameObject* pack);
  void BuyLifeShop();
  void BuyLife(GameObject* control);
  void OpenBoostShop(BoostType type);
  void BuyBoost(BoostType type, int price);

  // The boost buttons of the play scene: spend an owned boost while playing, or open the
  // boost shop on one with none owned.
  void FiveBallsBoost() { UseBoost(BoostType::FiveBallsBoost); }
  void ColorBallBoost() { UseBoost(BoostType::ColorBallBoost); }
  void FireBallBoost() { UseBoost(BoostType::FireBallBoost); }

  // Seconds between two stars of the level-complete menu.
  static constexpr double kStarSeconds = 0.5;
  static constexpr int kContinueGems = 10, kContinueMoves = 10, kVideoMoves = 12;

 private:
  bool Named(std::string_view name) const;
  GameObject* Child(std::string_view path) const;
  void ShowChild(std::string_view path, bool shown) const;
  // The rewarded-video offer shows only while the ad service can show a video.
  void ShowVideoOffer() const;
  void ToggleChannel(GameObject* off, const char* key, bool music);
  void UseBoost(BoostType boost);
  void StartLevel();
  Routine StarsAppear();
  Routine ScoreCountsUp();
  Routine AdPoint(const char* menu);
};

}  // namespace hp
