// The preference store against naive baselines, in one run:
//   reads:  the in-memory cache vs a prepared SELECT on the same file;
//   writes: one durable commit vs rewriting a JSON file the careful way (write a temp
//           file, fsync it, rename over the old one, fsync the folder).
// Durable writes report their median and 99th percentile per operation (p50_us, p99_us)
// from each operation timed on its own; they wait for the disk, so real time is used.
// The folder is BV_BENCH_DIR when set (the disk under test), else the temp folder.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/store/pref_store.h"

namespace {

namespace fs = std::filesystem;

fs::path benchFolder(const char* name) {
  const char* env = std::getenv("BV_BENCH_DIR");
  const fs::path base = env && *env ? fs::path(env) : fs::temp_directory_path();
  const fs::path dir = base / (std::string("bv-bench-store-") + std::to_string(::getpid()) + "-" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// A player's state as the game keeps it: a score of small keys and one longer text.
std::vector<std::pair<std::string, bv::PrefValue>> sampleState() {
  std::vector<std::pair<std::string, bv::PrefValue>> s;
  for (const char* k : {"coin", "UNDO", "SUGGEST", "SHUFFLE", "SKIP", "sound", "music", "chest_countStar",
                        "CURR_LEVEL", "tut_1", "tut_2", "tut_3", "tut_4", "rate", "daily_freecoin",
                        "daily_videocoin", "daily_videocoin_count", "daily_freerevive"})
    s.emplace_back(k, int64_t{3});
  s.emplace_back("spin_lastTime", std::string("157766400"));
  std::string stars = "[";
  for (int level = 1; level <= 200; ++level)
    stars += (level > 1 ? ",\"" : "\"") + std::to_string(level) + "_" + std::to_string(level % 3 + 1) + "\"";
  s.emplace_back("levelStar", stars + "]");
  return s;
}

void reportPercentiles(benchmark::State& state, std::vector<double>& micros) {
  if (micros.empty()) return;
  std::sort(micros.begin(), micros.end());
  state.counters["p50_us"] = micros[micros.size() / 2];
  state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
}

struct StoreRig {
  explicit StoreRig(const char* name) : dir(benchFolder(name)) {
    bv::log::setMinLevel(bv::LogLevel::Warning);
    bv::StoreOpenResult r = bv::PrefStore::open(dir);
    if (!r.ok()) {
      std::fprintf(stderr, "bench_store: %s\n", r.message.c_str());
      std::exit(1);
    }
    store = std::move(r.store);
    for (const auto& [k, v] : sampleState()) {
      if (const auto* i = std::get_if<int64_t>(&v))
        store->setInt(k, *i);
      else
        store->setString(k, std::get<std::string>(v));
    }
  }
  ~StoreRig() {
    store.reset();
    fs::remove_all(dir);
  }
  fs::path dir;
  std::unique_ptr<bv::PrefStore> store;
};

void BM_Read_Cached(benchmark::State& state) {
  StoreRig rig("read-cached");
  for (auto _ : state) benchmark::DoNotOptimize(rig.store->getInt("coin"));
}
BENCHMARK(BM_Read_Cached);

// Baseline: what every read would cost without the cache, even with the statement
// prepared once and the page in sqlite's own cache.
void BM_Read_SqlSelect(benchmark::State& state) {
  StoreRig rig("read-sql");
  sqlite3* db = nullptr;
  sqlite3_open_v2((rig.dir / "prefs.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* q = nullptr;
  sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &q, nullptr);
  for (auto _ : state) {
    sqlite3_bind_text(q, 1, "coin", 4, SQLITE_STATIC);
    if (sqlite3_step(q) == SQLITE_ROW) benchmark::DoNotOptimize(sqlite3_column_int64(q, 0));
    sqlite3_reset(q);
  }
  sqlite3_finalize(q);
  sqlite3_close(db);
}
BENCHMARK(BM_Read_SqlSelect);

void BM_Write_DurableStore(benchmark::State& state) {
  StoreRig rig("write-store");
  std::vector<double> micros;
  int64_t coin = 100;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    if (!rig.store->setInt("coin", ++coin)) state.SkipWithError("write failed");
    micros.push_back(
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
  }
  reportPercentiles(state, micros);
}
BENCHMARK(BM_Write_DurableStore)->UseRealTime()->Iterations(1000);

// Baseline: the whole state as one JSON file, replaced atomically and durably.
void BM_Write_JsonTempRename(benchmark::State& state) {
  const fs::path dir = benchFolder("write-json");
  const fs::path file = dir / "prefs.json", temp = dir / "prefs.json.tmp";
  nlohmann::json doc = nlohmann::json::object();
  for (const auto& [k, v] : sampleState()) {
    if (const auto* i = std::get_if<int64_t>(&v))
      doc[k] = *i;
    else
      doc[k] = std::get<std::string>(v);
  }
  const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  std::vector<double> micros;
  int64_t coin = 100;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    doc["coin"] = ++coin;
    const std::string text = doc.dump();
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const bool ok = fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
                    ::fsync(fd) == 0 && ::close(fd) == 0 && ::rename(temp.c_str(), file.c_str()) == 0 &&
                    ::fsync(dirFd) == 0;
    if (!ok) state.SkipWithError("json save failed");
    micros.push_back(
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
  }
  reportPercentiles(state, micros);
  ::close(dirFd);
  fs::remove_all(dir);
}
BENCHMARK(BM_Write_JsonTempRename)->UseRealTime()->Iterations(1000);

}  // namespace

BENCHMARK_MAIN();
