#include "game/backend/backend_errors.h"

#include "engine/base/log.h"
#include "game/backend/backend.h"

namespace brightvale {

namespace backend_codes {

bool IsRelogin(int http, int code) { return http == 401 || code == 1074 || code == 1100 || code == 1153; }

bool IsThrottle(int http, int code) {
  return http == 429 || code == 1130 || code == 1199 || code == 1342 || code == 1133 || code == 1287;
}

bool IsTransient(int http, int code) {
  return http == 408 || http == 409 || http >= 500 || code == 1123 || code == 1127;
}

}  // namespace backend_codes

BackendErrorKind ClassifyError(const BackendError& e) {
  using namespace backend_codes;
  if (e.httpCode == 0) return BackendErrorKind::RetryLater;  // nothing reached the service, or no answer
  if (IsRelogin(e.httpCode, e.errorCode) || IsThrottle(e.httpCode, e.errorCode) ||
      IsTransient(e.httpCode, e.errorCode))
    return BackendErrorKind::RetryLater;
  if (e.errorCode != 0 || (e.httpCode >= 400 && e.httpCode < 500)) return BackendErrorKind::Refused;
  return BackendErrorKind::RetryLater;  // a 200 without its data: unreadable, not a refusal
}

void CurrencyFallback::Refuse(const std::string& code, const BackendError& why) {
  const bool notEnabled = why.errorCode == backend_codes::kAPINotEnabledForGameClientAccess;
  if (all_ || codes_.count(code)) return;
  if (notEnabled)
    all_ = true;
  else
    codes_[code] = true;
  const std::string what = notEnabled ? std::string("coins, level and stars") : "\"" + code + "\"";
  bv::log::warn(
      "(Playfab) ", what, " changes refused: ", why.error, " (", why.errorCode, "): ", why.errorMessage,
      ". The values on this device stay the truth; the backend's are read but not pushed in this run.",
      notEnabled ? " Enable the title setting Settings > API Features > \"Allow client to add virtual "
                   "currency\" and \"Allow client to subtract virtual currency\"."
                 : "");
}

}  // namespace brightvale
