#pragma once
// SDL's software triangle filler finds texels with 32-bit products of a texel coordinate and
// the triangle's fixed-point area. A large triangle sampling far into a big page overflows
// them and reads outside the page. These helpers cut such triangles into smaller ones that
// map the same pixels to the same texels.

#include <vector>

#include "engine/render/render_device.h"

namespace bv {

// True when SDL's software filler would overflow on triangle a, b, c of a page this size.
bool overflowsSoftwareFill(const Vertex& a, const Vertex& b, const Vertex& c, int pageWidth, int pageHeight);

// Writes a copy of the mesh with every overflowing triangle cut at its edge midpoints until it
// is safe; returns false (outputs untouched) when nothing needs cutting. Axis-aligned quads of
// one colour are left whole: SDL copies those as rectangles, not as triangles.
bool splitForSoftwareFill(const std::vector<Vertex>& vertices, const std::vector<int>& indices, int pageWidth,
                          int pageHeight, std::vector<Vertex>& outVertices, std::vector<int>& outIndices);

}  // namespace bv
