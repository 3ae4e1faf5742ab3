#pragma once
// One text element's laid-out quads, kept between frames. The UI calls update() every
// frame; the text is laid out again only when its string, style, box or the glyph atlas
// changed, and a change of colours alone just recolours the quads. emit() adds them to
// a draw list at a screen position: shadow first, then outline, then fill, one mesh
// per atlas page and layer. Quads land axis-aligned on whole pixels for sharpness;
// emitTransformed() is for text that scales or turns in an animation.

#include <string>
#include <string_view>
#include <vector>

#include "engine/render/draw_list.h"
#include "engine/render/text/text_layout.h"

namespace bv {

class TextMesh {
 public:
  // Returns whether the quads changed.
  bool update(TextLayout& layout, std::string_view text, const TextStyle& style, Vec2 box);
  // The position is rounded to whole pixels so glyphs stay sharp; alpha multiplies every colour.
  void emit(DrawList& list, const DrawKey& key, Vec2 topLeftScreen, float alpha = 1.0f);
  // For text under a scale or rotation tween: box pixels (x right, y down, origin at the
  // box's top-left) through `boxToScreen`. A plain translation takes the sharp path above.
  void emitTransformed(DrawList& list, const DrawKey& key, const Affine& boxToScreen, float alpha = 1.0f);

  const TextLayoutResult& result() const { return result_; }
  const TextStyle& style() const { return style_; }
  int layoutCount() const { return layouts_; }  // how often update() laid out (not just recoloured)
  void invalidate() { valid_ = false; }

 private:
  void emitLayer(DrawList& list, const DrawKey& key, const std::vector<TextQuad>& quads, const Affine& m,
                 float alpha);

  TextLayoutResult result_;
  std::string text_;
  TextStyle style_;
  Vec2 box_;
  uint32_t generation_ = 0;
  const GlyphCache* cache_ = nullptr;
  bool valid_ = false;
  int layouts_ = 0;
  std::vector<Vertex> vertices_;
  std::vector<int> indices_;
};

}  // namespace bv
