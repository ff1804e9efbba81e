// What a saved value costs the frame: one committed write, one read, and the explicit save
// (a full sync to the disk). A frame at 60 per second has 16.7 ms; writes happen a few times
// per level, saves after a handful of them.
//
// The save file goes to a fresh folder under $EMBERWING_BENCH_DIR (default: the system's temp
// folder); point it at the disk the game's data folder lives on to measure that disk.
//
// Each operation is timed on its own as well: the counters median_us and mean_us are its median
// and mean, so a few slow syncs cannot hide behind (or pass for) the usual cost.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <numeric>
#include <vector>
#include <memory>
#include <string>

#include "platform/save/KeyValueStore.h"

namespace fs = std::filesystem;
using platform::KeyValueStore;

namespace {

constexpr int kKeys = 64;  // writes cycle through this many keys, as the game's own do

// A save file in a folder of its own for one benchmark, removed afterwards.
class BenchStore {
 public:
  BenchStore() {
    const char* root = std::getenv("EMBERWING_BENCH_DIR");
    dir_ = (root != nullptr && *root != '\0' ? fs::path(root) : fs::temp_directory_path()) /
           ("emberwing-bench-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    store_ = std::make_unique<KeyValueStore>(dir_);
    for (int i = 0; i < kKeys; ++i) store_->setInt(key(i), i);
    store_->save();
  }
  ~BenchStore() {
    store_.reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  BenchStore(const BenchStore&) = delete;
  BenchStore& operator=(const BenchStore&) = delete;

  KeyValueStore& operator*() const { return *store_; }
  KeyValueStore* operator->() const { return store_.get(); }
  static std::string key(int i) { return "Cars" + std::to_string(i % kKeys); }

 private:
  fs::path dir_;
  std::unique_ptr<KeyValueStore> store_;
};

// Times each operation of a benchmark's loop and reports their median and mean (microseconds).
class Latencies {
 public:
  explicit Latencies(benchmark::State& state) : state_(state) {}
  ~Latencies() {
    if (times_.empty()) return;
    std::vector<double> sorted = times_;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2), sorted.end());
    state_.counters["median_us"] = sorted[sorted.size() / 2];
    state_.counters["mean_us"] = std::accumulate(times_.begin(), times_.end(), 0.0) / static_cast<double>(times_.size());
  }
  Latencies(const Latencies&) = delete;
  Latencies& operator=(const Latencies&) = delete;

  template <class F>
  void time(F&& op) {
    const auto start = std::chrono::steady_clock::now();
    op();
    times_.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }

 private:
  benchmark::State& state_;
  std::vector<double> times_;
};

void BM_SetInt(benchmark::State& state) {
  BenchStore store;
  Latencies latencies(state);
  int i = 0;
  for (auto _ : state) {
    latencies.time([&] { store->setInt(BenchStore::key(i), i); });
    ++i;
  }
}
BENCHMARK(BM_SetInt)->Unit(benchmark::kMicrosecond);

void BM_SetString(benchmark::State& state) {
  BenchStore store;
  const std::string value = "638712345678901234";  // a free-spin time stamp
  Latencies latencies(state);
  int i = 0;
  for (auto _ : state) latencies.time([&] { store->setString(BenchStore::key(i++), value); });
}
BENCHMARK(BM_SetString)->Unit(benchmark::kMicrosecond);

void BM_GetInt(benchmark::State& state) {
  BenchStore store;
  Latencies latencies(state);
  int i = 0;
  for (auto _ : state) latencies.time([&] { benchmark::DoNotOptimize(store->getInt(BenchStore::key(i++))); });
}
BENCHMARK(BM_GetInt)->Unit(benchmark::kMicrosecond);

// The explicit save after the writes the game makes before one (here 3).
void BM_SaveAfterWrites(benchmark::State& state) {
  BenchStore store;
  Latencies latencies(state);
  int i = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (int w = 0; w < 3; ++w, ++i) store->setInt(BenchStore::key(i), i);
    state.ResumeTiming();
    latencies.time([&] { store->save(); });
  }
}
BENCHMARK(BM_SaveAfterWrites)->Unit(benchmark::kMillisecond)->UseRealTime();

// A write followed at once by a save, as the free-spin and avatar screens do.
void BM_SetIntThenSave(benchmark::State& state) {
  BenchStore store;
  Latencies latencies(state);
  int i = 0;
  for (auto _ : state) {
    latencies.time([&] {
      store->setInt(BenchStore::key(i), i);
      store->save();
    });
    ++i;
  }
}
BENCHMARK(BM_SetIntThenSave)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
