#pragma once
// A scroll view: a viewport that clips (a RectMask is added to it) and a content rect
// moved inside it by dragging, with inertia after release and elastic edges.
//
// Positions are the content's anchoredPosition, in the viewport's space (the content
// is the viewport's child). Each Update, on the world clock's unscaled step:
//  - while dragged, the velocity follows the content's motion (smoothed over ~0.1 s);
//  - released and out of bounds (Elastic), the content springs back in about
//    `elasticity` seconds; in bounds with inertia, it glides on and the velocity decays
//    by decelerationRate per second (0.135: 13.5% left after one second), stopping
//    below 1 unit/s.
// Dragging past an edge gives way like a rubber band (never more than a view size).
// Content smaller than the viewport rests at its pivot's side (top for a list
// anchored at the top). Normalized positions follow the usual convention: vertical 1
// is the top, horizontal 0 the left.
//
// A press anywhere on the view starts a drag of the content; presses on buttons inside
// start one too, through the button (see Selectable). A new press stops the glide.

#include "engine/core/component.h"
#include "engine/input/pointer.h"
#include "engine/ui/rect.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_event.h"
#include "engine/ui/ui_ref.h"

namespace bv::ui {

class ScrollRect : public Behaviour<ScrollRect>, public PointerHandler {
 public:
  enum class Movement { Unrestricted, Elastic, Clamped };

  ScrollRect() = default;
  ScrollRect(const ScrollRect& o);

  RectTransform* content() const { return content_.get(); }
  void setContent(RectTransform* rt) { content_.set(rt); }
  // Its own rect when unset. Gets a RectMask so the content is clipped to it.
  RectTransform* viewport() const;
  void setViewport(RectTransform* rt);

  bool horizontal() const { return horizontal_; }
  void setHorizontal(bool on) { horizontal_ = on; }
  bool vertical() const { return vertical_; }
  void setVertical(bool on) { vertical_ = on; }
  Movement movement() const { return movement_; }
  void setMovement(Movement m) { movement_ = m; }
  float elasticity() const { return elasticity_; }
  void setElasticity(float seconds) { elasticity_ = seconds; }
  bool inertia() const { return inertia_; }
  void setInertia(bool on) { inertia_ = on; }
  float decelerationRate() const { return deceleration_; }
  void setDecelerationRate(float r) { deceleration_ = r < 0 ? 0 : r > 1 ? 1 : r; }

  Vec2 velocity() const { return velocity_; }
  void setVelocity(Vec2 v) { velocity_ = v; }
  void stopMovement() { velocity_ = {0, 0}; }
  bool dragging() const { return dragging_; }

  // 0..1 over the scrollable range (vertical 1 = top). Out of range while over-dragged.
  Vec2 normalizedPosition() const;
  void setNormalizedPosition(Vec2 p);
  float verticalNormalizedPosition() const { return normalizedPosition().y; }
  void setVerticalNormalizedPosition(float v);
  float horizontalNormalizedPosition() const { return normalizedPosition().x; }
  void setHorizontalNormalizedPosition(float v);

  // Scrolls (at once, within bounds) so the item's rect is at the top-left of the view
  // on the scrolling axes; the item must be inside the content.
  void scrollToChild(const RectTransform& item);
  // Moves the content so the content-space point `contentPoint` is at the top-left of
  // the view (clamped to the scrollable range). Used by scrollToChild and grids.
  void scrollToContentPoint(Vec2 contentPoint);

  // The viewport's rect in its own space, and the content's bounds in that space.
  Rect viewBounds() const;
  Rect contentBounds() const;

  Event<Vec2> onValueChanged;

  std::weak_ptr<const void> handlerToken() const override { return lifeToken(); }
  void OnPointerDown(const PointerInfo& info) override;
  void OnBeginDrag(const PointerInfo& info) override;
  void OnDrag(const PointerInfo& info) override;
  void OnEndDrag(const PointerInfo& info) override;
  // One wheel notch moves the content by wheelStep reference units, within bounds.
  void OnScroll(const PointerInfo& info) override;
  void setWheelStep(float units) { wheelStep_ = units; }

  void remapReferences(const CloneMap& map) override;

 protected:
  void Awake() override;
  void Update() override;

 private:
  // Content bounds stretched to the view size where smaller (see the design note).
  Rect paddedContentBounds() const;
  Vec2 calculateOffset(Vec2 delta) const;
  Vec2 pointerInContentParent(Vec2 screen) const;
  void setContentPosition(Vec2 p);

  Ref<RectTransform> content_;
  Ref<RectTransform> viewport_;
  bool horizontal_ = false;
  bool vertical_ = true;
  Movement movement_ = Movement::Elastic;
  float elasticity_ = 0.1f;
  bool inertia_ = true;
  float deceleration_ = 0.135f;
  float wheelStep_ = 160;

  Vec2 velocity_{0, 0};
  bool dragging_ = false;
  Vec2 pointerStart_{};
  Vec2 contentStart_{};
  Vec2 prevPosition_{};
  bool hasPrev_ = false;
};

// The name screens use for it.
using ScrollView = ScrollRect;

// The nearest active scroll view above `o` (not on `o` itself), or nullptr.
ScrollRect* scrollRectAbove(const Object& o);

}  // namespace bv::ui
