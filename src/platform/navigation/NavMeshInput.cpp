#include "platform/navigation/NavMeshInput.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMeshObstacle.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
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

// True when a collider is part of the static world as physics builds it: solid, and a mesh or
// with no switched-on Rigidbody on its object or above (the walk only reaches objects whose
// ancestors are all switched on).
bool isStaticSolid(const Collider& collider, const ColliderShape& shape) {
  if (collider.isTrigger || shape.kind == ColliderShape::Kind::Heightfield) return false;
  if (shape.kind == ColliderShape::Kind::Mesh) return true;
  for (const GameObject* o = &collider.gameObject(); o != nullptr; o = o->parent()) {
    for (const Rigidbody* body : o->getComponents<Rigidbody>()) {
      if (body->enabled()) return false;
    }
  }
  return true;
}

// Half the edges of the box round a shape other than a mesh, at the object's scale (as physics
// sizes it).
glm::vec3 halfBox(const ColliderShape& s, const glm::vec3& scale) {
  switch (s.kind) {
    case ColliderShape::Kind::Sphere:
      return glm::vec3(std::max(0.001f, s.radius * std::max({scale.x, scale.y, scale.z})));
    case ColliderShape::Kind::Capsule: {
      const int axis = std::clamp(s.direction, 0, 2);
      const float r = std::max(0.001f, s.radius * std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]));
      glm::vec3 half(r);
      half[axis] = std::max(r, 0.5f * s.height * scale[axis]);
      return half;
    }
    default:
      return glm::max(glm::abs(s.size) * scale * 0.5f, glm::vec3(0.001f));
  }
}

// Static colliders marked `obstacle` are solid geometry: their sides block, and a top low and
// flat enough to stand on is walkable (an unreachable island when it is too high to climb). A
// mesh gives its triangles, any other shape its box; in world metres from the object's pose
// and scale, the same for a staged scene as for the live one.
void addColliderSolids(NavMeshInput& input, const std::vector<const Collider*>& colliders) {
  // Top faces counter-clockwise seen from above (normals out), like the terrain's triangles.
  static constexpr unsigned kBox[36] = {0, 1, 2, 0, 2, 3, 4, 6, 5, 4, 7, 6, 0, 5, 1, 0, 4, 5,
                                        2, 7, 3, 2, 6, 7, 1, 6, 2, 1, 5, 6, 0, 3, 7, 0, 7, 4};
  for (const Collider* collider : colliders) {
    if (!collider->obstacle) continue;
    const ColliderShape shape = collider->shape();
    if (!isStaticSolid(*collider, shape)) continue;
    const Transform& t = collider->gameObject().transform();
    const glm::vec3 scale = glm::abs(t.lossyScale());
    const glm::vec3 position = t.position();
    const glm::quat rotation = t.rotation();
    const glm::vec3 offset = collider->center * scale;
    const auto place = [&](const glm::vec3& local) { return position + rotation * (offset + local); };
    const auto base = static_cast<unsigned>(input.vertices.size());
    if (shape.kind == ColliderShape::Kind::Mesh) {
      const std::vector<glm::vec3>& vertices = *shape.vertices;
      const std::vector<unsigned>& indices = *shape.indices;
      // A mesh physics leaves out (no triangles, an index past the vertices) is left out here too.
      if (indices.size() < 3 || indices.size() % 3 != 0 ||
          std::any_of(indices.begin(), indices.end(), [&](unsigned i) { return i >= vertices.size(); })) {
        continue;
      }
      for (const glm::vec3& v : vertices) input.vertices.push_back(place(v * scale));
      for (unsigned i : indices) input.indices.push_back(base + i);
      continue;
    }
    const glm::vec3 h = halfBox(shape, scale);
    // Corners: bottom face (y = −h) 0..3, top face (y = +h) 4..7, counter-clockwise from above.
    const glm::vec3 corners[8] = {{-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z}, {-h.x, -h.y, h.z},
                                  {-h.x, h.y, -h.z},  {h.x, h.y, -h.z},  {h.x, h.y, h.z},  {-h.x, h.y, h.z}};
    for (const glm::vec3& c : corners) input.vertices.push_back(place(c));
    for (unsigned i : kBox) input.indices.push_back(base + i);
  }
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
  std::vector<const Collider*> colliders;
  for (const Collider* collider : world.findAll<Collider>()) {
    if (collider->enabled()) colliders.push_back(collider);
  }
  addColliderSolids(input, colliders);
  for (const NavMeshObstacle* obstacle : world.findAll<NavMeshObstacle>()) {
    if (obstacle->isActiveAndEnabled()) input.obstacles.push_back(obstacle->volume());
  }
  for (const Vegetation* vegetation : world.enabled<Vegetation>()) {
    addSolids(input, {vegetation->trunks(), vegetation->obstacles()});
  }
  return input;
}

NavMeshInput NavMeshInput::fromStagedScene(const Scene& scene) {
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
  addColliderSolids(input, switchedOn<Collider>(scene));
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
