#pragma once
// The player's look options applied to the whole world: the text size goes to the text
// layer, read every frame so the setting shows in the frame it changes. Lives on an
// object that survives scene loads (EnsureOptionsLook).

#include "engine/core/component.h"
#include "engine/core/world.h"

namespace brightvale {

class OptionsLook : public bv::Behaviour<OptionsLook> {
 public:
  // Pushes the current options to the world at once (also done every frame).
  void Apply();

 protected:
  void Awake() override { Apply(); }
  void Update() override { Apply(); }
};

// The world's one OptionsLook, created on first call.
OptionsLook& EnsureOptionsLook(bv::World& world);

}  // namespace brightvale
