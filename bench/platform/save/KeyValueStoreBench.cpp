// What a saved value costs the frame: one committed write, one read, and the explicit save
// (a full sync to the disk). A frame at 60 per second has 16.7 ms; writes happen a few times
// per level, saves after a handful of them.
//
// The save file goes to a fresh folder under $EMBERWING_BENCH_DIR (default: the system's temp
// folder); point it at the disk the game's data folder lives on to measure that disk.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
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

void BM_SetInt(benchmark::State& state) {
  BenchStore store;
  int i = 0;
  for (auto _ : state) {
    store->setInt(BenchStore::key(i), i);
    ++i;
  }
}
BENCHMARK(BM_SetInt)->Unit(benchmark::kMicrosecond);

void BM_SetString(benchmark::State& state) {
  BenchStore store;
  const std::string value = "638712345678901234";  // a free-spin time stamp
  int i = 0;
  for (auto _ : state) store->setString(BenchStore::key(i++), value);
}
BENCHMARK(BM_SetString)->Unit(benchmark::kMicrosecond);

void BM_GetInt(benchmark::State& state) {
  BenchStore store;
  int i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(store->getInt(BenchStore::key(i++)));
}
BENCHMARK(BM_GetInt)->Unit(benchmark::kMicrosecond);

// The explicit save after the writes the game makes before one (here 3).
void BM_SaveAfterWrites(benchmark::State& state) {
  BenchStore store;
  int i = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (int w = 0; w < 3; ++w, ++i) store->setInt(BenchStore::key(i), i);
    state.ResumeTiming();
    store->save();
  }
}
BENCHMARK(BM_SaveAfterWrites)->Unit(benchmark::kMillisecond)->UseRealTime();

// A write followed at once by a save, as the free-spin and avatar screens do.
void BM_SetIntThenSave(benchmark::State& state) {
  BenchStore store;
  int i = 0;
  for (auto _ : state) {
    store->setInt(BenchStore::key(i), i);
    store->save();
    ++i;
  }
}
BENCHMARK(BM_SetIntThenSave)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
