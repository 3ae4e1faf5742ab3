#include "engine/core/component.h"

#include "engine/core/world.h"

namespace bv {

void Component::setEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (!object_ || !object_->world() || !awoken_) return;
  if (enabled)
    object_->world()->enableComponent(*this);
  else
    object_->world()->disableComponent(*this);
}

RoutineHandle Component::startCoroutine(Routine routine) {
  if (!object_ || !object_->world() || !object_->activeInHierarchy() || isDestroying()) {
    log::warn("Routine not started: '", object_ ? object_->name() : std::string("?"),
              "' is inactive or being destroyed");
    return {};
  }
  return object_->world()->routines().start(std::move(routine), this);
}

void Component::stopCoroutine(RoutineHandle handle) {
  if (object_ && object_->world()) object_->world()->routines().stop(handle);
}

void Component::stopAllCoroutines() {
  if (object_ && object_->world()) object_->world()->routines().stopOwner(this);
}

}  // namespace bv
