#pragma once
// Resizing for baked pictures. Shrinking averages the exact source area under each output pixel
// (a box filter integrated over the footprint); growing uses Catmull-Rom, clamped so it cannot
// ring past the neighbouring values. Both run on premultiplied colour: a transparent pixel adds
// nothing, so edges keep their colour instead of darkening.

#include "tools/artbake/image.h"

namespace bv::artbake {

// Source pixels are straight alpha unless `premultipliedSource` (SDL_ttf hands colour glyphs
// over premultiplied). The result is always straight alpha.
Image resample(const Image& src, int width, int height, bool premultipliedSource = false);

// Largest uniform scale of `src` that fits in maxWidth x maxHeight.
Image fitInside(const Image& src, int maxWidth, int maxHeight, bool premultipliedSource = false);

}  // namespace bv::artbake
