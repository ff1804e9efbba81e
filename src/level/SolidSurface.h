#pragma once
// Gives scenery a solid body: a static MeshCollider that the creature stands on and bumps into,
// flying or walking, and, for surfaces it can land on, a "Ground" copy of it 0.3 m higher, so that
// a flight coming down on top of a rock or the cave ends there as on the ground. Both are children
// of `owner` named "Solid" and "SolidGround", with the triangles in `owner`'s axes.

#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace platform {
class GameObject;
class MeshCollider;
}  // namespace platform

struct SolidTriangles {
  std::vector<glm::vec3> vertices;  // metres, in the owner's axes
  std::vector<unsigned> triangles;  // three vertex indices per triangle
};

// landable: add the "Ground" copy. Not a navigation obstacle: navigation cuts these out itself.
void addSolidSurface(platform::GameObject& owner, SolidTriangles shape, bool landable);
// Only the "Ground" copy ("SolidGround") of a solid collider already on `owner`.
void addLandingSurface(platform::GameObject& owner, const platform::MeshCollider& solid);
