#include "progress/init_script.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "level/level_data.h"
#include "play/ball.h"
#include "play/grid.h"
#include "play/main_script.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "ui/sound_base.h"

namespace hp {

Ref<InitScript> InitScript::Instance;
int InitScript::Lifes = 0;
int InitScript::CapOfLife = 5;
int InitScript::Gems = 0;
float InitScript::RestLifeTimer = 0;
std::string InitScript::DateOfExit;

namespace {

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
  Lifes = int(std::clamp<std::int64_t>(std::int64_t(Lifes) + count, INT_MIN, CapOfLife));
  engine().settings().SetInt("Lifes", Lifes);
  engine().settings().Save();
}

int InitScript::Owned(BoostType boostType) const {
  switch (boostType) {
    case BoostType::FiveBallsBoost: return FiveBallsBoost;
    case BoostType::ColorBallBoost: return ColorBallBoost;
    case BoostType::FireBallBoost: return FireBallBoost;
  }
  return 0;
}

namespace {

// The bubble a colour or fire ball is made of: the one resting in the catapult, plain.
ball* BoostableBubble() {
  const mainscript* m = mainscript::Instance.get();
  GameObject* box = m ? m->boxCatapult.get() : nullptr;
  const Grid* cell = box ? box->GetComponent<Grid>() : nullptr;
  GameObject* waiting = cell ? cell->Busy() : nullptr;
  ball* b = waiting ? waiting->GetComponent<ball>() : nullptr;
  if (!b || b->Destroyed() || b->launched || b->setTarget || b->boost) return nullptr;
  return b;
}

}  // namespace

bool InitScript::SpendBoost(BoostType boostType) {
  SettingsStore& store = engine().settings();
  const char* key = BoostKey(boostType);
  const int stored = StoredCount(store, key, kMaxBoostCount);
  if (stored < 1) {
    engine().log().Info(std::string("boost ") + key + ": none owned");
    return false;
  }
  if (boostType == BoostType::FiveBallsBoost) {
    LevelData::SetLimitAmount(LevelData::LimitAmount() + 5);
  } else {
    ball* waiting = BoostableBubble();
    // Between a launch and the refill there is nothing to boost, and a bubble boosted
    // already would take the second one for nothing: neither is charged.
    if (!waiting) {
      engine().log().Info(std::string("boost ") + key + ": no plain bubble in the catapult");
      return false;
    }
    waiting->SetBoost(boostType);
  }
  BoostActivated = true;
  store.SetInt(key, stored - 1);
  store.Save();
  ReloadBoosts();
  return true;
}

}  // namespace hp
