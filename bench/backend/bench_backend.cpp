// Main-thread cost of a burst of 20 coin changes mirrored to the embedded backend (its
// writes are synced SQLite commits run in the frame's pump), local writes included:
// PlayfabManager coalescing the burst, against a naive client that sends one transfer
// (and one read) per change.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>

#include "engine/base/log.h"
#include "engine/core/world.h"
#include "engine/store/pref_store.h"
#include "game/backend/install_backend.h"
#include "game/backend/local_backend.h"
#include "game/config/config.h"
#include "game/config/player_state.h"

namespace {

using namespace brightvale;

constexpr int kBurst = 20;

struct Folder {
  std::filesystem::path path;
  Folder() {
    static std::atomic<int> n{0};
    path = std::filesystem::temp_directory_path() /
           ("bv-bench-backend-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  ~Folder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

void BM_CoalescedBurst(benchmark::State& state) {
  bv::log::setMinLevel(bv::LogLevel::Error);
  Folder dir;
  auto store = bv::PrefStore::open(dir.path).store;
  OfflinePlayerBackend offline;
  SystemPlayerClock clock;
  attachPlayerState({store.get(), &offline, &clock});
  {
    bv::World world;
    BackendOptions o;
    o.dataDir = dir.path;
    o.assetsDir = BV_ASSETS_DIR;
    o.deviceId = "bench";
    o.env = [](const char*) -> const char* { return nullptr; };
    PlayfabManager& m = InstallBackend(world, o);
    while (!m.CoinsSettled()) world.frame(0.016);
    for (auto _ : state) {
      for (int i = 0; i < kBurst; ++i) Config::SetCoin(Config::GetCoin() + 1, false);
      while (!m.CoinsSettled()) world.frame(0.016);
    }
  }
  detachPlayerState();
}
BENCHMARK(BM_CoalescedBurst)->Unit(benchmark::kMillisecond);

void BM_NaiveOneTransferPerChange(benchmark::State& state) {
  bv::log::setMinLevel(bv::LogLevel::Error);
  Folder dir;
  auto store = bv::PrefStore::open(dir.path).store;
  OfflinePlayerBackend offline;
  SystemPlayerClock clock;
  attachPlayerState({store.get(), &offline, &clock});
  LocalBackend backend(
      {dir.path, LoadBundledTitle(std::filesystem::path(BV_ASSETS_DIR) / "backend/title_data.json"), ""});
  backend.LoginWithCustomID("bench", true, [](const BackendResult<LoginInfo>&) {});
  backend.Pump();
  for (auto _ : state) {
    // The same local writes, then every change sent on its own and read back.
    int answered = 0;
    for (int i = 0; i < kBurst; ++i) {
      Config::SetCoin(Config::GetCoin() + 1, false);
      backend.AddUserVirtualCurrency("CN", 1, [&](const BackendResult<int>&) {
        ++answered;
        backend.GetUserInventory([](const BackendResult<CurrencyMap>&) {});
      });
    }
    backend.Pump();
    backend.Pump();
    benchmark::DoNotOptimize(answered);
  }
  detachPlayerState();
}
BENCHMARK(BM_NaiveOneTransferPerChange)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
