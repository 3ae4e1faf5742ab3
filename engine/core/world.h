#pragma once
// The world: the live object tree of the current scene plus the objects that survive
// scene loads, the clock, routines, tweens, subsystems, scenes and resources.
//
// One frame (World::frame), in this order:
//   1. the clock advances by the frame's real time step
//   2. tweens advance (a tween created last frame gets this frame's full step)
//   3. routines whose waits are over resume (a routine started last frame is first
//      checked now, so "wait 0.3 s" started at time T resumes at the first frame >= T+0.3)
//   4. pending Start calls, in the order components became enabled
//   5. subsystems in phase order: physics (overlap events), then input (pointer events)
//   6. Update, then LateUpdate, over the components that were started before the phase
//   7. end of frame: deferred destroys, then a requested scene load
//   8. subsystems of the render phase draw
// Anything created during a frame joins the next frame's steps 2-6, except Start,
// which a component created during steps 2-5 receives before its first Update.
// No exception crosses a frame: a component that throws is logged and the frame goes on.

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/base/random.h"
#include "engine/core/camera.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/resources.h"
#include "engine/core/scene_manager.h"
#include "engine/core/sorting_layers.h"
#include "engine/time/clock.h"
#include "engine/time/routine_scheduler.h"
#include "engine/tween/tween_manager.h"

namespace bv {

enum class FramePhase { Physics = 0, Input = 1, Render = 2 };

// A subsystem stepped by the world once per frame in its phase (physics, input, render).
class WorldSystem {
 public:
  virtual ~WorldSystem() = default;
  virtual FramePhase phase() const = 0;
  virtual void step(World& world) = 0;
  // Called when a live object leaves the world, before it is freed.
  virtual void onObjectFreed(Object&) {}
};

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // --- objects
  Object& createObject(std::string name, Object* parent = nullptr);
  // Deep copy of a template or live subtree under `parent` (nullptr: a root of the
  // current scene). The copy wakes at once if it ends up active in the hierarchy.
  Object* instantiate(const Object& original, Object* parent = nullptr, bool keepLocal = true);
  void destroy(Object& object);
  void destroy(Component& component);
  void surviveLoads(Object& object);  // a root (re-parented to the root if it is not)

  const std::vector<std::unique_ptr<Object>>& roots() const { return roots_; }
  Object* find(std::string_view path) const;  // "/Root/Child" or "Root/Child"
  template <class T>
  T* findComponent(bool includeInactive = false) const {
    for (auto& r : roots_)
      if (auto* c = r->getComponentInChildren<T>(includeInactive)) return c;
    return nullptr;
  }

  // --- frame
  void frame(double realDt);
  Clock& clock() { return clock_; }
  const Clock& clock() const { return clock_; }
  RoutineScheduler& routines() { return routines_; }
  TweenManager& tweens() { return tweens_; }
  Resources& resources() { return resources_; }
  SceneManager& scenes() { return scenes_; }
  Random& random() { return random_; }
  SortingLayers& sortingLayers() { return sortingLayers_; }
  Camera& camera() { return camera_; }
  bool inFrame() const { return inFrame_; }
  bool quitRequested() const { return quit_; }
  void requestQuit() { quit_ = true; }

  // --- subsystems, created on first use; one of each type
  template <class T>
  T& system() {
    auto key = std::type_index(typeid(T));
    auto it = systemIndex_.find(key);
    if (it != systemIndex_.end()) return static_cast<T&>(*systems_[it->second]);
    systems_.push_back(std::make_unique<T>(*this));
    systemIndex_[key] = systems_.size() - 1;
    return static_cast<T&>(*systems_.back());
  }
  template <class T>
  T* findSystem() const {
    auto it = systemIndex_.find(std::type_index(typeid(T)));
    return it == systemIndex_.end() ? nullptr : static_cast<T*>(systems_[it->second].get());
  }
  void runPhase(FramePhase phase);

  // Frees every object now (scene teardown, shutdown); components get OnDisable/OnDestroy.
  void destroyAllNow(bool includeSurvivors);

 private:
  friend class Object;
  friend class Component;
  friend class SceneManager;

  // lifecycle plumbing called by Object / Component
  void onAttached(Component& c);
  void activateTree(Object& o);    // o became active in hierarchy
  void deactivateTree(Object& o);  // o left the active hierarchy
  void enableComponent(Component& c);
  void disableComponent(Component& c);
  void queueStart(Component& c);
  void flushDestroyed();
  void registerLive(Component& c);
  void unregisterLive(Component& c);
  void compactLive();
  void freeTree(Object& o);
  Object& adoptRoot(std::unique_ptr<Object> o);
  std::unique_ptr<Object> takeRoot(Object* o);
  void awakeNew(Object& o);
  template <class F>
  void guarded(Component& c, const char* what, F&& f);

  Clock clock_;
  RoutineScheduler routines_;
  TweenManager tweens_;
  Resources resources_;
  SceneManager scenes_;
  Random random_;
  SortingLayers sortingLayers_;
  Camera camera_;

  std::vector<std::unique_ptr<Object>> roots_;
  std::vector<Component*> live_;  // awoken components in wake order
  std::vector<Component*> startQueue_;
  std::vector<Object*> destroyQueue_;
  std::vector<std::pair<Component*, std::weak_ptr<const void>>> componentDestroyQueue_;
  std::vector<std::unique_ptr<WorldSystem>> systems_;
  std::unordered_map<std::type_index, size_t> systemIndex_;
  int currentSceneId_ = 1;
  bool inFrame_ = false;
  bool quit_ = false;
};

}  // namespace bv
