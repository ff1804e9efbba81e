// The engine core's own cost per frame: calling behaviours and resuming routines.
//   ./build/bench/core_bench

#include <benchmark/benchmark.h>

#include "platform/core/World.h"

namespace {

using namespace platform;

struct Ticker : Behaviour {
  int ticks = 0;
  void fixedUpdate() override { ++ticks; }
  void update() override { ++ticks; }
};

struct Waiter : Behaviour {
  Routine loop() {
    for (;;) co_await waitForSeconds(0.05);
  }
  void start() override { startRoutine(loop()); }
};

// One frame with one physics step, N behaviours with fixedUpdate and update.
void BM_FrameWithBehaviours(benchmark::State& state) {
  World world;
  for (int i = 0; i < state.range(0); ++i) world.createObject("T").addComponent<Ticker>();
  world.runFrame(0.02);
  for (auto _ : state) world.runFrame(0.02);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithBehaviours)->Arg(100)->Arg(1000)->Arg(10000);

// One frame with N routines each waiting on a timer (most frames none is due).
void BM_FrameWithWaitingRoutines(benchmark::State& state) {
  World world;
  for (int i = 0; i < state.range(0); ++i) world.createObject("W").addComponent<Waiter>();
  world.runFrame(0.02);
  for (auto _ : state) world.runFrame(0.02);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithWaitingRoutines)->Arg(100)->Arg(1000);

}  // namespace
