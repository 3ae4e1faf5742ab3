#include "game/popups/notification_popup.h"

#include "engine/core/log.h"

namespace brightvale {

void NotificationPopup::AddNotification(const std::string& content) { bv::log::info("Toast: ", content); }

}  // namespace brightvale
