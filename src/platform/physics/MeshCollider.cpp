#include "platform/physics/MeshCollider.h"

namespace platform {

ColliderShape MeshCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Mesh;
  s.vertices = &vertices;
  s.indices = &triangles;
  return s;
}

}  // namespace platform
