#pragma once
// The layout rectangle of a UI object, with the usual anchor semantics:
//  - anchorMin / anchorMax pick two points of the parent's rect (fractions of its size);
//    equal anchors pin the object to a point, different ones stretch it with the parent.
//  - sizeDelta is the size minus the anchor span (plain size for pinned anchors).
//  - anchoredPosition places the pivot relative to the anchor point (the anchor span
//    interpolated by the pivot).
//  - pivot is the object's own origin as a fraction of its rect; scale and rotation on
//    the Transform turn around it.
// Units are canvas reference units (1080 x 1920), y up.
//
// The RectTransform owns only the Transform's local x and y: it writes them whenever the
// layout is applied, and keeps rotation, scale and depth untouched so tweens on those
// still work. A position written straight into the Transform (a moveLocal tween) is read
// back as a change of anchoredPosition on the next layout, so both ways of moving agree.
//
// Layout is applied at once by the setters (for this object and its subtree), when the
// object becomes active, and by the canvas before every draw and hit test, which also
// picks up re-parenting and parent changes made elsewhere.

#include "engine/core/component.h"
#include "engine/ui/rect.h"

namespace bv::ui {

class RectTransform : public Behaviour<RectTransform> {
 public:
  RectTransform() = default;
  RectTransform(const RectTransform&) = default;

  Vec2 anchorMin() const { return anchorMin_; }
  Vec2 anchorMax() const { return anchorMax_; }
  Vec2 pivot() const { return pivot_; }
  Vec2 anchoredPosition() const;
  Vec2 sizeDelta() const { return sizeDelta_; }

  void setAnchorMin(Vec2 v);
  void setAnchorMax(Vec2 v);
  void setAnchors(Vec2 min, Vec2 max);
  void setPivot(Vec2 v);
  void setAnchoredPosition(Vec2 v);
  void setSizeDelta(Vec2 v);
  // Sets everything in one go (one layout pass instead of five).
  void set(Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 anchoredPosition, Vec2 sizeDelta);
  // Full stretch over the parent: anchors 0..1, no offsets.
  void stretch();

  // The rect's corners relative to the anchor corners (margins, for stretched rects):
  // offsetMin is the bottom-left inset, offsetMax the top-right one (negative inwards).
  Vec2 offsetMin() const;
  Vec2 offsetMax() const;
  void setOffsets(Vec2 offsetMin, Vec2 offsetMax);

  // Sets sizeDelta on one axis so the rect gets that size under the current anchors.
  void setSizeWithCurrentAnchors(Axis axis, float size);
  void setSize(Vec2 size);

  // The rect in this object's local space (the pivot is the origin), as last applied.
  Rect rect() const { return rect_; }
  Vec2 size() const { return rect_.size(); }
  // The parent's rect in the parent's local space: the layout input.
  Rect parentRect() const;
  // Corners in canvas space, counter-clockwise from the bottom-left (rotation and scale included).
  void worldCorners(Vec2 (&out)[4]) const;
  // Axis-aligned bounds of the corners in canvas space.
  Rect worldBounds() const;

  // Applies this object's layout from its parent's, then the subtree's.
  void refresh();
  // This object only (the canvas walks the tree top-down and calls this per object).
  void applyLayout();

 protected:
  void OnEnable() override { applyLayout(); }

 private:
  void syncFromTransform() const;

  Vec2 anchorMin_{0.5f, 0.5f};
  Vec2 anchorMax_{0.5f, 0.5f};
  Vec2 pivot_{0.5f, 0.5f};
  mutable Vec2 anchoredPosition_{0, 0};
  Vec2 sizeDelta_{100, 100};
  Rect rect_{-50, -50, 100, 100};
  // What the last layout wrote into the Transform, to notice outside moves.
  mutable Vec2 written_{0, 0};
  mutable bool hasWritten_ = false;
};

}  // namespace bv::ui
