#pragma once
// A static triangle mesh collider (rocks, bridges, buildings). Always static, even under a
// rigidbody: a moving concave mesh does not collide reliably. Vertices are in the object's own
// axes; three indices per triangle. As a trigger it reports only what crosses its surface: a body
// wholly inside a closed mesh touches no triangle and so is not inside it (use boxes for volumes).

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
