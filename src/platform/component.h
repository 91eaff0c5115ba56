#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "platform/math.h"
#include "platform/ref.h"
#include "platform/routine.h"

namespace hp {

class Engine;
class GameObject;
class Collider2D;
struct Collision2D;

// The base of every behaviour attached to an object. The engine calls the hooks at fixed
// points of the object's life and of each frame; a component is owned by its object.
class Component : public std::enable_shared_from_this<Component> {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  GameObject& gameObject() const { return *owner_; }
  Engine& engine() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled, and its object active in the hierarchy, and not being removed.
  bool isActiveAndEnabled() const;

  // Creation order within the engine; stable orderings sort by it.
  std::uint64_t serial() const { return serial_; }

  // Lower runs earlier in Start, Update and LateUpdate. Fixed per component type.
  virtual int ExecutionOrder() const { return 0; }
  // True for the types a renderer draws: the engine keeps those in a list of their own, so
  // that a frame's picture is found without a look at every component. Fixed per type.
  virtual bool Drawn() const { return false; }

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // The base versions note that the type has nothing to do there, and the engine stops
  // calling them; an override therefore never calls these.
  virtual void Update() { idleHooks_ |= kIdleUpdate; }
  virtual void FixedUpdate() { idleHooks_ |= kIdleFixedUpdate; }
  virtual void LateUpdate() { idleHooks_ |= kIdleLateUpdate; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool paused) {}
  // After the object is given another parent, or none. Every component of the object hears
  // it, enabled or not, awake or not, as contacts do.
  virtual void OnTransformParentChanged() {}
  // Contacts reach every component of both objects, disabled ones too.
  virtual void OnTriggerEnter2D(Collider2D& other) {}
  virtual void OnCollisionEnter2D(const Collision2D& collision) {}
  virtual void OnCollisionStay2D(const Collision2D& collision) {}

  // Routines and delayed calls belong to this component and end with its object.
  std::uint64_t StartRoutine(Routine routine);
  void StopRoutine(std::uint64_t id);
  void StopAllRoutines();
  void Invoke(std::string name, float seconds, std::function<void()> call);
  void CancelInvoke(const std::string& name = {});
  bool IsInvoking(const std::string& name = {}) const;

  template <class T>
  Ref<T> SelfRef() {
    return Ref<T>(std::static_pointer_cast<T>(shared_from_this()));
  }

  // The type AddComponent made it as, for telling final types apart cheaply (ComponentAs).
  const std::type_info* madeAs() const { return madeAs_; }

 protected:
  // For a component whose Update has nothing more to do, ever: the engine stops calling it.
  void StopUpdates() { idleHooks_ |= kIdleUpdate; }
  // For one with nothing to do in Update until something it hears of happens: the engine
  // stops calling it until ResumeUpdates, which puts it back in its place in the order (in
  // time for this frame's Update when that has not reached it yet).
  void PauseUpdates() { pausedHooks_ |= kIdleUpdate; }
  void ResumeUpdates();
  // Writes a field the picture is drawn from. A new value tells the engine that the picture
  // may have changed; a frame in which nothing told it so is not looked at again.
  template <class T>
  void SetDrawn(T& field, T value) {
    if (SameDrawnValue(field, value)) return;
    field = std::move(value);
    NotePictureChange();
  }
  // For a picture that changes by itself: a running animation, flying dots.
  void NotePictureChange();

 private:
  // Bit for bit (SameBits): a NaN written again is no change; -0 over +0 is one, which
  // costs only a look. Texts and lists of points are compared element by element.
  template <class T>
  static bool SameDrawnValue(const T& a, const T& b) {
    if constexpr (std::is_trivially_copyable_v<T>) {
      return SameBits(a, b);
    } else {
      return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                        [](const auto& x, const auto& y) { return SameBits(x, y); });
    }
  }
  friend class Engine;
  friend class GameObject;
  friend class SdlDraw;
  static constexpr std::uint8_t kIdleFixedUpdate = 1, kIdleUpdate = 2, kIdleLateUpdate = 4;
  GameObject* owner_ = nullptr;
  const std::type_info* madeAs_ = nullptr;  // the type AddComponent made it as
  std::uint64_t serial_ = 0;
  int order_ = 0;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool removed_ = false;
  bool destroying_ = false;
  bool inUpdateList_ = false;
  bool drawn_ = false;  // Drawn(), asked once
  std::uint8_t idleHooks_ = 0;  // kIdle… bits of the per-frame hooks found to do nothing
  std::uint8_t pausedHooks_ = 0;  // the same bits, of hooks paused for now
  std::uint8_t listedHooks_ = 0;  // the same bits, of the engine's hook lists holding it
  std::uint8_t drawKind_ = 0;   // what the renderer found it draws, by its type; 0 until it looks
};

}  // namespace hp
