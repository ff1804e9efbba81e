#include "platform/physics/MeshCollider.h"

#include <cstdint>
#include <type_traits>

#include "platform/render/MeshData.h"

namespace platform {

// A shape's indices are handed to the physics world as they are.
static_assert(std::is_same_v<std::uint32_t, unsigned>);

ColliderShape MeshCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Mesh;
  s.vertices = mesh ? &mesh->positions : &vertices;
  s.indices = mesh ? &mesh->indices : &triangles;
  return s;
}

}  // namespace platform
