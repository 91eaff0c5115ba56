/*
 * Sets the toggle's mark from the settings store on enable only; a volume changed while it stays
 * shown isn't read here.
 */
#include "ui/audio_settings_ui.h"

#include "platform/engine.h"

namespace hp {

void AudioSettingsUI::OnEnable() {
  GameObject& self = gameObject();
  const char* key = self.name() == "MusicOff" ? "Music" : self.name() == "SoundOff" ? "Sound" : nullptr;
  if (!key || self.children().empty()) return;
  if (GameObject* off = self.children().front().get()) off->SetActive(engine().settings().GetInt(key) == 0);
}

}  // namespace hp
