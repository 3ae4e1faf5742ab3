// The queue kill test's child: queues events and sends them to a loopback server until it is
// killed, printing "ack N" once event N is durably queued.
//   queue_fault_child <folder> <server address>

#include <chrono>
#include <cstdio>
#include <thread>

#include "engine/base/log.h"
#include "engine/net/curl_transport.h"
#include "game/analytics/event_queue.h"
#include "game/analytics/s2s_client.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  bv::log::setMinLevel(bv::LogLevel::Error);
  auto queue = std::make_shared<brightvale::EventQueue>(std::filesystem::path(argv[1]) / "q.db");
  brightvale::S2SConfig c;
  c.service = brightvale::S2SService::Tenjin;
  c.baseUrl = argv[2];
  c.key = "KEY";
  c.installationId = "child";
  c.retryBase = 0.01;
  const auto start = std::chrono::steady_clock::now();
  brightvale::S2SClient client(queue, std::make_unique<bv::net::CurlTransport>(), c, [start] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  });
  for (long i = 0;; ++i) {
    brightvale::QueuedEvent e;
    e.service = "tenjin";
    e.name = "ev_" + std::to_string(i);
    e.valuesJson = "{}";
    if (queue->Push(e)) {
      std::printf("ack %ld\n", i);
      std::fflush(stdout);
    }
    for (int k = 0; k < 3; ++k) {
      client.Update();
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
  }
}
