#include "engine/ui/canvas_group.h"

namespace bv::ui {

bool CanvasGroup::allowsInteraction(const Object& o) {
  for (const Object* p = &o; p; p = p->parent()) {
    bool stop = false;
    for (auto* g : p->getComponents<CanvasGroup>()) {
      if (!g->enabled()) continue;
      if (!g->interactable_) return false;
      stop = stop || g->ignoreParentGroups_;
    }
    if (stop) return true;
  }
  return true;
}

}  // namespace bv::ui
