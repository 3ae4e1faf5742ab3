#include "game/ui/screen_fitting.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace brightvale {
namespace {

float aspectOf(const bv::Viewport& vp) { return vp.height > 0 ? vp.width / vp.height : 0.5625f; }

// Window shapes differ by far more than this; it only keeps float noise from refitting.
bool changed(float a, float b) { return std::abs(a - b) > 1e-5f; }

}  // namespace

// --- ScreenFit

bv::Vec2 ScreenFit::ScreenSize(bv::World& world) {
  const bv::Viewport& vp = world.camera().viewport;
  return {vp.width + 2 * vp.x, vp.height + 2 * vp.y};
}

float ScreenFit::ScreenAspect(bv::World& world) {
  const bv::Vec2 s = ScreenSize(world);
  return s.y > 0 ? s.x / s.y : 0.5625f;
}

void ScreenFit::expand() {
  const bv::Vec2 s = ScreenSize(world_);
  world_.camera().viewport = {0, 0, s.x, s.y};
}

void ScreenFit::step(bv::World&) {
  if (users_ > 0) expand();
}

void ScreenFit::acquire() {
  ++users_;
  expand();
}

void ScreenFit::release() {
  if (users_ == 0) return;
  if (--users_ == 0) world_.camera().viewport = bv::letterbox(ScreenSize(world_));
}

// --- CanvasScaler

float CanvasScaler::ScaleFactor() const {
  const bv::Viewport& vp = world().camera().viewport;
  if (vp.width <= 0 || vp.height <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
  const float lw = std::log2(vp.width / referenceResolution.x);
  const float lh = std::log2(vp.height / referenceResolution.y);
  const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  return std::exp2(lw + (lh - lw) * m);
}

void CanvasScaler::Apply() {
  auto* canvas = getComponent<bv::ui::Canvas>();
  auto* rt = getComponent<bv::ui::RectTransform>();
  if (!canvas || !rt || object().parent()) return;
  const bv::Viewport& vp = world().camera().viewport;
  const float f = ScaleFactor(), k = canvas->scale();
  if (f <= 0 || k <= 0) return;
  const float s = f / k;
  const bv::Vec3 scale{s, s, 1};
  if (transform().localScale() != scale) transform().setLocalScale(scale);
  const bv::Vec2 size{vp.width / f - bv::ui::kReferenceResolution.x,
                      vp.height / f - bv::ui::kReferenceResolution.y};
  if (changed(rt->sizeDelta().x, size.x) || changed(rt->sizeDelta().y, size.y)) rt->setSizeDelta(size);
}

void CanvasScaler::OnEnable() {
  if (!acquired_) world().system<ScreenFit>().acquire();
  acquired_ = true;
  Apply();
}

void CanvasScaler::OnDisable() {
  if (acquired_)
    if (auto* fit = world().findSystem<ScreenFit>()) fit->release();
  acquired_ = false;
  transform().setLocalScale(bv::Vec3::one());
  if (auto* rt = getComponent<bv::ui::RectTransform>()) rt->setSizeDelta({0, 0});
}

// --- BBCanvasScaler

void BBCanvasScaler::Awake() {
  if (!canvasScaler) canvasScaler = getComponent<CanvasScaler>();
}

void BBCanvasScaler::Fit() {
  fittedAspect_ = ScreenFit::ScreenAspect(world());
  CanvasScaler* scaler = canvasScaler.get();
  if (!scaler) return;
  scaler->matchWidthOrHeight = fittedAspect_ > 0.5625f ? 1.0f : 0.0f;
  scaler->Apply();
}

void BBCanvasScaler::LateUpdate() {
  if (changed(ScreenFit::ScreenAspect(world()), fittedAspect_)) Fit();
}

// --- CameraFitWidth

void CameraFitWidth::OnEnable() {
  if (!acquired_) {
    world().system<ScreenFit>().acquire();
    previousSize_ = world().camera().halfHeight;
  }
  acquired_ = true;
  Fit();
}

void CameraFitWidth::OnDisable() {
  if (!acquired_) return;
  acquired_ = false;
  world().camera().halfHeight = previousSize_;
  if (auto* fit = world().findSystem<ScreenFit>()) fit->release();
}

float CameraFitWidth::SizeFor(float aspect) const {
  if (!(aspect > 0)) return initialSize;
  if (keepHeightWhenWider && aspect > targetAspect) return initialSize;
  return initialSize * targetAspect / aspect;
}

void CameraFitWidth::Fit() {
  bv::Camera& cam = world().camera();
  fittedAspect_ = aspectOf(cam.viewport);
  cam.halfHeight = SizeFor(fittedAspect_);
}

void CameraFitWidth::LateUpdate() {
  if (changed(aspectOf(world().camera().viewport), fittedAspect_)) Fit();
}

// --- BackgroundFitAll

float BackgroundFitAll::Aspect() const {
  return aspectOf((cameraBG ? *cameraBG : world().camera()).viewport);
}

void BackgroundFitAll::Fit() {
  fittedAspect_ = Aspect();
  float s = 1;
  if (targetAspect < fittedAspect_) s = fittedAspect_ / targetAspect + 0.05f;
  // A sprite never leaves bands: on windows taller (or wider) than its art covers it
  // grows until it fills the camera's view from its place.
  const bv::Camera& cam = cameraBG ? *cameraBG : world().camera();
  fittedHalfHeight_ = cam.halfHeight;
  if (auto* r = object().getComponent<bv::SpriteRenderer>()) {
    const bv::Vec2 art = r->size();
    const bv::Vec3 at = transform().position();
    const float needW = 2 * (std::abs(cam.center.x - at.x) + cam.halfWidth());
    const float needH = 2 * (std::abs(cam.center.y - at.y) + cam.halfHeight);
    if (art.x > 0 && art.y > 0) s = std::max({s, needW / art.x * 1.02f, needH / art.y * 1.02f});
  }
  transform().setLocalScale({s, s, 1});
  bv::log::debug("BackgroundFitAll: scale ", s);
}

void BackgroundFitAll::LateUpdate() {
  const bv::Camera& cam = cameraBG ? *cameraBG : world().camera();
  if (changed(Aspect(), fittedAspect_) || changed(cam.halfHeight, fittedHalfHeight_)) Fit();
}

}  // namespace brightvale
