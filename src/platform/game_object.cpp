/*
 * Keeps a tree of scene objects whose local position, rotation and scale combine up the parent
 * chain into world values. World values are computed on request by walking to the root, while the
 * active state is stored per object and pushed down to the children when a flag or parent changes.
 * Setters write the local value, then raise the engine's revision and report the change, and the
 * stamps taken from that revision let callers see whether a pose is stale. Re-parenting ties these
 * together, so its steps depend on their order.
 */
#include "platform/game_object.h"

#include <algorithm>

#include "platform/engine.h"

namespace hp {

GameObject::GameObject(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)) {}
GameObject::~GameObject() = default;

void GameObject::SetLayer(int layer) {
  const int clamped = std::clamp(layer, 0, 31);
  if (clamped == layer_) return;
  layer_ = clamped;
  engine_->NextRevision();
  engine_->NextTreeRevision();
  engine_->NoteChanged(*this, true);
}

void GameObject::RefreshActiveInHierarchy() {
  const GameObject* p = parentPtr();
  const bool now = active_ && (!p || p->activeInHierarchy_);
  // Stopping here is sound because a child's state depends only on its own flag and this one, so
  // an unchanged result can't alter anything below.
  if (now == activeInHierarchy_) return;  // the subtree already agrees
  activeInHierarchy_ = now;
  for (const auto& k : children_)
    if (GameObject* c = k.get()) c->RefreshActiveInHierarchy();
}

void GameObject::SetActive(bool active) {
  if (active_ == active) return;
  const bool was = activeInHierarchy();
  active_ = active;
  RefreshActiveInHierarchy();
  engine_->NextRevision();
  engine_->NextTreeRevision();
  const bool now = activeInHierarchy();
  // Told last, when the whole subtree's flags are settled, and only if the effective state
  // changed: switching an object on under an inactive parent changes active_ alone.
  if (was != now) engine_->ActivationChanged(*this, now);
}

void GameObject::MarkTransformChanged(bool valueChanged) {
  // Both stamps share one counter, so a real change gives them the same number, while setting an
  // equal value raises stamp_ and leaves poseStamp_ behind.
  stamp_ = engine_->NextRevision();
  if (valueChanged) poseStamp_ = stamp_;
  engine_->NoteChanged(*this, valueChanged);
}

void GameObject::SetTag(std::string tag) {
  if (tag == tag_) return;
  tag_ = std::move(tag);
  engine_->NextRevision();
  engine_->NextTreeRevision();
}

std::uint64_t GameObject::TransformStamp() const {
  // Stamps come from one growing counter, so the newest along the chain changes whenever
  // this object or any ancestor moves or is re-parented.
  std::uint64_t newest = 0;
  for (const GameObject* g = this; g; g = g->parentPtr()) newest = std::max(newest, g->stamp_);
  return newest;
}

std::uint64_t GameObject::PoseStamp() const {
  std::uint64_t newest = 0;
  for (const GameObject* g = this; g; g = g->parentPtr()) newest = std::max(newest, g->poseStamp_);
  return newest;
}

void GameObject::SetLocalPosition(Vec3 p) {
  const bool changed = !SameBits(p, localPosition_);
  localPosition_ = p;
  MarkTransformChanged(changed);
}

void GameObject::SetLocalRotation(Quat q) {
  // Stored rotations are kept at unit length, which the inverse in InverseTransformPoint relies
  // on.
  const Quat n = Normalized(q);
  const bool changed = !SameBits(n, localRotation_);
  localRotation_ = n;
  MarkTransformChanged(changed);
}

void GameObject::SetLocalScale(Vec3 s) {
  const bool changed = !SameBits(s, localScale_);
  localScale_ = s;
  MarkTransformChanged(changed);
}

// Scale, then rotation, then offset. Unturned at (10, 0, 0) with scale 2, the point (1, 0, 0)
// lands at (12, 0, 0).
Vec3 GameObject::InParent(Vec3 local) const {
  const Vec3 scaled{local.x * localScale_.x, local.y * localScale_.y, local.z * localScale_.z};
  return localPosition_ + Rotate(localRotation_, scaled);
}

Vec3 GameObject::TransformPoint(Vec3 local) const {
  Vec3 v = local;
  for (const GameObject* g = this; g; g = g->parentPtr()) v = g->InParent(v);
  return v;
}

Vec3 GameObject::InverseTransformPoint(Vec3 world) const {
  const GameObject* p = parentPtr();
  // The recursion reaches the root first, so ancestors are undone from the outermost inwards, the
  // reverse of TransformPoint.
  const Vec3 inParent = p ? p->InverseTransformPoint(world) : world;
  // Negating x, y and z inverts a rotation only when the quaternion has unit length.
  const Quat inv{-localRotation_.x, -localRotation_.y, -localRotation_.z, localRotation_.w};
  const Vec3 r = Rotate(inv, inParent - localPosition_);
  // An axis scaled to zero has no inverse, so it gives 0 instead of infinity or NaN.
  auto safe = [](float v, float s) { return s == 0 ? 0.0f : v / s; };
  return {safe(r.x, localScale_.x), safe(r.y, localScale_.y), safe(r.z, localScale_.z)};
}

// The object's own rotation and scale don't move its origin, so only the ancestors are applied.
Vec3 GameObject::position() const {
  const GameObject* p = parentPtr();
  return p ? p->TransformPoint(localPosition_) : localPosition_;
}

void GameObject::SetPosition(Vec3 world) {
  const GameObject* p = parentPtr();
  SetLocalPosition(p ? p->InverseTransformPoint(world) : world);
}

Quat GameObject::rotation() const {
  // Unturned all the way up, the products give the unturned rotation bit for bit.
  const GameObject* g = this;
  while (g && SameBits(g->localRotation_, Quat{})) g = g->parentPtr();
  return g ? RotationProduct() : Quat{};
}

Quat GameObject::RotationProduct() const {
  const GameObject* p = parentPtr();
  return p ? p->RotationProduct() * localRotation_ : localRotation_;
}

void GameObject::SetRotation(Quat q) {
  const GameObject* p = parentPtr();
  if (!p) {
    SetLocalRotation(q);
    return;
  }
  const Quat pr = p->rotation();
  // Undoes the parent's rotation on the left, since rotation() multiplies parent first. Under a
  // parent turned 30 degrees about z, a world turn of 90 is stored as 60.
  SetLocalRotation(Quat{-pr.x, -pr.y, -pr.z, pr.w} * q);
}

GameObject::WorldPose GameObject::worldPose() const {
  // The same steps in the same order as the four lookups, so the same bits.
  WorldPose w{localPosition_, {}, localScale_, poseStamp_};
  bool unturned = SameBits(localRotation_, Quat{});
  for (const GameObject* g = parentPtr(); g; g = g->parentPtr()) {
    w.position = g->InParent(w.position);
    w.scale = {w.scale.x * g->localScale_.x, w.scale.y * g->localScale_.y, w.scale.z * g->localScale_.z};
    w.poseStamp = std::max(w.poseStamp, g->poseStamp_);
    unturned = unturned && SameBits(g->localRotation_, Quat{});
  }
  if (!unturned) w.rotation = RotationProduct();
  return w;
}

// Multiplies axis by axis and ignores rotation, so under a turned parent with uneven scale it is
// only an approximation.
Vec3 GameObject::lossyScale() const {
  Vec3 s = localScale_;
  for (const GameObject* g = parentPtr(); g; g = g->parentPtr())
    s = {s.x * g->localScale_.x, s.y * g->localScale_.y, s.z * g->localScale_.z};
  return s;
}

bool GameObject::kept() const {
  const GameObject* root = this;
  while (root->parentPtr()) root = root->parentPtr();
  return root->persistent_;
}

void GameObject::SetParent(Ref<GameObject> newParent, bool worldPositionStays, CallSite site) {
  GameObject* np = newParent.get();
  if (np == parentPtr()) return;
  HP_REQUIRE(engine_->log(), !removing_ && !(np && np->removing_),
             "SetParent of '" + name_ + "' " + (removing_ ? "while it is being removed" : "onto an object being removed"),
             site);
  // The walk starts at the new parent itself, so parenting an object to itself is refused along
  // with parenting it to a descendant.
  for (const GameObject* g = np; g; g = g->parentPtr())
    if (g == this) return;  // would make a cycle
  // World values must be read before parent_ changes, because they are computed through the
  // current chain.
  const Vec3 worldPos = position();
  const Quat worldRot = rotation();
  const Vec3 worldScale = lossyScale();
  const bool wasActive = activeInHierarchy();
  if (GameObject* old = parentPtr()) {
    auto& siblings = old->children_;
    // Empty handles among the siblings are swept out in the same pass.
    siblings.erase(std::remove_if(siblings.begin(), siblings.end(),
                                  [this](const Ref<GameObject>& r) { return r.get() == this || !r; }),
                   siblings.end());
  }
  parent_ = newParent;
  if (np) np->children_.push_back(self());
  engine_->NextTreeRevision();
  RefreshActiveInHierarchy();
  if (worldPositionStays) {
    const Vec3 ps = np ? np->lossyScale() : Vec3{1, 1, 1};
    auto safe = [](float v, float s) { return s == 0 ? 0.0f : v / s; };
    // World scale 6 under a parent of scale 2 becomes local 3. Where the parent's scale is zero
    // the local scale becomes 0, so the world size is not recovered later.
    localScale_ = {safe(worldScale.x, ps.x), safe(worldScale.y, ps.y), safe(worldScale.z, ps.z)};
    SetPosition(worldPos);
    SetRotation(worldRot);
  }
  // Needed even when the local values stay as they were, since a new chain of ancestors changes
  // the world pose.
  MarkTransformChanged();
  const bool nowActive = activeInHierarchy();
  if (wasActive != nowActive) engine_->ActivationChanged(*this, nowActive);
  const auto comps = components_;  // copy: a hook may add components
  // An earlier hook may also remove a later component, so removal is checked just before each
  // call.
  for (const auto& c : comps)
    if (!c->removed_) engine_->Call(*c, "OnTransformParentChanged", [&] { c->OnTransformParentChanged(); });
}

GameObject* GameObject::GetChild(int index) const {
  if (index < 0 || index >= int(children_.size())) return nullptr;
  return children_[std::size_t(index)].get();
}

// Goes down one name at a time and takes the first child that matches, without backtracking: if
// two children are called "a" and only the second has "b", "a/b" finds nothing.
GameObject* GameObject::Find(std::string_view path) const {
  const GameObject* at = this;
  while (!path.empty() && at) {
    const std::size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const GameObject* next = nullptr;
    for (const auto& c : at->children_)
      if (GameObject* g = c.get(); g && !g->removing_ && g->name_ == part) {
        next = g;
        break;
      }
    at = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  // An empty path never leaves the start, and gives null rather than this object.
  return const_cast<GameObject*>(at == this ? nullptr : at);
}

// An object counts as a child of itself.
bool GameObject::IsChildOf(const GameObject& ancestor) const {
  for (const GameObject* g = this; g; g = g->parentPtr())
    if (g == &ancestor) return true;
  return false;
}

Component& GameObject::Attach(std::shared_ptr<Component> c) {
  c->owner_ = this;
  if (removing_) {
    LogMisuse(engine_->log(), "AddComponent on '" + name_ + "' while it is being removed");
    c->removed_ = true;
    // The list shares ownership, so the reference returned below outlives this call although the
    // object never holds the component.
    engine_->refused_.push_back(c);
    return *c;
  }
  components_.push_back(c);
  engine_->Register(*c);
  return *c;
}

}  // namespace hp
