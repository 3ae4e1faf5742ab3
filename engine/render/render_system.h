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
  std::shared_ptr<const Sprite> sprite(const std::string& path) { return atlas_->get(path); }

  // While paused the device is kept but nothing is drawn (a headless run that only wants
  // its last frame).
  void setDrawingPaused(bool paused) { paused_ = paused; }

  void setClearColor(Color c) { clear_ = c; }
  void setLetterboxColor(Color c) { letterbox_ = c; }

  // Hooks run in registration order after the sprites are collected; each returns an id.
  int addDrawHook(DrawHook hook);
  void removeDrawHook(int id);

  // Builds this frame's list without a device (benchmarks, tests).
  void buildDrawList(DrawList& out);
  const DrawList& lastFrame() const { return list_; }

 private:
  friend class SpriteRenderer;
  void add(SpriteRenderer* r);
  void remove(SpriteRenderer* r);
  void emitSprite(DrawList& out, const SpriteRenderer& r) const;

  World& world_;
  std::weak_ptr<RenderDevice> device_;
  std::unique_ptr<SpriteAtlas> atlas_;
  std::vector<SpriteRenderer*> renderers_;
  std::vector<std::pair<int, DrawHook>> hooks_;
  int nextHook_ = 1;
  bool paused_ = false;
  DrawList list_;
  Color clear_{0.08f, 0.1f, 0.14f, 1};
  Color letterbox_{0.04f, 0.05f, 0.07f, 1};
};

}  // namespace bv
