// Navigation costs on the game's own terrain (content/terrain/valley.json):
//   - baking the mesh cold, on 1, 2 and 4 threads, and reading it back from the cache;
//   - one physics step of the crowd with 100 and 500 agents, through NavMeshAgent and the
//     navigation service, beside Detour's crowd alone on the same mesh doing the same work.
// The run ends with the ratio engine / Detour per crowd size (goal: 1.2 or below).

#include <DetourAlloc.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <random>
#include <unistd.h>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/navigation/CrowdSteering.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshBuilder.h"
#include "platform/navigation/NavMeshInput.h"
#include "platform/navigation/NavigationService.h"
#include "platform/terrain/Terrain.h"
#include "support/TestAccess.h"

using namespace platform;

namespace {

constexpr float kStep = 0.02f;        // one physics step, seconds
constexpr float kSpread = 100.0f;     // agents and destinations within ±this many metres
constexpr float kAgentSpeed = 3.5f;   // metres per second
constexpr float kAgentRadius = 0.5f;  // metres

std::shared_ptr<const Heightmap> valley() { return Heightmap::load(EMBERWING_CONTENT_DIR, "valley"); }

NavMeshSettings benchSettings(int threads) {
  NavMeshSettings s;
  s.buildThreads = threads;
  return s;
}

// A world holding only the game's terrain and the navigation service.
struct ValleyWorld {
  std::unique_ptr<World> world;
  NavigationService* nav = nullptr;
  explicit ValleyWorld(const std::filesystem::path& dataDir, int threads = 0) {
    WorldConfig config;
    config.dataDir = dataDir;
    world = std::make_unique<World>(config);
    nav = &world->addService<NavigationService>(benchSettings(threads));
    world->createObject("Terrain").addComponent<Terrain>().heightmap = valley();
  }
};

std::filesystem::path tempDataDir() {
  return std::filesystem::temp_directory_path() / ("emberwing-navbench-" + std::to_string(::getpid()));
}

void BM_BakeValleyCold(benchmark::State& state) {
  ValleyWorld v({}, static_cast<int>(state.range(0)));  // no data folder: every bake builds
  for (auto _ : state) TestAccess::bake(*v.nav, *v.world);
  state.counters["tiles"] = v.nav->lastBake().tiles;
  state.counters["polygons"] = v.nav->lastBake().polygons;
}
BENCHMARK(BM_BakeValleyCold)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BakeValleyFromCache(benchmark::State& state) {
  ValleyWorld v(tempDataDir());
  TestAccess::bake(*v.nav, *v.world);  // writes the cache
  for (auto _ : state) {
    TestAccess::bake(*v.nav, *v.world);
    if (!v.nav->lastBake().fromCache) state.SkipWithError("the cache was not used");
  }
}
BENCHMARK(BM_BakeValleyFromCache)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same start points and destinations for both crowds.
struct Scenario {
  std::vector<glm::vec3> starts;
  std::vector<glm::vec3> goals;  // cycled through, one re-aimed agent per step
  explicit Scenario(int agents) {
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> d(-kSpread, kSpread);
    // Points on walkable ground only (not in a lake, not on a cliff), found on a baked mesh.
    ValleyWorld v({});
    TestAccess::bake(*v.nav, *v.world);
    const auto map = valley();
    auto point = [&] {
      for (;;) {
        const float x = d(rng);
        const float z = d(rng);
        const glm::vec3 p(x, map->height(x, z), z);
        if (v.nav->nearestPoint(p, {0.5f, 2.0f, 0.5f})) return p;
      }
    };
    for (int i = 0; i < agents; ++i) starts.push_back(point());
    for (int i = 0; i < 4096; ++i) goals.push_back(point());
  }
};

void BM_CrowdEngine(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const Scenario scenario(n);
  ValleyWorld v(tempDataDir());
  TestAccess::bake(*v.nav, *v.world);
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < n; ++i) {
    auto& o = v.world->createObject("Animal");
    o.transform().localPosition = scenario.starts[static_cast<size_t>(i)];
    auto& agent = o.addComponent<NavMeshAgent>();
    agent.setSpeed(kAgentSpeed);
    agent.setRadius(kAgentRadius);
    agent.setDestination(scenario.goals[static_cast<size_t>(i)]);
    agents.push_back(&agent);
  }
  size_t step = 0;
  for (auto _ : state) {
    agents[step % agents.size()]->setDestination(scenario.goals[step % scenario.goals.size()]);
    TestAccess::fixedStep(*v.nav, *v.world, kStep);
    ++step;
  }
}
BENCHMARK(BM_CrowdEngine)->Arg(100)->Arg(500)->Repetitions(3)->Unit(benchmark::kMicrosecond);

// Detour's crowd on the same mesh with the same agents and steering, and nothing around it.
void BM_CrowdDetour(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const Scenario scenario(n);
  NavMeshInput input;
  valley()->triangles(input.vertices, input.indices);
  input.waterLevel = valley()->waterLevel();
  const NavMeshSettings settings = benchSettings(0);
  const NavMeshData data = NavMeshBuilder::build(input, settings);

  dtNavMesh* mesh = dtAllocNavMesh();
  dtNavMeshParams params{};
  std::memcpy(params.orig, &data.origin.x, sizeof params.orig);
  params.tileWidth = params.tileHeight = data.tileWidth;
  params.maxTiles = data.maxTiles;
  params.maxPolys = data.maxPolysPerTile;
  mesh->init(&params);
  for (const auto& tile : data.tiles) {
    auto* bytes = static_cast<unsigned char*>(dtAlloc(tile.data.size(), DT_ALLOC_PERM));
    std::memcpy(bytes, tile.data.data(), tile.data.size());
    mesh->addTile(bytes, static_cast<int>(tile.data.size()), DT_TILE_FREE_DATA, 0, nullptr);
  }
  dtNavMeshQuery* query = dtAllocNavMeshQuery();
  query->init(mesh, 4096);
  dtCrowd* crowd = dtAllocCrowd();
  crowd->init(settings.maxAgents, settings.maxAgentRadius, mesh);
  crowd::setAvoidanceQualities(*crowd);  // the engine's steering

  dtQueryFilter filter;
  const float box[3] = {2, 4, 2};
  auto snap = [&](const glm::vec3& p, float* out) {
    dtPolyRef ref = 0;
    query->findNearestPoly(&p.x, box, &filter, &ref, out);
    return ref;
  };
  const dtCrowdAgentParams ap = crowd::agentParams(kAgentRadius, 2.0f, 8.0f, kAgentSpeed, settings.avoidanceQuality, true);
  std::vector<int> ids;
  for (int i = 0; i < n; ++i) {
    float p[3];
    if (snap(scenario.starts[static_cast<size_t>(i)], p) == 0) continue;
    const int id = crowd->addAgent(p, &ap);
    float goal[3];
    const dtPolyRef ref = snap(scenario.goals[static_cast<size_t>(i)], goal);
    if (ref != 0) crowd->requestMoveTarget(id, ref, goal);
    ids.push_back(id);
  }
  size_t step = 0;
  for (auto _ : state) {
    float goal[3];
    const dtPolyRef ref = snap(scenario.goals[step % scenario.goals.size()], goal);
    if (ref != 0) crowd->requestMoveTarget(ids[step % ids.size()], ref, goal);
    crowd->update(kStep, nullptr);
    ++step;
  }
  dtFreeCrowd(crowd);
  dtFreeNavMeshQuery(query);
  dtFreeNavMesh(mesh);
}
BENCHMARK(BM_CrowdDetour)->Arg(100)->Arg(500)->Repetitions(3)->Unit(benchmark::kMicrosecond);

// Prints as usual and keeps each benchmark's best time per iteration over its repetitions for
// the ratios: the machine is shared, and the fastest run is the one least disturbed.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> seconds;  // run name → real seconds per iteration
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration || r.iterations == 0) continue;
      const double each = r.real_accumulated_time / static_cast<double>(r.iterations);
      auto [it, fresh] = seconds.emplace(r.run_name.function_name + "/" + r.run_name.args, each);
      if (!fresh) it->second = std::min(it->second, each);
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  log::logger().set_level(spdlog::level::warn);  // one bake line per iteration would drown the table
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const char* n : {"100", "500"}) {
    const auto engine = reporter.seconds.find(std::string("BM_CrowdEngine/") + n);
    const auto detour = reporter.seconds.find(std::string("BM_CrowdDetour/") + n);
    if (engine == reporter.seconds.end() || detour == reporter.seconds.end()) continue;
    std::cout << "crowd step, " << n << " agents: engine " << engine->second * 1e6 << " us, Detour alone "
              << detour->second * 1e6 << " us, overhead ratio " << engine->second / detour->second << " (goal <= 1.2)\n";
  }
  std::error_code ec;
  std::filesystem::remove_all(tempDataDir(), ec);
  benchmark::Shutdown();
}
