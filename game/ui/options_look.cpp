#include "game/ui/options_look.h"

#include "engine/render/text/text_system.h"
#include "game/config/config.h"

namespace brightvale {

void OptionsLook::Apply() { world().system<bv::TextSystem>().setTextScale(Config::TextScale()); }

OptionsLook& EnsureOptionsLook(bv::World& world) {
  for (const auto& o : world.roots())
    if (auto* look = o->getComponent<OptionsLook>()) return *look;
  bv::Object& o = world.createObject("OptionsLook");
  auto& look = o.addComponent<OptionsLook>();
  world.surviveLoads(o);
  return look;
}

}  // namespace brightvale
