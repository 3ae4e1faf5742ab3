#pragma once
// The root of a UI tree. It maps the 1080 x 1920 reference layout onto the camera's
// content viewport (already letterboxed to 9:16, so one uniform scale fits exactly:
// viewport height / 1920), draws its tree in the Ui pass and answers pointer hit tests.
//
// Canvas space: reference units, y up, origin at the canvas centre. A canvas sits on a
// root object, so canvas space is the world space of the Transform hierarchy below it.
//
// Each draw and each hit test walks the active tree depth-first (parents before
// children, siblings in order), applying layout on the way and gathering the graphics
// with the alpha, raycast blocking and clip rectangle inherited from canvas groups and
// masks above them. Drawing follows that order (later siblings on top; the sort key is
// {sort order, sequence}); hit testing runs it backwards and takes the first raycast
// target under the point, then bubbles up from its object to the nearest enabled
// pointer handler. A target with no handler above still takes the pointer, through the
// canvas itself (that is what a dimmer behind a popup relies on).
//
// Canvases draw and take pointers by sort order (higher on top); a canvas not on a root
// object is ignored with one log line.

#include <vector>

#include "engine/core/component.h"
#include "engine/input/pointer.h"
#include "engine/render/draw_list.h"
#include "engine/ui/rect.h"

namespace bv::ui {

class Graphic;

class Canvas : public Behaviour<Canvas>, public PointerRaycaster, public PointerHandler {
 public:
  Canvas() = default;
  explicit Canvas(int sortOrder) : sortOrder_(sortOrder) {}
  Canvas(const Canvas& o) : Behaviour(o), PointerRaycaster(), PointerHandler(), sortOrder_(o.sortOrder_) {}

  int sortOrder() const { return sortOrder_; }
  void setSortOrder(int order) { sortOrder_ = order; }

  // Screen pixels per reference unit.
  float scale() const;
  Vec2 screenToCanvas(Vec2 screen) const;
  Vec2 canvasToScreen(Vec2 canvas) const;
  // A canvas-space box as a screen box (x, y top-left, y down).
  Rect canvasToScreenRect(const Rect& canvas) const;
  // The reference rectangle, centred on the origin.
  static Rect referenceRect();

  // The topmost raycast target at the point (nullptr: the pointer goes through).
  Graphic* raycastGraphic(Vec2 screen);
  // Adds this canvas's tree to the frame's list (the render hook calls it).
  void draw(DrawList& out);

  // PointerRaycaster
  int raycastPriority() const override { return sortOrder_; }
  PointerHandler* raycast(Vec2 screen, Vec2 world) override;
  // PointerHandler: the canvas swallows pointers that hit a graphic with no handler.
  std::weak_ptr<const void> handlerToken() const override { return lifeToken(); }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Element {
    Graphic* graphic;
    Affine toCanvas;
    float alpha;
    bool blocks;
    bool clipped;
    Rect clip;  // screen box
  };
  struct WalkState {
    float alpha = 1;
    bool blocks = true;
    bool clipped = false;
    Rect clip{};
  };
  void collect();
  void walk(Object& o, WalkState st);

  int sortOrder_ = 0;
  int hook_ = 0;
  bool registered_ = false;
  bool inert_ = false;
  std::vector<Element> elements_;
};

// The canvas at the root above `o` (nullptr when it is not under one).
Canvas* canvasOf(const Object& o);

}  // namespace bv::ui
