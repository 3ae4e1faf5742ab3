#pragma once
// libcurl, opened the first time a transport is made rather than linked: a game that talks to
// no hosted service starts without it and the two dozen libraries it brings (TLS, Kerberos,
// LDAP, SSH, IDN), about 8 ms and 6 MB of every start.

#include <curl/curl.h>

namespace bv::net {

// Every function the transport calls, named without its "curl_" prefix.
// clang-format off
#define BV_CURL_FUNCTIONS(X)                                                        \
  X(global_init) X(easy_init) X(easy_cleanup) X(easy_setopt) X(easy_getinfo)       \
  X(easy_strerror) X(slist_append) X(slist_free_all) X(multi_init) X(multi_cleanup) \
  X(multi_add_handle) X(multi_remove_handle) X(multi_perform) X(multi_info_read)    \
  X(multi_poll) X(multi_wakeup)
// clang-format on

struct CurlLibrary {
// NOLINTNEXTLINE(bugprone-macro-parentheses): the argument is the member's name
#define BV_CURL_MEMBER(name) decltype(&curl_##name) name = nullptr;
  BV_CURL_FUNCTIONS(BV_CURL_MEMBER)
#undef BV_CURL_MEMBER
};

// The library, opened and globally initialised once (main thread); nullptr, logged once, when
// it is missing, lacks a function or will not initialise.
const CurlLibrary* curlLibrary();

}  // namespace bv::net
