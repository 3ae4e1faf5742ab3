// game/ui/scene_instance.h: the rule behind a scene object's static `instance` pointer.
//
// A popup or manager claims its class's pointer when it wakes (or earlier, when it is built
// asleep and must be found before its first opening) and gives it back when it is destroyed.
// Giving back only clears a pointer that still names this object, so a replacement that woke
// later keeps its place; the destructor gives back too, because an object that never woke gets
// no OnDestroy and would otherwise leave the pointer dangling.
#pragma once

namespace brightvale {

template <class T>
class SceneInstance {
 public:
  SceneInstance(T*& slot, T& self) : slot_(slot), self_(&self) {}
  SceneInstance(const SceneInstance&) = delete;
  SceneInstance& operator=(const SceneInstance&) = delete;
  ~SceneInstance() { release(); }

  void claim() { slot_ = self_; }
  void release() {
    if (slot_ == self_) slot_ = nullptr;
  }

 private:
  T*& slot_;
  T* self_;
};

}  // namespace brightvale
