#pragma once
// A sprite (or a plain tinted rectangle when it has none) filling its rect: Simple,
// Sliced (9-slice by the sprite's borders) or Filled (bars, meters, the spin wheel).
// The sprite is named by resource path; in a template the path is kept and looked up
// when the copy wakes in a world.

#include <memory>
#include <string>

#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image_mesh.h"

namespace bv::ui {

class Image : public Graphic {
 public:
  Image() = default;
  explicit Image(std::string spritePath) : spritePath_(std::move(spritePath)) {}
  Image(const Image&) = default;
  std::unique_ptr<Component> clone() const override { return std::make_unique<Image>(*this); }

  // "" draws a plain rectangle in the colour. A missing picture shows the placeholder.
  void setSprite(const std::string& path);
  void setSprite(std::shared_ptr<const Sprite> sprite);
  const std::string& spritePath() const { return spritePath_; }
  const std::shared_ptr<const Sprite>& sprite() const { return sprite_; }
  // Shown instead of the sprite while set (selectable sprite swaps).
  void setOverrideSprite(std::shared_ptr<const Sprite> sprite) { override_ = std::move(sprite); }
  const Sprite* activeSprite() const { return override_ ? override_.get() : sprite_.get(); }

  ImageType type() const { return type_; }
  void setType(ImageType t) { type_ = t; }
  bool preserveAspect() const { return preserveAspect_; }
  void setPreserveAspect(bool on) { preserveAspect_ = on; }
  bool fillCenter() const { return fillCenter_; }
  void setFillCenter(bool on) { fillCenter_ = on; }

  FillMethod fillMethod() const { return fillMethod_; }
  void setFillMethod(FillMethod m) { fillMethod_ = m; }
  int fillOrigin() const { return fillOrigin_; }
  void setFillOrigin(int o) { fillOrigin_ = o; }
  bool fillClockwise() const { return fillClockwise_; }
  void setFillClockwise(bool on) { fillClockwise_ = on; }
  float fillAmount() const { return fillAmount_; }
  void setFillAmount(float a) { fillAmount_ = a < 0 ? 0 : a > 1 ? 1 : a; }

  // Sizes the rect to the sprite's reference size.
  void setNativeSize();

  // Builds the mesh in local coordinates (tests and emit).
  void buildMesh(Mesh& out, float groupAlpha) const;
  void emit(GraphicDraw& draw) override;

 protected:
  void Awake() override;

 private:
  void resolve();
  // The opaque centre of a stretched 9-slice panel as insets of its mesh (emit's scratch).
  bool slicedCentreOpaque(Insets& out) const;

  std::string spritePath_;
  std::shared_ptr<const Sprite> sprite_;
  std::shared_ptr<const Sprite> override_;
  ImageType type_ = ImageType::Simple;
  bool preserveAspect_ = false;
  bool fillCenter_ = true;
  FillMethod fillMethod_ = FillMethod::Horizontal;
  int fillOrigin_ = 0;
  bool fillClockwise_ = true;
  float fillAmount_ = 1;
  Mesh scratch_;
};

}  // namespace bv::ui
