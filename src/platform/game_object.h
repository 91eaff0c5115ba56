#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/check.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/ref.h"

namespace hp {

class Engine;

// A thing in a scene: name, tag, layer, active flag, a transform in its parent and the
// components that give it behaviour. Owned by the engine; others hold Ref<GameObject>.
class GameObject : public std::enable_shared_from_this<GameObject> {
 public:
  GameObject(Engine& engine, std::string name);
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject();

  Engine& engine() const { return *engine_; }
  Ref<GameObject> self() { return Ref<GameObject>(shared_from_this()); }

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  // A new tag counts as a change of the engine's revision.
  void SetTag(std::string tag);
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void SetLayer(int layer);

  bool activeSelf() const { return active_; }
  // Active, and every ancestor too; kept up to date as flags and parents change, since the
  // frame loop asks for every component in every phase.
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  bool removing() const { return removing_; }
  // Survives scene loads: its root was kept with Engine::DontDestroyOnLoad.
  bool kept() const;

  // Transform. Rotation is kept as a quaternion; the game only turns about z.
  Vec3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p);
  Quat localRotation() const { return localRotation_; }
  void SetLocalRotation(Quat q);
  Vec3 localScale() const { return localScale_; }
  void SetLocalScale(Vec3 s);
  Vec3 position() const;
  void SetPosition(Vec3 p);
  Quat rotation() const;
  void SetRotation(Quat q);
  Vec3 lossyScale() const;
  // position(), rotation(), lossyScale() and PoseStamp() from one walk up the tree.
  struct WorldPose {
    Vec3 position;
    Quat rotation;
    Vec3 scale;
    std::uint64_t poseStamp;
  };
  WorldPose worldPose() const;
  void Translate(Vec3 delta) { SetPosition(position() + delta); }
  // Turns about the object's own z axis by `degrees` (positive: anticlockwise).
  void RotateZ(float degrees) { SetLocalRotation(localRotation_ * Quat::FromZ(degrees)); }
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  // Bumped on every change of this object's or an ancestor's transform.
  std::uint64_t TransformStamp() const;
  // The same, given the parent's: for runs of siblings, whose parents' chain is walked once.
  std::uint64_t TransformStampUnder(std::uint64_t parentStamp) const {
    return stamp_ > parentStamp ? stamp_ : parentStamp;
  }
  // Bumped likewise, but only when a value really changes (bit for bit): setting what is
  // already there leaves it, so the world pose computed from the chain is the same as then.
  std::uint64_t PoseStamp() const;

  // Hierarchy.
  Ref<GameObject> parent() const { return parent_; }
  GameObject* parentPtr() const { return parent_.get(); }
  // worldPositionStays keeps where the object is in the world.
  // Refused for an object being removed, or onto one.
  void SetParent(Ref<GameObject> parent, bool worldPositionStays = true, CallSite site = CallSite::Here());
  const std::vector<Ref<GameObject>>& children() const { return children_; }
  int childCount() const { return int(children_.size()); }
  GameObject* GetChild(int index) const;
  // A descendant by "a/b/c", inactive ones included.
  GameObject* Find(std::string_view path) const;
  bool IsChildOf(const GameObject& ancestor) const;

  // Components. On an object being removed the component is refused: it is logged, gets no
  // hooks, and the reference stays valid only until the frame's removals are done.
  template <class T, class... Args>
  T& AddComponent(Args&&... args);
  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;
  const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

 private:
  friend class Engine;
  friend class PhysicsWorld;
  Component& Attach(std::shared_ptr<Component> c);
  void MarkTransformChanged(bool valueChanged = true);
  Quat RotationProduct() const;  // rotation() by the products up the tree
  Vec3 InParent(Vec3 local) const;  // a point of this object's frame in its parent's
  void RefreshActiveInHierarchy();
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const;

  // What every frame's walks over drawn and updated objects read comes first, together.
  Engine* engine_;
  Ref<GameObject> parent_;
  std::uint64_t stamp_ = 0;
  std::uint64_t poseStamp_ = 0;  // see PoseStamp
  bool active_ = true;
  bool activeInHierarchy_ = true;
  bool removing_ = false;
  bool persistent_ = false;
  bool changeNoted_ = false;      // in the engine's list of changed objects
  bool realChangeNoted_ = false;  // and not only with values set again
  void* physicsRecord_ = nullptr;  // the physics world's record of the object, if it keeps one
  int layer_ = 0;
  std::uint64_t serial_ = 0;
  Vec3 localPosition_{};
  Quat localRotation_{};
  Vec3 localScale_{1, 1, 1};
  std::string name_;
  std::string tag_ = "Untagged";
  std::vector<Ref<GameObject>> children_;
  std::vector<std::shared_ptr<Component>> components_;
};

// The component as a T, or none. A final type is told by the type it was made as alone,
// which is cheaper than a cast's walk through the hierarchy or a comparison of type names:
// the game is one program, where each type has one type_info.
template <class T>
T* ComponentAs(Component* c) {
  if constexpr (std::is_final_v<T>)
    return c->madeAs() == &typeid(std::remove_cv_t<T>) ? static_cast<T*>(c) : nullptr;
  else
    return dynamic_cast<T*>(c);
}

// A handle to an object given by pointer; none for none.
inline Ref<GameObject> RefOf(GameObject* g) { return g ? g->self() : Ref<GameObject>(); }

template <class T, class... Args>
T& GameObject::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "components derive from Component");
  auto c = std::make_shared<T>(std::forward<Args>(args)...);
  c->madeAs_ = &typeid(T);
  T& ref = *c;
  Attach(std::move(c));
  return ref;
}

template <class T>
T* GameObject::GetComponent() const {
  for (const auto& c : components_)
    if (!c->removed_)
      if (T* t = ComponentAs<T>(c.get())) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> out;
  for (const auto& c : components_)
    if (!c->removed_)
      if (T* t = ComponentAs<T>(c.get())) out.push_back(t);
  return out;
}

template <class T>
void GameObject::CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy()) return;
  for (const auto& c : components_)
    if (!c->removed_)
      if (T* t = ComponentAs<T>(c.get())) out.push_back(t);
  for (const auto& child : children_)
    if (GameObject* g = child.get()) g->CollectInChildren(out, includeInactive);
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  std::vector<T*> all;
  CollectInChildren(all, includeInactive);
  return all.empty() ? nullptr : all.front();
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> all;
  CollectInChildren(all, includeInactive);
  return all;
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (const GameObject* g = this; g; g = g->parentPtr())
    if (T* t = g->GetComponent<T>()) return t;
  return nullptr;
}

}  // namespace hp
