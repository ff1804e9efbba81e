// How the game scene's costs grow with their work, on the real content through the world the
// game builds (bench::FreeModeWorld, free mode, the first creature):
//
//   BM_VegetationScatter/P  building the scatter of the game scene's vegetation at P % of its
//                           counts over the scene's own heightmap (what its load does once);
//                           items: the plants placed
//   BM_VegetationDraw/P     one frame of free mode drawn offscreen at 1280×720 on 2 llvmpipe
//                           threads, to glFinish, the scene loaded from a copy of the content
//                           with P % of its vegetation (0: none) and no animals, the follow
//                           camera behind the creature where it starts; items: the plants in
//                           the scene
//   BM_AnimalsDraw/N        the same frame on the game's own vegetation, the herds scaled to N
//                           animals (0: none) and the creature standing beside the widest herd;
//                           the animals think and move, so the frame's step is in the figure
//                           (the headless step alone is wildlife_bench's); items: the animals
//
// Each size's world is built for each repetition, outside the timing; the repetitions of all
// sizes run interleaved (bench/platform/scaling/ScalingReport.h), and the tables at the end give each
// size's median and its cost per item.
//
//   ./build/bench/scaling/scene_scaling_bench [--smoke] [--frames-to DIR] [Google Benchmark flags]
//
// --frames-to DIR writes each drawn benchmark's first timed frame there as a PNG, to see the view.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "FreeModeWorld.h"
#include "PlainGlLoop.h"
#include "ScaledContent.h"
#include "ScalingReport.h"
#include "animals/AnimalSpawner.h"
#include "creature/BlendTreeController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/engine/Engine.h"
#include "platform/input/InputService.h"
#include "platform/input/ScriptedInput.h"
#include "platform/render/Renderer.h"
#include "platform/render/Vegetation.h"
#include "platform/terrain/Terrain.h"

namespace fs = std::filesystem;

namespace {

constexpr double kFrame = 1.0 / 60;  // seconds: a drawn frame of play
constexpr double kSettleStep = 0.05;  // seconds: frames while settling (the controls come after 2 s)
constexpr double kSettle = 3.0;       // the free-mode panel is up by then

int gFrames = 120;     // timed frames a repetition
fs::path gFramesTo;    // where the first timed frame of each drawn benchmark goes; empty: nowhere
std::unique_ptr<bench::FreeModeWorld> gScene;  // the game scene headless, for the scatter's heightmap and counts

// The content copies by vegetation percentage, made once and kept for the program's run.
const fs::path& contentWith(int percent) {
  static std::map<int, std::unique_ptr<bench::ScaledContent>> copies;
  auto& copy = copies[percent];
  if (!copy) copy = std::make_unique<bench::ScaledContent>(EMBERWING_CONTENT_DIR, percent / 100.0);
  return copy->dir();
}

// Plays into free mode: the panel that opens it shown and sent away (its OK answers Return), the
// HUD and the controls up.
void settle(bench::FreeModeWorld& game) {
  game.settle(kSettle, kSettleStep);
  platform::ScriptedInput& keys = game.world->service<platform::InputService>()->scripted();
  keys.keyDown(platform::Key::Return);
  game.world->runFrame(kSettleStep);
  keys.keyUp(platform::Key::Return);
  for (int i = 0; i < 10; ++i) game.world->runFrame(kSettleStep);
}

const platform::Vegetation& sceneVegetation(platform::World& world) {
  const platform::Terrain* terrain = platform::Terrain::find(world);
  const platform::Vegetation* plants = terrain != nullptr ? terrain->gameObject().getComponent<platform::Vegetation>() : nullptr;
  if (plants == nullptr) throw std::runtime_error("the game scene's terrain has no vegetation");
  return *plants;
}

// Times `gFrames` drawn frames of `game` (the state's loop), to glFinish each, and reports the
// triangles and draw calls of the last; the first is kept as <gFramesTo>/<shot>.png when asked.
void timeFrames(benchmark::State& state, bench::FreeModeWorld& game, double items, const std::string& shot) {
  for (int i = 0; i < 10; ++i) game.world->runFrame(kFrame);  // shaders compiled, buffers made
  bench::finishDrawing();
  bool first = true;
  for (auto _ : state) {
    if (first && !gFramesTo.empty()) platform::captureNextFrame(*game.world);
    game.world->runFrame(kFrame);
    bench::finishDrawing();
    if (first && !gFramesTo.empty()) {
      state.PauseTiming();
      fs::create_directories(gFramesTo);
      (void)platform::saveLastFrame(*game.world, gFramesTo / (shot + ".png"));
      state.ResumeTiming();
    }
    first = false;
  }
  const auto& frame = game.world->service<platform::Renderer>()->lastFrame();
  state.counters["items"] = items;
  state.counters["triangles"] = static_cast<double>(frame.triangles);
  state.counters["draws"] = static_cast<double>(frame.drawCalls);
}

void BM_VegetationScatter(benchmark::State& state) {
  const double factor = static_cast<double>(state.range(0)) / 100.0;
  try {
    if (!gScene) gScene = std::make_unique<bench::FreeModeWorld>(bench::FreeModeOptions{.animals = 0, .drawing = platform::Drawing::None, .dataDir = {}, .contentDir = {}});
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return;
  }
  const platform::Vegetation& scene = sceneVegetation(*gScene->world);
  platform::World bare;  // only the terrain, so each new Vegetation scatters over it
  bare.createObject("Terrain").addComponent<platform::Terrain>().heightmap = platform::Terrain::find(*gScene->world)->heightmap;
  double placed = 0;
  for (auto _ : state) {
    platform::GameObject& object = bare.createObject("Plants");
    auto& plants = object.addComponent<platform::Vegetation>();
    plants.trees = static_cast<int>(std::lround(scene.trees * factor));
    plants.rocks = static_cast<int>(std::lround(scene.rocks * factor));
    plants.grass = static_cast<int>(std::lround(scene.grass * factor));
    plants.seed = scene.seed;
    plants.treeLine = scene.treeLine;
    plants.maxTreeSlope = scene.maxTreeSlope;
    plants.clearRadius = scene.clearRadius;
    plants.clearings = scene.clearings;
    placed = static_cast<double>(plants.instances().size());
    benchmark::DoNotOptimize(plants.trunks().data());
    state.PauseTiming();
    bare.destroy(object);
    bare.runFrame(0);
    state.ResumeTiming();
  }
  state.counters["items"] = placed;
}

void BM_VegetationDraw(benchmark::State& state) {
  const int percent = static_cast<int>(state.range(0));
  std::optional<bench::FreeModeWorld> game;
  try {
    game.emplace(bench::FreeModeOptions{.animals = 0, .drawing = platform::Drawing::Offscreen, .dataDir = {}, .contentDir = contentWith(percent)});
    settle(*game);
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return;
  }
  timeFrames(state, *game, static_cast<double>(sceneVegetation(*game->world).instances().size()),
             "vegetation-" + std::to_string(percent));
}

void BM_AnimalsDraw(benchmark::State& state) {
  std::optional<bench::FreeModeWorld> game;
  try {
    game.emplace(bench::FreeModeOptions{.animals = static_cast<int>(state.range(0)), .drawing = platform::Drawing::Offscreen, .dataDir = {}, .contentDir = {}});
    settle(*game);
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return;
  }
  // Before the widest herd (the content's biggest), facing its centre: the creature is moved
  // back from the centre along the way it faces. The hunter only keeps the creature alive.
  bench::Hunter hunter(*game);
  const auto& herds = game->spawner->herds;
  const auto widest = std::max_element(herds.begin(), herds.end(), [](const AnimalHerd& a, const AnimalHerd& b) { return a.radius < b.radius; });
  platform::Transform& creature = game->creature->transform();
  glm::vec3 ahead = creature.forward();
  ahead.y = 0;
  ahead = glm::normalize(ahead);
  const glm::vec3 centre(widest->center.x, creature.position().y, widest->center.y);
  creature.setPosition(centre - ahead * (widest->radius * 0.5f) + glm::vec3(0, 1, 0));
  for (int i = 0; i < 20; ++i) game->world->runFrame(kSettleStep);  // the camera there, the herd round it
  timeFrames(state, *game, static_cast<double>(game->animals()), "animals-" + std::to_string(state.range(0)));
}

}  // namespace

int main(int argc, char** argv) {
  // Before any GL context exists: llvmpipe reads its thread count when it starts.
  setenv("LP_NUM_THREADS", "2", 0);
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("ALSOFT_DRIVERS", "null", 0);
  const bool smoke = bench::takeSmokeFlag(argc, argv);
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::string(argv[i]) == "--frames-to") {
      gFramesTo = argv[i + 1];
      std::copy(argv + i + 2, argv + argc + 1, argv + i);  // argv[argc] is null
      argc -= 2;
      break;
    }
  }
  const std::vector<int> densities = smoke ? std::vector<int>{50} : std::vector<int>{0, 50, 100, 200};
  const std::vector<int> animals = smoke ? std::vector<int>{10} : std::vector<int>{0, 100, 250, 500};
  if (smoke) gFrames = 2;
  auto* scatter = benchmark::RegisterBenchmark("BM_VegetationScatter", BM_VegetationScatter);
  auto* draw = benchmark::RegisterBenchmark("BM_VegetationDraw", BM_VegetationDraw);
  auto* herd = benchmark::RegisterBenchmark("BM_AnimalsDraw", BM_AnimalsDraw);
  for (int d : densities) {
    if (d > 0) scatter->Arg(d);
    draw->Arg(d);
  }
  for (int n : animals) herd->Arg(n);
  scatter->Unit(benchmark::kMillisecond)->Iterations(smoke ? 1 : 20)->UseRealTime();
  for (auto* b : {draw, herd}) b->Unit(benchmark::kMillisecond)->Iterations(gFrames)->UseRealTime();
  const int code = bench::runScaling(argc, argv,
                                     {{"BM_VegetationScatter", "the game scene's scatter built over its heightmap", "plant"},
                                      {"BM_VegetationDraw", "a frame of free mode drawn offscreen to glFinish", "plant"},
                                      {"BM_AnimalsDraw", "a frame of free mode beside the widest herd, drawn to glFinish", "animal"}},
                                     smoke);
  gScene.reset();
  return code;
}
