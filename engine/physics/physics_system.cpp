#include "engine/physics/physics_system.h"

#include <algorithm>

#include "engine/input/input_system.h"
#include "engine/physics/area2d.h"

namespace bv {

PhysicsSystem::PhysicsSystem(World& world) : world_(world) {}

PhysicsSystem::~PhysicsSystem() {
  if (auto* in = world_.findSystem<InputSystem>()) in->removeRaycaster(this);
}

AreaId PhysicsSystem::add(Area2D& a) {
  if (!registered_) {
    world_.system<InputSystem>().addWorldRaycaster(this);
    registered_ = true;
  }
  AreaDesc d;
  d.shape = a.shape_;
  d.kind = a.kind_;
  d.tag = a.tag_;
  d.transform = a.transform().localToWorld();
  d.enabled = false;  // OnEnable turns it on
  d.user = &a;
  const AreaId id = physics_.add(d);
  if (id) {
    areas_[id.value] = &a;
    order_.push_back(&a);
  }
  return id;
}

void PhysicsSystem::remove(Area2D& a) {
  physics_.remove(a.id_);
  areas_.erase(a.id_.value);
  std::erase(order_, &a);
}

Area2D* PhysicsSystem::area(AreaId id) const {
  auto it = areas_.find(id.value);
  return it == areas_.end() ? nullptr : it->second;
}

void PhysicsSystem::step(World&) {
  for (Area2D* a : order_)
    if (a->object().activeInHierarchy()) physics_.setTransform(a->id_, a->transform().localToWorld());
  physics_.step();

  // Copied: listeners may add or remove areas, which the next step reports.
  const std::vector<OverlapEvent> events(physics_.events().begin(), physics_.events().end());
  auto deliver = [this](AreaId selfId, AreaId otherId, std::string_view otherTag, bool begin) {
    Area2D* self = area(selfId);
    if (!self || self->isDestroying() || !self->object().activeInHierarchy()) return;
    Area2D* other = area(otherId);
    const TriggerContact contact{*self, other, otherTag};
    auto token = self->lifeToken();
    for (TriggerListener* l : self->object().getComponents<TriggerListener>()) {
      if (token.expired() || !self->object().activeInHierarchy()) return;
      begin ? l->OnTriggerEnter(contact) : l->OnTriggerExit(contact);
    }
  };
  for (const OverlapEvent& e : events) {
    deliver(e.a, e.b, e.tagB, e.begin);
    deliver(e.b, e.a, e.tagA, e.begin);
  }
}

PointerHandler* PhysicsSystem::raycast(Vec2, Vec2 worldPoint) {
  physics_.queryPoint(worldPoint, AreaFilter::Taps, hits_);
  Area2D* best = nullptr;
  SortKey bestKey{};
  float bestZ = 0;
  for (AreaId id : hits_) {
    Area2D* a = area(id);
    if (!a || a->isDestroying()) continue;
    const SortKey key = a->sortKey();
    const float z = a->transform().position().z;
    // Ids grow with creation, so on a full tie the later area wins.
    if (!best || key > bestKey || (key == bestKey && z <= bestZ)) {
      best = a;
      bestKey = key;
      bestZ = z;
    }
  }
  return best;
}

}  // namespace bv
