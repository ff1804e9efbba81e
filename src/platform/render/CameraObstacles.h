#pragma once
// What a camera must stay out of and see past: the ground (the terrain, its cliffs and the
// world's edge), the rocks, the trees' trunks, and the props the physics world holds as static
// solids (the cave, the tower, the bridge, the landmarks' stones: every solid collider of no
// rigidbody, so neither the creature nor the animals). Gathered from the live scene for one
// placement; `place` then finds where a camera that wants to be at `desired` can film `pivot`
// from: outside every solid, with a clear line to the pivot. Foliage is not solid: the renderer
// thins it between the camera and the pivot instead.

#include <vector>

#include <glm/glm.hpp>

#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Vegetation.h"

namespace platform {

class Collider;
class Heightmap;
class World;

class CameraObstacles {
 public:
  // The solids within `reach` metres of `around` (the followed object; a camera never strays
  // further from it than its offset).
  CameraObstacles(World& world, const glm::vec3& around, float reach);
  // The same from given parts (tests); `props`: a physics world whose static solids count too.
  CameraObstacles(const Heightmap* ground, std::vector<glm::vec4> rocks, std::vector<Vegetation::Trunk> trunks,
                  PhysicsWorld* props = nullptr);

  // The point is inside a solid or within `margin` metres of one (or past the world's edge). A
  // prop is a surface to the physics world: a point deep inside its closed mesh is not told
  // here, but no line from outside reaches it (clearFraction).
  [[nodiscard]] bool blocked(const glm::vec3& p, float margin) const;
  // How far (0..1) from `from` towards `to` a camera can stand, `margin` metres clear of every
  // solid, before the line from `from` meets one. Solids that already hold `from` (the followed
  // creature walked into a trunk) are passed through, so they never pin the camera to it.
  [[nodiscard]] float clearFraction(const glm::vec3& from, const glm::vec3& to, float margin) const;
  // Where a camera that wants to be at `desired` films `pivot` from, keeping `clearance` metres
  // from every solid: there when the line is clear; else pulled in along the line; when that
  // would bring it closer than half its distance, lifted (the offset turned upwards, up to
  // 75°), else swung round the pivot (up to 60° either way), else lowered (halfway, then level
  // with the pivot: in under a roof), to the first line that is clear enough, or to the one
  // that gets farthest.
  [[nodiscard]] glm::vec3 place(const glm::vec3& pivot, const glm::vec3& desired, float clearance) const;

 private:
  [[nodiscard]] bool groundBlocks(const glm::vec3& p, float margin) const;
  [[nodiscard]] bool rockBlocks(size_t i, const glm::vec3& p, float margin) const;
  [[nodiscard]] bool trunkBlocks(size_t i, const glm::vec3& p, float margin) const;
  // Whether a prop other than those in `passed` comes within `margin` of p.
  [[nodiscard]] bool propBlocks(const glm::vec3& p, float margin, const std::vector<const Collider*>& passed) const;
  // The props that hold p (within the line margin of it).
  [[nodiscard]] std::vector<const Collider*> propsHolding(const glm::vec3& p) const;
  // How far (0..1) the line from `from` to `to` goes before it meets a prop not in `passed`.
  [[nodiscard]] float propLine(const glm::vec3& from, const glm::vec3& to, const std::vector<const Collider*>& passed) const;

  const Heightmap* ground_ = nullptr;
  std::vector<glm::vec4> rocks_;               // centre, radius
  std::vector<Vegetation::Trunk> trunks_;
  PhysicsWorld* props_ = nullptr;              // asked about the props; none when no prop is near
  QueryFilter propFilter_;                     // the props among the physics world's colliders
};

}  // namespace platform
