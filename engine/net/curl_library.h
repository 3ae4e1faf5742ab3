#pragma once
// libcurl, opened the first time a transport is made rather than linked: a game that talks to
// no hosted service starts without it and the two dozen libraries it brings (TLS, Kerberos,
// LDAP, SSH, IDN), about 8 ms and 6 MB of every start.

#include <curl/curl.h>

namespace bv::net {

struct CurlLibrary {
  decltype(&curl_global_init) global_init;
  decltype(&curl_easy_init) easy_init;
  decltype(&curl_easy_cleanup) easy_cleanup;
  decltype(&curl_easy_setopt) easy_setopt;
  decltype(&curl_easy_getinfo) easy_getinfo;
  decltype(&curl_easy_strerror) easy_strerror;
  decltype(&curl_slist_append) slist_append;
  decltype(&curl_slist_free_all) slist_free_all;
  decltype(&curl_multi_init) multi_init;
  decltype(&curl_multi_cleanup) multi_cleanup;
  decltype(&curl_multi_add_handle) multi_add_handle;
  decltype(&curl_multi_remove_handle) multi_remove_handle;
  decltype(&curl_multi_perform) multi_perform;
  decltype(&curl_multi_info_read) multi_info_read;
  decltype(&curl_multi_poll) multi_poll;
  decltype(&curl_multi_wakeup) multi_wakeup;
};

// The library, opened and globally initialised once (main thread); nullptr, logged once, when
// it is missing, lacks a function or will not initialise.
const CurlLibrary* curlLibrary();

}  // namespace bv::net
