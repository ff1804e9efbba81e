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
}

struct SolidTriangles {
  std::vector<glm::vec3> vertices;  // metres, in the owner's axes
  std::vector<unsigned> triangles;  // three vertex indices per triangle
};

// obstacle: the navigation mesh goes round it (false where navigation already cuts it out).
// landable: add the "Ground" copy.
void addSolidSurface(platform::GameObject& owner, SolidTriangles shape, bool obstacle, bool landable);
