#pragma once
// A reference from one UI component to another (a button's target graphic, a scroll
// view's content). It reads as null once the target is freed, and re-points into the
// copy when its owner is instantiated from a template.

#include <memory>

#include "engine/core/component.h"

namespace bv::ui {

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(T* p) { set(p); }  // NOLINT: implicit on purpose, refs are assigned from pointers

  void set(T* p) {
    ptr_ = p;
    token_ = p ? static_cast<const Component*>(p)->lifeToken() : std::weak_ptr<const void>{};
  }
  T* get() const { return ptr_ && !token_.expired() ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }

  // Called from the owner's remapReferences: a target inside the copied subtree becomes
  // its copy; a target outside stays as it is.
  void remap(const CloneMap& map) {
    T* p = get();
    if (!p) {
      set(nullptr);
      return;
    }
    Component* c = map.remap(static_cast<Component*>(p));
    set(dynamic_cast<T*>(c));
  }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<const void> token_;
};

}  // namespace bv::ui
