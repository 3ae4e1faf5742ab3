#pragma once
// The hosted backend's answers sorted by what the client does with them (the error
// kinds of backend.h use the same sets).

namespace brightvale::backend_codes {

// The session ended: log in again, then the call once more.
bool IsRelogin(int http, int code);
// The service refused before doing anything and asked us to slow down: safe to resend.
bool IsThrottle(int http, int code);
// The service failed or is away for now: resend what is safe to repeat.
bool IsTransient(int http, int code);

}  // namespace brightvale::backend_codes
