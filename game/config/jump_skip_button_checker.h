#pragma once
// The auto-continue flag: set when the player leaves a level to go straight on (next
// level, skip), read and cleared by the menu when it starts, which then opens the level
// popup by itself. The flag sits on an object that survives scene loads, made on first use.

#include "engine/core/component.h"
#include "engine/core/world.h"

namespace brightvale {

class JumpSkipButtonChecker : public bv::Behaviour<JumpSkipButtonChecker> {
 public:
  static inline JumpSkipButtonChecker* Instance = nullptr;

  bool isUsed = false;

  // The live flag object, created (and kept across loads) when there is none.
  static JumpSkipButtonChecker& Ensure(bv::World& world) {
    if (Instance && Instance->object().world() == &world) return *Instance;
    bv::Object& o = world.createObject("JumpSkipButtonChecker");
    auto& checker = o.addComponent<JumpSkipButtonChecker>();
    world.surviveLoads(o);
    return checker;
  }

 protected:
  void Awake() override { Instance = this; }
  void OnDestroy() override {
    if (Instance == this) Instance = nullptr;
  }
};

}  // namespace brightvale
