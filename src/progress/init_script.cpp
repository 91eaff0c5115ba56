#include "progress/init_script.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "level/level_data.h"
#include "level/level_keys.h"
#include "play/ball.h"
#include "play/grid.h"
#include "play/main_script.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "platform/wall_clock.h"
#include "ui/sound_base.h"

namespace hp {

Ref<InitScript> InitScript::Instance;
int InitScript::Lifes = 0;
int InitScript::CapOfLife = 5;
int InitScript::Gems = 0;
float InitScript::RestLifeTimer = 0;
std::string InitScript::DateOfExit;
int InitScript::waitedPurchaseGems = 0;

namespace {

// Forces a stored number into 0 to most: with most at 5, a stored 9 reads as 5 and a stored -3 as
// 0.
int StoredCount(const SettingsStore& store, std::string_view key, int most) {
  return std::clamp(store.GetInt(key), 0, most);
}

int Bounded(std::int64_t value, int most) { return int(std::clamp<std::int64_t>(value, 0, most)); }

}  // namespace

void InitScript::Awake() {
  Instance = SelfRef<InitScript>();
  Engine& e = engine();
  // The game configuration object lives as long as its scene; a new scene makes its own.
  if (!e.FindAny("LevelEditorBase"))
    if (const Template* make = e.FindTemplate("LevelEditorBase")) {
      if (Ref<GameObject> made = e.Instantiate(*make)) made->SetName("LevelEditorBase");
    }
  // The pre-level menu never survives into a fresh map.
  if (e.ActiveSceneName() == "map")
    if (GameObject* menu = e.FindAny("Canvas/MenuPlay"); menu && menu->activeSelf()) menu->SetActive(false);

  SettingsStore& store = e.settings();
  ReadProgress();
  if (store.GetInt(key::kLauched) == 0) {
    // Defaults, not the player's: a file another process holds just now keeps its values.
    Gems = 40;
    Lifes = CapOfLife;
    store.SetDefaultInt(key::kGems, 40);
    store.SetDefaultInt(key::kLifes, CapOfLife);
    store.SetDefaultInt(key::kLauched, 1);
    store.SetDefaultInt(key::kMusic, 1);
    store.SetDefaultInt(key::kSound, 1);
    store.Save();
  }
  ApplyStoredVolumes(e);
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
  const float timer = store.GetFloat(key::kRestLifeTimer);
  RestLifeTimer = std::isfinite(timer) && timer > 0 ? timer : 0;
  DateOfExit = store.GetString(key::kDateOfExit);
  Gems = StoredCount(store, key::kGems, kMaxGems);
  Lifes = StoredCount(store, key::kLifes, CapOfLife);
}

void InitScript::ReloadBoosts() {
  const SettingsStore& store = engine().settings();
  FiveBallsBoost = StoredCount(store, BoostKey(BoostType::FiveBallsBoost), kMaxBoostCount);
  ColorBallBoost = StoredCount(store, BoostKey(BoostType::ColorBallBoost), kMaxBoostCount);
  FireBallBoost = StoredCount(store, BoostKey(BoostType::FireBallBoost), kMaxBoostCount);
}

void ApplyStoredVolumes(Engine& engine) {
  SettingsStore& store = engine.settings();
  if (GameObject* music = engine.Find("Music"))
    if (AudioSource* s = music->GetComponent<AudioSource>()) s->SetVolume(float(store.GetInt(key::kMusic)));
  if (SoundBase* sounds = SoundBase::Instance.get())
    if (AudioSource* s = sounds->source()) s->SetVolume(float(store.GetInt(key::kSound)));
}

void InitScript::OnApplicationPause(bool paused) {
  if (paused) StoreTimer(false, true);
}

void InitScript::OnEnable() {
  levelSelectedSubscription_ = LevelMap::SubscribeLevelSelected(
      [self = SelfRef<InitScript>()](GameObject* sender, const LevelSelectedArgs& args) {
        if (InitScript* store = self.get()) store->OnLevelClicked(sender, args);
      });
}

void InitScript::OnDisable() {
  LevelMap::UnsubscribeLevelSelected(levelSelectedSubscription_);
  levelSelectedSubscription_ = 0;
  // In the play scene the time of exit stays the one the map wrote, so that the map's
  // counter credits the time spent playing; a scene that counts its own time writes it.
  StoreTimer(true, engine().ActiveSceneName() != "game" || lifeTimerHere);
}

void InitScript::OnLevelClicked(GameObject* sender, const LevelSelectedArgs& args) {
  Engine& e = engine();
  // A map tap under a shown button or panel was meant for that. A level button is itself
  // interface, so its own press is not held against it.
  const bool fromInterface = sender && sender->GetComponent<UiRect>();
  if (!fromInterface && PointerOverUi(e, e.input().pointerScreen)) return;
  GameObject* menu = e.FindAny("Canvas/MenuPlay");
  if (menu && menu->activeInHierarchy()) return;
  // Only a level that reads cleanly opens: the play scene could not build any other.
  const TextRead file = ReadLevelFile(e, args.Number);
  LevelFileFields fields;
  Random scratch(0);
  std::optional<LevelReadError> problem;
  if (file.text) problem = ProcessGameDataFromString(*file.text, args.Number, fields, scratch);
  if (!file.text || problem) {
    e.log().Warning("level " + std::to_string(args.Number) + " is not opened: " +
                    (file.text ? problem->message : file.error));
    return;
  }
  SettingsStore& store = e.settings();
  store.SetInt(key::kOpenLevel, args.Number);
  store.Save();
  currentTarget = LevelData::GetTargetFromText(*file.text);
  if (menu) menu->SetActive(true);
}

void InitScript::StoreTimer(bool timerAtZero, bool exitTime) {
  SettingsStore& store = engine().settings();
  // Until the file is read, memory holds defaults: nothing of them goes over the player's.
  if (store.Pending()) return;
  if (RestLifeTimer > 0 || timerAtZero) store.SetFloat(key::kRestLifeTimer, RestLifeTimer);
  store.SetInt(key::kLifes, Lifes);
  if (exitTime) store.SetString(key::kDateOfExit, WallTimeText(engine().wallClock()));
  store.SetInt(key::kGems, Gems);
  store.Save();
}

void InitScript::AddGems(int count) {
  Gems = Bounded(std::int64_t(Gems) + count, kMaxGems);
  engine().settings().SetInt(key::kGems, Gems);
  engine().settings().Save();
}

bool InitScript::TakeGems(int count) {
  if (count < 0 || Gems < count) return false;
  if (SoundBase* sounds = SoundBase::Instance.get()) sounds->PlayOneShot(sounds->coins);
  Gems -= count;
  engine().settings().SetInt(key::kGems, Gems);
  return true;
}

bool InitScript::SpendGems(int count) {
  if (!TakeGems(count)) return false;
  engine().settings().Save();
  return true;
}

void InitScript::RestoreLifes() {
  Lifes = CapOfLife;
  engine().settings().SetInt(key::kLifes, Lifes);
  engine().settings().Save();
}

void InitScript::AddLife(int count) {
  Lifes = Bounded(std::int64_t(Lifes) + count, CapOfLife);
  engine().settings().SetInt(key::kLifes, Lifes);
  engine().settings().Save();
}

int InitScript::GetLife() {
  SettingsStore& store = engine().settings();
  // The stored count is read within the cap, so one above it shows only in the file.
  if (Lifes > CapOfLife || store.GetInt(key::kLifes) > CapOfLife) {
    Lifes = std::min(Lifes, CapOfLife);
    store.SetInt(key::kLifes, Lifes);
    store.Save();
  }
  return Lifes;
}

void InitScript::SpendLife(int count) {
  if (Lifes < 1 || count < 0) return;
  Lifes = std::max(0, Lifes - count);
  engine().settings().SetInt(key::kLifes, Lifes);
  engine().settings().Save();
}

void InitScript::PurchaseSucceded() {
  AddGems(waitedPurchaseGems);
  waitedPurchaseGems = 0;
}

bool InitScript::BuyBoost(BoostType boostType, int count, int price) {
  SettingsStore& store = engine().settings();
  const char* boostKey = BoostKey(boostType);
  const int owned = StoredCount(store, boostKey, kMaxBoostCount);
  if (count < 0 || count > kMaxBoostCount - owned) return false;
  if (!TakeGems(price)) return false;
  // Added, not set: boosts already paid for stay. Gems and boosts land in one save.
  store.SetInt(boostKey, owned + count);
  store.Save();
  ReloadBoosts();
  return true;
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

bool InitScript::Boostable(BoostType boostType) const {
  return boostType == BoostType::FiveBallsBoost || BoostableBubble() != nullptr;
}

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
