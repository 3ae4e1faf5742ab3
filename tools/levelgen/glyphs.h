#pragma once
// A 5 x 7 block font: the letter shapes of the level set and the labels of the report's
// charts. Upper-case letters, digits and a few signs.

#include "tools/levelgen/mask.h"

namespace brightvale::levelgen {

inline constexpr int kGlyphWidth = 5, kGlyphHeight = 7;

// The glyph of `c` (lower case is drawn as upper case); an empty mask for other signs.
const Mask& Glyph(char c);

}  // namespace brightvale::levelgen
