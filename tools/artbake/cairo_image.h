#pragma once
// Cairo surfaces and contexts behind unique_ptr, and conversion to and from Image. Cairo keeps
// premultiplied ARGB in native byte order; Image is straight RGBA.

#include <cairo.h>

#include <memory>

#include "tools/artbake/image.h"

namespace bv::artbake {

struct CairoSurfaceFree {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct CairoFree {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using CairoSurface = std::unique_ptr<cairo_surface_t, CairoSurfaceFree>;
using CairoContext = std::unique_ptr<cairo_t, CairoFree>;

CairoSurface makeSurface(int width, int height);
CairoContext makeContext(cairo_surface_t* surface);

// `premultiplied` says how `image` holds its colour (see Glyph).
CairoSurface toSurface(const Image& image, bool premultiplied = false);
Image fromSurface(cairo_surface_t* surface);

}  // namespace bv::artbake
