#include "game/ui/reduced_motion.h"

namespace brightvale {

namespace {
bool reducedMotion = false;
}  // namespace

bool IsReducedMotion() { return reducedMotion; }
void SetReducedMotion(bool on) { reducedMotion = on; }

}  // namespace brightvale
