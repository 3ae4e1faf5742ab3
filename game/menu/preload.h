#pragma once
// The first scene ("PreLoad"): it makes the long-lived components that outlive every
// scene, turns the diagnostic log lines off for the run and moves straight on to the
// loading scene.

#include "engine/core/component.h"
#include "engine/core/world.h"

namespace brightvale {

// The sound and music players, the advertisement facade, the toasts and the
// auto-continue flag, each on an object that survives scene loads; those already live
// are kept. (One place, so the services' own factory can take over.)
void CreateLongLivedServices(bv::World& world);

class PreLoadScenManager : public bv::Behaviour<PreLoadScenManager> {
 protected:
  void Start() override;
};

}  // namespace brightvale
