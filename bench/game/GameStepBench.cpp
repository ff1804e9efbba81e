// The game's own cost per frame, headless: the real game scene in free mode, set up as the
// scenario tests set it up (every script, physics, input, UI, cameras), the creature walking
// forward. Nothing is drawn, so this is what the scripts and the engine's services spend
// besides the renderer. The time column is milliseconds per frame.
//
//   ./build/bench/game_bench

#include <benchmark/benchmark.h>

#include "platform/input/ScriptedInput.h"
#include "scenarios/GameSceneWorld.h"

namespace {

constexpr double kSettle = 3.0;  // seconds of play first: the free-mode controls appear after 2 s

// One frame of 1/60 s of free play, the creature walking on.
void BM_GameStepFreeMode(benchmark::State& state) {
  test::GameSceneWorld w(/*mode free*/ 1, /*level*/ 0, /*creature*/ 0);
  if (!w.loaded) {
    state.SkipWithError("the game scene did not load");
    return;
  }
  w.run(kSettle);
  w.input->scripted().holdAxis("Vertical", 1);
  for (auto _ : state) w.world->runFrame(test::kFrame);
}
BENCHMARK(BM_GameStepFreeMode)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
