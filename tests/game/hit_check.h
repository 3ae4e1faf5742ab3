#pragma once
// The tap check over a screen: every shown button must be what a tap at the centre of its
// rectangle lands on, so no picture, invisible area or neighbour covers a control. Buttons
// scrolled out of their list's viewport are left out. Returns one line per covered button.

#include <string>
#include <vector>

#include "engine/input/input_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "game/ui/bb_ui_button.h"

namespace brightvale::test {

inline std::string PathOf(const bv::Object& o) {
  std::string path = o.name();
  for (const bv::Object* p = o.parent(); p; p = p->parent()) path = p->name() + "/" + path;
  return path;
}

inline std::vector<std::string> CoveredButtons(bv::World& world, bv::Object& root) {
  std::vector<std::string> covered;
  std::vector<BBUIButton*> buttons;
  root.getComponentsInChildren(buttons);
  for (BBUIButton* b : buttons) {
    bv::Object& o = b->object();
    auto* rt = o.getComponent<bv::ui::RectTransform>();
    const bv::ui::Canvas* canvas = bv::ui::canvasOf(o);
    if (!rt || !canvas || !o.activeInHierarchy()) continue;
    const bv::Vec2 centre = rt->worldBounds().center();
    bool clipped = false;
    for (const bv::Object* p = o.parent(); p && !clipped; p = p->parent())
      if (p->getComponent<bv::ui::RectMask>())
        if (auto* mrt = p->getComponent<bv::ui::RectTransform>())
          clipped = !mrt->worldBounds().contains(centre);
    if (clipped) continue;
    bv::PointerHandler* hit = world.system<bv::InputSystem>().hitAt(canvas->canvasToScreen(centre));
    if (hit != static_cast<bv::PointerHandler*>(b)) {
      auto* other = dynamic_cast<bv::Component*>(hit);
      covered.push_back(PathOf(o) + " is under " +
                        (other ? PathOf(other->object()) : std::string("nothing")));
    }
  }
  return covered;
}

}  // namespace brightvale::test
