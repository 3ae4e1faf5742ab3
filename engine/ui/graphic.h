#pragma once
// Anything a canvas draws and hit-tests: an Image or a Text. A graphic covers its
// RectTransform's rect; the canvas hands it a GraphicDraw with the local-to-canvas
// matrix, the alpha of its canvas groups and a sort key, and the graphic adds its mesh.

#include <vector>

#include "engine/core/component.h"
#include "engine/render/draw_list.h"
#include "engine/ui/rect.h"

namespace bv::ui {

class Canvas;
class RectTransform;

struct GraphicDraw {
  DrawList& list;
  DrawKey key;
  const Canvas& canvas;
  Affine toCanvas;  // the graphic's local space to canvas space
  float alpha = 1;  // product of the canvas groups above

  Vec2 toScreen(Vec2 local) const;
  // Maps vertices given in local space to the screen in place, then adds them.
  // `opaque`: the part of the mesh's bounding box that hides what lies under it.
  void addLocalMesh(TextureId tex, std::vector<Vertex>& vertices, const std::vector<int>& indices,
                    const Insets* opaque = nullptr);
};

class Graphic : public Component {
 public:
  Color color() const { return color_; }
  void setColor(Color c) { color_ = c; }
  void setAlpha(float a) { color_.a = a; }

  // Only raycast targets take pointers; a decorative graphic lets them through.
  bool raycastTarget() const { return raycastTarget_; }
  void setRaycastTarget(bool on) { raycastTarget_ = on; }

  // Colour multiplied in by selectable transitions, kept apart so game code owns color().
  Color tint() const { return tint_; }
  void setTint(Color c) { tint_ = c; }
  // color * tint, with the alpha of the canvas groups above.
  Color drawColor(float groupAlpha) const;

  RectTransform* rectTransform() const;
  Rect rect() const;

  virtual void emit(GraphicDraw& draw) = 0;
  // Local point (pivot at the origin) against the area this graphic takes pointers in.
  virtual bool hitTest(Vec2 local) const { return rect().contains(local); }

 protected:
  Graphic() = default;
  Graphic(const Graphic&) = default;

 private:
  Color color_{};
  Color tint_{};
  bool raycastTarget_ = true;
};

}  // namespace bv::ui
