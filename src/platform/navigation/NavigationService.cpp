#include "platform/navigation/NavigationService.h"

#include <DetourAlloc.h>
#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/ScenePreparation.h"
#include "platform/core/Settings.h"
#include "platform/core/World.h"
#include "platform/navigation/CrowdSteering.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshBuilder.h"
#include "platform/navigation/NavMeshCache.h"
#include "platform/navigation/NavMeshInput.h"
#include "platform/physics/Rigidbody.h"
#include "platform/services/ScriptThreadQueue.h"
#include "platform/terrain/Terrain.h"

namespace platform {

namespace {

// Bumped whenever the builder changes what it makes, so old cache files stop matching.
constexpr std::uint64_t kBuilderVersion = 1;
constexpr size_t kCacheFilesKept = 24;        // meshes kept on disk: one per level of the game scene, and spare
constexpr int kMaxQueryNodes = 4096;          // search nodes of the mesh query
constexpr float kArriveTolerance = 0.1f;      // metres: arrived, even with stoppingDistance 0
constexpr float kJoinSearchHeight = 10.0f;    // metres above or below its object an agent looks for ground
constexpr float kStallFraction = 0.1f;        // of its speed: an agent this slow has stopped
constexpr float kTeleportTolerance = 0.05f;   // metres: someone else moved the object
constexpr float kRejoinDistance = 2.0f;       // metres: moved this far, the agent is placed anew
constexpr float kFacingSpeed = 0.05f;         // metres per second below which facing stays
// Search boxes (half sizes, metres) for the mesh point nearest to a destination: close first,
// then wider, so a destination off the mesh still finds the nearest reachable ground.
constexpr std::array<std::array<float, 3>, 3> kSearchBoxes{{{2, 4, 2}, {16, 64, 16}, {64, 256, 64}}};

bool found(dtStatus status, dtPolyRef ref) { return dtStatusSucceed(status) && ref != 0; }

std::uint64_t keyOf(const NavMeshInput& input, const NavMeshSettings& settings) {
  return settings.hash(input.hash(hashBytes(kHashSeed, &kBuilderVersion, sizeof kBuilderVersion)));
}

// A tile's bytes hold exactly the parts its header counts, laid out as dtCreateNavMeshData
// lays them out. Detour reads those parts without checking, so a tile must pass this first.
bool tileIsWhole(const std::vector<unsigned char>& data) {
  if (data.size() < sizeof(dtMeshHeader)) return false;
  dtMeshHeader h;
  std::memcpy(&h, data.data(), sizeof h);
  if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION) return false;
  const int counts[] = {h.vertCount, h.polyCount, h.maxLinkCount, h.detailMeshCount, h.detailVertCount, h.detailTriCount,
                        h.bvNodeCount, h.offMeshConCount};
  for (int c : counts) {
    if (c < 0 || c > (1 << 20)) return false;
  }
  const std::size_t expected =
      static_cast<std::size_t>(dtAlign4(static_cast<int>(sizeof(dtMeshHeader)))) +
      static_cast<std::size_t>(dtAlign4(static_cast<int>(sizeof(float)) * 3 * h.vertCount)) +
      static_cast<std::size_t>(dtAlign4(static_cast<int>(sizeof(dtPoly)) * h.polyCount)) +
      static_cast<std::size_t>(dtAlign4(static_cast<int>(sizeof(dtLink)) * h.maxLinkCount)) +
      static_cast<std::size_t>(dtAlign4(static_cast<int>(sizeof(dtPolyDetail)) * h.detailMeshCount)) +
      static_cast<std::size_t>(dtAlign4(static_cast<int>(sizeof(float)) * 3 * h.detailVertCount)) +
      static_cast<std::size_t>(dtAlign4(4 * h.detailTriCount)) +
      static_cast<std::size_t>(dtAlign4(static_cast<int>(sizeof(dtBVNode)) * h.bvNodeCount)) +
      static_cast<std::size_t>(dtAlign4(static_cast<int>(sizeof(dtOffMeshConnection)) * h.offMeshConCount));
  return expected == data.size();
}

}  // namespace

struct NavigationService::Impl {
  dtNavMesh* mesh = nullptr;
  dtNavMeshQuery* query = nullptr;
  dtCrowd* crowd = nullptr;
  dtQueryFilter filter;
  std::shared_ptr<const Heightmap> ground;  // where feet go; null: on the mesh surface

  Impl() = default;
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;
  ~Impl() {
    dtFreeCrowd(crowd);
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
  }

  // Island of every polygon, [tile index][polygon index]: polygons joined by links share one,
  // so two points on one island are reachable from each other.
  std::vector<std::vector<int>> islands;

  bool nearest(const glm::vec3& p, const float* halfExtents, dtPolyRef& ref, glm::vec3& onMesh) const {
    ref = 0;
    float closest[3];
    const dtStatus status = query->findNearestPoly(&p.x, halfExtents, &filter, &ref, closest);
    if (!found(status, ref)) return false;
    onMesh = glm::vec3(closest[0], closest[1], closest[2]);
    return true;
  }

  [[nodiscard]] int islandOf(dtPolyRef ref) const {
    unsigned salt = 0;
    unsigned tile = 0;
    unsigned poly = 0;
    mesh->decodePolyId(ref, salt, tile, poly);
    if (tile >= islands.size() || poly >= islands[tile].size()) return -1;
    return islands[tile][poly];
  }

  void findIslands() {
    const dtNavMesh& m = *mesh;
    islands.assign(static_cast<size_t>(m.getMaxTiles()), {});
    for (int i = 0; i < m.getMaxTiles(); ++i) {
      const dtMeshTile* tile = m.getTile(i);
      if (tile != nullptr && tile->header != nullptr) islands[static_cast<size_t>(i)].assign(static_cast<size_t>(tile->header->polyCount), -1);
    }
    int next = 0;
    std::vector<std::pair<unsigned, unsigned>> open;
    for (unsigned t = 0; t < islands.size(); ++t) {
      for (unsigned p = 0; p < islands[t].size(); ++p) {
        if (islands[t][p] >= 0) continue;
        const int island = next++;
        islands[t][p] = island;
        open.assign(1, {t, p});
        while (!open.empty()) {
          const auto [ti, pi] = open.back();
          open.pop_back();
          const dtMeshTile* tile = m.getTile(static_cast<int>(ti));
          for (unsigned l = tile->polys[pi].firstLink; l != DT_NULL_LINK; l = tile->links[l].next) {
            unsigned salt = 0;
            unsigned nt = 0;
            unsigned np = 0;
            m.decodePolyId(tile->links[l].ref, salt, nt, np);
            if (nt < islands.size() && np < islands[nt].size() && islands[nt][np] < 0) {
              islands[nt][np] = island;
              open.emplace_back(nt, np);
            }
          }
        }
      }
    }
  }

  // The point nearest to p on ground reachable from the polygon `from` (any ground when from
  // is 0), searching ever wider boxes round p.
  bool nearestReachable(const glm::vec3& p, dtPolyRef from, dtPolyRef& ref, glm::vec3& onMesh) const {
    const int island = from != 0 ? islandOf(from) : -1;
    constexpr int kMaxCandidates = 1024;
    std::array<dtPolyRef, kMaxCandidates> polys{};
    for (const auto& box : kSearchBoxes) {
      if (nearest(p, box.data(), ref, onMesh) && (island < 0 || islandOf(ref) == island)) return true;
      if (island < 0) continue;
      int count = 0;
      query->queryPolygons(&p.x, box.data(), &filter, polys.data(), &count, kMaxCandidates);
      float best = std::numeric_limits<float>::max();
      for (int i = 0; i < count; ++i) {
        const dtPolyRef candidate = polys[static_cast<size_t>(i)];
        if (islandOf(candidate) != island) continue;
        float closest[3];
        if (dtStatusFailed(query->closestPointOnPoly(candidate, &p.x, closest, nullptr))) continue;
        const float d = dtVdistSqr(&p.x, closest);
        if (d < best) {
          best = d;
          ref = candidate;
          onMesh = glm::vec3(closest[0], closest[1], closest[2]);
        }
      }
      if (best < std::numeric_limits<float>::max()) return true;
    }
    ref = 0;
    return false;
  }
};

NavigationService::NavigationService() : impl_(std::make_unique<Impl>()) {}
NavigationService::NavigationService(NavMeshSettings settings)
    : fixedSettings_(settings), settings_(settings), impl_(std::make_unique<Impl>()) {}
NavigationService::~NavigationService() {
  for (NavMeshAgent* agent : agents_) {
    agent->crowdIndex_ = -1;
    agent->service_ = nullptr;
  }
}

void NavigationService::sceneUnloading(World&, Scene&) {
  clear();
  report_ = {};
  recheck_ = false;
}

void NavigationService::sceneActivated(World& world, Scene& scene) {
  if (!wantsMesh(world, scene)) {
    // Nothing walks here (the menu, its creatures on show): no mesh is built or read, and none
    // is kept from before.
    clear();
    report_ = {};
    prepared_.reset();
    recheck_ = false;
    needed_ = false;
    log::info("scene \"{}\": no navigation agent walks there, so no navigation mesh", scene.name());
    return;
  }
  bake(world);
  recheck_ = true;  // the scene's start may switch on more of it (a level's content)
}

bool NavigationService::wantsMesh(World& world, const Scene& scene) {
  // An agent that only follows its object is there for others to go round: alone, it needs none.
  const auto holdsWalker = [](const Scene& s) {
    for (size_t i = 0; i < s.rootCount(); ++i) {
      for (const NavMeshAgent* agent : s.root(i)->getComponentsInChildren<NavMeshAgent>(/*includeInactive=*/true)) {
        if (!agent->followsObject) return true;
      }
    }
    return false;
  };
  return holdsWalker(scene) || holdsWalker(world.keptScene());
}

bool NavigationService::hasMesh() const { return impl_->crowd != nullptr; }

std::filesystem::path NavigationService::cacheFile(const World& world, const std::string& sceneName, std::uint64_t key) {
  const std::filesystem::path& folder = world.config().cacheDir.empty() ? world.config().dataDir : world.config().cacheDir;
  if (folder.empty()) return {};
  // The scene's name comes from content: keep only plain characters, so it stays one file name.
  std::string safe;
  for (char c : sceneName) safe += (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') ? c : '_';
  if (safe.empty()) safe = "scene";
  return folder / "navcache" / fmt::format("{}-{:016x}.navmesh", safe, key);
}

namespace {

// Keeps the most recently written cache files of a folder, removing the rest.
void pruneCache(const std::filesystem::path& folder) {
  std::error_code ec;
  std::vector<std::pair<std::filesystem::file_time_type, std::filesystem::path>> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (entry.path().extension() == ".navmesh") files.emplace_back(entry.last_write_time(ec), entry.path());
  }
  if (files.size() <= kCacheFilesKept) return;
  std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  for (size_t i = kCacheFilesKept; i < files.size(); ++i) std::filesystem::remove(files[i].second, ec);
}

}  // namespace

void NavigationService::clear() {
  for (NavMeshAgent* agent : agents_) agent->crowdIndex_ = -1;
  impl_ = std::make_unique<Impl>();
}

void NavigationService::bake(World& world) {
  const auto begin = std::chrono::steady_clock::now();
  settings_ = fixedSettings_ ? *fixedSettings_ : NavMeshSettings::fromSettings(world.settings());
  clear();
  report_ = {};
  recheck_ = false;
  needed_ = true;
  const NavMeshInput input = NavMeshInput::fromWorld(world);
  if (input.empty()) return;
  report_.key = keyOf(input, settings_);

  const std::filesystem::path file = cacheFile(world, world.activeScene().name(), report_.key);
  NavMeshData data;
  bool installed = false;
  std::optional<Prepared> prepared = std::exchange(prepared_, std::nullopt);
  if (prepared && prepared->key == report_.key) {
    data = std::move(prepared->data);
    installed = install(data);
    report_.fromCache = prepared->fromCache;
    report_.whileLoading = installed;
  }
  if (!installed && !file.empty()) {
    if (auto cached = NavMeshCache::read(file, report_.key)) {
      data = std::move(*cached);
      installed = install(data);
      if (!installed) log::warn("{}: navigation mesh cache ignored (a tile is damaged); building the mesh again", file.string());
      report_.fromCache = installed;
    }
  }
  if (!installed) {
    data = NavMeshBuilder::build(input, settings_);
    if (!file.empty() && !data.empty() && NavMeshCache::write(file, report_.key, data)) pruneCache(file.parent_path());
    installed = install(data);
  }
  if (!installed) {
    log::warn("scene \"{}\": no navigation mesh (nothing walkable)", world.activeScene().name());
    clear();
    return;
  }
  if (const Terrain* terrain = Terrain::find(world)) impl_->ground = terrain->heightmap;
  report_.meshHash = data.hash();
  report_.milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
  if (report_.whileLoading) report_.milliseconds += prepared->milliseconds;
  log::info("navigation mesh for \"{}\": {} tiles, {} polygons, {}{} in {:.0f} ms", world.activeScene().name(),
            report_.tiles, report_.polygons, report_.fromCache ? "read from the cache" : "built",
            report_.whileLoading ? " while loading" : "", report_.milliseconds);
  for (NavMeshAgent* agent : agents_) join(*agent);
}

void NavigationService::sceneStaged(World& world, Scene& scene, ScenePreparation& preparation) {
  auto* queue = world.service<ScriptThreadQueue>();
  if (queue == nullptr || !wantsMesh(world, scene)) return;
  NavMeshInput input = NavMeshInput::fromStagedScene(scene);
  if (input.empty()) return;  // no terrain: no mesh
  const NavMeshSettings settings = fixedSettings_ ? *fixedSettings_ : NavMeshSettings::fromSettings(world.settings());
  const std::uint64_t key = keyOf(input, settings);
  const std::filesystem::path file = cacheFile(world, scene.name(), key);
  // The job owns its copies; the result comes back to this service on the script thread.
  preparation.add([this, inbox = queue->inbox(), input = std::move(input), settings, key, file](
                      std::atomic<float>& progress, std::function<void()> finished) {
    const auto begin = std::chrono::steady_clock::now();
    Prepared made;
    made.key = key;
    if (!file.empty()) {
      if (auto cached = NavMeshCache::read(file, key)) {
        made.data = std::move(*cached);
        made.fromCache = true;
      }
    }
    if (!made.fromCache) {
      made.data = NavMeshBuilder::build(input, settings, &progress);
      if (!file.empty() && !made.data.empty() && NavMeshCache::write(file, key, made.data)) pruneCache(file.parent_path());
    }
    made.milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
    // The service outlives the loading thread's work and the queue's drains (the world ends
    // its loads before its services, and the queue runs nothing once its world is gone).
    inbox->post([this, made = std::move(made), finished = std::move(finished)]() mutable {
      prepared_ = std::move(made);
      finished();
    });
  });
}

bool NavigationService::install(const NavMeshData& data) {
  clear();
  if (data.empty()) return false;
  Impl& m = *impl_;
  m.mesh = dtAllocNavMesh();
  dtNavMeshParams params{};
  dtVcopy(params.orig, &data.origin.x);
  params.tileWidth = data.tileWidth;
  params.tileHeight = data.tileWidth;
  params.maxTiles = data.maxTiles;
  params.maxPolys = data.maxPolysPerTile;
  if (m.mesh == nullptr || dtStatusFailed(m.mesh->init(&params))) return false;
  int polygons = 0;
  for (const NavMeshData::Tile& tile : data.tiles) {
    if (!tileIsWhole(tile.data)) return false;
    const int size = static_cast<int>(tile.data.size());
    auto* bytes = static_cast<unsigned char*>(dtAlloc(tile.data.size(), DT_ALLOC_PERM));
    if (bytes == nullptr) return false;
    std::memcpy(bytes, tile.data.data(), tile.data.size());
    dtTileRef ref = 0;
    if (dtStatusFailed(m.mesh->addTile(bytes, size, DT_TILE_FREE_DATA, 0, &ref))) {
      dtFree(bytes);
      return false;
    }
    const dtMeshTile* added = m.mesh->getTileByRef(ref);
    if (added == nullptr || added->header == nullptr || added->header->x != tile.x || added->header->y != tile.z) return false;
    polygons += added->header->polyCount;
  }
  m.findIslands();
  m.query = dtAllocNavMeshQuery();
  if (m.query == nullptr || dtStatusFailed(m.query->init(m.mesh, kMaxQueryNodes))) return false;
  m.crowd = dtAllocCrowd();
  if (m.crowd == nullptr || !m.crowd->init(settings_.maxAgents, settings_.maxAgentRadius, m.mesh)) {
    dtFreeCrowd(m.crowd);
    m.crowd = nullptr;
    return false;
  }
  crowd::setAvoidanceQualities(*m.crowd);
  report_.tiles = static_cast<int>(data.tiles.size());
  report_.polygons = polygons;
  return true;
}

std::optional<glm::vec3> NavigationService::nearestPoint(const glm::vec3& position, const glm::vec3& half) const {
  if (impl_->query == nullptr) return std::nullopt;
  dtPolyRef ref = 0;
  glm::vec3 onMesh;
  if (!impl_->nearest(position, &half.x, ref, onMesh)) return std::nullopt;
  return onMesh;
}

std::vector<glm::vec3> NavigationService::findPath(const glm::vec3& start, const glm::vec3& end) const {
  std::vector<glm::vec3> out;
  if (impl_->query == nullptr) return out;
  const Impl& m = *impl_;
  dtPolyRef startRef = 0;
  dtPolyRef endRef = 0;
  glm::vec3 a;
  glm::vec3 b;
  if (!m.nearest(start, kSearchBoxes[0].data(), startRef, a)) return out;
  if (!m.nearestReachable(end, startRef, endRef, b)) return out;
  constexpr int kMaxPolys = 512;
  std::array<dtPolyRef, kMaxPolys> polys{};
  int npolys = 0;
  if (dtStatusFailed(m.query->findPath(startRef, endRef, &a.x, &b.x, &m.filter, polys.data(), &npolys, kMaxPolys)) ||
      npolys == 0) {
    return out;
  }
  // A partial path ends short of b: aim at the closest point of its last polygon.
  glm::vec3 last = b;
  if (polys[static_cast<size_t>(npolys - 1)] != endRef) {
    m.query->closestPointOnPoly(polys[static_cast<size_t>(npolys - 1)], &b.x, &last.x, nullptr);
  }
  std::array<float, kMaxPolys * 3> corners{};
  int ncorners = 0;
  m.query->findStraightPath(&a.x, &last.x, polys.data(), npolys, corners.data(), nullptr, nullptr, &ncorners, kMaxPolys);
  for (int i = 0; i < ncorners; ++i) out.emplace_back(corners[static_cast<size_t>(i) * 3], corners[static_cast<size_t>(i) * 3 + 1],
                                                       corners[static_cast<size_t>(i) * 3 + 2]);
  return out;
}

// ---------------------------------------------------------------- agents

void NavigationService::attach(NavMeshAgent& agent) {
  agent.service_ = this;
  agents_.push_back(&agent);
  if (!needed_ && !agent.followsObject) {
    // A walker made in a scene that held none: its mesh is made at the next physics step.
    needed_ = true;
    recheck_ = true;
  }
  join(agent);
}

void NavigationService::detach(NavMeshAgent& agent) {
  leave(agent);
  std::erase(agents_, &agent);
  agent.service_ = nullptr;
}

void NavigationService::join(NavMeshAgent& agent) {
  agent.crowdIndex_ = -1;
  if (impl_->crowd == nullptr) return;
  const glm::vec3 position = agent.transform().position();
  // Lenient upwards and downwards: content places animals near the ground, not on it.
  const float box[3] = {std::max(agent.radius_, 1.0f), std::max(agent.height_, kJoinSearchHeight), std::max(agent.radius_, 1.0f)};
  dtPolyRef ref = 0;
  glm::vec3 onMesh;
  if (!impl_->nearest(position, box, ref, onMesh)) {
    // An agent that follows its object joins when the object comes back over the mesh.
    if (!agent.followsObject) {
      log::warn("object \"{}\": its navigation agent is not near the navigation mesh and stays where it is",
                agent.gameObject().name());
    }
    return;
  }
  dtCrowdAgentParams params{};
  const int index = impl_->crowd->addAgent(&onMesh.x, &params);
  if (index < 0) {
    log::warn("object \"{}\": the navigation crowd is full ({} agents); it stays where it is", agent.gameObject().name(),
              settings_.maxAgents);
    return;
  }
  agent.crowdIndex_ = index;
  agent.placed_ = position;
  pushParams(agent);
  // On a new mesh (or back from being switched off) a destination is planned afresh, also one
  // it had reached: the way there, or how near it gets, may have changed.
  if (agent.stopped_ || !agent.hasDestination_) {
    hold(agent);
  } else {
    requestMove(agent);
  }
}

void NavigationService::leave(NavMeshAgent& agent) {
  if (impl_->crowd != nullptr && agent.crowdIndex_ >= 0) impl_->crowd->removeAgent(agent.crowdIndex_);
  agent.crowdIndex_ = -1;
}

void NavigationService::pushParams(NavMeshAgent& agent) {
  if (impl_->crowd == nullptr || agent.crowdIndex_ < 0) return;
  // A standing agent does not steer or step aside: it holds its place and others go round it.
  dtCrowdAgentParams p = crowd::agentParams(agent.radius_, agent.height_, agent.acceleration_, agent.speed_, settings_.avoidanceQuality,
                                            agent.hasDestination_ && !agent.stopped_ && !agent.arrived_);
  if (agent.followsObject) p.updateFlags = 0;  // placed by its object every step
  impl_->crowd->updateAgentParameters(agent.crowdIndex_, &p);
}

bool NavigationService::resolve(const glm::vec3& point, glm::vec3& onMesh) const {
  if (impl_->query == nullptr) return false;
  dtPolyRef ref = 0;
  return impl_->nearestReachable(point, 0, ref, onMesh);
}

bool NavigationService::requestMove(NavMeshAgent& agent) {
  if (impl_->crowd == nullptr || agent.crowdIndex_ < 0) return true;  // follows once it joins
  dtPolyRef ref = 0;
  glm::vec3 onMesh;
  agent.planned_ = agent.destination_;
  const dtPolyRef from = impl_->crowd->getAgent(agent.crowdIndex_)->corridor.getFirstPoly();
  if (!impl_->nearestReachable(agent.destination_, from, ref, onMesh)) {
    agent.hasDestination_ = false;
    hold(agent);
    return false;
  }
  agent.target_ = onMesh;
  agent.arrived_ = false;
  pushParams(agent);
  impl_->crowd->requestMoveTarget(agent.crowdIndex_, ref, &onMesh.x);
  return true;
}

void NavigationService::hold(NavMeshAgent& agent) {
  if (impl_->crowd == nullptr || agent.crowdIndex_ < 0) return;
  const float zero[3] = {0, 0, 0};
  impl_->crowd->requestMoveVelocity(agent.crowdIndex_, zero);
  dtCrowdAgent* a = impl_->crowd->getEditableAgent(agent.crowdIndex_);
  dtVset(a->vel, 0, 0, 0);
  dtVset(a->nvel, 0, 0, 0);
  dtVset(a->dvel, 0, 0, 0);
  pushParams(agent);
}

glm::vec3 NavigationService::velocityOf(const NavMeshAgent& agent) const {
  if (impl_->crowd == nullptr || agent.crowdIndex_ < 0 || agent.stopped_ || agent.arrived_) return glm::vec3(0.0f);
  const dtCrowdAgent* a = impl_->crowd->getAgent(agent.crowdIndex_);
  return {a->vel[0], a->vel[1], a->vel[2]};
}

float NavigationService::remainingOf(const NavMeshAgent& agent) const {
  const glm::vec3 here = agent.transform().position();
  auto flat = [](const glm::vec3& a, const glm::vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); };
  if (impl_->crowd == nullptr || agent.crowdIndex_ < 0) return flat(here, agent.destination_);
  const dtCrowdAgent* a = impl_->crowd->getAgent(agent.crowdIndex_);
  if (agent.stopped_ || agent.arrived_ || a->targetState != DT_CROWDAGENT_TARGET_VALID || a->ncorners == 0) {
    return flat(glm::vec3(a->npos[0], a->npos[1], a->npos[2]), agent.target_);
  }
  float distance = 0;
  glm::vec3 from(a->npos[0], a->npos[1], a->npos[2]);
  for (int i = 0; i < a->ncorners; ++i) {
    const glm::vec3 corner(a->cornerVerts[i * 3], a->cornerVerts[i * 3 + 1], a->cornerVerts[i * 3 + 2]);
    distance += flat(from, corner);
    from = corner;
  }
  if ((a->cornerFlags[a->ncorners - 1] & DT_STRAIGHTPATH_END) == 0) distance += flat(from, agent.target_);
  return distance;
}

bool NavigationService::pendingOf(const NavMeshAgent& agent) const {
  if (impl_->crowd == nullptr || agent.crowdIndex_ < 0) return false;
  const unsigned char state = impl_->crowd->getAgent(agent.crowdIndex_)->targetState;
  return state == DT_CROWDAGENT_TARGET_REQUESTING || state == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         state == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

void NavigationService::place(NavMeshAgent& agent, const glm::vec3& position, float dt) {
  Transform& t = agent.transform();
  glm::vec3 p = position;
  if (impl_->ground && impl_->ground->contains(p.x, p.z)) p.y = impl_->ground->height(p.x, p.z);
  // A kinematic body is moved as the body's move for this step, so physics sees it travel.
  Rigidbody* body = agent.gameObject().getComponent<Rigidbody>();
  if (body != nullptr && (!body->isKinematic || !body->isActiveAndEnabled())) body = nullptr;
  if (body != nullptr) {
    body->movePosition(p);
  } else {
    t.setPosition(p);
  }
  agent.placed_ = p;

  const glm::vec3 v = velocityOf(agent);
  if (glm::length(glm::vec2(v.x, v.z)) < kFacingSpeed) return;
  // Yaw only: forward (−Z) turned by yaw about +Y points along (−sin yaw, 0, −cos yaw).
  const glm::quat facing = glm::angleAxis(std::atan2(-v.x, -v.z), glm::vec3(0, 1, 0));
  const glm::quat current = t.rotation();
  const float angle = glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(current, facing)))));
  const float maxTurn = agent.angularSpeed_ * dt;
  const glm::quat turned = agent.angularSpeed_ <= 0 || angle <= maxTurn ? facing : glm::slerp(current, facing, maxTurn / angle);
  if (body != nullptr) {
    body->moveRotation(turned);
  } else {
    t.setRotation(turned);
  }
}

void NavigationService::follow(NavMeshAgent& agent, float dt) {
  const glm::vec3 here = agent.transform().position();
  const bool overGround = !impl_->ground || !impl_->ground->contains(here.x, here.z) ||
                          here.y - impl_->ground->height(here.x, here.z) <= agent.height_;
  if (!overGround) {
    leave(agent);
    return;
  }
  if (agent.crowdIndex_ < 0 || glm::length(glm::vec2(here.x - agent.placed_.x, here.z - agent.placed_.z)) > kRejoinDistance) {
    leave(agent);
    join(agent);
    return;
  }
  dtCrowdAgent* a = impl_->crowd->getEditableAgent(agent.crowdIndex_);
  a->corridor.movePosition(&here.x, impl_->query, &impl_->filter);
  dtVcopy(a->npos, a->corridor.getPos());
  // Its true velocity, so that the others steer for where it is going.
  const glm::vec3 v = dt > 0 ? (here - agent.placed_) / dt : glm::vec3(0.0f);
  dtVset(a->vel, v.x, 0, v.z);
  agent.placed_ = here;
}

void NavigationService::fixedStep(World& world, float dt) {
  if (recheck_ && needed_) {
    recheck_ = false;
    const NavMeshInput input = NavMeshInput::fromWorld(world);
    const NavMeshSettings settings = fixedSettings_ ? *fixedSettings_ : NavMeshSettings::fromSettings(world.settings());
    if (input.empty() ? hasMesh() : (keyOf(input, settings) != report_.key || !hasMesh())) bake(world);
  }
  if (impl_->crowd == nullptr || agents_.empty()) return;
  dtCrowd& crowd = *impl_->crowd;
  // An object moved by someone else takes its agent along: a push (a dynamic body bumped)
  // slides the agent over the mesh; a jump (a spawn point, a script) places it anew.
  for (NavMeshAgent* agent : agents_) {
    if (agent->followsObject) {
      follow(*agent, dt);
      continue;
    }
    if (agent->crowdIndex_ < 0) continue;
    const glm::vec3 here = agent->transform().position();
    const float moved = glm::length(glm::vec2(here.x - agent->placed_.x, here.z - agent->placed_.z));
    if (moved > kRejoinDistance) {
      leave(*agent);
      join(*agent);
    } else if (moved > kTeleportTolerance) {
      dtCrowdAgent* a = crowd.getEditableAgent(agent->crowdIndex_);
      a->corridor.movePosition(&here.x, impl_->query, &impl_->filter);
      dtVcopy(a->npos, a->corridor.getPos());
      agent->placed_ = here;
    }
  }

  crowd.update(dt, nullptr);

  for (NavMeshAgent* agent : agents_) {
    if (agent->crowdIndex_ < 0 || agent->followsObject) continue;
    const dtCrowdAgent* a = crowd.getAgent(agent->crowdIndex_);
    if (agent->hasDestination_ && !agent->arrived_ && !agent->stopped_) {
      if (a->targetState == DT_CROWDAGENT_TARGET_FAILED) {
        agent->arrived_ = true;  // no way there: it gives up where it stands
        hold(*agent);
      } else if (a->targetState == DT_CROWDAGENT_TARGET_VALID) {
        // Arrived within the stopping distance; or come to a standstill within its own radius
        // of a destination at the mesh's edge, which steering round the edge never lets it touch.
        const float remaining = remainingOf(*agent);
        const bool close = remaining <= std::max(agent->stoppingDistance_, kArriveTolerance);
        const bool stalled = remaining <= agent->radius_ + kArriveTolerance &&
                             dtVlen(a->vel) < kStallFraction * std::max(agent->speed_, kFacingSpeed);
        if (close || stalled) {
          agent->arrived_ = true;
          hold(*agent);
        }
      }
    }
    place(*agent, glm::vec3(a->npos[0], a->npos[1], a->npos[2]), dt);
  }
}

}  // namespace platform
