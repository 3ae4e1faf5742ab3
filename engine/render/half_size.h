#pragma once
// Pictures at half their size, for a window that shows the 1080 x 1920 reference at half
// scale or less: each texel is the alpha-weighted mean of a 2 x 2 block (so transparent
// texels lend no colour to an edge), drawn near one to one instead of minified by the
// rasteriser, in a quarter of the memory.

#include "engine/render/render_device.h"

namespace bv {

// (w + 1) / 2 x (h + 1) / 2; an odd last row or column stands alone in its block.
Image halfSize(const Image& in);

}  // namespace bv
