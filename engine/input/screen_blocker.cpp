#include "engine/input/screen_blocker.h"

#include "engine/input/input_system.h"

namespace bv {

void ScreenBlocker::OnEnable() { world().system<InputSystem>().addUiRaycaster(this); }
void ScreenBlocker::OnDisable() { world().system<InputSystem>().removeRaycaster(this); }

}  // namespace bv
