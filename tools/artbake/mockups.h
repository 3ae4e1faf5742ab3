#pragma once
// Four screens built only from atlas regions, laid out on the 1080 x 1920 reference canvas:
// the quickest way to judge whether the pieces work together before the game draws them.

#include <cairo.h>

#include <array>

#include "tools/artbake/sheet_canvas.h"

namespace bv::artbake {

struct Mock {
  cairo_t* cr;
  const Sprites& s;
  Typesetter& type;
};

struct MockScreen {
  const char* title;
  void (*draw)(const Mock&);
};

const std::array<MockScreen, 4>& mockScreens();

}  // namespace bv::artbake
