#pragma once
// Shared helpers for the UI tests: a world on the fixed headless clock with a canvas,
// rect builders, and a render device that records what was drawn.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/input_system.h"
#include "engine/platform/headless/headless_platform.h"
#include "engine/render/render_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace bv::ui::test {

// Keeps every draw call of the last frame: texture, vertices and the clip in force.
class RecordingDevice : public RenderDevice {
 public:
  struct Draw {
    TextureId texture;
    std::vector<Vertex> vertices;
    std::optional<ClipRect> clip;
  };
  explicit RecordingDevice(Vec2 size) : size_(size) {}

  TextureId createTexture(const bv::Image&, bool) override { return next_++; }
  void updateTexture(TextureId, int, int, const bv::Image&) override {}
  void destroyTexture(TextureId) override {}
  Vec2 outputSize() const override { return size_; }
  void clear(Color) override { draws.clear(); }
  void setClip(const ClipRect* c) override { clip_ = c ? std::optional<ClipRect>(*c) : std::nullopt; }
  void drawTriangles(TextureId t, const std::vector<Vertex>& v, const std::vector<int>&) override {
    draws.push_back({t, v, clip_});
  }
  bool readPixels(bv::Image&) override { return false; }
  void present() override {}

  // The colours of the vertices in draw order with repeats of the same colour folded.
  std::vector<Color> colourSequence() const {
    std::vector<Color> out;
    for (const Draw& d : draws)
      for (const Vertex& v : d.vertices)
        if (out.empty() || !(out.back() == v.color)) out.push_back(v.color);
    return out;
  }
  // The clip in force for the first vertex of that colour (nullopt: none or not drawn).
  std::optional<ClipRect> clipOf(Color c) const {
    for (const Draw& d : draws)
      for (const Vertex& v : d.vertices)
        if (v.color == c) return d.clip;
    return std::nullopt;
  }
  bool drew(Color c) const {
    for (const Draw& d : draws)
      for (const Vertex& v : d.vertices)
        if (v.color == c) return true;
    return false;
  }

  std::vector<Draw> draws;

 private:
  Vec2 size_;
  std::optional<ClipRect> clip_;
  TextureId next_ = 1;
};

struct UiRig {
  explicit UiRig(Vec2 screen = {540, 960}) : platform(1.0 / 60, screen) {
    // The viewport is letterboxed on every frame's poll; set it now for work before the first frame.
    world.camera().viewport = letterbox(screen);
  }

  Canvas& makeCanvas(const std::string& name = "Canvas", int sortOrder = 0) {
    Object& o = world.createObject(name);
    return o.addComponent<Canvas>(sortOrder);
  }

  // A child with a rect: anchors, pivot, anchored position, size delta.
  static Object& rect(Object& parent, const std::string& name, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot,
                      Vec2 pos, Vec2 size) {
    Object& o = parent.addChild(name);
    o.addComponent<RectTransform>().set(anchorMin, anchorMax, pivot, pos, size);
    return o;
  }
  // Centred on the parent's centre.
  static Object& box(Object& parent, const std::string& name, Vec2 pos, Vec2 size) {
    return rect(parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
  }
  static ui::Image& fill(Object& o, Color c) {
    auto& img = o.addComponent<ui::Image>();
    img.setColor(c);
    return img;
  }

  std::shared_ptr<RecordingDevice> recordDrawing() {
    auto dev = std::make_shared<RecordingDevice>(platform.screenSize());
    device = dev;
    world.system<RenderSystem>().setDevice(dev);
    return dev;
  }

  void frames(int n = 1) { runFrames(world, platform, n); }
  void seconds(double s) { runSeconds(world, platform, s); }

  World world;
  HeadlessPlatform platform;
  ScriptedInput input{world};
  std::shared_ptr<RenderDevice> device;
};

// A colour that names an element in the recorded draws.
inline Color tag(int id) { return {static_cast<float>(id) / 64.0f, 0.25f, 0.5f, 1}; }

}  // namespace bv::ui::test
