// The game's own cost per frame, headless: the world the game builds (game::buildWorld: every
// script and service, the silent sound mix, navigation, adverts, analytics) on the real
// content, started in free mode, the creature walking forward. Nothing is drawn, so this is
// what the scripts and the engine's services spend besides the renderer. The time column is
// milliseconds per frame.
//
//   ./build/bench/game_bench

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "game/GameWorld.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"
#include "platform/input/InputService.h"
#include "platform/input/ScriptedInput.h"

namespace {

namespace fs = std::filesystem;

constexpr double kFrame = 1.0 / 60;  // seconds: the game's fixed frame under --fast
constexpr double kSettle = 3.0;      // seconds of play first: the free-mode controls appear after 2 s

// A data folder of its own, removed afterwards.
struct ScratchDir {
  fs::path path = fs::temp_directory_path() / ("emberwing-bench-" + std::to_string(::getpid()));
  ScratchDir() { fs::create_directories(path); }
  ~ScratchDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

// One frame of 1/60 s of free play, the creature walking on.
void BM_GameStepFreeMode(benchmark::State& state) {
  ScratchDir data;
  game::WorldOptions options;
  options.contentDir = EMBERWING_CONTENT_DIR;
  options.dataDir = data.path;
  auto world = game::buildWorld(options);
  game::applyStart(*world, {.mode = 1, .level = std::nullopt, .creature = 0});
  if (!world->scenes().loadScene(game::kGameScene)) {
    state.SkipWithError("the game scene did not load");
    return;
  }
  for (int i = 0; i < static_cast<int>(kSettle / kFrame); ++i) world->runFrame(kFrame);
  world->service<platform::InputService>()->scripted().holdAxis("Vertical", 1);
  for (auto _ : state) world->runFrame(kFrame);
}
BENCHMARK(BM_GameStepFreeMode)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
