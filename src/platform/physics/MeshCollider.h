#pragma once
// A static triangle mesh collider (rocks, bridges, buildings). Always static, even under a
// rigidbody: a moving concave mesh does not collide reliably. Vertices are in the object's own
// axes; three indices per triangle. As a trigger it reports only what crosses its surface: a body
// wholly inside a closed mesh touches no triangle and so is not inside it (use boxes for volumes).
//
// Its triangles are either listed (vertices, triangles) or a named shape's, the drawn mesh of a
// prop: { "type": "MeshCollider", "mesh": "cave", "obstacle": true }. A named shape is resolved
// when the object is built, so the collider's shape is known before its scene goes live (the
// navigation mesh of a scene being loaded is made from it).

#include <memory>
#include <vector>

#include "platform/physics/Collider.h"

namespace platform {

struct MeshData;

class MeshCollider : public Collider {
 public:
  std::shared_ptr<const MeshData> mesh;  // when set, its positions and indices are the shape
  std::vector<glm::vec3> vertices;       // metres, object axes (without a mesh)
  std::vector<unsigned> triangles;       // three vertex indices per triangle (without a mesh)

  [[nodiscard]] ColliderShape shape() const override;
};

}  // namespace platform
