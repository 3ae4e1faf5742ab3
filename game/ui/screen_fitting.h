#pragma once
// Fitting the 9:16 design (1080 x 1920 reference units) to other window shapes.
//
// The platform letterboxes everything to 9:16 unless a scene asks for the whole window:
// ScreenFit, a world system, then widens the camera's viewport to the window each frame
// before input is routed, for as long as a CanvasScaler or CameraFitWidth is enabled.
// The window's size is read back from the platform's letterbox (it is centred), so this
// needs nothing from the platform.
//
// CanvasScaler (on a canvas root): screen pixels per reference unit are
//   f = 2 ^ lerp(log2(width / 1080), log2(height / 1920), matchWidthOrHeight);
// the canvas root is scaled so the canvas draws at f, and its rect grows to the window,
// so elements anchored to an edge sit at that edge of the screen (the margins outside
// the 9:16 design area) while the design area itself is never cut.
// BBCanvasScaler: wider than 9:16 matches height (1), else width (0). Checked on the first
//   frame and again whenever the window changes shape.
// CameraFitWidth: the camera's half height (orthographic size) = initialSize x
//   targetAspect / aspect, so the visible width stays 2 x initialSize x targetAspect.
//   Refitted when the window changes shape; the previous size comes back when disabled.
//   Keeping the width on windows wider than the design zooms the world in and crops its
//   top and bottom (a 3:4 tablet sees 75% of the design height, a 16:9 window 32%) while
//   the canvas matches height there, so world and UI no longer line up. keepHeightWhenWider
//   keeps initialSize on such windows instead: the whole design shows on every shape.
// BackgroundFitAll: scale 1; when the screen is wider than targetAspect, a uniform scale
//   of aspect / targetAspect + 0.05. That covers the window for a background of the
//   design's size seen at the design height (a canvas without a scaler, or the world under
//   a camera that keeps its height when wider). Taller windows are covered by art taller
//   than the design: under CameraFitWidth a 9:19.5 phone sees 1.22 x the design height.
//   A sprite background also never drops below the scale that covers its camera's whole
//   view, so a window taller than its art (300 x 900) shows no band either.
// The aspects: 9:16 = 0.5625; 9:19.5 = 0.4615 (width, size 13.45 from 11.04, background
// 1); 3:4 = 0.75 (height, size 8.28, background 1.383); 16:9 = 1.778 (height, size 3.49,
// background 3.21).

#include "engine/core/component.h"
#include "engine/core/world.h"
#include "engine/ui/rect.h"
#include "engine/ui/ui_ref.h"

namespace brightvale {

class ScreenFit : public bv::WorldSystem {
 public:
  explicit ScreenFit(bv::World& world) : world_(world) {}

  bv::FramePhase phase() const override { return bv::FramePhase::Physics; }
  void step(bv::World&) override;

  void acquire();
  void release();
  bool active() const { return users_ > 0; }

  // The whole drawable area in pixels, and its width / height.
  static bv::Vec2 ScreenSize(bv::World& world);
  static float ScreenAspect(bv::World& world);

 private:
  void expand();

  bv::World& world_;
  int users_ = 0;
};

class CanvasScaler : public bv::Behaviour<CanvasScaler> {
 public:
  bv::Vec2 referenceResolution = bv::ui::kReferenceResolution;
  float matchWidthOrHeight = 0;  // 0: match width, 1: match height

  // Screen pixels per reference unit for the current window.
  float ScaleFactor() const;
  void Apply();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override { Apply(); }

 private:
  bool acquired_ = false;
};

class BBCanvasScaler : public bv::Behaviour<BBCanvasScaler> {
 public:
  bv::ui::Ref<CanvasScaler> canvasScaler;

  void Fit();
  void remapReferences(const bv::CloneMap& map) override { canvasScaler.remap(map); }

 protected:
  void Awake() override;
  void Start() override { Fit(); }
  void LateUpdate() override;

 private:
  float fittedAspect_ = 0;
};

class CameraFitWidth : public bv::Behaviour<CameraFitWidth> {
 public:
  float initialSize = 11.04f;
  float targetAspect = 0.5625f;
  bool keepHeightWhenWider = false;

  // The half height it gives a camera of that aspect.
  float SizeFor(float aspect) const;
  void Fit();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  float fittedAspect_ = 0;
  float previousSize_ = 0;
  bool acquired_ = false;
};

class BackgroundFitAll : public bv::Behaviour<BackgroundFitAll> {
 public:
  float targetAspect = 0.5625f;
  // The camera whose shape it covers (nullptr: the world's camera).
  bv::Camera* cameraBG = nullptr;

  void Fit();

 protected:
  void Start() override { Fit(); }
  void LateUpdate() override;

 private:
  float Aspect() const;
  float fittedAspect_ = 0;
  float fittedHalfHeight_ = 0;
};

}  // namespace brightvale
