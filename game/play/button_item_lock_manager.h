#pragma once
// The locked and unlocked looks of a help button: the lock marks show while the item is
// not yet usable on this level, the item's own marks (icon, count badge) otherwise.

#include <vector>

#include "engine/core/component.h"
#include "game/ui/object_link.h"

namespace brightvale {

class ButtonItemLockManager : public bv::Behaviour<ButtonItemLockManager> {
 public:
  std::vector<ObjectLink> listObj_Locks;
  std::vector<ObjectLink> listObj_Opens;
  ObjectLink addObj;  // an extra badge no flow shows

  void ShowButtonItem_Lock(bool isLock) {
    for (const ObjectLink& o : listObj_Locks)
      if (o) o->setActive(isLock);
    for (const ObjectLink& o : listObj_Opens)
      if (o) o->setActive(!isLock);
    if (addObj) addObj->setActive(false);
  }

  void remapReferences(const bv::CloneMap& map) override {
    for (ObjectLink& o : listObj_Locks) o.remap(map);
    for (ObjectLink& o : listObj_Opens) o.remap(map);
    addObj.remap(map);
  }

 protected:
  void Start() override {
    if (addObj) addObj->setActive(false);
  }
};

}  // namespace brightvale
