#include "engine/render/sprite_renderer.h"

#include "engine/core/world.h"
#include "engine/render/render_system.h"

namespace bv {

SpriteRenderer::SpriteRenderer(const SpriteRenderer& o)
    : Behaviour(o),
      Sortable(),
      sprite_(o.sprite_),
      color_(o.color_),
      flipX_(o.flipX_),
      flipY_(o.flipY_),
      layerName_(o.layerName_),
      layer_(o.layer_),
      order_(o.order_),
      size_(o.size_),
      mode_(o.mode_) {}

void SpriteRenderer::setSprite(const std::string& path) {
  if (object().world()) sprite_ = world().system<RenderSystem>().sprite(path);
}

void SpriteRenderer::setSortingLayer(std::string_view name) {
  layerName_ = std::string(name);
  if (object().world()) layer_ = world().sortingLayers().index(name);
}

Vec2 SpriteRenderer::size() const {
  if (size_.x != 0 || size_.y != 0) return size_;
  if (!sprite_) return {0, 0};
  return sprite_->worldSize();
}

void SpriteRenderer::Awake() { layer_ = world().sortingLayers().index(layerName_); }
void SpriteRenderer::OnEnable() { world().system<RenderSystem>().add(this); }
void SpriteRenderer::OnDisable() { world().system<RenderSystem>().remove(this); }

}  // namespace bv
