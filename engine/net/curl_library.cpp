#include "engine/net/curl_library.h"

#include <dlfcn.h>

#include "engine/base/log.h"

namespace bv::net {
namespace {

// The soname of libcurl's ABI 4, the only one there has been since 2006.
constexpr const char* kSoname = "libcurl.so.4";

template <class F>
bool bind(void* handle, const char* name, F& to) {
  to = reinterpret_cast<F>(dlsym(handle, name));
  if (!to) log::error("Network: ", kSoname, " has no ", name);
  return to != nullptr;
}

const CurlLibrary* open() {
  void* handle = dlopen(kSoname, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    log::error("Network: cannot load ", kSoname, " (", why ? why : "unknown error", ")");
    return nullptr;
  }
  // Kept open for the rest of the run, as a linked library would be.
  static CurlLibrary lib;
  const bool all =
      bind(handle, "curl_global_init", lib.global_init) & bind(handle, "curl_easy_init", lib.easy_init) &
      bind(handle, "curl_easy_cleanup", lib.easy_cleanup) &
      bind(handle, "curl_easy_setopt", lib.easy_setopt) &
      bind(handle, "curl_easy_getinfo", lib.easy_getinfo) &
      bind(handle, "curl_easy_strerror", lib.easy_strerror) &
      bind(handle, "curl_slist_append", lib.slist_append) &
      bind(handle, "curl_slist_free_all", lib.slist_free_all) &
      bind(handle, "curl_multi_init", lib.multi_init) &
      bind(handle, "curl_multi_cleanup", lib.multi_cleanup) &
      bind(handle, "curl_multi_add_handle", lib.multi_add_handle) &
      bind(handle, "curl_multi_remove_handle", lib.multi_remove_handle) &
      bind(handle, "curl_multi_perform", lib.multi_perform) &
      bind(handle, "curl_multi_info_read", lib.multi_info_read) &
      bind(handle, "curl_multi_poll", lib.multi_poll) & bind(handle, "curl_multi_wakeup", lib.multi_wakeup);
  if (!all) return nullptr;
  if (lib.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
    log::error("Network: libcurl would not initialise");
    return nullptr;
  }
  return &lib;
}

}  // namespace

const CurlLibrary* curlLibrary() {
  static const CurlLibrary* const lib = open();
  return lib;
}

}  // namespace bv::net
