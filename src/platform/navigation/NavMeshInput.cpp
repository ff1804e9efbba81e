#include "platform/navigation/NavMeshInput.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "platform/core/Scene.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMeshObstacle.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Vegetation.h"
#include "platform/terrain/Terrain.h"

namespace platform {

namespace {

constexpr int kSolidSides = 8;         // a trunk or rock is cut out as an octagon round it
constexpr float kSolidHeight = 3.0f;   // metres above its foot that a trunk or rock blocks
constexpr float kSolidDepth = 1.0f;    // and below it, for ground that rises round it
// The narrowest cut: a trunk thinner than a voxel (0.3 m) would mark no cell and not be cut.
constexpr float kThinnestSolid = 0.35f;

// Trees and rocks: animals go round them, as the creature's eye expects.
void addSolids(NavMeshInput& input, const Vegetation::Solids& solids) {
  const auto cutOut = [&input](const glm::vec3& foot, float solidRadius) {
    const float radius = std::max(solidRadius, kThinnestSolid);
    NavMeshInput::Obstacle o;
    for (int i = 0; i < kSolidSides; ++i) {
      const float a = 6.2831853f * static_cast<float>(i) / kSolidSides;
      o.footprint.emplace_back(foot.x + radius * std::cos(a), foot.z + radius * std::sin(a));
    }
    o.minY = foot.y - kSolidDepth;
    o.maxY = foot.y + kSolidHeight;
    input.obstacles.push_back(std::move(o));
  };
  for (const Vegetation::Trunk& trunk : solids.trunks) cutOut(trunk.base, trunk.radius);
  for (const glm::vec4& rock : solids.rocks) cutOut(glm::vec3(rock), rock.w);
}

// Every component of type T in the tree that will be enabled when the tree goes live, in
// scene order (a staged tree's objects are all inactive in the hierarchy until then).
template <class T>
void collectSwitchedOn(const GameObject& object, std::vector<const T*>& out) {
  if (!object.activeSelf() || object.isDestroying()) return;
  for (const T* c : object.getComponents<T>()) {
    if (c->enabled()) out.push_back(c);
  }
  for (size_t i = 0; i < object.childCount(); ++i) collectSwitchedOn(*object.child(i), out);
}

template <class T>
std::vector<const T*> switchedOn(const Scene& scene) {
  std::vector<const T*> out;
  for (size_t i = 0; i < scene.rootCount(); ++i) collectSwitchedOn(*scene.root(i), out);
  return out;
}

}  // namespace

std::uint64_t hashBytes(std::uint64_t h, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) {
    h ^= bytes[i];
    h *= 0x100000001b3ull;
  }
  return h;
}

NavMeshInput NavMeshInput::fromWorld(const World& world) {
  NavMeshInput input;
  const Terrain* terrain = Terrain::find(world);
  if (terrain == nullptr) return input;
  terrain->heightmap->triangles(input.vertices, input.indices);
  input.waterLevel = terrain->heightmap->waterLevel();
  // Static colliders marked as obstacles are solid geometry: their sides block, and a top low
  // and flat enough to stand on is walkable (an unreachable island when it is too high to climb).
  if (PhysicsWorld* physics = world.service<PhysicsWorld>()) physics->obstacleTriangles(input.vertices, input.indices);
  for (const NavMeshObstacle* obstacle : world.findAll<NavMeshObstacle>()) {
    if (obstacle->isActiveAndEnabled()) input.obstacles.push_back(obstacle->volume());
  }
  for (const Vegetation* vegetation : world.enabled<Vegetation>()) {
    addSolids(input, {vegetation->trunks(), vegetation->obstacles()});
  }
  return input;
}

std::optional<NavMeshInput> NavMeshInput::fromStagedScene(const Scene& scene) {
  for (const Collider* collider : switchedOn<Collider>(scene)) {
    if (collider->obstacle) return std::nullopt;
  }
  NavMeshInput input;
  const Terrain* terrain = nullptr;
  for (const Terrain* t : switchedOn<Terrain>(scene)) {
    if (t->heightmap) {
      terrain = t;
      break;
    }
  }
  if (terrain == nullptr) return input;
  terrain->heightmap->triangles(input.vertices, input.indices);
  input.waterLevel = terrain->heightmap->waterLevel();
  for (const NavMeshObstacle* obstacle : switchedOn<NavMeshObstacle>(scene)) input.obstacles.push_back(obstacle->volume());
  for (const Vegetation* vegetation : switchedOn<Vegetation>(scene)) {
    addSolids(input, vegetation->solidsOver(terrain->heightmap));
  }
  return input;
}

void NavMeshInput::bounds(glm::vec3& lower, glm::vec3& upper) const {
  lower = glm::vec3(std::numeric_limits<float>::max());
  upper = glm::vec3(std::numeric_limits<float>::lowest());
  for (const glm::vec3& v : vertices) {
    lower = glm::min(lower, v);
    upper = glm::max(upper, v);
  }
  for (const Obstacle& o : obstacles) {
    for (const glm::vec2& p : o.footprint) {
      lower = glm::min(lower, glm::vec3(p.x, o.minY, p.y));
      upper = glm::max(upper, glm::vec3(p.x, o.maxY, p.y));
    }
  }
}

std::uint64_t NavMeshInput::hash(std::uint64_t h) const {
  const std::array<std::size_t, 3> counts{vertices.size(), indices.size(), obstacles.size()};
  h = hashBytes(h, counts.data(), sizeof counts);
  h = hashBytes(h, vertices.data(), vertices.size() * sizeof(glm::vec3));
  h = hashBytes(h, indices.data(), indices.size() * sizeof(unsigned));
  for (const Obstacle& o : obstacles) {
    const std::size_t n = o.footprint.size();
    h = hashBytes(h, &n, sizeof n);
    h = hashBytes(h, o.footprint.data(), n * sizeof(glm::vec2));
    h = hashBytes(h, &o.minY, sizeof o.minY);
    h = hashBytes(h, &o.maxY, sizeof o.maxY);
  }
  return hashBytes(h, &waterLevel, sizeof waterLevel);
}

}  // namespace platform
