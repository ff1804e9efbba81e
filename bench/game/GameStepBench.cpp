// The game's own cost per frame, headless: the world the game builds (game::buildWorld: every
// script and service, the silent sound mix, navigation, adverts, analytics) on the real
// content, started in free mode with its own animals, the creature walking forward. Nothing is
// drawn, so this is what the scripts and the engine's services spend besides the renderer. The
// time column is milliseconds per frame.
//
//   ./build/bench/game_bench

#include <benchmark/benchmark.h>

#include <exception>
#include <optional>

#include "FreeModeWorld.h"
#include "platform/core/World.h"
#include "platform/input/InputService.h"
#include "platform/input/ScriptedInput.h"

namespace {

constexpr double kFrame = 1.0 / 60;  // seconds: the game's fixed frame under --fast
constexpr double kSettle = 3.0;      // seconds of play first: the free-mode controls appear after 2 s

// One frame of 1/60 s of free play, the creature walking on.
void BM_GameStepFreeMode(benchmark::State& state) {
  std::optional<bench::FreeModeWorld> game;
  try {
    game.emplace();
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return;
  }
  game->settle(kSettle, kFrame);
  game->world->service<platform::InputService>()->scripted().holdAxis("Vertical", 1);
  for (auto _ : state) game->world->runFrame(kFrame);
}
BENCHMARK(BM_GameStepFreeMode)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
