#pragma once
// What a navigation mesh is built from: solid geometry as triangles (the ground, and static
// colliders marked as obstacles), and obstacle volumes whose footprint is cut out of it.
// Gathered from a scene (the terrain, its static colliders marked `obstacle`, every active
// NavMeshObstacle and the vegetation's trunks and rocks) or filled in by hand for tools and
// benchmarks.

#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace platform {

class World;
class Scene;

// FNV-1a over raw bytes, continuing from h: the hash behind the mesh cache's key.
std::uint64_t hashBytes(std::uint64_t h, const void* data, std::size_t size);
inline constexpr std::uint64_t kHashSeed = 0xcbf29ce484222325ull;

struct NavMeshInput {
  // A convex prism: a footprint on the ground plane (world x, z, counter-clockwise or not) and
  // the heights between which nothing can stand.
  struct Obstacle {
    std::vector<glm::vec2> footprint;
    float minY = 0;
    float maxY = 0;
  };

  std::vector<glm::vec3> vertices;  // world metres
  std::vector<unsigned> indices;    // three per triangle, counter-clockwise seen from above
  std::vector<Obstacle> obstacles;
  float waterLevel = -1000.0f;      // ground well under this is not walked (see maxWaterDepth)

  // The terrain of the live scenes and their obstacles. Empty when there is no terrain.
  static NavMeshInput fromWorld(const World& world);
  // The same for a scene built but not yet live, as it will be when it goes live: its terrain,
  // its obstacle colliders, its obstacles and its vegetation's solids, for the objects and
  // components switched on. Equal (same hash) to fromWorld once the scene is the only live one
  // and nothing has moved or been switched since; empty when it has no terrain.
  static NavMeshInput fromStagedScene(const Scene& scene);

  [[nodiscard]] bool empty() const { return indices.empty(); }
  // Lower and upper corners of the ground and the obstacles.
  void bounds(glm::vec3& lower, glm::vec3& upper) const;
  // A hash of everything above; equal hashes mean the same mesh comes out.
  [[nodiscard]] std::uint64_t hash(std::uint64_t seed = kHashSeed) const;
};

}  // namespace platform
