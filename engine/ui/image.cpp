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
  if (whole && upright && c.a >= 1) opaque = !s ? &solid : s->hasOpaque ? &s->opaque : nullptr;
  draw.addLocalMesh(s ? s->texture : 0, scratch_.vertices, scratch_.indices, opaque);
}

}  // namespace bv::ui
