#pragma once
// One frame's drawing: items collected in any order, sorted once by pass, sorting
// layer, order in layer, depth (further first) and submission, then sent to the device
// in batches of consecutive items that share a texture, clip and blending.
//
// Hidden items are dropped after the sort: walking from the front, each item's opaque
// part (declared by the emitter as insets of its screen bounding box) is filled into a
// cover mask, and an item whose visible part (its content: the bounding box less any
// transparent margin the emitter declares) the mask already covers is not drawn. A plain
// quad that is partly covered is cut down to the few rectangles still open, texture
// coordinates carried along, so it puts the same pixels on the screen and no hidden ones.
// It works from the drawn rectangles alone, so anything peeking out from under an opaque
// item (a sliver of a lower floor, a gap between tiles) still draws.

#include <cstdint>
#include <vector>

#include "engine/core/sorting_layers.h"
#include "engine/render/cover_mask.h"
#include "engine/render/render_device.h"

namespace bv {

enum class DrawPass : uint8_t { World = 0, Ui = 1, Overlay = 2 };

struct DrawKey {
  DrawPass pass = DrawPass::World;
  SortKey sort{};
  float depth = 0;  // larger z is further away and draws first
  bool operator==(const DrawKey&) const = default;
};

class DrawList {
 public:
  void clear();
  // A quad given by its four screen corners (top-left, top-right, bottom-right, bottom-left).
  // `opaque`: the part that hides what is under it; `content`: the part that draws anything.
  void addQuad(const DrawKey& key, TextureId tex, const Vec2 (&corners)[4], float u0, float v0, float u1,
               float v1, Color color, const Insets* opaque = nullptr, const Insets* content = nullptr);
  // Any triangle mesh in screen pixels.
  void addMesh(const DrawKey& key, TextureId tex, const Vertex* vertices, int vertexCount, const int* indices,
               int indexCount, const Insets* opaque = nullptr);
  // Clip applied to items added after this call (nullptr: none).
  void setClip(const ClipRect* clip);
  // Hidden items are dropped by sort() unless this is off (baselines, tests).
  void setOcclusion(bool on) { occlusion_ = on; }
  // Off: partly covered quads are drawn whole (devices that cannot draw cut pieces exactly).
  void setCutting(bool on) { cutting_ = on; }

  void sort();
  void submit(RenderDevice& device);

  // Same items, geometry, textures and clips as another list: the same picture.
  bool sameContent(const DrawList& other) const;

  size_t itemCount() const { return items_.size(); }
  size_t drawnCount() const { return order_.size(); }  // after sort(): items left to draw
  size_t batchCount() const { return batches_; }
  // After sort(): the screen pixels the drawn items cover, overlaps counted each time.
  double drawnPixels() const { return drawnPixels_; }

 private:
  struct Item {
    DrawKey key;
    uint32_t seq;
    TextureId tex;
    int clip;  // index into clips_, -1 for none
    uint32_t firstVertex, vertexCount, firstIndex, indexCount;
    float x0, y0, x1, y1;      // screen bounding box
    float ox0, oy0, ox1, oy1;  // opaque part; empty when none
    float cx0, cy0, cx1, cy1;  // content: the part that draws anything
    bool solid;                // opaque all over: no blending
    bool quad;                 // one axis-aligned quad: may be cut to its open parts
    float area;                // sum of its triangles' areas
    bool operator==(const Item&) const = default;
  };
  void hideCovered();
  PixelRect visibleBox(const Item& it) const;
  // Replaces a quad's geometry by the parts of it inside `rects`; returns their area.
  float cutQuad(Item& it, const PixelRect* rects, int count);

  std::vector<Item> items_;
  std::vector<uint32_t> order_;
  std::vector<Vertex> vertices_;
  std::vector<int> indices_;
  std::vector<ClipRect> clips_;
  int currentClip_ = -1;
  bool occlusion_ = true;
  bool cutting_ = true;
  size_t batches_ = 0;
  double drawnPixels_ = 0;
  CoverMask mask_;
  // Scratch for submit, kept to avoid allocating every frame.
  std::vector<Vertex> batchVertices_;
  std::vector<int> batchIndices_;
  std::vector<uint32_t> kept_;
};

}  // namespace bv
