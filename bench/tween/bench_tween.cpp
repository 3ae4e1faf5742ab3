// One update of 10,000 live tweens (half float, half Vec3, endless Yoyo so they stay live),
// against a deliberately naive manager in the same run: a std::list of std::function-heavy
// tweens, a std::map liveness lookup per tween and a by-name ease lookup per tween.

#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "engine/tween/tween_manager.h"

namespace bv {
namespace {

constexpr int kTweens = 10000;
constexpr double kDt = 1.0 / 60;

struct Targets {
  std::vector<float> floats = std::vector<float>(kTweens / 2, 0.0f);
  std::vector<Vec3> vecs = std::vector<Vec3>(kTweens / 2, Vec3{});
};

void BM_TweenManagerUpdate(benchmark::State& state) {
  Targets t;
  TweenManager tweens;
  for (int i = 0; i < kTweens / 2; ++i) {
    float* f = &t.floats[i];
    Vec3* v = &t.vecs[i];
    const double duration = 0.5 + 0.0001 * i;  // spread the loop ends over the frames
    tweens.to([f] { return *f; }, [f](float x) { *f = x; }, 1.0f, duration)
        .setLoops(kInfiniteLoops, LoopType::Yoyo);
    tweens.to([v] { return *v; }, [v](Vec3 x) { *v = x; }, Vec3{1, 2, 3}, duration)
        .setLoops(kInfiniteLoops, LoopType::Yoyo);
  }
  tweens.update(kDt, kDt);  // every tween reads its start value once, outside the timing
  for (auto _ : state) {
    tweens.update(kDt, kDt);
    benchmark::ClobberMemory();
  }
  state.counters["tweens"] = static_cast<double>(tweens.count());
  state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_TweenManagerUpdate)->Unit(benchmark::kMicrosecond);

// --- the naive baseline -------------------------------------------------------------

struct NaiveTween {
  int id = 0;
  std::string ease;
  double elapsed = 0, duration = 0;
  std::function<void(float)> apply;  // eased progress -> property
  std::function<void()> onUpdate;
};

class NaiveManager {
 public:
  NaiveManager() {
    eases_["Linear"] = [](float u) { return u; };
    eases_["OutQuad"] = [](float u) { return u * (2 - u); };
  }
  template <class T>
  void add(std::function<T()> get, std::function<void(T)> set, T end, double duration) {
    const T start = get();
    NaiveTween t;
    t.id = nextId_++;
    t.ease = "OutQuad";
    t.duration = duration;
    t.apply = [start, end, set](float e) { set(start + (end - start) * e); };
    t.onUpdate = [] {};
    tweens_.push_back(std::move(t));
    alive_[tweens_.back().id] = true;
  }
  void update(double dt) {
    for (NaiveTween& t : tweens_) {
      if (!alive_.at(t.id)) continue;
      t.elapsed += dt;
      const double loops = t.elapsed / t.duration;
      const auto k = static_cast<long>(loops);
      double u = loops - static_cast<double>(k);
      if (k % 2 == 1) u = 1 - u;
      t.apply(eases_.at(t.ease)(static_cast<float>(u)));
      t.onUpdate();
    }
  }

 private:
  std::list<NaiveTween> tweens_;
  std::map<int, bool> alive_;
  std::map<std::string, std::function<float(float)>> eases_;
  int nextId_ = 1;
};

void BM_NaiveManagerUpdate(benchmark::State& state) {
  Targets t;
  NaiveManager naive;
  for (int i = 0; i < kTweens / 2; ++i) {
    float* f = &t.floats[i];
    Vec3* v = &t.vecs[i];
    const double duration = 0.5 + 0.0001 * i;
    naive.add<float>([f] { return *f; }, [f](float x) { *f = x; }, 1.0f, duration);
    naive.add<Vec3>([v] { return *v; }, [v](Vec3 x) { *v = x; }, Vec3{1, 2, 3}, duration);
  }
  for (auto _ : state) {
    naive.update(kDt);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_NaiveManagerUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bv

BENCHMARK_MAIN();
