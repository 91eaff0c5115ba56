#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ad_service.h"
#include "platform/audio.h"
#include "platform/check.h"
#include "platform/device_language.h"
#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/localization.h"
#include "platform/log.h"
#include "platform/purchase_service.h"
#include "platform/random.h"
#include "platform/render.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "platform/settings_store.h"
#include "platform/sorting_layers.h"
#include "platform/template.h"
#include "platform/tween.h"
#include "platform/wall_clock.h"

namespace hp {

class PhysicsWorld;
class Camera;

using SceneBuilder = std::function<void(Engine&)>;

// Where frame time comes from: a fixed step in headless runs, the wall clock in a window.
class FrameClock {
 public:
  virtual ~FrameClock() = default;
  // Seconds since the previous call.
  virtual double Advance() = 0;
};

class VirtualClock final : public FrameClock {
 public:
  explicit VirtualClock(double step = 1.0 / 60.0) : step_(step) {}
  double Advance() override { return step_; }

 private:
  double step_;
};

struct EngineOptions {
  std::filesystem::path assetsDir;
  std::unique_ptr<FrameClock> clock;           // default: virtual 1/60 s
  std::unique_ptr<WallClock> wallClock;        // default: a fake one standing at FakeWallClock::kStart
  std::unique_ptr<InputSource> input;          // default: scripted
  std::unique_ptr<SettingsStore> settings;     // default: in memory
  std::unique_ptr<RenderBackend> renderer;     // default: none (nothing is drawn)
  std::unique_ptr<AudioBackend> audio;         // default: recording null backend
  std::unique_ptr<DeviceLanguage> deviceLanguage;  // default: scripted, English
  std::unique_ptr<PurchaseService> purchases;     // default: no store
  std::unique_ptr<AdService> ads;                 // default: no ads
  std::uint64_t seed = 1;
  bool captureLog = false;
  bool devKeys = false;  // developer shortcuts, off on players' devices
  // Static shapes told to Box2D only when read (see StaticDeferral): off only to compare.
  bool deferStaticShapes = true;
  Vec2 screenSize{540, 960};
};

// Layer names and which layers touch in physics; project data set by the game.
struct LayerTable {
  static constexpr int kLayers = 32;
  std::array<std::string, kLayers> names{};
  std::array<std::uint32_t, kLayers> collides{};  // bit j of row i: layer i touches layer j
  // Misuse is reported to `log`.
  explicit LayerTable(Log& log);
  int IndexOf(std::string_view name) const;  // -1 when unknown
  std::uint32_t Mask(std::initializer_list<std::string_view> layerNames) const;
  // Refused for a layer outside 0 to 31.
  void SetCollides(int a, int b, bool touch, CallSite site = CallSite::Here());
  // False, and refused, for a layer outside 0 to 31.
  bool Collides(int a, int b, CallSite site = CallSite::Here()) const {
    HP_REQUIRE(*log_, IsLayer(a) && IsLayer(b), LayerMisuse("Collides", a, b), site, false);
    return (collides[std::size_t(a)] >> b) & 1u;
  }

 private:
  static bool IsLayer(int i) { return i >= 0 && i < kLayers; }
  static std::string LayerMisuse(const char* call, int a, int b);
  Log* log_;
};

// The engine: owns the objects of the active scene and of the kept scene, runs frames and
// gives components their services.
class Engine {
 public:
  static constexpr double kFixedStep = 0.02;

  explicit Engine(EngineOptions options = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // ---- objects
  Ref<GameObject> CreateObject(std::string name, Ref<GameObject> parent = {});
  // Removal takes effect after the frame's LateUpdate (or that many seconds later).
  void Destroy(Ref<GameObject> object, float delay = 0);
  void Destroy(GameObject* object, float delay = 0);
  void DestroyComponent(Component& component);
  void DontDestroyOnLoad(GameObject& object);
  // Lookups hand out plain pointers, valid until this frame's removals are done; keep a
  // Ref<> (GameObject::self()) to hold on to a thing across frames.
  // Active objects only, as a scene search finds them.
  GameObject* Find(std::string_view name) const;
  // Inactive ones too; a path "Canvas/Menu/Image" starts at a root.
  GameObject* FindAny(std::string_view pathOrName) const;
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindAllWithTag(std::string_view tag) const;
  template <class T>
  T* FindObjectOfType() const;
  template <class T>
  std::vector<T*> FindObjectsOfType() const;
  std::vector<GameObject*> RootObjects() const;
  // Calls f(GameObject&) for every active object in creation order, as the lookups see them.
  template <class F>
  void ForEachActiveObject(F&& f) const {
    for (const auto& o : objects_)
      if (!o->removing_ && o->activeInHierarchy()) f(*o);
  }
  std::size_t ObjectCount() const { return objects_.size(); }
  // Calls f(Component&) for every enabled component that draws (Component::Drawn) on an
  // active object, in the order ForEachActiveObject meets them, without looking at the others.
  template <class F>
  void ForEachActiveDrawn(F&& f) const {
    for (Component* c : drawn_)
      if (!c->removed_ && !c->owner_->removing_ && c->owner_->activeInHierarchy()) f(*c);
  }

  // ---- templates, resources
  void RegisterTemplate(std::string path, Template make);
  const Template* FindTemplate(std::string_view path) const;
  Ref<GameObject> Instantiate(const Template& make, Vec3 position, Quat rotation = {});
  Ref<GameObject> Instantiate(const Template& make);
  // Text of assets/<path>.txt ("Levels/12"), none when missing.
  std::optional<std::string> LoadText(std::string_view path) const;
  // The file LoadText reads for a path; empty for a path that would leave the assets.
  std::filesystem::path TextPath(std::string_view path) const;
  const std::filesystem::path& assetsDir() const { return assetsDir_; }
  // Text resources under `prefix/` ("Levels") come from `dir` instead of the assets.
  void MountTextDir(std::string prefix, std::filesystem::path dir);
  // ---- scenes
  void RegisterScene(std::string name, SceneBuilder build);
  // Takes effect at the end of the frame.
  void LoadScene(std::string_view name);
  // At once: for start-up and between frames. Refused inside a frame or a build.
  void LoadSceneNow(std::string_view name, CallSite site = CallSite::Here());
  const std::string& ActiveSceneName() const { return activeScene_; }
  bool HasScene(std::string_view name) const;

  // ---- frames and time
  void RunFrame();
  double time() const { return time_; }
  float deltaTime() const { return float(deltaTime_); }
  std::uint64_t frameCount() const { return frame_; }
  // How far the frame's time has run past the last physics step, in steps (0 to 1): drawing
  // places moving bodies that far between their last two physics poses.
  double physicsAlpha() const {
    const double a = (time_ - fixedTime_) / kFixedStep;
    return a < 0 ? 0 : a > 1 ? 1 : a;
  }
  void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
  int targetFrameRate() const { return targetFrameRate_; }
  void SendApplicationPause(bool paused);
  void Quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  // ---- services
  Log& log() { return log_; }
  Random& random() { return random_; }
  const InputState& input() const { return input_; }
  InputSource& inputSource() { return *inputSource_; }
  Scheduler& scheduler() { return scheduler_; }
  Tweens& tweens() { return tweens_; }
  SettingsStore& settings() { return *settings_; }
  // The date and time of the world outside, for what counts while the game is closed.
  const WallClock& wallClock() const { return *wallClock_; }
  // The interface language and its texts; loaded by whoever sets up the game.
  Localization& localization() { return localization_; }
  const Localization& localization() const { return localization_; }
  DeviceLanguage& deviceLanguage() { return *deviceLanguage_; }
  // The store for gem packs and the ad network; their answers arrive with the frame's routines.
  PurchaseService& purchases() { return *purchases_; }
  AdService& ads() { return *ads_; }
  PhysicsWorld& physics() { return *physics_; }
  AudioBackend& audio() { return *audio_; }
  RenderBackend* renderer() { return renderer_.get(); }
  LayerTable& layers() { return layers_; }
  const LayerTable& layers() const { return layers_; }
  SortingLayers& sortingLayers() { return sortingLayers_; }
  const SortingLayers& sortingLayers() const { return sortingLayers_; }
  Vec2 screenSize() const { return screenSize_; }
  void SetScreenSize(Vec2 size) { screenSize_ = size; }
  bool devKeys() const { return devKeys_; }
  // Grows whenever an object moves, turns, changes layer, tag or active state, or a shape is
  // refreshed: a cache keyed on it knows at once whether anything changed.
  std::uint64_t revision() const { return revision_; }
  std::uint64_t NextRevision() { return ++revision_; }
  // Grows whenever an object is made, removed or re-parented, or changes tag, layer or active
  // state; not when it moves: for caches of what the tree holds.
  std::uint64_t treeRevision() const { return treeRevision_; }
  void NextTreeRevision() { ++treeRevision_; }
  // Grows whenever a component is added, removed, enabled or disabled, or a value it is drawn
  // from changes. With revision() and treeRevision() unchanged and no body moving, the
  // picture is the one of the last frame.
  std::uint64_t pictureRevision() const { return pictureRevision_; }
  void NextPictureRevision() { ++pictureRevision_; }
  Camera* mainCamera() const;
  // Tells this engine from every other of the process, also from one that lived at the same
  // address before: caches keyed on an engine key on this.
  std::uint64_t serial() const { return serial_; }

 private:
  friend class GameObject;
  friend class Component;
  friend class PhysicsWorld;

  // Groups object creation so that Awake and OnEnable run once the whole tree is built.
  void BeginBuild() { ++buildDepth_; }
  void EndBuild();

  // Objects whose transform, parent or layer was set since the physics world last looked,
  // each once: it re-places only the shapes in their subtrees. `really` tells a change from
  // values set again to what they were.
  void NoteChanged(GameObject& g, bool really) {
    g.realChangeNoted_ |= really;
    if (g.changeNoted_) return;
    g.changeNoted_ = true;
    changedObjects_.push_back(&g);
  }
  // f(object, really) for each noted object.
  template <class F>
  void TakeChangedObjects(F&& f) {
    // The two lists trade places, so neither is reallocated from one sync to the next; f may
    // note more, for the next time.
    takenObjects_.swap(changedObjects_);
    for (GameObject* g : takenObjects_) {
      const bool really = g->realChangeNoted_;
      g->changeNoted_ = g->realChangeNoted_ = false;
      f(*g, really);
    }
    takenObjects_.clear();
  }

  // Called by the physics world after a step, for every component of both objects.
  template <class F>
  void ForEachComponent(GameObject& object, F&& f);


  void Register(Component& c);
  void Awaken(Component& c);
  void ActivationChanged(GameObject& root, bool nowActive);
  void EnableChanged(Component& c, bool enabled);
  // Puts c into the list of drawn components, or takes it out.
  void ListDrawn(Component& c, bool listed);
  void RemoveNow(GameObject& object);
  void Retire(Component& c);
  void PerformRemovals();
  void UnloadScene();
  void BuildScene(const std::string& name);
  void MergeNewComponents();
  void AddToHookLists(Component& c);
  // Execution order: by order, then by serial. updateList_ and the hook lists keep it.
  static bool RunsBefore(const Component* a, const Component* b);
  template <class F>
  void RunHook(std::size_t hook, const char* name, F&& call);
  Ref<GameObject> Build(const Template& make, const Vec3* position, const Quat* rotation);
  template <class F>
  void Call(Component& c, const char* hook, F&& f);

  std::uint64_t serial_;
  Log log_;
  Random random_;
  Scheduler scheduler_;
  Tweens tweens_{log_};
  LayerTable layers_{log_};
  SortingLayers sortingLayers_;
  std::filesystem::path assetsDir_;
  std::unique_ptr<FrameClock> clock_;
  std::unique_ptr<WallClock> wallClock_;
  std::unique_ptr<InputSource> inputSource_;
  std::unique_ptr<SettingsStore> settings_;
  std::unique_ptr<RenderBackend> renderer_;
  std::unique_ptr<AudioBackend> audio_;
  std::unique_ptr<DeviceLanguage> deviceLanguage_;
  std::unique_ptr<PurchaseService> purchases_;
  std::unique_ptr<AdService> ads_;
  // A change of language or texts changes what labels show.
  Localization localization_{log_, [this] { NextPictureRevision(); }};
  std::unique_ptr<PhysicsWorld> physics_;
  InputState input_;
  Vec2 screenSize_;
  bool devKeys_ = false;

  std::vector<std::shared_ptr<GameObject>> objects_;
  std::vector<Component*> updateList_;   // sorted by (order, serial)
  std::vector<Component*> drawn_;        // enabled Drawn() ones, sorted by (object serial, serial)
  std::vector<Component*> newComponents_;
  // Subsequences of updateList_: those yet to start, and per hook (0 FixedUpdate, 1 Update,
  // 2 LateUpdate) the started ones whose hook has not shown itself empty and is not paused;
  // kept one change at a time.
  std::vector<Component*> toStart_;
  static constexpr std::size_t kHooks = 3;
  std::array<std::vector<Component*>, kHooks> hookLists_;
  // The hook list RunHook is walking (none: kHooks) and where it is.
  std::size_t walkedHook_ = kHooks;
  std::size_t walkAt_ = 0;
  bool toStartStale_ = true;
  bool startCheckDue_ = true;  // something was enabled or activated since the last Start pass
  std::vector<Component*> awakeQueue_;
  std::vector<GameObject*> changedObjects_;  // see NoteChanged; purged of the removed
  std::vector<GameObject*> takenObjects_;    // empty but while TakeChangedObjects runs
  std::vector<Ref<GameObject>> pendingRemoval_;
  struct Timed {
    Ref<GameObject> object;
    double at;
  };
  std::vector<Timed> timedRemoval_;
  std::vector<Component*> pendingComponentRemoval_;
  std::vector<std::shared_ptr<Component>> refused_;  // built but never attached; die after removals
  std::map<std::string, Template, std::less<>> templates_;
  std::map<std::string, SceneBuilder, std::less<>> scenes_;
  std::map<std::string, std::filesystem::path, std::less<>> textMounts_;
  std::string activeScene_;
  std::string pendingScene_;
  int buildDepth_ = 0;
  std::uint64_t nextSerial_ = 1;
  std::uint64_t revision_ = 1;
  std::uint64_t treeRevision_ = 1;
  std::uint64_t pictureRevision_ = 1;
  double time_ = 0;
  double fixedTime_ = 0;
  double deltaTime_ = 0;
  std::uint64_t frame_ = 0;
  int targetFrameRate_ = 60;
  bool quitRequested_ = false;
  bool inFrame_ = false;
  bool listsHoldDead_ = false;  // something was retired since the lists were last swept
};

template <class T>
T* Engine::FindObjectOfType() const {
  for (const auto& o : objects_)
    if (!o->removing_ && o->activeInHierarchy())
      if (T* t = o->GetComponent<T>()) return t;
  return nullptr;
}

template <class T>
std::vector<T*> Engine::FindObjectsOfType() const {
  std::vector<T*> out;
  for (const auto& o : objects_)
    if (!o->removing_ && o->activeInHierarchy())
      for (const auto& c : o->components_)  // as GetComponents<T>, without a list per object
        if (!c->removed_)
          if (T* t = ComponentAs<T>(c.get())) out.push_back(t);
  return out;
}

template <class F>
void Engine::ForEachComponent(GameObject& object, F&& f) {
  // Copy: a hook may add components to the object.
  const auto comps = object.components();
  for (const auto& c : comps)
    if (!c->removed_) Call(*c, "contact", [&] { f(*c); });
}

template <class F>
void Engine::RunHook(std::size_t hook, const char* name, F&& call) {
  const std::uint8_t idle = std::uint8_t(1u << hook);
  // Only a resumed component joins the list during the walk (AddToHookLists keeps walkAt_
  // on the one being called); those found idle or paused leave it after the walk.
  std::vector<Component*>& list = hookLists_[hook];
  bool idleFound = false;
  walkedHook_ = hook;
  for (walkAt_ = 0; walkAt_ < list.size(); ++walkAt_) {
    Component* c = list[walkAt_];
    if (!c->started_ || ((c->idleHooks_ | c->pausedHooks_) & idle) || !c->isActiveAndEnabled()) continue;
    Call(*c, name, [&] { call(*c); });
    idleFound |= ((c->idleHooks_ | c->pausedHooks_) & idle) != 0;
  }
  walkedHook_ = kHooks;
  if (idleFound)
    std::erase_if(list, [idle](Component* c) {
      if (!((c->idleHooks_ | c->pausedHooks_) & idle)) return false;
      c->listedHooks_ &= std::uint8_t(~idle);
      return true;
    });
}

template <class F>
void Engine::Call(Component& c, const char* hook, F&& f) {
  // A failing hook is logged and the rest of the game runs on.
  log_.Guard([&] { return std::string(hook) + " of " + c.gameObject().name(); }, f);
}

}  // namespace hp
