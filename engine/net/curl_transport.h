#pragma once
// The HTTP transport over libcurl: one worker thread drives every transfer through one
// multi handle; answers wait in a locked queue until the main thread's pump().
//
// Requirements: never block the frame; every request ends once; a transfer that hangs
// ends at its own time limit; shutting down (destructor or cancelAll) must not hold the
// exit for long and must never run a callback afterwards.
// Design: send() only locks the queue and wakes the worker (curl_multi_wakeup). The
// worker owns every easy handle, polls at most 50 ms at a time, and checks the stop flag
// between polls, so the destructor returns within one poll plus curl's clean-up.
// Callbacks live only on the main thread (in a map by id), so a cancelled id simply has
// no callback when its answer arrives. Nothing is logged from the worker: transport
// detail travels in HttpResponse::errorText.

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "engine/net/http.h"

namespace bv::net {

struct CurlTransportOptions {
  size_t maxBodyBytes = 8u << 20;  // a bigger answer ends as TooLarge
};

class CurlTransport final : public HttpTransport {
 public:
  explicit CurlTransport(CurlTransportOptions options = {});
  ~CurlTransport() override;
  CurlTransport(const CurlTransport&) = delete;
  CurlTransport& operator=(const CurlTransport&) = delete;

  uint64_t send(HttpRequest request, HttpCallback done) override;
  void pump() override;
  size_t pending() const override { return callbacks_.size(); }
  void cancelAll() override;

  // False when libcurl could not be set up; every request then ends as Failed.
  bool usable() const;

 private:
  struct Shared;
  void run();

  CurlTransportOptions options_;
  std::shared_ptr<Shared> shared_;
  std::unordered_map<uint64_t, HttpCallback> callbacks_;  // main thread only
  uint64_t nextId_ = 1;
  std::thread worker_;
};

}  // namespace bv::net
