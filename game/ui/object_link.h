#pragma once
// A scene reference from a component to another object (the icon an effect animates).
// It reads as null once the object is freed, and re-points into the copy when its owner
// is instantiated from a template together with the object.

#include <memory>

#include "engine/core/object.h"

namespace brightvale {

class ObjectLink {
 public:
  ObjectLink() = default;
  ObjectLink(bv::Object* o) { set(o); }  // NOLINT: assigned from pointers like a field

  void set(bv::Object* o) {
    ptr_ = o;
    token_ = o ? o->lifeToken() : std::weak_ptr<const void>{};
  }
  bv::Object* get() const { return ptr_ && !token_.expired() ? ptr_ : nullptr; }
  bv::Object* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }

  void remap(const bv::CloneMap& map) { set(get() ? map.remap(get()) : nullptr); }

 private:
  bv::Object* ptr_ = nullptr;
  std::weak_ptr<const void> token_;
};

}  // namespace brightvale
