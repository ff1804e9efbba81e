// The whole headless game step with the world full of animals: the world the game builds
// (game::buildWorld: every script and service, the silent sound mix, navigation, physics,
// animation; nothing drawn) on the real free-mode scene, its spawner's herds scaled to 0, 100,
// 250 and 500 animals by habitat, and the creature hunting among them: running at the nearest
// animal, clawing it when close, moving on to the next herd now and then.
//
// Each frame is one physics step long (0.02 s), so a frame is one step of everything: scripts'
// decisions, physics, navigation, animation. Three runs of 500 steps each; the fastest is printed
// as milliseconds per physics step.
//
//   ./build/bench/wildlife_bench

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <map>
#include <optional>
#include <vector>

#include "FreeModeWorld.h"
#include "animals/AnimalSpawner.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"

namespace {

constexpr double kStep = 0.02;       // seconds: one physics step, and one frame
constexpr double kSettle = 3.0;      // seconds of play first: the controls appear after 2 s
constexpr int kStepsPerRun = 500;
constexpr int kRuns = 3;

std::map<int, double> fastest;  // animals → fastest run's milliseconds per step

void BM_WildlifeStep(benchmark::State& state) {
  const int animals = static_cast<int>(state.range(0));
  std::optional<bench::FreeModeWorld> game;
  try {
    game.emplace(bench::FreeModeOptions{.animals = animals, .drawing = platform::Drawing::None, .dataDir = {}, .contentDir = {}});
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return;
  }
  game->settle(kSettle, kStep);
  bench::Hunter hunter(*game);
  platform::World* world = game->world.get();
  const int spawned = game->spawner->spawnedCount();
  const std::int64_t stepsBefore = static_cast<std::int64_t>(std::llround(world->time().fixedTime / kStep));
  for (auto _ : state) {
    hunter.step(kStep);
    world->runFrame(kStep);
  }
  const std::int64_t steps = static_cast<std::int64_t>(std::llround(world->time().fixedTime / kStep)) - stepsBefore;
  state.counters["animals"] = spawned;
  state.counters["steps_per_frame"] = static_cast<double>(steps) / static_cast<double>(state.iterations());
}

}  // namespace

BENCHMARK(BM_WildlifeStep)
    ->Arg(0)
    ->Arg(100)
    ->Arg(250)
    ->Arg(500)
    ->Iterations(kStepsPerRun)
    ->Repetitions(kRuns)
    ->ComputeStatistics("fastest",
                        [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
    ->Unit(benchmark::kMillisecond);

// Runs the benchmark, then prints the four figures: the fastest of three runs, per physics step.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  struct Collect : benchmark::ConsoleReporter {
    void ReportRuns(const std::vector<Run>& runs) override {
      ConsoleReporter::ReportRuns(runs);
      for (const Run& r : runs) {
        if (r.run_type != Run::RT_Iteration || r.error_occurred) continue;
        const int animals = static_cast<int>(std::lround(r.counters.at("animals").value));
        const double ms = r.GetAdjustedRealTime();  // per iteration, in the benchmark's unit (ms)
        auto [it, fresh] = fastest.emplace(animals, ms);
        if (!fresh) it->second = std::min(it->second, ms);
      }
    }
  } reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nWhole headless game step, free mode, the creature hunting (fastest of %d runs of %d steps):\n", kRuns,
              kStepsPerRun);
  for (const auto& [animals, ms] : fastest) std::printf("  %4d animals: %6.3f ms per physics step\n", animals, ms);
  benchmark::Shutdown();
  return 0;
}
