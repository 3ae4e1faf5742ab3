#include "engine/render/render_system.h"

#include <algorithm>
#include <cmath>

#include "engine/render/sprite_renderer.h"

namespace bv {

RenderSystem::RenderSystem(World& world)
    : world_(world), atlas_(std::make_unique<SpriteAtlas>(std::weak_ptr<RenderDevice>{})) {}

RenderSystem::~RenderSystem() = default;

void RenderSystem::setDevice(std::weak_ptr<RenderDevice> device) {
  device_ = device;
  gate_.invalidate();
  atlas_ = std::make_unique<SpriteAtlas>(std::move(device));
}

void RenderSystem::loadAtlasFolder(const std::filesystem::path& folder) {
  const int n = atlas_->loadFolder(folder);
  log::debug("Atlas: ", n, " sprites from ", folder.string());
}

void RenderSystem::add(SpriteRenderer* r) {
  if (std::find(renderers_.begin(), renderers_.end(), r) == renderers_.end()) renderers_.push_back(r);
}

void RenderSystem::remove(SpriteRenderer* r) { std::erase(renderers_, r); }

int RenderSystem::addDrawHook(DrawHook hook) {
  hooks_.emplace_back(nextHook_, std::move(hook));
  return nextHook_++;
}

void RenderSystem::removeDrawHook(int id) {
  std::erase_if(hooks_, [id](auto& h) { return h.first == id; });
}

void RenderSystem::emitSprite(DrawList& out, const SpriteRenderer& r) const {
  const Sprite* s = r.sprite().get();
  if (!s || r.color().a <= 0) return;
  const Vec2 size = r.size();
  if (size.x == 0 || size.y == 0) return;
  const Affine& m = r.transform().localToWorld();
  const Camera& cam = world_.camera();
  const DrawKey key{DrawPass::World, r.sortKey(), m.tz};
  // Local rectangle around the pivot, in world units.
  const float x0 = -s->pivot.x * size.x, y0 = -s->pivot.y * size.y;
  const float x1 = x0 + size.x, y1 = y0 + size.y;
  float u0 = s->u0, u1 = s->u1, v0 = s->v0, v1 = s->v1;
  if (r.flipX()) std::swap(u0, u1);
  if (r.flipY()) std::swap(v0, v1);
  auto toScreen = [&](float x, float y) { return cam.worldToScreen(m.apply(Vec3(x, y, 0)).xy()); };

  if (r.drawMode() == SpriteRenderer::DrawMode::Simple || !s->sliced()) {
    const Vec2 c[4] = {toScreen(x0, y1), toScreen(x1, y1), toScreen(x1, y0), toScreen(x0, y0)};
    if (std::abs(m.b) < 1e-6f && std::abs(m.c) < 1e-6f) {
      // Unrotated: the picture's opaque part hides what lies under it (at full alpha), and
      // nothing outside its content draws. Insets are in texture order; local y grows up.
      const Vec2 p = toScreen(x0, y1), q = toScreen(x1, y0);
      const float bx0 = std::min(p.x, q.x), bx1 = std::max(p.x, q.x), by0 = std::min(p.y, q.y),
                  by1 = std::max(p.y, q.y);
      const float w = bx1 - bx0, h = by1 - by0;
      auto onScreen = [&](Insets o) {
        if (r.flipX()) std::swap(o.left, o.right);
        if (r.flipY()) std::swap(o.top, o.bottom);
        const Vec2 a = toScreen(x0 + o.left * size.x, y1 - o.top * size.y);
        const Vec2 b = toScreen(x1 - o.right * size.x, y0 + o.bottom * size.y);
        return Insets{(std::min(a.x, b.x) - bx0) / w, (std::min(a.y, b.y) - by0) / h,
                      (bx1 - std::max(a.x, b.x)) / w, (by1 - std::max(a.y, b.y)) / h};
      };
      if (w > 0 && h > 0) {
        const bool opaque = s->hasOpaque && r.color().a >= 1;
        const Insets hides = opaque ? onScreen(s->opaque) : Insets{};
        const Insets content = onScreen(s->content);
        out.addQuad(key, s->texture, c, u0, v0, u1, v1, r.color(), opaque ? &hides : nullptr, &content);
        return;
      }
    }
    out.addQuad(key, s->texture, c, u0, v0, u1, v1, r.color());
    return;
  }
  // 9-slice: borders keep their reference size (converted to world units), the middle stretches.
  const float k = 1.0f / s->pixelsPerUnit;
  const float bl = std::min(s->border[0] * k, size.x / 2), br = std::min(s->border[2] * k, size.x / 2);
  const float bt = std::min(s->border[1] * k, size.y / 2), bb = std::min(s->border[3] * k, size.y / 2);
  const float xs[4] = {x0, x0 + bl, x1 - br, x1};
  const float ys[4] = {y1, y1 - bt, y0 + bb, y0};  // top to bottom
  const float du = (s->u1 - s->u0) / s->pixelSize.x, dv = (s->v1 - s->v0) / s->pixelSize.y;
  const float us[4] = {s->u0, s->u0 + s->border[0] * du, s->u1 - s->border[2] * du, s->u1};
  const float vs[4] = {s->v0, s->v0 + s->border[1] * dv, s->v1 - s->border[3] * dv, s->v1};
  // Unrotated slices snap to whole pixels: seams on fractional pixels show as cracks.
  const bool snap = std::abs(m.b) < 1e-6f && std::abs(m.c) < 1e-6f;
  Vertex v[16];
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) {
      Vec2 p = toScreen(xs[col], ys[row]);
      if (snap) p = {std::round(p.x), std::round(p.y)};
      v[row * 4 + col] = {p.x, p.y, us[col], vs[row], r.color()};
    }
  int idx[54];
  int n = 0;
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) {
      const int a = row * 4 + col;
      for (int t : {a, a + 1, a + 5, a, a + 5, a + 4}) idx[n++] = t;
    }
  out.addMesh(key, s->texture, v, 16, idx, 54);
}

void RenderSystem::buildDrawList(DrawList& out) {
  out.clear();
  out.setOcclusion(occlusion_);
  const RenderDevice* device = this->device();
  out.setCutting(device && device->drawsCutQuadsExactly());
  const Viewport& vp = world_.camera().viewport;
  const ClipRect clip{static_cast<int>(vp.x), static_cast<int>(vp.y), static_cast<int>(vp.width),
                      static_cast<int>(vp.height)};
  out.setClip(&clip);
  // The backdrop: hidden, like anything else, when an opaque background covers it.
  const Vec2 c[4] = {
      {vp.x, vp.y}, {vp.x + vp.width, vp.y}, {vp.x + vp.width, vp.y + vp.height}, {vp.x, vp.y + vp.height}};
  const Insets solid{};
  out.addQuad({DrawPass::World, {-1, 0}, 0}, 0, c, 0, 0, 1, 1, clear_, clear_.a >= 1 ? &solid : nullptr);
  for (SpriteRenderer* r : renderers_)
    if (r->isActiveAndEnabled()) emitSprite(out, *r);
  for (auto& [id, hook] : hooks_) hook(out);
  out.sort();
}

void RenderSystem::syncAtlasSize() {
  // From the output itself: the camera's viewport follows it only from the first frame on,
  // and pictures are asked for while the first scene is built.
  constexpr float kHalfSizeHeight = 960.5f;
  const auto device = device_.lock();
  if (!device) return;
  const float h = letterbox(device->outputSize()).height;
  atlas_->setHalfSize(h > 0 && h <= kHalfSizeHeight);
}

void RenderSystem::step(World&) {
  auto device = device_.lock();
  drawn_ = false;
  if (!device || paused_ || hidden_) return;
  syncAtlasSize();
  std::swap(list_, previous_);
  buildDrawList(list_);
  drawn_ = gate_.needsDraw(list_, previous_, device->textureChanges(), device->outputSize());
  if (!drawn_) return;
  device->clear(letterbox_);
  list_.submit(*device);
}

}  // namespace bv
