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

const CurlLibrary* load() {
  void* handle = dlopen(kSoname, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    log::error("Network: cannot load ", kSoname, " (", why ? why : "unknown error", ")");
    return nullptr;
  }
  // Kept open for the rest of the run, as a linked library would be.
  static CurlLibrary lib;
  bool all = true;
#define BV_CURL_BIND(name) all = bind(handle, "curl_" #name, lib.name) && all;
  BV_CURL_FUNCTIONS(BV_CURL_BIND)
#undef BV_CURL_BIND
  if (!all) return nullptr;
  if (lib.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
    log::error("Network: libcurl would not initialise");
    return nullptr;
  }
  return &lib;
}

}  // namespace

const CurlLibrary* curlLibrary() {
  static const CurlLibrary* const lib = load();
  return lib;
}

}  // namespace bv::net
