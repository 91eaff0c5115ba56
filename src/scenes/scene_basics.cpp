/*
 * Creates the objects that a scene starts from: camera, background, sound, music and canvas. Each
 * function takes the engine, makes a named object and hangs its components on it. The camera and
 * the canvas are returned for the caller to build on, while the sound and the music are reached
 * later by instance or by name.
 */
#include "scenes/scene_basics.h"

#include "level/layers.h"
#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/fill_view.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "scenes/project.h"
#include "ui/sound_base.h"

namespace hp {

Camera& MakeMainCamera(Engine& e, Vec3 at, Color background) {
  Ref<GameObject> cam = e.CreateObject("Main Camera");
  cam->SetTag("MainCamera");
  cam->SetPosition(at);
  auto& camera = cam->AddComponent<Camera>();
  camera.SetOrthographicSize(kCameraSize);
  camera.SetBackground(background);
  return camera;
}

void MakeBackground(Engine& e) {
  Ref<GameObject> background = e.CreateObject("Background");
  auto& bg = background->AddComponent<SpriteRenderer>();
  bg.SetSprite("background");
  bg.SetSortingLayer("Background");
  bg.SetSize({8.0f, 14.2f});
  background->AddComponent<FillView>();  // any screen shape shows no edge of it
}

void MakeSoundAndMusic(Engine& e) {
  Ref<GameObject> sounds = e.CreateObject("SoundBase");
  sounds->AddComponent<AudioSource>();
  AssignDefaultClips(sounds->AddComponent<SoundBase>());
  Ref<GameObject> music = e.CreateObject("Music");
  auto& musicSource = music->AddComponent<AudioSource>();
  // AnimationManager::ToggleChannel finds this source by the object name "Music", so the name must
  // stay.
  musicSource.clip = "music";
  musicSource.loop = true;
  musicSource.playOnAwake = true;
}

Ref<GameObject> MakeCanvas(Engine& e) {
  Ref<GameObject> canvas = e.CreateObject("Canvas");
  // AnimationManager looks menus up under the name "Canvas".
  canvas->SetLayer(layer::kUi);
  canvas->AddComponent<Canvas>().SetSortingOrder(10);
  return canvas;
}

}  // namespace hp
