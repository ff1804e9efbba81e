#pragma once
// A static triangle mesh collider (rocks, bridges, buildings). Always static, even under a
// rigidbody: a moving concave mesh does not collide reliably. Vertices are in the object's own
// axes; three indices per triangle.

#include <vector>

#include "platform/physics/Collider.h"

namespace platform {

class MeshCollider : public Collider {
 public:
  std::vector<glm::vec3> vertices;  // metres, object axes
  std::vector<unsigned> triangles;  // three vertex indices per triangle

  [[nodiscard]] ColliderShape shape() const override;
};

}  // namespace platform
