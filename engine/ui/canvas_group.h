#pragma once
// Settings for a whole subtree: its alpha multiplies every graphic below, a group that is
// not interactable turns off the selectables below, one that does not block raycasts lets
// pointers through all of its graphics. ignoreParentGroups starts afresh from this group.

#include "engine/core/component.h"

namespace bv::ui {

class CanvasGroup : public Behaviour<CanvasGroup> {
 public:
  CanvasGroup() = default;
  CanvasGroup(const CanvasGroup&) = default;

  float alpha() const { return alpha_; }
  void setAlpha(float a) { alpha_ = a < 0 ? 0 : a > 1 ? 1 : a; }
  bool interactable() const { return interactable_; }
  void setInteractable(bool on) { interactable_ = on; }
  bool blocksRaycasts() const { return blocksRaycasts_; }
  void setBlocksRaycasts(bool on) { blocksRaycasts_ = on; }
  bool ignoreParentGroups() const { return ignoreParentGroups_; }
  void setIgnoreParentGroups(bool on) { ignoreParentGroups_ = on; }

  // Whether the groups on `o` and its ancestors let its selectables be used.
  static bool allowsInteraction(const Object& o);

 private:
  float alpha_ = 1;
  bool interactable_ = true;
  bool blocksRaycasts_ = true;
  bool ignoreParentGroups_ = false;
};

}  // namespace bv::ui
