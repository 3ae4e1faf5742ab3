#pragma once
// Connects the physics world to the object tree. Once per frame, in the physics phase:
// every registered area takes its object's current world transform, the world steps,
// and the overlap events go out to the TriggerListener components of both objects in
// the world's stable order (lower id first). Listeners on objects that are inactive or
// being destroyed hear nothing. It is also the world raycaster of pointer routing:
// the topmost enabled tap area under the point wins, by sorting layer and order, then
// by nearer depth, then by later creation.

#include <unordered_map>
#include <vector>

#include "engine/core/world.h"
#include "engine/input/pointer.h"
#include "engine/physics/physics_world.h"

namespace bv {

class Area2D;

class PhysicsSystem : public WorldSystem, public PointerRaycaster {
 public:
  explicit PhysicsSystem(World& world);
  ~PhysicsSystem() override;

  FramePhase phase() const override { return FramePhase::Physics; }
  void step(World& world) override;
  PointerHandler* raycast(Vec2 screen, Vec2 world) override;

  PhysicsWorld& physics() { return physics_; }
  // The component behind an id, or nullptr once it is gone.
  Area2D* area(AreaId id) const;

 private:
  friend class Area2D;
  AreaId add(Area2D& area);
  void remove(Area2D& area);

  World& world_;
  PhysicsWorld physics_;
  std::unordered_map<uint64_t, Area2D*> areas_;
  std::vector<Area2D*> order_;  // registration order, for the transform sync
  std::vector<AreaId> hits_;
  bool registered_ = false;
};

}  // namespace bv
