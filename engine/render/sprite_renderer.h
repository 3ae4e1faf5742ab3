#pragma once
// Draws a sprite at its object's world transform on a named sorting layer.
// World size: the sprite's pixel size over its pixels per world unit, unless a size is
// set (sliced sprites stretch by their 9-slice borders).

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/sorting_layers.h"
#include "engine/render/sprite.h"

namespace bv {

class SpriteRenderer : public Behaviour<SpriteRenderer>, public Sortable {
 public:
  enum class DrawMode { Simple, Sliced };

  SpriteRenderer() = default;
  explicit SpriteRenderer(std::shared_ptr<const Sprite> sprite) : sprite_(std::move(sprite)) {}
  SpriteRenderer(const SpriteRenderer& o);

  const std::shared_ptr<const Sprite>& sprite() const { return sprite_; }
  void setSprite(std::shared_ptr<const Sprite> sprite) { sprite_ = std::move(sprite); }
  // Looks the picture up by resource path ("Sprite/fruits/3"); a missing one shows the placeholder.
  void setSprite(const std::string& path);

  Color color() const { return color_; }
  void setColor(Color c) { color_ = c; }
  void setAlpha(float a) { color_.a = a; }
  bool flipX() const { return flipX_; }
  bool flipY() const { return flipY_; }
  void setFlip(bool x, bool y) {
    flipX_ = x;
    flipY_ = y;
  }

  const std::string& sortingLayerName() const { return layerName_; }
  void setSortingLayer(std::string_view name);
  int sortingLayer() const { return layer_; }
  int sortingOrder() const { return order_; }
  void setSortingOrder(int order) { order_ = order; }
  SortKey sortKey() const override { return {layer_, order_}; }

  // World size; zero means the sprite's own size.
  Vec2 size() const;
  void setSize(Vec2 worldSize) { size_ = worldSize; }
  DrawMode drawMode() const { return mode_; }
  void setDrawMode(DrawMode m) { mode_ = m; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::shared_ptr<const Sprite> sprite_;
  Color color_{};
  bool flipX_ = false, flipY_ = false;
  std::string layerName_ = "Default";
  int layer_ = 0;
  int order_ = 0;
  Vec2 size_{0, 0};
  DrawMode mode_ = DrawMode::Simple;
};

}  // namespace bv
