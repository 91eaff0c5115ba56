#include "platform/engine.h"

#include <algorithm>
#include <atomic>
#include <unordered_set>
#include <utility>

#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/check.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/settings_store.h"
#include "platform/text_input.h"

namespace hp {

LayerTable::LayerTable(Log& log) : log_(&log) {
  names[0] = "Default";
  collides.fill(~0u);
}

int LayerTable::IndexOf(std::string_view name) const {
  for (int i = 0; i < kLayers; ++i)
    if (!names[std::size_t(i)].empty() && names[std::size_t(i)] == name) return i;
  return -1;
}

std::uint32_t LayerTable::Mask(std::initializer_list<std::string_view> layerNames) const {
  std::uint32_t mask = 0;
  for (std::string_view n : layerNames)
    if (const int i = IndexOf(n); i >= 0) mask |= 1u << i;
  return mask;
}

std::string LayerTable::LayerMisuse(const char* call, int a, int b) {
  return std::string(call) + "(" + std::to_string(a) + ", " + std::to_string(b) + "): layers are 0 to " +
         std::to_string(kLayers - 1);
}

void LayerTable::SetCollides(int a, int b, bool touch, CallSite site) {
  HP_REQUIRE(*log_, IsLayer(a) && IsLayer(b), LayerMisuse("SetCollides", a, b), site);
  auto set = [&](int i, int j) {
    if (touch)
      collides[std::size_t(i)] |= 1u << j;
    else
      collides[std::size_t(i)] &= ~(1u << j);
  };
  set(a, b);
  set(b, a);
}

namespace {

std::uint64_t NextEngineSerial() {
  static std::atomic<std::uint64_t> last{0};
  return ++last;
}

}  // namespace

Engine::Engine(EngineOptions options)
    : serial_(NextEngineSerial()),
      random_(options.seed),
      scheduler_(log_),
      assetsDir_(std::move(options.assetsDir)),
      clock_(std::move(options.clock)),
      wallClock_(std::move(options.wallClock)),
      inputSource_(std::move(options.input)),
      settings_(std::move(options.settings)),
      renderer_(std::move(options.renderer)),
      audio_(std::move(options.audio)),
      deviceLanguage_(std::move(options.deviceLanguage)),
      purchases_(std::move(options.purchases)),
      ads_(std::move(options.ads)),
      screenSize_(options.screenSize),
      devKeys_(options.devKeys) {
  log_.SetCapture(options.captureLog);
  if (!clock_) clock_ = std::make_unique<VirtualClock>();
  if (!wallClock_) wallClock_ = std::make_unique<FakeWallClock>();
  if (!inputSource_) inputSource_ = std::make_unique<ScriptedInput>();
  if (!settings_) settings_ = SettingsStore::InMemory();
  if (!audio_) audio_ = std::make_unique<NullAudio>();
  if (!deviceLanguage_) deviceLanguage_ = std::make_unique<ScriptedDeviceLanguage>();
  if (!purchases_) purchases_ = std::make_unique<NoStore>();
  if (!ads_) ads_ = std::make_unique<NoAds>();
  physics_ = std::make_unique<PhysicsWorld>(*this, options.deferStaticShapes);
}

Engine::~Engine() {
  // Components see OnDisable/OnDestroy as on any unload; the kept scene goes too.
  for (auto& o : objects_) o->persistent_ = false;
  UnloadScene();
}

// ---------------------------------------------------------------- objects

Ref<GameObject> Engine::CreateObject(std::string name, Ref<GameObject> parent) {
  auto obj = std::make_shared<GameObject>(*this, std::move(name));
  obj->serial_ = nextSerial_++;
  objects_.push_back(obj);
  NextTreeRevision();
  Ref<GameObject> ref(obj);
  if (parent) obj->SetParent(parent, false);
  return ref;
}

void Engine::Register(Component& c) {
  c.serial_ = nextSerial_++;
  c.order_ = c.ExecutionOrder();
  c.drawn_ = c.Drawn();
  NextPictureRevision();
  if (c.drawn_ && c.enabled_) ListDrawn(c, true);
  newComponents_.push_back(&c);
  if (buildDepth_ > 0) {
    awakeQueue_.push_back(&c);
  } else {
    Awaken(c);
  }
}

void Engine::ListDrawn(Component& c, bool listed) {
  // Objects and their components both come in serial order, so this is the walk's order.
  const auto before = [](const Component* a, const Component* b) {
    return std::pair(a->owner_->serial_, a->serial_) < std::pair(b->owner_->serial_, b->serial_);
  };
  const auto at = std::lower_bound(drawn_.begin(), drawn_.end(), &c, before);
  const bool there = at != drawn_.end() && *at == &c;
  if (listed && !there) drawn_.insert(at, &c);
  if (!listed && there) drawn_.erase(at);
}

void Engine::Awaken(Component& c) {
  GameObject& g = c.gameObject();
  if (c.removed_ || g.removing_ || !g.activeInHierarchy()) return;
  if (!c.awoken_) {
    c.awoken_ = true;
    Call(c, "Awake", [&] { c.Awake(); });
  }
  if (c.enabled_ && !c.removed_) Call(c, "OnEnable", [&] { c.OnEnable(); });
}

void Engine::EndBuild() {
  if (--buildDepth_ > 0) return;
  // Awake in execution order, then creation order, once the whole tree stands.
  std::vector<Component*> queue;
  queue.swap(awakeQueue_);
  std::stable_sort(queue.begin(), queue.end(),
                   [](const Component* a, const Component* b) { return a->order_ < b->order_; });
  for (Component* c : queue) {
    if (c->awoken_) continue;
    Awaken(*c);
  }
}

void Engine::ActivationChanged(GameObject& root, bool nowActive) {
  startCheckDue_ = true;
  // Objects below an inactive child do not change.
  auto visit = [&](auto& self, GameObject& g) -> void {
    if (&g != &root && !g.active_) return;
    const auto comps = g.components_;
    for (const auto& c : comps) {
      if (c->removed_) continue;
      if (nowActive) {
        // While a tree is being built, components yet to wake wait for EndBuild, so that
        // they wake with the values the builder gives them.
        if (buildDepth_ > 0 && !c->awoken_)
          awakeQueue_.push_back(c.get());
        else
          Awaken(*c);
      } else {
        if (c->awoken_ && c->enabled_) Call(*c, "OnDisable", [&] { c->OnDisable(); });
        scheduler_.KillOwnedBy(c.get(), false);
      }
    }
    const auto kids = g.children_;
    for (const auto& k : kids)
      if (GameObject* child = k.get()) self(self, *child);
  };
  visit(visit, root);
}

void Engine::EnableChanged(Component& c, bool enabled) {
  startCheckDue_ = true;
  NextPictureRevision();
  if (c.drawn_ && !c.removed_) ListDrawn(c, enabled);
  GameObject& g = c.gameObject();
  if (c.removed_ || g.removing_ || !g.activeInHierarchy()) return;
  if (enabled) {
    // Inside a build, a component that has not woken yet wakes with the rest at EndBuild.
    if (buildDepth_ > 0 && !c.awoken_) {
      if (std::find(awakeQueue_.begin(), awakeQueue_.end(), &c) == awakeQueue_.end()) awakeQueue_.push_back(&c);
      return;
    }
    Awaken(c);
  } else if (c.awoken_) {
    Call(c, "OnDisable", [&] { c.OnDisable(); });
  }
}

void Engine::Destroy(Ref<GameObject> object, float delay) { Destroy(object.get(), delay); }

void Engine::Destroy(GameObject* object, float delay) {
  if (!object || object->removing_) return;
  if (delay > 0) {
    timedRemoval_.push_back({object->self(), time_ + delay});
  } else {
    pendingRemoval_.push_back(object->self());
  }
}

void Engine::DestroyComponent(Component& component) {
  if (component.removed_) return;
  pendingComponentRemoval_.push_back(&component);
}

void Engine::DontDestroyOnLoad(GameObject& object) {
  GameObject* root = &object;
  while (root->parentPtr()) root = root->parentPtr();
  auto mark = [](auto& self, GameObject& g) -> void {
    g.persistent_ = true;
    for (const auto& k : g.children_)
      if (GameObject* c = k.get()) self(self, *c);
  };
  mark(mark, *root);
}

void Engine::RemoveNow(GameObject& object) {
  if (object.removing_) return;
  // Children go down with the parent; each component hears OnDisable then OnDestroy. What
  // goes is the tree as it stands after the OnDisable hooks: one may move a child away (it
  // lives on) or an object in (it goes too, and hears OnDisable first).
  std::vector<GameObject*> tree;
  std::unordered_set<const GameObject*> heard;
  std::vector<Component*> disabled;  // in the order they heard OnDisable
  auto walk = [&](auto& self, GameObject& g) -> void {
    tree.push_back(&g);
    if (heard.insert(&g).second && g.activeInHierarchy()) {
      const auto comps = g.components_;  // copy: a hook may add components
      for (const auto& c : comps) {
        if (c->removed_ || !c->awoken_ || !c->enabled_) continue;
        disabled.push_back(c.get());
        Call(*c, "OnDisable", [&] { c->OnDisable(); });
      }
    }
    const auto kids = g.children_;  // copy: a hook may move children
    for (const auto& k : kids)
      if (GameObject* c = k.get(); c && c->parentPtr() == &g) self(self, *c);
  };
  // A walk that changed no tree found the tree that goes.
  std::uint64_t before = 0;
  do {
    before = treeRevision_;
    tree.clear();
    walk(walk, object);
  } while (treeRevision_ != before);
  // Marked first, so that hooks below cannot attach components to or under the tree.
  for (GameObject* g : tree) g->removing_ = true;
  // Those moved out of the tree are enabled again where they now live.
  for (Component* c : disabled)
    if (!c->owner_->removing_) Awaken(*c);
  listsHoldDead_ = true;
  for (GameObject* g : tree) {
    const auto comps = g->components_;  // copy: OnDestroy may touch the list
    for (const auto& c : comps) {
      if (c->removed_) continue;
      Retire(*c);
    }
    tweens_.Stop(g);
  }
  if (GameObject* p = object.parentPtr()) {
    auto& siblings = p->children_;
    siblings.erase(std::remove_if(siblings.begin(), siblings.end(),
                                  [&](const Ref<GameObject>& r) { return r.get() == &object; }),
                   siblings.end());
  }
  NextTreeRevision();
}

void Engine::Retire(Component& c) {
  scheduler_.KillOwnedBy(&c);
  c.destroying_ = true;  // refuses routines and delayed calls from OnDestroy
  if (c.awoken_) Call(c, "OnDestroy", [&] { c.OnDestroy(); });
  scheduler_.KillOwnedBy(&c);
  c.removed_ = true;
  listsHoldDead_ = true;
  NextPictureRevision();
}

void Engine::PerformRemovals() {
  for (std::size_t i = 0; i < timedRemoval_.size();) {
    if (time_ + 1e-9 >= timedRemoval_[i].at) {
      pendingRemoval_.push_back(timedRemoval_[i].object);
      timedRemoval_.erase(timedRemoval_.begin() + std::ptrdiff_t(i));
    } else {
      ++i;
    }
  }
  // OnDestroy may ask for more removals; they are done in the same pass.
  while (!pendingRemoval_.empty() || !pendingComponentRemoval_.empty()) {
    std::vector<Ref<GameObject>> batch;
    batch.swap(pendingRemoval_);
    for (auto& r : batch)
      if (GameObject* g = r.get()) RemoveNow(*g);
    std::vector<Component*> comps;
    comps.swap(pendingComponentRemoval_);
    for (Component* c : comps) {
      if (c->removed_) continue;
      GameObject& g = c->gameObject();
      if (g.activeInHierarchy() && c->awoken_ && c->enabled_) Call(*c, "OnDisable", [&] { c->OnDisable(); });
      Retire(*c);
    }
  }
  refused_.clear();
  if (!listsHoldDead_) return;
  listsHoldDead_ = false;
  toStartStale_ = true;
  // Drop the dead from the lists; their memory goes with the last shared owner.
  auto deadComp = [](const Component* c) { return c->removed_; };
  for (auto& list : hookLists_) std::erase_if(list, deadComp);
  updateList_.erase(std::remove_if(updateList_.begin(), updateList_.end(), deadComp), updateList_.end());
  std::erase_if(drawn_, deadComp);
  newComponents_.erase(std::remove_if(newComponents_.begin(), newComponents_.end(), deadComp),
                       newComponents_.end());
  std::erase_if(changedObjects_, [](const GameObject* g) { return g->removing_; });
  for (auto& o : objects_) {
    auto& cs = o->components_;
    cs.erase(std::remove_if(cs.begin(), cs.end(), [](const std::shared_ptr<Component>& c) { return c->removed_; }),
             cs.end());
  }
  objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                [](const std::shared_ptr<GameObject>& o) { return o->removing_; }),
                 objects_.end());
}

GameObject* Engine::Find(std::string_view name) const {
  for (const auto& o : objects_)
    if (!o->removing_ && o->name_ == name && o->activeInHierarchy()) return o.get();
  return nullptr;
}

GameObject* Engine::FindAny(std::string_view path) const {
  const std::size_t slash = path.find('/');
  const std::string_view first = path.substr(0, slash);
  for (const auto& o : objects_) {
    if (o->removing_ || o->name_ != first) continue;
    if (slash == std::string_view::npos) return o.get();
    if (o->parentPtr()) continue;  // a path starts at a root
    if (GameObject* g = o->Find(path.substr(slash + 1))) return g;
  }
  return nullptr;
}

GameObject* Engine::FindWithTag(std::string_view tag) const {
  for (const auto& o : objects_)
    if (!o->removing_ && o->tag_ == tag && o->activeInHierarchy()) return o.get();
  return nullptr;
}

std::vector<GameObject*> Engine::FindAllWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (const auto& o : objects_)
    if (!o->removing_ && o->tag_ == tag && o->activeInHierarchy()) out.push_back(o.get());
  return out;
}

std::vector<GameObject*> Engine::RootObjects() const {
  std::vector<GameObject*> out;
  for (const auto& o : objects_)
    if (!o->removing_ && !o->parentPtr()) out.push_back(o.get());
  return out;
}

Camera* Engine::mainCamera() const {
  for (const auto& o : objects_)
    if (!o->removing_ && o->tag_ == "MainCamera" && o->activeInHierarchy())
      if (Camera* c = o->GetComponent<Camera>()) return c;
  return nullptr;
}

// ---------------------------------------------------------------- templates, resources

void Engine::RegisterTemplate(std::string path, Template make) { templates_[std::move(path)] = std::move(make); }

const Template* Engine::FindTemplate(std::string_view path) const {
  auto it = templates_.find(path);
  return it == templates_.end() ? nullptr : &it->second;
}

Ref<GameObject> Engine::Build(const Template& make, const Vec3* position, const Quat* rotation) {
  if (!make) return {};
  BeginBuild();
  const std::size_t firstNew = objects_.size();
  Ref<GameObject> root;
  const bool built = log_.Guard([] { return "template"; }, [&] { root = make(*this); });
  if (!built) {
    // Nothing of a half-built tree may wake: it would live on, unreachable.
    for (std::size_t i = firstNew; i < objects_.size(); ++i) {
      GameObject& g = *objects_[i];
      if (g.removing_) continue;
      RemoveNow(g);
    }
    root = {};
  }
  if (GameObject* g = root.get()) {
    if (position) g->SetPosition(*position);
    if (rotation) g->SetRotation(*rotation);
  }
  EndBuild();
  return root;
}

Ref<GameObject> Engine::Instantiate(const Template& make, Vec3 position, Quat rotation) {
  return Build(make, &position, &rotation);
}

Ref<GameObject> Engine::Instantiate(const Template& make) { return Build(make, nullptr, nullptr); }

std::filesystem::path Engine::TextPath(std::string_view path) const {
  // Resource paths name files under assets/, never anything outside it.
  const std::string p(path);
  if (p.empty() || p.find("..") != std::string::npos || p.front() == '/') return {};
  const std::size_t slash = p.find('/');
  if (slash != std::string::npos)
    if (auto it = textMounts_.find(p.substr(0, slash)); it != textMounts_.end())
      return it->second / (p.substr(slash + 1) + ".txt");
  return assetsDir_ / (p + ".txt");
}

std::optional<std::string> Engine::LoadText(std::string_view path) const {
  const std::filesystem::path file = TextPath(path);
  if (file.empty()) return std::nullopt;
  // Regular files of sane size only: a resource linked to a device or a pipe must not hang.
  return ReadTextFile(file).text;
}

void Engine::MountTextDir(std::string prefix, std::filesystem::path dir) {
  textMounts_[std::move(prefix)] = std::move(dir);
}

// ---------------------------------------------------------------- scenes

void Engine::RegisterScene(std::string name, SceneBuilder build) { scenes_[std::move(name)] = std::move(build); }
bool Engine::HasScene(std::string_view name) const { return scenes_.find(name) != scenes_.end(); }

void Engine::LoadScene(std::string_view name) {
  if (!HasScene(name)) {
    log_.Warning("no scene named '" + std::string(name) + "'");
    return;
  }
  pendingScene_ = std::string(name);
}

void Engine::LoadSceneNow(std::string_view name, CallSite site) {
  // Unloading frees the components that a running frame or build is walking.
  HP_REQUIRE(log_, !inFrame_ && buildDepth_ == 0,
             "LoadSceneNow('" + std::string(name) + "') inside a frame; use LoadScene, which loads at the frame's end",
             site);
  if (!HasScene(name)) {
    log_.Warning("no scene named '" + std::string(name) + "'");
    return;
  }
  UnloadScene();
  BuildScene(std::string(name));
}

void Engine::UnloadScene() {
  for (const auto& o : objects_)
    if (!o->kept() && !o->parentPtr()) pendingRemoval_.push_back(Ref<GameObject>(o));
  // Timed removals of kept objects stay due, also for objects put under a kept root later.
  timedRemoval_.erase(std::remove_if(timedRemoval_.begin(), timedRemoval_.end(),
                                     [](const Timed& t) { return !t.object || !t.object->kept(); }),
                      timedRemoval_.end());
  PerformRemovals();
}

void Engine::BuildScene(const std::string& name) {
  activeScene_ = name;
  BeginBuild();
  log_.Guard([&] { return "building scene '" + name + "'"; }, [&] { scenes_[name](*this); });
  EndBuild();
}

// ---------------------------------------------------------------- frames

void Engine::MergeNewComponents() {
  if (newComponents_.empty()) return;
  for (Component* c : newComponents_) {
    if (c->removed_ || c->inUpdateList_) continue;
    c->inUpdateList_ = true;
    auto at = std::upper_bound(updateList_.begin(), updateList_.end(), c, RunsBefore);
    updateList_.insert(at, c);
    toStartStale_ = true;
  }
  newComponents_.clear();
}

bool Engine::RunsBefore(const Component* a, const Component* b) {
  return a->order_ != b->order_ ? a->order_ < b->order_ : a->serial_ < b->serial_;
}

void Engine::AddToHookLists(Component& c) {
  for (std::size_t h = 0; h < hookLists_.size(); ++h) {
    const std::uint8_t bit = std::uint8_t(1u << h);
    if ((c.idleHooks_ | c.pausedHooks_ | c.listedHooks_) & bit) continue;
    auto& list = hookLists_[h];
    const auto at = std::upper_bound(list.begin(), list.end(), &c, RunsBefore);
    // The walk of this list, if one is under way, reaches it when it comes later in the order.
    if (walkedHook_ == h && std::size_t(at - list.begin()) <= walkAt_) ++walkAt_;
    list.insert(at, &c);
    c.listedHooks_ |= bit;
  }
}

void Engine::RunFrame() {
  HP_REQUIRE(log_, !inFrame_, "RunFrame inside a frame", CallSite::Here());
  inFrame_ = true;
  // 1. clock
  const double frameDelta = clock_->Advance();
  const double frameTime = time_ + frameDelta;
  ++frame_;
  audio_->BeginFrame();
  Clock& clock = scheduler_.clock();
  clock.frame = frame_;

  // 2. physics steps; during each, time() and deltaTime() are the step's
  int steps = 0;
  deltaTime_ = kFixedStep;
  while (fixedTime_ + kFixedStep <= frameTime + 1e-9 && steps < 8) {
    fixedTime_ += kFixedStep;
    ++steps;
    time_ = fixedTime_;
    clock.now = fixedTime_;
    tweens_.SetNow(fixedTime_);
    RunHook(0, "FixedUpdate", [](Component& c) { c.FixedUpdate(); });
    physics_->Step(float(kFixedStep));
    scheduler_.Resume(Scheduler::Phase::kFixedStep);
  }
  time_ = frameTime;
  deltaTime_ = frameDelta;
  if (fixedTime_ + kFixedStep <= time_) fixedTime_ = time_;  // do not spiral after a stall
  clock.now = time_;
  tweens_.SetNow(time_);

  // 3. input
  input_ = inputSource_->Poll(input_);

  // 4. Start, then Update, in execution order
  MergeNewComponents();
  if (toStartStale_) {
    toStart_.clear();
    for (Component* c : updateList_)
      if (!c->started_ && !c->removed_) toStart_.push_back(c);
    toStartStale_ = false;
    startCheckDue_ = true;
  }
  // Those waiting can only become ready through an enable or activation change, which sets
  // the flag again (also from a Start below: such a one starts next frame, as before).
  if (startCheckDue_) {
    startCheckDue_ = false;
    for (std::size_t i = 0; i < toStart_.size(); ++i) {
      Component* c = toStart_[i];
      if (!c->started_ && c->isActiveAndEnabled()) {
        c->started_ = true;
        Call(*c, "Start", [&] { c->Start(); });
        // The hook lists hold started components only; Start may have found some idle.
        if (!c->removed_) AddToHookLists(*c);
      }
    }
    // Those that wait (inactive ones) stay.
    std::erase_if(toStart_, [](const Component* c) { return c->started_ || c->removed_; });
  }
  RunHook(1, "Update", [](Component& c) { c.Update(); });

  // 5. routines, delayed calls, the outside services' answers, tweens
  scheduler_.Resume(Scheduler::Phase::kFrame);
  log_.Guard([] { return "the store's answer"; }, [&] { purchases_->Poll(time_); });
  log_.Guard([] { return "the ad service's answer"; }, [&] { ads_->Poll(time_); });
  tweens_.Advance(time_);

  // 6. LateUpdate
  RunHook(2, "LateUpdate", [](Component& c) { c.LateUpdate(); });

  // 7. removals and scene loads
  PerformRemovals();
  if (!pendingScene_.empty()) {
    std::string next;
    next.swap(pendingScene_);
    UnloadScene();
    BuildScene(next);
  }

  // 8. draw
  if (renderer_) renderer_->Draw(*this);

  // 9. end of frame
  scheduler_.Resume(Scheduler::Phase::kEndOfFrame);
  inFrame_ = false;
}

void Engine::SendApplicationPause(bool paused) {
  // The hooks may come from a system callback between frames; they count as a frame's work.
  const bool wasInFrame = inFrame_;
  inFrame_ = true;
  MergeNewComponents();
  const std::size_t n = updateList_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = updateList_[i];
    if (c->isActiveAndEnabled()) Call(*c, "OnApplicationPause", [&] { c->OnApplicationPause(paused); });
  }
  inFrame_ = wasInFrame;
}

}  // namespace hp
