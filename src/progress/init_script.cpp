/*
 * Loads the player's counters from the settings store, fills in first-run values and writes lives
 * back. Awake reads what it can at once; if the store is still pending, Update retries each frame
 * and reads everything again when the wait ends. Lives, gems and the timer are static and so
 * shared between instances, while the boost counts belong to one instance and are reloaded in its
 * Awake.
 */
#include "progress/init_script.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "platform/engine.h"
#include "ui/sound_base.h"

namespace hp {

Ref<InitScript> InitScript::Instance;
int InitScript::Lifes = 0;
int InitScript::CapOfLife = 5;
int InitScript::Gems = 0;
float InitScript::RestLifeTimer = 0;
std::string InitScript::DateOfExit;

namespace {

// Forces a stored number into 0 to most: with most at 5, a stored 9 reads as 5 and a stored -3 as
// 0.
int StoredCount(const SettingsStore& store, std::string_view key, int most) {
  return std::clamp(store.GetInt(key), 0, most);
}

}  // namespace

void InitScript::Awake() {
  Instance = SelfRef<InitScript>();
  SettingsStore& store = engine().settings();
  ReadProgress();
  if (store.GetInt("Lauched") == 0) {
    // Defaults, not the player's: a file another process holds just now keeps its values.
    Gems = 40;
    Lifes = CapOfLife;
    store.SetDefaultInt("Gems", 40);
    store.SetDefaultInt("Lifes", CapOfLife);
    store.SetDefaultInt("Lauched", 1);
    store.SetDefaultInt("Music", 1);
    store.SetDefaultInt("Sound", 1);
    store.Save();
  }
  ApplyStoredVolumes(engine());
  ReloadBoosts();
  waitingForFile_ = store.Pending();
}

void InitScript::Update() {
  if (!waitingForFile_) return;
  SettingsStore& store = engine().settings();
  store.Retry();
  // Until the wait ends, the values set in Awake stay in use.
  if (store.Pending()) return;
  waitingForFile_ = false;
  ReadProgress();
  ApplyStoredVolumes(engine());
  ReloadBoosts();
  store.Save();  // the defaults the file did not hold
}

void InitScript::ReadProgress() {
  const SettingsStore& store = engine().settings();
  const float timer = store.GetFloat("RestLifeTimer");
  // NaN, infinity and negative values all become 0.
  RestLifeTimer = std::isfinite(timer) && timer > 0 ? timer : 0;
  DateOfExit = store.GetString("DateOfExit");
  Gems = StoredCount(store, "Gems", kMaxGems);
  Lifes = StoredCount(store, "Lifes", CapOfLife);
}

void InitScript::ReloadBoosts() {
  const SettingsStore& store = engine().settings();
  FiveBallsBoost = StoredCount(store, "FiveBallsBoost", kMaxBoostCount);
  ColorBallBoost = StoredCount(store, "ColorBallBoost", kMaxBoostCount);
  FireBallBoost = StoredCount(store, "FireBallBoost", kMaxBoostCount);
}

void ApplyStoredVolumes(Engine& engine) {
  SettingsStore& store = engine.settings();
  if (GameObject* music = engine.Find("Music"))
    if (AudioSource* s = music->GetComponent<AudioSource>()) s->SetVolume(float(store.GetInt("Music")));
  if (SoundBase* sounds = SoundBase::Instance.get())
    if (AudioSource* s = sounds->source()) s->SetVolume(float(store.GetInt("Sound")));
}

void InitScript::AddLife(int count) {
  // The sum is made in 64 bits so it cannot overflow before the cap is applied: with a cap of 5, 4
  // + 3 gives 7 and is kept as 5.
  Lifes = int(std::clamp<std::int64_t>(std::int64_t(Lifes) + count, INT_MIN, CapOfLife));
  engine().settings().SetInt("Lifes", Lifes);
  engine().settings().Save();
}

}  // namespace hp
