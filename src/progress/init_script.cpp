#include "progress/init_script.h"

#include <algorithm>

#include "platform/engine.h"
#include "ui/sound_base.h"

namespace hp {

Ref<InitScript> InitScript::Instance;
int InitScript::Lifes = 0;
int InitScript::CapOfLife = 5;
int InitScript::Gems = 0;
float InitScript::RestLifeTimer = 0;
std::string InitScript::DateOfExit;

void InitScript::Awake() {
  Instance = SelfRef<InitScript>();
  SettingsStore& store = engine().settings();
  RestLifeTimer = store.GetFloat("RestLifeTimer");
  DateOfExit = store.GetString("DateOfExit");
  Gems = store.GetInt("Gems");
  Lifes = store.GetInt("Lifes");
  if (store.GetInt("Lauched") == 0) {
    Gems = 40;
    Lifes = CapOfLife;
    store.SetInt("Gems", 40);
    store.SetInt("Lifes", CapOfLife);
    store.SetInt("Lauched", 1);
    store.SetInt("Music", 1);
    store.SetInt("Sound", 1);
    store.Save();
  }
  ApplyStoredVolumes(engine());
}

void ApplyStoredVolumes(Engine& engine) {
  SettingsStore& store = engine.settings();
  if (GameObject* music = engine.Find("Music"))
    if (AudioSource* s = music->GetComponent<AudioSource>()) s->SetVolume(float(store.GetInt("Music")));
  if (SoundBase* sounds = SoundBase::Instance.get())
    if (AudioSource* s = sounds->source()) s->SetVolume(float(store.GetInt("Sound")));
}

void InitScript::AddLife(int count) {
  Lifes = std::min(Lifes + count, CapOfLife);
  engine().settings().SetInt("Lifes", Lifes);
  engine().settings().Save();
}

}  // namespace hp
