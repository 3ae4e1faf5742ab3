#include "engine/core/object.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/core/component.h"
#include "engine/core/world.h"

namespace bv {

Object::Object(std::string name) : name_(std::move(name)), transform_(*this) {}

Object::~Object() = default;

void Object::refreshActive() {
  activeInHierarchy_ = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
  for (auto& c : children_) c->refreshActive();
}

void Object::setActive(bool active) {
  if (active == activeSelf_) return;
  if (destroying_ && active) return;
  const bool was = activeInHierarchy();
  activeSelf_ = active;
  refreshActive();
  const bool now = activeInHierarchy();
  if (!world_ || was == now) return;
  if (now)
    world_->activateTree(*this);
  else
    world_->deactivateTree(*this);
}

Object& Object::addChild(std::string name) {
  auto child = std::make_unique<Object>(std::move(name));
  Object& ref = *child;
  child->parent_ = this;
  children_.push_back(std::move(child));
  ref.refreshActive();
  if (world_) {
    ref.enterWorld(world_);
    if (ref.activeInHierarchy()) world_->activateTree(ref);
  }
  return ref;
}

bool Object::isChildOf(const Object& ancestor) const {
  for (const Object* o = parent_; o; o = o->parent_)
    if (o == &ancestor) return true;
  return false;
}

std::unique_ptr<Object> Object::detachChild(Object* child) {
  auto it = std::find_if(children_.begin(), children_.end(), [&](auto& c) { return c.get() == child; });
  if (it == children_.end()) return nullptr;
  std::unique_ptr<Object> out = std::move(*it);
  children_.erase(it);
  out->parent_ = nullptr;
  out->refreshActive();
  return out;
}

void Object::setParent(Object* parent, bool keepWorld) {
  if (parent == parent_) return;
  if (parent == this || (parent && parent->isChildOf(*this))) {
    log::error("setParent: '", name_, "' cannot become a child of its own subtree");
    return;
  }
  if (parent && parent->world_ != world_) {
    log::error("setParent: '", name_, "' and '", parent->name_, "' belong to different worlds");
    return;
  }
  if (!parent && !world_) {
    log::error("setParent: template '", name_, "' has no world root to move to");
    return;
  }

  const Vec3 worldPos = transform_.position();
  const float worldRot = transform_.rotation();
  const Vec3 worldScale = transform_.lossyScale();
  const bool was = activeInHierarchy();
  const bool survive = [&] {
    const Object* r = this;
    while (r->parent_) r = r->parent_;
    return r->surviveLoads_;
  }();

  std::unique_ptr<Object> self = parent_ ? parent_->detachChild(this) : world_->takeRoot(this);
  if (!self) return;
  if (parent) {
    self->parent_ = parent;
    parent->children_.push_back(std::move(self));
  } else {
    surviveLoads_ = survive;
    world_->adoptRoot(std::move(self));
  }

  refreshActive();
  transform_.dirty_ = false;  // force the walk: the subtree's cached matrices are stale
  transform_.markDirty();
  if (keepWorld) {
    const Transform* pt = parent ? &parent->transform_ : nullptr;
    const Vec3 ps = pt ? pt->lossyScale() : Vec3::one();
    auto safeDiv = [](float a, float b) { return b == 0 ? a : a / b; };
    transform_.setLocal(
        pt ? pt->inverseTransformPoint(worldPos) : worldPos, worldRot - (pt ? pt->rotation() : 0.0f),
        {safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y), safeDiv(worldScale.z, ps.z)});
  }

  const bool now = activeInHierarchy();
  if (world_ && was != now) {
    if (now)
      world_->activateTree(*this);
    else
      world_->deactivateTree(*this);
  }
}

size_t Object::siblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : world_ ? world_->roots_ : children_;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return i;
  return 0;
}

void Object::setSiblingIndex(size_t index) {
  auto* list = parent_ ? &parent_->children_ : world_ ? &world_->roots_ : nullptr;
  if (!list) return;
  const size_t from = siblingIndex();
  index = std::min(index, list->size() - 1);
  if (from == index) return;
  auto self = std::move((*list)[from]);
  list->erase(list->begin() + static_cast<std::ptrdiff_t>(from));
  list->insert(list->begin() + static_cast<std::ptrdiff_t>(index), std::move(self));
}

void Object::setAsLastSibling() {
  const auto& list = parent_ ? parent_->children_ : world_ ? world_->roots_ : children_;
  if (!list.empty()) setSiblingIndex(list.size() - 1);
}

Object* Object::find(std::string_view path) const {
  const Object* cur = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (part.empty()) continue;
    const Object* next = nullptr;
    for (auto& c : cur->children_)
      if (c->name_ == part) {
        next = c.get();
        break;
      }
    if (!next) return nullptr;
    cur = next;
  }
  return cur == this ? nullptr : const_cast<Object*>(cur);
}

Object* Object::findInDescendants(std::string_view name) {
  if (name_ == name) return this;
  for (auto& c : children_)
    if (auto* hit = c->findInDescendants(name)) return hit;
  return nullptr;
}

void Object::attach(std::unique_ptr<Component> c) {
  c->object_ = this;
  Component& ref = *c;
  components_.push_back(std::move(c));
  if (world_) world_->onAttached(ref);
}

void Object::enterWorld(World* world) {
  world_ = world;
  for (auto& c : children_) c->enterWorld(world);
}

void Object::markDestroying() {
  destroying_ = true;
  for (auto& c : children_) c->markDestroying();
}

std::unique_ptr<Object> Object::cloneTree(CloneMap& map) const {
  auto copy = std::make_unique<Object>(name_);
  map.add(this, copy.get());
  map.add(&transform_, &copy->transform_);
  copy->activeSelf_ = activeSelf_;
  copy->activeInHierarchy_ = activeSelf_;
  copy->transform_.copyLocalFrom(transform_);
  for (auto& c : components_) {
    auto cc = c->clone();
    if (!cc) continue;
    map.add(c.get(), cc.get());
    cc->object_ = copy.get();
    copy->components_.push_back(std::move(cc));
  }
  for (auto& ch : children_) {
    auto cch = ch->cloneTree(map);
    cch->parent_ = copy.get();
    copy->children_.push_back(std::move(cch));
    copy->children_.back()->refreshActive();
  }
  return copy;
}

}  // namespace bv
