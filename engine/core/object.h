#pragma once
// An object of the scene tree: a name, an active flag, a transform, ordered children
// and components. Parents own their children (std::unique_ptr); the world owns the
// roots. An object that belongs to no world is a template (a prefab): it holds data
// only and none of its components receive lifecycle calls until it is instantiated.
//
// Lifecycle rules (the order a component engine guarantees; see world.h for the frame):
//  - Awake runs once, when the component first finds itself in an object that is
//    active in the hierarchy (at once on addComponent to such an object, else later
//    when it is activated). OnEnable follows Awake, and runs again each time the
//    component becomes enabled and active; OnDisable mirrors it.
//  - Start runs once, before the component's first Update, at the start of the
//    frame after it became enabled (never in the frame it was created in).
//  - Activation changes walk the subtree parent first, components in order.
//  - Destroy is deferred to the end of the frame: the object is marked at once
//    (no more Update calls, isDestroying() is true) and its components receive
//    OnDisable and OnDestroy when the frame ends, children before parents.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/core/transform.h"

namespace bv {

class Component;
class World;

// Old-to-new pointer map produced by instantiate; components use it to re-point
// references into their own template subtree at the copy.
class CloneMap {
 public:
  void add(const void* from, void* to) { map_[from] = to; }
  template <class T>
  T* remap(T* p) const {
    if (!p) return nullptr;
    auto it = map_.find(p);
    return it == map_.end() ? p : static_cast<T*>(it->second);
  }

 private:
  std::unordered_map<const void*, void*> map_;
};

class Object {
 public:
  explicit Object(std::string name = "Object");
  ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  World* world() const { return world_; }
  bool isTemplate() const { return world_ == nullptr; }

  // --- activation
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool active);

  // --- hierarchy
  Object* parent() const { return parent_; }
  const std::vector<std::unique_ptr<Object>>& children() const { return children_; }
  size_t childCount() const { return children_.size(); }
  Object* child(size_t index) const { return index < children_.size() ? children_[index].get() : nullptr; }

  // Creates an empty child (active); for a live object it joins the world at once.
  Object& addChild(std::string name);
  // Moves this object under `parent` (nullptr: to the scene root). keepWorld keeps
  // the world position, rotation and scale; otherwise the local values stay.
  void setParent(Object* parent, bool keepWorld = true);
  size_t siblingIndex() const;
  void setSiblingIndex(size_t index);
  void setAsFirstSibling() { setSiblingIndex(0); }
  void setAsLastSibling();
  bool isChildOf(const Object& ancestor) const;

  // Direct child by name, then a '/'-separated path of names ("Panel/Button/Text").
  Object* find(std::string_view path) const;
  // Depth-first search of the whole subtree, this object included.
  Object* findInDescendants(std::string_view name);

  // --- components
  template <class T, class... Args>
  T& addComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    attach(std::move(c));
    return ref;
  }

  template <class T>
  T* getComponent() const {
    for (auto& c : components_)
      if (auto* p = dynamic_cast<T*>(c.get())) return p;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* p = dynamic_cast<T*>(c.get())) out.push_back(p);
    return out;
  }
  // Depth-first, this object first; includeInactive as in the usual engines.
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* p = getComponent<T>()) return p;
    for (auto& ch : children_)
      if (auto* p = ch->getComponentInChildren<T>(includeInactive)) return p;
    return nullptr;
  }
  template <class T>
  void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) {
    if (!includeInactive && !activeInHierarchy()) return;
    for (auto& c : components_)
      if (auto* p = dynamic_cast<T*>(c.get())) out.push_back(p);
    for (auto& ch : children_) ch->getComponentsInChildren<T>(out, includeInactive);
  }
  template <class T>
  T* getComponentInParent() {
    for (Object* o = this; o; o = o->parent_)
      if (auto* p = o->getComponent<T>()) return p;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // --- destruction (deferred to the end of the frame for live objects)
  bool isDestroying() const { return destroying_; }

  // Expires when the object is freed: tweens and callbacks bound to it check this.
  std::weak_ptr<const void> lifeToken() const { return alive_; }

  // Deep copy of this subtree as a template (no world), with its components cloned.
  std::unique_ptr<Object> cloneTree(CloneMap& map) const;

 private:
  friend class World;
  friend class Component;

  void attach(std::unique_ptr<Component> c);
  void enterWorld(World* world);  // sets world_ on the subtree (no lifecycle)
  std::unique_ptr<Object> detachChild(Object* child);
  // Recomputes the cached activeInHierarchy of the subtree after a flag or parent change.
  void refreshActive();
  void markDestroying();

  std::string name_;
  Transform transform_;
  World* world_ = nullptr;
  Object* parent_ = nullptr;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroying_ = false;
  bool surviveLoads_ = false;
  int sceneId_ = 0;
  std::vector<std::unique_ptr<Object>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace bv
