#pragma once
// Draws the world once per frame in the render phase: the camera's view of every
// enabled sprite, then the draw hooks (UI canvases, overlays) in their passes, all
// sorted once and submitted in texture batches, clipped to the content viewport.
// Without a device (plain logic tests) it does nothing.

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/draw_list.h"
#include "engine/render/redraw_gate.h"
#include "engine/render/sprite_atlas.h"

namespace bv {

class SpriteRenderer;

class RenderSystem : public WorldSystem {
 public:
  using DrawHook = std::function<void(DrawList&)>;

  explicit RenderSystem(World& world);
  ~RenderSystem() override;

  FramePhase phase() const override { return FramePhase::Render; }
  void step(World& world) override;

  // The device to draw with (owned by the platform); sprites need one for textures.
  void setDevice(std::weak_ptr<RenderDevice> device);
  RenderDevice* device() const { return device_.lock().get(); }
  std::weak_ptr<RenderDevice> deviceHandle() const { return device_; }
  SpriteAtlas& atlas() { return *atlas_; }
  void loadAtlasFolder(const std::filesystem::path& folder);
  std::shared_ptr<const Sprite> sprite(const std::string& path) {
    syncAtlasSize();
    return atlas_->get(path);
  }

  // While paused the device is kept but nothing is drawn (a headless run that only wants
  // its last frame).
  void setDrawingPaused(bool paused) { paused_ = paused; }
  // A minimised or hidden window shows nothing, so nothing is drawn until it shows again.
  void setOutputHidden(bool hidden) {
    if (hidden_ && !hidden) gate_.invalidate();
    hidden_ = hidden;
  }

  void setClearColor(Color c) { clear_ = c; }
  void setLetterboxColor(Color c) {
    if (!(c == letterbox_)) gate_.invalidate();
    letterbox_ = c;
  }

  // Hooks run in registration order after the sprites are collected; each returns an id.
  int addDrawHook(DrawHook hook);
  void removeDrawHook(int id);

  // Builds this frame's list without a device (benchmarks, tests): the backdrop of the
  // content viewport, the sprites, then the hooks.
  void buildDrawList(DrawList& out);
  const DrawList& lastFrame() const { return list_; }

  // Off: hidden items are drawn too (baselines, tests of drawing order).
  void setOcclusion(bool on) { occlusion_ = on; }

  // The next frame draws even if nothing in it changed (the window lost its picture).
  void requestRedraw() { gate_.invalidate(); }
  // Whether the last render step drew (false: the picture on the screen is still right).
  bool frameDrawn() const { return drawn_; }

 private:
  friend class SpriteRenderer;
  void add(SpriteRenderer* r);
  void remove(SpriteRenderer* r);
  void emitSprite(DrawList& out, const SpriteRenderer& r) const;
  // The atlas is baked for the 1920-pixel-tall reference canvas: at half that height or less
  // its pages are read at half size, drawn about one to one.
  void syncAtlasSize();

  World& world_;
  std::weak_ptr<RenderDevice> device_;
  std::unique_ptr<SpriteAtlas> atlas_;
  std::vector<SpriteRenderer*> renderers_;
  std::vector<std::pair<int, DrawHook>> hooks_;
  int nextHook_ = 1;
  bool paused_ = false;
  bool hidden_ = false;
  DrawList list_, previous_;
  RedrawGate gate_;
  bool drawn_ = false;
  bool occlusion_ = true;
  Color clear_{0.08f, 0.1f, 0.14f, 1};
  Color letterbox_{0.04f, 0.05f, 0.07f, 1};
};

}  // namespace bv
