// Frame time at 1280×720 offscreen, on 2 rendering threads unless LP_NUM_THREADS says otherwise:
//   busy  the valley with water, vegetation, 100 walking animals with health bars, particles,
//         the minimap and a camera gliding round
//   bare  one static mesh of the same number of triangles as the busy scene drew, one draw call
// Prints both medians and busy / bare. Goals: busy at 30 fps or better, ratio at 1.3 or below.
//
//   SDL_VIDEODRIVER=offscreen ./build/bench/platform/render/render_bench

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/render/Billboard.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraBrain.h"
#include "platform/render/Display.h"
#include "platform/render/Gl.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/MiniMap.h"
#include "platform/render/MiniMapItem.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shapes.h"
#include "platform/render/Vegetation.h"
#include "platform/terrain/Terrain.h"

using namespace platform;

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr int kWarmup = 20;

double gBusyMs = 0;
double gBareMs = 0;
std::size_t gBusyTriangles = 0;

DisplayOptions options() {
  DisplayOptions o;
  o.offscreen = true;
  o.vsync = false;
  return o;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

void BusyScene(benchmark::State& state) {
  WorldConfig config;
  config.contentDir = EMBERWING_CONTENT_DIR;
  World world(config);
  Display& display = world.addService<Display>(options());
  world.addService<CameraBrain>();
  Renderer& renderer = world.addService<Renderer>(display);

  GameObject& ground = world.createObject("Terrain");
  ground.addComponent<Terrain>().heightmap = Heightmap::load(config.contentDir, "valley");
  auto& veg = ground.addComponent<Vegetation>();
  veg.trees = 520;
  veg.rocks = 70;
  veg.grass = 2600;
  veg.seed = 3;
  const Heightmap& map = *ground.getComponent<Terrain>()->heightmap;

  GameObject& cam = world.createObject("Main Camera");
  cam.addComponent<Camera>();
  std::vector<GameObject*> animals;
  for (int i = 0; i < 100; ++i) {
    GameObject& a = world.createObject("Animal");
    const float angle = static_cast<float>(i) * 2.39996f;
    const float r = 8.0f + 0.9f * static_cast<float>(i);
    a.transform().localPosition = {r * std::cos(angle), 0, r * std::sin(angle)};
    a.addComponent<MeshRenderer>().mesh = shapes::named(i % 10 == 0 ? "dragon" : "animal");
    a.getComponent<MeshRenderer>()->tint = {0.6f + 0.004f * static_cast<float>(i), 0.45f, 0.3f, 1};
    a.addComponent<Billboard>().fill = static_cast<float>(i % 7) / 7.0f;
    a.addComponent<MiniMapItem>();
    animals.push_back(&a);
  }
  for (const char* preset : {"fire", "fireworks", "sparkle", "sparkle", "smoke", "wind"}) {
    GameObject& p = world.createObject(preset);
    p.transform().localPosition = {0, 8, 0};
    p.addComponent<ParticleSystem>().applyPreset(preset);
  }
  world.createObject("MiniMap").addComponent<MiniMap>().target = Ref<GameObject>(cam);

  std::vector<double> times;
  std::size_t triangles = 0;
  int frame = 0;
  auto step = [&] {
    const float t = static_cast<float>(frame++) * static_cast<float>(kFrame);
    for (size_t i = 0; i < animals.size(); ++i) {
      Transform& tr = animals[i]->transform();
      const float a = static_cast<float>(i) * 2.39996f + t * 0.05f;
      const float r = 8.0f + 0.9f * static_cast<float>(i);
      tr.localPosition = {r * std::cos(a), 0, r * std::sin(a)};
      tr.localPosition.y = map.height(tr.localPosition.x, tr.localPosition.z);
      tr.localRotation = glm::angleAxis(-a, glm::vec3(0, 1, 0));
    }
    const float ca = t * 0.15f;
    const glm::vec3 eye(60 * std::cos(ca), 22, 60 * std::sin(ca));
    cam.transform().localPosition = eye;
    cam.transform().lookAt({0, 6, 0});
    const auto start = std::chrono::steady_clock::now();
    world.runFrame(kFrame);
    glFinish();
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    triangles += renderer.lastFrame().triangles;
  };
  for (int i = 0; i < kWarmup; ++i) step();
  times.clear();
  triangles = 0;
  for (auto _ : state) step();
  gBusyMs = median(times);
  gBusyTriangles = times.empty() ? 0 : triangles / times.size();
  state.counters["median_ms"] = gBusyMs;
  state.counters["triangles"] = static_cast<double>(gBusyTriangles);
}

void BareTriangles(benchmark::State& state) {
  World world;
  Display& display = world.addService<Display>(options());
  world.addService<Renderer>(display);
  // A bumpy square grid filling the view, as many flat-shaded triangles as the busy frame.
  const auto want = std::max<std::size_t>(gBusyTriangles, 1000);
  const int n = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(want) / 2.0)));
  MeshData grid;
  const float cell = 200.0f / static_cast<float>(n);
  auto y = [&](int i, int j) { return 2.0f * std::sin(static_cast<float>(i) * 0.7f) * std::cos(static_cast<float>(j) * 0.6f); };
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) {
      const float x0 = -100 + cell * static_cast<float>(i);
      const float z0 = -100 + cell * static_cast<float>(j);
      const glm::vec3 a(x0, y(i, j), z0), b(x0 + cell, y(i + 1, j), z0), c(x0 + cell, y(i + 1, j + 1), z0 + cell),
          d(x0, y(i, j + 1), z0 + cell);
      grid.addTriangle(a, d, b, {0.4f, 0.65f, 0.3f, 1});
      grid.addTriangle(b, d, c, {0.35f, 0.6f, 0.3f, 1});
    }
  }
  GameObject& mesh = world.createObject("Grid");
  mesh.addComponent<MeshRenderer>().mesh = std::make_shared<const MeshData>(std::move(grid));
  GameObject& cam = world.createObject("Main Camera");
  cam.addComponent<Camera>();
  cam.transform().localPosition = {0, 60, 90};
  cam.transform().lookAt({0, 0, 0});
  std::vector<double> times;
  auto step = [&] {
    const auto start = std::chrono::steady_clock::now();
    world.runFrame(kFrame);
    glFinish();
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  };
  for (int i = 0; i < kWarmup; ++i) step();
  times.clear();
  for (auto _ : state) step();
  gBareMs = median(times);
  state.counters["median_ms"] = gBareMs;
  state.counters["triangles"] = static_cast<double>(2 * n * n);
}

BENCHMARK(BusyScene)->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BareTriangles)->Iterations(300)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Before any GL context exists: llvmpipe reads these when it starts.
  setenv("LP_NUM_THREADS", "2", 0);
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("busy scene: %.1f ms per frame (%.0f fps), %zu triangles, LP_NUM_THREADS=%s\n", gBusyMs,
              gBusyMs > 0 ? 1000.0 / gBusyMs : 0.0, gBusyTriangles, std::getenv("LP_NUM_THREADS"));
  std::printf("bare loop:  %.1f ms per frame\n", gBareMs);
  std::printf("ratio busy / bare: %.2f\n", gBareMs > 0 ? gBusyMs / gBareMs : 0.0);
  return 0;
}
