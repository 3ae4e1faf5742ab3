#pragma once
// A string in its rect, drawn with the text layer's TextMesh. The style is authored in
// reference units (size, best-fit sizes, outline width, shadow offset) and laid out at
// that size times the canvas scale, so glyphs are rendered at the pixel size they are
// shown at and stay crisp at every window size. The colour is the graphic's colour
// (times the selectable tint); alpha fades fill, outline and shadow together.
//
// Laid out again only when the string, the style, the box or the scale changes. Text
// that is scaled or rotated on its Transform (a punch or a wobble) reuses the same
// glyphs with transformed quads instead of re-rendering them at every step.

#include <memory>
#include <string>

#include "engine/render/text/text_mesh.h"
#include "engine/render/text/text_style.h"
#include "engine/ui/graphic.h"

namespace bv::ui {

class Text : public Graphic {
 public:
  Text() = default;
  explicit Text(std::string text) : text_(std::move(text)) {}
  Text(const Text& o) : Graphic(o), text_(o.text_), style_(o.style_) {}
  std::unique_ptr<Component> clone() const override { return std::make_unique<Text>(*this); }

  const std::string& text() const { return text_; }
  void setText(std::string text) { text_ = std::move(text); }
  // Sizes in reference units; style.color is not used (see setColor).
  const TextStyle& style() const { return style_; }
  void setStyle(const TextStyle& style) { style_ = style; }
  TextStyle& editStyle() { return style_; }

  // The style as laid out at a canvas scale (pixels). A text scale above 1 (a reader's
  // larger text) grows the text up to that factor while it fits its box: best-fit text
  // raises its largest size, other text fits between its authored size and the grown
  // one, so larger text never runs out of a box the normal size fitted; neither breaks
  // into more lines than it would at its normal (largest) size.
  TextStyle pixelStyle(float canvasScale, Color color, float textScale = 1.0f) const;
  // Size of the string in reference units, wrapping at the rect's width when the style wraps.
  Vec2 preferredSize();
  // The last layout (tests, debugging).
  const TextMesh& mesh() const { return mesh_; }

  void emit(GraphicDraw& draw) override;

 private:
  std::string text_;
  TextStyle style_;
  TextMesh mesh_;
};

}  // namespace bv::ui
