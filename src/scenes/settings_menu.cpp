/*
 * Builds the settings menu as a hidden panel and wires its controls to the AnimationManager that
 * holds it. The sound, music, help and closing controls reach that manager through a reference
 * tested at each press, while the marks toggle and the language buttons write the engine's
 * settings themselves. The row of toggles is placed first, and the language row and the help
 * button are measured down from it, so one height moves them together.
 */
#include "scenes/settings_menu.h"

#include <functional>
#include <string>

#include "language/lang.h"
#include "language/simple_language_select.h"
#include "platform/localization.h"
#include "play/color_ball_script.h"
#include "scenes/ui_builders.h"
#include "ui/animation_manager.h"
#include "ui/audio_settings_ui.h"

namespace hp {

namespace {

const Color kInk = Color::Rgb(0x5a3a1a);

// A round toggle with its caption: its icon over the "off" indicator, a red face with a cross
// (its first child, so the sound toggles' AudioSettingsUI finds it), shown while it is off.
// onFlip gets the indicator.
Ref<GameObject> AddToggle(Engine& e, Ref<GameObject> parent, const char* name, const char* icon, const char* caption,
                          Vec2 at, std::function<void(GameObject* off)> onFlip) {
  Ref<GameObject> toggle = MakeUiRect(e, parent, name, {0.5f, 0.5f}, at, {84, 84});
  toggle->AddComponent<UiImage>().SetSprite("button");
  Ref<GameObject> off = MakeUiRect(e, toggle, "Off", {0.5f, 0.5f}, {0, 0}, {84, 84});
  // The indicator covers the whole 84 by 84 face, so it has to let presses through to the button
  // beneath it.
  off->GetComponent<UiRect>()->raycastTarget = false;
  off->AddComponent<UiImage>().SetSprite("button_red");
  AddLabel(e, off, "Cross", "×", {0.5f, 0.5f}, {26, -22}, 30);
  AddImage(e, toggle, "Icon", icon, {0.5f, 0.5f}, {0, 0}, {54, 54});
  // The pointer is taken from the reference at the press, not when the menu is built, and the
  // handlers test it for null before they use it.
  toggle->AddComponent<UiButton>().onClick = [off, onFlip = std::move(onFlip)] { onFlip(off.get()); };
  // The caption hangs on the parent, not on the toggle, so its position repeats the toggle's x and
  // lies 62 below its y.
  AddTermLabel(e, parent, std::string(name) + "Caption", caption, {0.5f, 0.5f}, {at.x, at.y - 62}, 22, kInk, 124);
  return toggle;
}

// The sound or the music, muted by the canvas's AnimationManager.
void AddVolumeToggle(Engine& e, Ref<GameObject> parent, const char* name, const char* icon, const char* caption,
                     Vec2 at, void (AnimationManager::*flip)(GameObject*), AnimationManager& holder) {
  // flip names the member to call, so sound and music share this code. AudioSettingsUI goes onto
  // the toggle that AddToggle returns, once its "Off" child exists.
  AddToggle(e, parent, name, icon, caption, at, [h = holder.SelfRef<AnimationManager>(), flip](GameObject* off) {
    if (AnimationManager* a = h.get()) (a->*flip)(off);
  })->AddComponent<AudioSettingsUI>();
}

// The colour-blind marks on the bubbles, on unless turned off.
void AddMarksToggle(Engine& e, Ref<GameObject> parent, Vec2 at) {
  Ref<GameObject> toggle = AddToggle(e, parent, "ColourMarks", "bubble_green", "colour_marks", at, [&e](GameObject* off) {
    const bool marks = !ColorBallScript::MarksShown(e);
    // The key is stored the other way round: 0 shows the marks and 1 hides them. With marks shown,
    // a press makes marks false, stores 1 and turns the "Off" indicator on.
    e.settings().SetInt(ColorBallScript::kNoMarksKey, marks ? 0 : 1);
    e.settings().Save();
    if (off) off->SetActive(!marks);
    ColorBallScript::RefreshMarks(e);
  });
  // This toggle has no AudioSettingsUI, so its first state is set here.
  toggle->Find("Off")->SetActive(!ColorBallScript::MarksShown(e));
}

void AddLanguageButtons(Engine& e, Ref<GameObject> parent, float y) {
  AddTermLabel(e, parent, "LanguageCaption", "language", {0.5f, 0.5f}, {0, y + 44}, 24, kInk, 360);
  using namespace Quillon;
  // The loop below runs to a fixed 6, so a language added here needs that bound changed, and the
  // row's start and step too.
  constexpr Lang kOrder[] = {Lang::en, Lang::es, Lang::fr, Lang::de, Lang::pt, Lang::it};
  for (int i = 0; i < 6; ++i) {
    const std::string code(LangName(kOrder[i]));
    std::string shown = code;
    // Shifts lower-case a to z to capitals: 'e' is 101 - 97 + 65 = 69, 'E'. Other characters would
    // come out wrong. Only the shown copy changes; code keeps its case for the settings.
    for (char& c : shown) c = char(c - 'a' + 'A');
    // The six buttons stand at x -165, -99, -33, 33, 99 and 165, centred on 0, and a step of 66
    // leaves 6 between buttons 60 wide.
    Ref<GameObject> button = MakeUiRect(e, parent, "Lang_" + code, {0.5f, 0.5f}, {-165 + 66 * float(i), y}, {60, 48});
    button->AddComponent<UiImage>().SetSprite("button");
    AddLabel(e, button, "Text", shown, {0.5f, 0.5f}, {0, 0}, 22).gameObject().GetComponent<UiRect>()->SetSize({56, 44});
    // The choice is kept for the next start, over the device's language.
    button->AddComponent<UiButton>().onClick = [&e, code] {
      // A language that the localization refuses is not stored, so the last accepted choice stays.
      if (!e.localization().SetCurrentLanguage(code)) return;
      e.settings().SetString(std::string(Quillon::SimpleLanguageSelect::kStoredLanguageKey), code);
      e.settings().Save();
    };
  }
}

}  // namespace

Ref<GameObject> BuildSettingsMenu(Engine& e, Ref<GameObject> canvas, AnimationManager& holder, SettingsMenuKind kind) {
  const bool inPlay = kind == SettingsMenuKind::kInPlay;
  Ref<GameObject> menu = MakePanel(e, canvas, "MenuSettings", "settings", {460, inPlay ? 600.0f : 520.0f});
  // The in-play panel is 80 taller, so its row starts 40 higher, the same distance below the top
  // edge: 300 - 170 = 260 - 130 = 130.
  const float top = inPlay ? 170 : 130;
  AddVolumeToggle(e, menu, "SoundOff", "sound_icon", "sound", {-128, top}, &AnimationManager::SoundOff, holder);
  AddVolumeToggle(e, menu, "MusicOff", "music_icon", "music", {0, top}, &AnimationManager::MusicOff, holder);
  AddMarksToggle(e, menu, {128, top});
  AddLanguageButtons(e, menu, top - 150);
  Ref<GameObject> menuRef = menu;
  // Turns a member of AnimationManager into a click handler that does nothing once the manager is
  // gone.
  auto toHolder = [h = holder.SelfRef<AnimationManager>()](void (AnimationManager::*op)()) {
    return [h, op] {
      if (AnimationManager* a = h.get()) (a->*op)();
    };
  };
  AddButton(e, menu, "Help", "help", {0.5f, 0.5f}, {0, top - 240}, toHolder(&AnimationManager::Info), {200, 60});
  // ShowSettings flips the menu, and this handler runs from a button on the open menu, so here it
  // closes it. "Resume" and "Close" share it.
  auto close = [h = holder.SelfRef<AnimationManager>(), menuRef] {
    if (AnimationManager* a = h.get()) a->ShowSettings(menuRef.get());
  };
  if (inPlay) {
    AddButton(e, menu, "Quit", "quit_level", {0.5f, 0}, {-100, 76}, toHolder(&AnimationManager::Quit), {180, 64});
    AddButton(e, menu, "Resume", "resume", {0.5f, 0}, {100, 76}, close, {180, 64});
  } else {
    AddButton(e, menu, "Close", "resume", {0.5f, 0}, {0, 76}, close, {200, 64});
  }
  return menu;
}

}  // namespace hp
