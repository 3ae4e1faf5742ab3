#pragma once
// HTTP requests and answers as plain values, and the transport interface the game's
// service clients talk through.
//
// A transport runs requests off the main thread and hands every answer back on the
// thread that calls pump(), once per frame. Every request ends exactly once: with an
// answer (any status), or with an error that says how far it got (a timeout, a
// connection that never opened, a cut-off body). Callbacks never run inside send().

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace bv::net {

enum class HttpError {
  None,
  Timeout,        // no complete answer within the request's time limit
  ConnectFailed,  // host not resolved or connection refused: nothing reached the server
  Truncated,      // the answer ended before its announced length
  TooLarge,       // the answer passed the transport's size limit
  Cancelled,      // the transport shut down or was told to drop it
  Failed,         // any other transport failure
};

std::string_view toString(HttpError e);

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
  std::string method = "POST";
  std::string url;
  HeaderList headers;
  std::string body;
  double timeoutSeconds = 10.0;
  double connectTimeoutSeconds = 5.0;
};

struct HttpResponse {
  int status = 0;  // 0 when no status line arrived
  HttpError error = HttpError::None;
  std::string errorText;  // transport detail, for the log
  HeaderList headers;     // names as received
  std::string body;

  bool completed() const { return error == HttpError::None && status != 0; }
  // First header of that name, compared without regard to case; null when absent.
  const std::string* header(std::string_view name) const;
};

using HttpCallback = std::function<void(const HttpResponse&)>;

class HttpTransport {
 public:
  virtual ~HttpTransport() = default;
  // Queues the request; the callback runs in a later pump(). Returns its id (never 0).
  virtual uint64_t send(HttpRequest request, HttpCallback done) = 0;
  // Runs the callbacks of every answer that has arrived. Main thread.
  virtual void pump() = 0;
  // Requests not yet delivered (queued, running or waiting for pump()).
  virtual size_t pending() const = 0;
  // Drops every pending request; their callbacks never run.
  virtual void cancelAll() = 0;
};

}  // namespace bv::net
