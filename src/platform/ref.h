#pragma once
#include <cstddef>
#include <memory>
#include <type_traits>

namespace hp {

// A non-owning handle to an object or component. Once the thing is removed the handle
// reads as none, so nothing ever dangles; two handles compare by identity.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(const std::shared_ptr<T>& p) : weak_(p), raw_(p.get()) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : weak_(other.weak_), raw_(other.raw_) {}

  T* get() const { return weak_.expired() ? nullptr : raw_; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }

  template <class U>
  bool operator==(const Ref<U>& other) const { return get() == other.get(); }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  // As get() == p, reading whether the thing is alive only when it is the one asked about:
  // searches through lists of handles mostly meet others.
  bool operator==(const T* p) const { return p ? raw_ == p && !weak_.expired() : get() == nullptr; }

  // Typed view of the same thing: none when it is not a U.
  template <class U>
  Ref<U> As() const {
    Ref<U> r;
    if (U* u = dynamic_cast<U*>(get())) {
      r.weak_ = weak_;
      r.raw_ = u;
    }
    return r;
  }

 private:
  template <class U>
  friend class Ref;
  std::weak_ptr<const void> weak_;
  T* raw_ = nullptr;
};

}  // namespace hp
