#include "engine/ui/image.h"

#include "engine/core/world.h"
#include "engine/render/render_system.h"
#include "engine/ui/rect_transform.h"

namespace bv::ui {

void Image::setSprite(const std::string& path) {
  spritePath_ = path;
  sprite_.reset();
  if (object().world()) resolve();
}

void Image::setSprite(std::shared_ptr<const Sprite> sprite) {
  spritePath_ = sprite ? sprite->name : std::string{};
  sprite_ = std::move(sprite);
}

void Image::Awake() {
  if (!sprite_) resolve();
}

void Image::resolve() {
  if (spritePath_.empty()) return;
  sprite_ = world().system<RenderSystem>().sprite(spritePath_);
}

void Image::setNativeSize() {
  const Sprite* s = activeSprite();
  RectTransform* rt = rectTransform();
  if (!s || !rt) return;
  rt->setSize(s->referenceSize());
}

void Image::buildMesh(Mesh& out, float groupAlpha) const {
  out.clear();
  const Sprite* s = activeSprite();
  const SpriteUv uv = SpriteUv::of(s);
  const Color c = drawColor(groupAlpha);
  Rect r = rect();
  if (r.empty()) return;
  if (preserveAspect_ && s && type_ != ImageType::Sliced) {
    const RectTransform* rt = rectTransform();
    r = ui::preserveAspect(r, s->pixelSize, rt ? rt->pivot() : Vec2{0.5f, 0.5f});
  }
  switch (type_) {
    case ImageType::Simple:
      buildSimple(r, uv, c, out);
      break;
    case ImageType::Sliced:
      buildSliced(r, uv, c, fillCenter_, out);
      break;
    case ImageType::Filled:
      buildFilled(r, uv, c, fillMethod_, fillOrigin_, fillClockwise_, fillAmount_, out);
      break;
  }
}

void Image::emit(GraphicDraw& draw) {
  const Color c = drawColor(draw.alpha);
  if (c.a <= 0) return;
  buildMesh(scratch_, draw.alpha);
  if (scratch_.indices.empty()) return;
  const Sprite* s = activeSprite();
  // A whole picture, unrotated, unmirrored and at full alpha hides what is under its
  // opaque part; a plain rectangle is opaque all over.
  const bool whole = type_ == ImageType::Simple || (type_ == ImageType::Sliced && s && !s->sliced());
  const bool upright =
      draw.toCanvas.b == 0 && draw.toCanvas.c == 0 && draw.toCanvas.a > 0 && draw.toCanvas.d > 0;
  const Insets solid{};
  const Insets* opaque = nullptr;
  Insets centre{};
  if (whole && upright && c.a >= 1) {
    opaque = !s ? &solid : s->hasOpaque ? &s->opaque : nullptr;
  } else if (upright && c.a >= 1 && slicedCentreOpaque(centre)) {
    opaque = &centre;
  }
  draw.addLocalMesh(s ? s->texture : 0, scratch_.vertices, scratch_.indices, opaque);
}

bool Image::slicedCentreOpaque(Insets& out) const {
  // A 9-slice panel whose picture is opaque from some way into each border slice on hides
  // what is under that part, however far the centre is stretched (the border slices keep
  // their texels' proportions; the mesh is the 4 x 4 grid of the slices).
  const Sprite* s = activeSprite();
  if (type_ != ImageType::Sliced || !fillCenter_ || !s || !s->sliced() || !s->hasOpaque ||
      scratch_.vertices.size() != 16)
    return false;
  const auto& v = scratch_.vertices;
  const float w = v[3].x - v[0].x, h = v[0].y - v[12].y;
  if (w <= 0 || h <= 0) return false;
  // Texels of the opaque inset over texels of the border slice it lies in, times that slice on screen.
  const float texel[4] = {s->opaque.left * s->pixelSize.x, s->opaque.top * s->pixelSize.y,
                          s->opaque.right * s->pixelSize.x, s->opaque.bottom * s->pixelSize.y};
  const float slice[4] = {v[1].x - v[0].x, v[0].y - v[4].y, v[3].x - v[2].x, v[8].y - v[12].y};
  float inset[4];
  for (int i = 0; i < 4; ++i) {
    if (texel[i] > s->border[i]) return false;  // the stretched centre is not all opaque
    inset[i] = s->border[i] > 0 ? texel[i] / s->border[i] * slice[i] : 0;
  }
  out = {inset[0] / w, inset[1] / h, inset[2] / w, inset[3] / h};
  return true;
}

}  // namespace bv::ui
