#include "game/ui/centred_row.h"

#include <vector>

#include "engine/ui/rect_transform.h"
#include "game/ui/bb_ui_button.h"
#include "game/ui/bb_ui_view.h"

namespace brightvale {

void CentredRow::Arrange() {
  std::vector<bv::ui::RectTransform*> shown;
  float width = 0;
  for (const auto& child : object().children()) {
    auto* rt = child->activeSelf() ? child->getComponent<bv::ui::RectTransform>() : nullptr;
    if (!rt) continue;
    width += rt->sizeDelta().x + (shown.empty() ? 0 : spacing);
    shown.push_back(rt);
  }
  float x = -width / 2;
  for (bv::ui::RectTransform* rt : shown) {
    const float w = rt->sizeDelta().x;
    const bv::Vec2 at{x + w * rt->pivot().x, rt->anchoredPosition().y};
    if (at.x != rt->anchoredPosition().x) {
      rt->setAnchoredPosition(at);
      // Press and reveal animations come back to the new place.
      bv::Object& o = rt->object();
      if (auto* b = o.getComponent<BBUIButton>()) b->updateStartValues();
      if (auto* v = o.getComponent<BBUIView>()) v->updateStartValues();
    }
    x += w + spacing;
  }
}

}  // namespace brightvale
