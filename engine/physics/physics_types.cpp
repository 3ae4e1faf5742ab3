#include "engine/physics/physics_types.h"

#include <ostream>

namespace bv {

std::ostream& operator<<(std::ostream& out, AreaId id) { return out << '#' << id.serial(); }

}  // namespace bv
