#pragma once
// One frame's drawing: items collected in any order, sorted once by pass, sorting
// layer, order in layer, depth (further first) and submission, then sent to the device
// in batches of consecutive items that share a texture and clip.

#include <cstdint>
#include <vector>

#include "engine/core/sorting_layers.h"
#include "engine/render/render_device.h"

namespace bv {

enum class DrawPass : uint8_t { World = 0, Ui = 1, Overlay = 2 };

struct DrawKey {
  DrawPass pass = DrawPass::World;
  SortKey sort{};
  float depth = 0;  // larger z is further away and draws first
};

class DrawList {
 public:
  void clear();
  // A quad given by its four screen corners (top-left, top-right, bottom-right, bottom-left).
  void addQuad(const DrawKey& key, TextureId tex, const Vec2 (&corners)[4], float u0, float v0, float u1, float v1,
               Color color);
  // Any triangle mesh in screen pixels.
  void addMesh(const DrawKey& key, TextureId tex, const Vertex* vertices, int vertexCount, const int* indices,
               int indexCount);
  // Clip applied to items added after this call (nullptr: none).
  void setClip(const ClipRect* clip);

  void sort();
  void submit(RenderDevice& device);

  size_t itemCount() const { return items_.size(); }
  size_t batchCount() const { return batches_; }

 private:
  struct Item {
    DrawKey key;
    uint32_t seq;
    TextureId tex;
    int clip;  // index into clips_, -1 for none
    uint32_t firstVertex, vertexCount, firstIndex, indexCount;
  };
  std::vector<Item> items_;
  std::vector<uint32_t> order_;
  std::vector<Vertex> vertices_;
  std::vector<int> indices_;
  std::vector<ClipRect> clips_;
  int currentClip_ = -1;
  size_t batches_ = 0;
  // Scratch for submit, kept to avoid allocating every frame.
  std::vector<Vertex> batchVertices_;
  std::vector<int> batchIndices_;
};

}  // namespace bv
