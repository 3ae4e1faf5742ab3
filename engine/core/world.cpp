#include "engine/core/world.h"

#include <algorithm>
#include <exception>

namespace bv {

World::World() : routines_(clock_), scenes_(*this) {}

World::~World() {
  destroyAllNow(true);
  routines_.stopAll();
  tweens_.killAll(false);
  systems_.clear();
}

template <class F>
void World::guarded(Component& c, const char* what, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    log::error("Exception in ", what, " of '", c.object().name(), "': ", e.what());
  } catch (...) {
    log::error("Exception in ", what, " of '", c.object().name(), "'");
  }
}

// --- objects ----------------------------------------------------------------------

Object& World::adoptRoot(std::unique_ptr<Object> o) {
  Object& ref = *o;
  if (!ref.surviveLoads_) ref.sceneId_ = currentSceneId_;
  roots_.push_back(std::move(o));
  return ref;
}

std::unique_ptr<Object> World::takeRoot(Object* o) {
  auto it = std::find_if(roots_.begin(), roots_.end(), [&](auto& r) { return r.get() == o; });
  if (it == roots_.end()) return nullptr;
  auto out = std::move(*it);
  roots_.erase(it);
  return out;
}

Object& World::createObject(std::string name, Object* parent) {
  if (parent && parent->world_ == this) return parent->addChild(std::move(name));
  auto o = std::make_unique<Object>(std::move(name));
  o->enterWorld(this);
  Object& ref = adoptRoot(std::move(o));
  activateTree(ref);
  return ref;
}

Object* World::instantiate(const Object& original, Object* parent, bool keepLocal) {
  if (parent && parent->world_ != this) {
    log::error("instantiate: parent '", parent->name(), "' is not in this world");
    return nullptr;
  }
  CloneMap map;
  std::unique_ptr<Object> copy = original.cloneTree(map);
  // Re-point references only after every component of the subtree exists.
  std::vector<Object*> stack{copy.get()};
  while (!stack.empty()) {
    Object* o = stack.back();
    stack.pop_back();
    for (auto& c : o->components_) c->remapReferences(map);
    for (auto& ch : o->children_) stack.push_back(ch.get());
  }
  copy->enterWorld(this);
  Object& ref = *copy;
  if (parent) {
    copy->parent_ = parent;
    parent->children_.push_back(std::move(copy));
  } else {
    adoptRoot(std::move(copy));
  }
  ref.refreshActive();
  if (!keepLocal) ref.transform().setLocal({}, 0, Vec3::one());
  ref.transform().markDirty();
  if (ref.activeInHierarchy()) activateTree(ref);
  return &ref;
}

void World::destroy(Object& o) {
  if (o.world_ != this || o.destroying_) return;
  o.markDestroying();
  destroyQueue_.push_back(&o);
  // Objects leave the update loop at once; their OnDisable/OnDestroy run at frame end.
}

void World::destroy(Component& c) {
  if (!c.object_ || c.object_->world_ != this || c.destroying_) return;
  c.destroying_ = true;
  componentDestroyQueue_.emplace_back(&c, c.lifeToken());
}

void World::surviveLoads(Object& o) {
  if (o.world_ != this) return;
  if (o.parent_) o.setParent(nullptr, true);
  o.surviveLoads_ = true;
}

Object* World::find(std::string_view path) const {
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  const size_t slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  for (auto& r : roots_) {
    if (r->name() != head) continue;
    if (slash == std::string_view::npos) return r.get();
    if (Object* hit = r->find(path.substr(slash + 1))) return hit;
  }
  return nullptr;
}

// --- lifecycle --------------------------------------------------------------------

void World::registerLive(Component& c) {
  c.liveIndex_ = live_.size();
  live_.push_back(&c);
}

void World::unregisterLive(Component& c) {
  if (c.liveIndex_ < live_.size() && live_[c.liveIndex_] == &c) live_[c.liveIndex_] = nullptr;
  c.liveIndex_ = SIZE_MAX;
  c.awoken_ = false;
  // Rare (destroyed before its first frame), so a scan is fine.
  if (c.startQueued_)
    std::replace(startQueue_.begin(), startQueue_.end(), &c, static_cast<Component*>(nullptr));
  c.startQueued_ = false;
}

void World::compactLive() {
  size_t n = 0;
  for (Component* c : live_)
    if (c) {
      c->liveIndex_ = n;
      live_[n++] = c;
    }
  live_.resize(n);
}

void World::onAttached(Component& c) {
  Object& o = *c.object_;
  if (!o.activeInHierarchy() || o.destroying_) return;
  c.awoken_ = true;
  registerLive(c);
  guarded(c, "Awake", [&] { c.Awake(); });
  if (c.enabled_ && o.activeInHierarchy() && !c.destroying_) enableComponent(c);
}

void World::enableComponent(Component& c) {
  if (c.enabledCalled_ || !c.enabled_ || !c.awoken_ || c.isDestroying()) return;
  if (!c.object_->activeInHierarchy()) return;
  c.enabledCalled_ = true;
  guarded(c, "OnEnable", [&] { c.OnEnable(); });
  queueStart(c);
}

void World::disableComponent(Component& c) {
  if (!c.enabledCalled_) return;
  c.enabledCalled_ = false;
  guarded(c, "OnDisable", [&] { c.OnDisable(); });
}

void World::queueStart(Component& c) {
  if (c.started_ || c.startQueued_) return;
  c.startQueued_ = true;
  startQueue_.push_back(&c);
}

void World::activateTree(Object& o) {
  if (o.destroying_ || !o.activeInHierarchy()) return;
  // Index loops: handlers may add components or children while we walk.
  for (size_t i = 0; i < o.components_.size(); ++i) {
    Component& c = *o.components_[i];
    if (!o.activeInHierarchy()) return;
    if (c.destroying_) continue;
    if (!c.awoken_) {
      c.awoken_ = true;
      registerLive(c);
      guarded(c, "Awake", [&] { c.Awake(); });
    }
    if (c.enabled_ && o.activeInHierarchy()) enableComponent(c);
  }
  for (size_t i = 0; i < o.children_.size(); ++i) {
    Object& ch = *o.children_[i];
    if (ch.activeSelf_) activateTree(ch);
  }
}

void World::deactivateTree(Object& o) {
  for (size_t i = 0; i < o.components_.size(); ++i) {
    Component& c = *o.components_[i];
    routines_.stopOwner(&c);
    disableComponent(c);
  }
  for (size_t i = 0; i < o.children_.size(); ++i) {
    Object& ch = *o.children_[i];
    if (ch.activeSelf_) deactivateTree(ch);
  }
}

void World::freeTree(Object& o) {
  for (size_t i = o.children_.size(); i-- > 0;) freeTree(*o.children_[i]);
  for (auto& cp : o.components_) {
    Component& c = *cp;
    routines_.stopOwner(&c);
    disableComponent(c);
    if (c.awoken_) guarded(c, "OnDestroy", [&] { c.OnDestroy(); });
    unregisterLive(c);
  }
  for (auto& s : systems_) s->onObjectFreed(o);
}

void World::flushDestroyed() {
  // Handlers run here may destroy more; loop until nothing is left.
  while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
    auto comps = std::move(componentDestroyQueue_);
    componentDestroyQueue_.clear();
    for (auto& entry : comps) {
      if (entry.second.expired()) continue;  // freed with its object in an earlier pass
      Component* c = entry.first;
      Object* o = c->object_;
      routines_.stopOwner(c);
      disableComponent(*c);
      if (c->awoken_) guarded(*c, "OnDestroy", [&] { c->OnDestroy(); });
      unregisterLive(*c);
      // Found again by pointer: OnDestroy may have added components to the object.
      auto it =
          std::find_if(o->components_.begin(), o->components_.end(), [&](auto& p) { return p.get() == c; });
      if (it != o->components_.end()) o->components_.erase(it);
    }

    auto objs = std::move(destroyQueue_);
    destroyQueue_.clear();
    std::vector<std::pair<Object*, std::weak_ptr<const void>>> alive;
    alive.reserve(objs.size());
    for (Object* o : objs) alive.emplace_back(o, o->lifeToken());
    for (auto& [o, token] : alive) {
      if (token.expired()) continue;  // freed as part of an earlier subtree
      freeTree(*o);
      if (token.expired()) continue;
      std::unique_ptr<Object> owned = o->parent_ ? o->parent_->detachChild(o) : takeRoot(o);
      owned.reset();
    }
  }
  compactLive();
}

void World::destroyAllNow(bool includeSurvivors) {
  for (auto& r : roots_)
    if (includeSurvivors || !r->surviveLoads_) destroy(*r);
  flushDestroyed();
  std::erase(startQueue_, nullptr);
}

// --- frame ------------------------------------------------------------------------

void World::runPhase(FramePhase phase) {
  for (size_t i = 0; i < systems_.size(); ++i)
    if (systems_[i]->phase() == phase) systems_[i]->step(*this);
}

void World::frame(double realDt) {
  inFrame_ = true;
  clock_.advance(realDt);
  tweens_.update(clock_.deltaTime(), clock_.unscaledDeltaTime());
  routines_.step(clock_);
  runPhase(FramePhase::Physics);
  runPhase(FramePhase::Input);

  // Start, for everything enabled since the last Update pass (including what the
  // steps above created); components started here join this frame's Update.
  for (size_t i = 0; i < startQueue_.size(); ++i) {
    Component* c = startQueue_[i];
    if (!c) continue;
    c->startQueued_ = false;
    if (c->started_ || c->isDestroying()) continue;
    if (!c->isActiveAndEnabled()) continue;  // re-queued by its next OnEnable
    c->started_ = true;
    guarded(*c, "Start", [&] { c->Start(); });
  }
  startQueue_.clear();

  const size_t n = live_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = live_[i];
    if (c && c->started_ && c->isActiveAndEnabled() && !c->isDestroying())
      guarded(*c, "Update", [&] { c->Update(); });
  }
  const size_t m = live_.size();
  for (size_t i = 0; i < m; ++i) {
    Component* c = live_[i];
    if (c && c->started_ && c->isActiveAndEnabled() && !c->isDestroying())
      guarded(*c, "LateUpdate", [&] { c->LateUpdate(); });
  }

  flushDestroyed();
  scenes_.applyPending();
  inFrame_ = false;
  runPhase(FramePhase::Render);
}

}  // namespace bv
