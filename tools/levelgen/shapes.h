#pragma once
// The figures levels are built from: symmetric figures, letters, animals, things and
// patterns, each drawable at a range of sizes.

#include <functional>
#include <string>
#include <vector>

#include "tools/levelgen/mask.h"

namespace brightvale::levelgen {

enum class ShapeFamily { Figure, Letter, Animal, Thing, Pattern };
const char* FamilyName(ShapeFamily f);

struct ShapeDef {
  std::string name;
  ShapeFamily family;
  int minW, minH, maxW, maxH;  // sizes it reads well at
  std::function<Mask(int w, int h)> make;
};

// Every shape, in a fixed order.
const std::vector<ShapeDef>& Shapes();
const ShapeDef* FindShape(const std::string& name);

// The name a drawing of `shape` goes by: its own, unless at this size it comes out as
// exactly an earlier, plainer shape (a narrow hexagon is a block, a small clover a
// diamond), whose name it then takes.
std::string PictureName(const ShapeDef& shape, const Mask& drawing);

}  // namespace brightvale::levelgen
