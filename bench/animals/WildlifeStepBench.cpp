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
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "animals/AnimalSpawner.h"
#include "animals/EnemyAI.h"
#include "animals/Tamsu_Health.h"
#include "creature/BlendTreeController.h"
#include "game/GameWorld.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/input/InputService.h"
#include "platform/input/ScriptedInput.h"

namespace {

namespace fs = std::filesystem;

constexpr double kStep = 0.02;       // seconds: one physics step, and one frame
constexpr double kSettle = 3.0;      // seconds of play first: the controls appear after 2 s
constexpr int kStepsPerRun = 500;
constexpr int kRuns = 3;

struct ScratchDir {
  fs::path path = fs::temp_directory_path() / ("emberwing-wildlife-bench-" + std::to_string(::getpid()));
  ScratchDir() { fs::create_directories(path); }
  ~ScratchDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

AnimalSpawner* freeModeSpawner(platform::World& world) {
  platform::Scene& scene = world.activeScene();
  for (size_t i = 0; i < scene.rootCount(); ++i) {
    if (scene.root(i)->name() != "FreeMode") continue;
    if (platform::GameObject* wildlife = scene.root(i)->findChild("Wildlife")) return wildlife->getComponent<AnimalSpawner>();
  }
  return nullptr;
}

// The herds' counts scaled to `total` animals, each herd keeping its share.
void scaleHerds(AnimalSpawner& spawner, int total) {
  int content = 0;
  for (const AnimalHerd& h : spawner.herds) content += h.count;
  int given = 0;
  for (size_t i = 0; i < spawner.herds.size(); ++i) {
    AnimalHerd& h = spawner.herds[i];
    const int share = i + 1 == spawner.herds.size() ? total - given
                                                      : static_cast<int>(std::lround(static_cast<double>(h.count) * total / content));
    h.count = std::max(0, share);
    given += h.count;
  }
}

// The hunter: runs at the nearest living animal, claws it when close; every 10 s it goes to the
// next herd (as a flight there would), so it is always among animals.
struct Hunter {
  BlendTreeController* creature = nullptr;
  AnimalSpawner* spawner = nullptr;
  platform::ScriptedInput* input = nullptr;
  std::vector<platform::Ref<EnemyAI>> animals;
  double t = 0;
  double lastClaw = -10;
  double nextLook = 0;
  double nextHerd = 10;
  size_t herd = 0;

  void step() {
    t += kStep;
    if (t >= nextLook) {  // the animals now living, once a second
      nextLook = t + 1;
      animals.clear();
      for (EnemyAI* ai : spawner->gameObject().getComponentsInChildren<EnemyAI>(false)) animals.emplace_back(ai);
    }
    if (t >= nextHerd && !spawner->herds.empty()) {
      nextHerd = t + 10;
      herd = (herd + 1) % spawner->herds.size();
      glm::vec3 p = creature->transform().position();
      p.x = spawner->herds[herd].center.x + spawner->herds[herd].radius * 0.5f;
      p.z = spawner->herds[herd].center.y;
      creature->transform().setPosition(p + glm::vec3(0, 1, 0));
    }
    const glm::vec3 here = creature->transform().position();
    EnemyAI* prey = nullptr;
    float best = 1e9f;
    for (const auto& ref : animals) {
      if (!ref || !ref->enabled()) continue;
      const float d = glm::distance(here, ref->transform().position());
      if (d < best) {
        best = d;
        prey = ref.get();
      }
    }
    if (prey == nullptr) {
      input->holdAxis("Vertical", 1);
      return;
    }
    const glm::vec3 to = prey->transform().position() - here;
    const glm::vec3 f = creature->transform().forward();
    const float error = std::remainder(glm::degrees(std::atan2(to.x, -to.z) - std::atan2(f.x, -f.z)), 360.0f);
    input->holdAxis("Horizontal", std::clamp(error / 20.0f, -1.0f, 1.0f));
    input->holdAxis("Vertical", best > 2.5f ? 1.0f : 0.0f);
    if (best < 4.0f && t - lastClaw > 1.0) {
      creature->Attack();
      lastClaw = t;
    }
  }
};

std::map<int, double> fastest;  // animals → fastest run's milliseconds per step

void BM_WildlifeStep(benchmark::State& state) {
  const int animals = static_cast<int>(state.range(0));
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
  AnimalSpawner* spawner = freeModeSpawner(*world);
  if (spawner == nullptr) {
    state.SkipWithError("free mode has no spawner");
    return;
  }
  scaleHerds(*spawner, animals);
  for (int i = 0; i < static_cast<int>(kSettle / kStep); ++i) world->runFrame(kStep);
  Hunter hunter;
  hunter.creature = BlendTreeController::Instance.get();
  hunter.spawner = spawner;
  hunter.input = &world->service<platform::InputService>()->scripted();
  if (hunter.creature == nullptr) {
    state.SkipWithError("no creature");
    return;
  }
  // The hunter survives the wolves, so the run stays a hunt.
  auto* health = hunter.creature->gameObject().getComponent<Tamsu_Health>();
  health->MaxHitPoints = health->HitPoints = 1e9f;
  const int spawned = spawner->spawnedCount();
  const std::int64_t stepsBefore = static_cast<std::int64_t>(std::llround(world->time().fixedTime / kStep));
  for (auto _ : state) {
    hunter.step();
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
