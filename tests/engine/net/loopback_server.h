#pragma once
// A cpp-httplib server on 127.0.0.1 and a free port, run on its own thread for one test.
// Handlers run on the server's threads; tests keep their shared state behind a mutex.

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace bv::test {

class LoopbackServer {
 public:
  LoopbackServer() : server_(std::make_unique<httplib::Server>()) {
    // Keep-alive would hold server threads past stop(); every request gets its own connection.
    server_->set_keep_alive_max_count(1);
  }
  ~LoopbackServer() { stop(); }
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  httplib::Server& server() { return *server_; }

  // Binds (to `port`, or any free one with 0) and starts serving; returns the base
  // address "http://127.0.0.1:PORT", or "" when the port could not be bound.
  std::string start(int port = 0) {
    if (port == 0) {
      port_ = server_->bind_to_any_port("127.0.0.1");
    } else {
      if (!server_->bind_to_port("127.0.0.1", port)) return "";
      port_ = port;
    }
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return url();
  }
  void stop() {
    if (thread_.joinable()) {
      server_->stop();
      thread_.join();
    }
  }
  int port() const { return port_; }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
};

// A port that nothing listens on, held for as long as the reservation lives: the socket
// is bound but never listens, so connections are refused and no other test (ctest runs
// them in parallel) can take the port meanwhile. Release it just before a server starts
// on it.
class PortReservation {
 public:
  PortReservation() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
      port_ = ntohs(addr.sin_port);
  }
  ~PortReservation() { release(); }
  PortReservation(const PortReservation&) = delete;
  PortReservation& operator=(const PortReservation&) = delete;

  int port() const { return port_; }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  void release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
  int port_ = 1;  // privileged and unused: refused as well, should binding fail
};

}  // namespace bv::test
