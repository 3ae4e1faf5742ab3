#include "engine/net/curl_transport.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>

#include "engine/base/log.h"
#include "engine/net/curl_library.h"

namespace bv::net {
namespace {

const CurlLibrary& curl();

struct EasyCloser {
  void operator()(CURL* c) const { curl().easy_cleanup(c); }
};
struct ListCloser {
  void operator()(curl_slist* l) const { curl().slist_free_all(l); }
};

// One running transfer; owned by the worker.
struct Transfer {
  uint64_t id = 0;
  HttpRequest request;
  HttpResponse response;
  size_t maxBody = 0;
  bool tooLarge = false;
  std::unique_ptr<CURL, EasyCloser> easy;
  std::unique_ptr<curl_slist, ListCloser> headers;
};

size_t onBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  if (t->response.body.size() + n > t->maxBody) {
    t->tooLarge = true;
    return 0;  // makes curl stop with a write error
  }
  t->response.body.append(data, n);
  return n;
}

size_t onHeader(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  std::string_view line(data, n);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  if (line.rfind("HTTP/", 0) == 0) {
    t->response.headers.clear();  // a new status line (100 Continue) starts afresh
    return n;
  }
  const size_t colon = line.find(':');
  if (colon == std::string_view::npos) return n;
  std::string_view value = line.substr(colon + 1);
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  t->response.headers.emplace_back(std::string(line.substr(0, colon)), std::string(value));
  return n;
}

long millis(double seconds, double fallback) {
  const double s = std::isfinite(seconds) && seconds > 0 ? seconds : fallback;
  return static_cast<long>(std::min(s, 3600.0) * 1000.0);
}

HttpError classify(CURLcode rc, bool tooLarge) {
  if (tooLarge) return HttpError::TooLarge;
  switch (rc) {
    case CURLE_OK:
      return HttpError::None;
    case CURLE_OPERATION_TIMEDOUT:
      return HttpError::Timeout;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
      return HttpError::ConnectFailed;
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
      return HttpError::Truncated;
    default:
      return HttpError::Failed;
  }
}

// Only read once a transport is usable, which needs the library loaded.
const CurlLibrary& curl() { return *curlLibrary(); }

}  // namespace

struct CurlTransport::Shared {
  std::mutex mutex;
  std::deque<std::unique_ptr<Transfer>> incoming;
  std::vector<std::pair<uint64_t, HttpResponse>> done;
  bool dropRunning = false;  // cancelAll: abort what the worker holds
  std::atomic<bool> stop{false};
  CURLM* multi = nullptr;
};

CurlTransport::CurlTransport(CurlTransportOptions options)
    : options_(options), shared_(std::make_shared<Shared>()) {
  if (!curlLibrary()) {
    log::error("Network: libcurl could not start; every request will fail");
    return;
  }
  shared_->multi = curl().multi_init();
  if (!shared_->multi) {
    log::error("Network: libcurl could not start; every request will fail");
    return;
  }
  worker_ = std::thread([this] { run(); });
}

CurlTransport::~CurlTransport() {
  callbacks_.clear();
  shared_->stop = true;
  if (shared_->multi) curl().multi_wakeup(shared_->multi);
  if (worker_.joinable()) worker_.join();
  if (shared_->multi) curl().multi_cleanup(shared_->multi);
}

bool CurlTransport::usable() const { return shared_->multi != nullptr; }

uint64_t CurlTransport::send(HttpRequest request, HttpCallback done) {
  const uint64_t id = nextId_++;
  callbacks_.emplace(id, std::move(done));
  auto t = std::make_unique<Transfer>();
  t->id = id;
  t->request = std::move(request);
  t->maxBody = options_.maxBodyBytes;
  if (!usable()) {
    HttpResponse r;
    r.error = HttpError::Failed;
    r.errorText = "libcurl unavailable";
    std::lock_guard lock(shared_->mutex);
    shared_->done.emplace_back(id, std::move(r));
    return id;
  }
  {
    std::lock_guard lock(shared_->mutex);
    shared_->incoming.push_back(std::move(t));
  }
  curl().multi_wakeup(shared_->multi);
  return id;
}

void CurlTransport::pump() {
  std::vector<std::pair<uint64_t, HttpResponse>> ready;
  {
    std::lock_guard lock(shared_->mutex);
    ready.swap(shared_->done);
  }
  for (auto& [id, response] : ready) {
    auto it = callbacks_.find(id);
    if (it == callbacks_.end()) continue;  // cancelled
    HttpCallback cb = std::move(it->second);
    callbacks_.erase(it);
    try {
      if (cb) cb(response);
    } catch (const std::exception& e) {
      log::error("Network: an answer handler threw: ", e.what());
    } catch (...) {
      log::error("Network: an answer handler threw");
    }
  }
}

void CurlTransport::cancelAll() {
  callbacks_.clear();
  if (!usable()) return;
  {
    std::lock_guard lock(shared_->mutex);
    shared_->incoming.clear();
    shared_->done.clear();
    shared_->dropRunning = true;
  }
  curl().multi_wakeup(shared_->multi);
}

void CurlTransport::run() {
  Shared& s = *shared_;
  std::unordered_map<CURL*, std::unique_ptr<Transfer>> running;
  auto removeAll = [&] {
    for (auto& [easy, t] : running) curl().multi_remove_handle(s.multi, easy);
    running.clear();
  };
  try {
    while (!s.stop) {
      std::deque<std::unique_ptr<Transfer>> fresh;
      {
        std::lock_guard lock(s.mutex);
        fresh.swap(s.incoming);
        if (s.dropRunning) {
          removeAll();
          s.dropRunning = false;
        }
      }
      for (auto& t : fresh) {
        t->easy.reset(curl().easy_init());
        CURL* e = t->easy.get();
        if (!e) {
          t->response.error = HttpError::Failed;
          t->response.errorText = "no curl handle";
          std::lock_guard lock(s.mutex);
          s.done.emplace_back(t->id, std::move(t->response));
          continue;
        }
        curl().easy_setopt(e, CURLOPT_URL, t->request.url.c_str());
        curl().easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl().easy_setopt(e, CURLOPT_TIMEOUT_MS, millis(t->request.timeoutSeconds, 10.0));
        curl().easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, millis(t->request.connectTimeoutSeconds, 5.0));
        curl().easy_setopt(e, CURLOPT_WRITEFUNCTION, onBody);
        curl().easy_setopt(e, CURLOPT_WRITEDATA, t.get());
        curl().easy_setopt(e, CURLOPT_HEADERFUNCTION, onHeader);
        curl().easy_setopt(e, CURLOPT_HEADERDATA, t.get());
        curl().easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        if (t->request.method == "GET") {
          curl().easy_setopt(e, CURLOPT_HTTPGET, 1L);
        } else {
          curl().easy_setopt(e, CURLOPT_POST, 1L);
          curl().easy_setopt(e, CURLOPT_POSTFIELDS, t->request.body.c_str());
          curl().easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->request.body.size()));
          if (t->request.method != "POST")
            curl().easy_setopt(e, CURLOPT_CUSTOMREQUEST, t->request.method.c_str());
        }
        curl_slist* list = nullptr;
        // No "Expect: 100-continue" round trip for small bodies.
        list = curl().slist_append(list, "Expect:");
        for (const auto& [name, value] : t->request.headers)
          list = curl().slist_append(list, (name + ": " + value).c_str());
        t->headers.reset(list);
        curl().easy_setopt(e, CURLOPT_HTTPHEADER, list);
        curl().multi_add_handle(s.multi, e);
        running.emplace(e, std::move(t));
      }

      int still = 0;
      curl().multi_perform(s.multi, &still);
      int left = 0;
      while (CURLMsg* msg = curl().multi_info_read(s.multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        auto it = running.find(msg->easy_handle);
        if (it == running.end()) continue;
        Transfer& t = *it->second;
        long status = 0;
        curl().easy_getinfo(msg->easy_handle, CURLINFO_RESPONSE_CODE, &status);
        t.response.status = static_cast<int>(status);
        t.response.error = classify(msg->data.result, t.tooLarge);
        if (t.response.error != HttpError::None)
          t.response.errorText = curl().easy_strerror(msg->data.result);
        curl().multi_remove_handle(s.multi, msg->easy_handle);
        {
          std::lock_guard lock(s.mutex);
          s.done.emplace_back(t.id, std::move(t.response));
        }
        running.erase(it);
      }
      curl().multi_poll(s.multi, nullptr, 0, 50, nullptr);
    }
  } catch (...) {
    // Only allocation can throw here; the transfers are dropped and the worker ends.
  }
  removeAll();
}

}  // namespace bv::net
