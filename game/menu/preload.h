#pragma once
// The first scene ("PreLoad"): it makes the long-lived components that outlive every
// scene, turns the diagnostic log lines off for the run and moves straight on to the
// loading scene.

#include <filesystem>

#include "engine/core/component.h"
#include "engine/core/world.h"

namespace brightvale {

struct LongLivedOptions {
  std::filesystem::path assetsDir;  // bundled data: the embedded backend's title data
};

// The sound and music players, the advertisement facade, the toasts, the backend client
// and the auto-continue flag, each on an object that survives scene loads; those already
// live are kept.
void CreateLongLivedServices(bv::World& world, const LongLivedOptions& options = {});

class PreLoadScenManager : public bv::Behaviour<PreLoadScenManager> {
 protected:
  void Start() override;
};

}  // namespace brightvale
