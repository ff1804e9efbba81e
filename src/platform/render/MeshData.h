#pragma once
// A low-poly mesh on the CPU: positions, normals, vertex colours and triangle indices, in the
// mesh's own space (metres, +Y up, front towards -Z). Meshes are built once (procedural shapes,
// creature parts, props) and shared between every object that draws them through
// std::shared_ptr<const MeshData>; the renderer uploads each one once and keeps it while a
// pointer to it lives. A shared mesh is never changed after it is handed out.
//
// The style is flat-shaded: addTriangle/addQuad give each face its own three or four vertices
// carrying the face normal, so facets read clearly at phone size.

#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace platform {

struct MeshData {
  std::vector<glm::vec3> positions;
  std::vector<glm::vec3> normals;       // unit, one per position
  std::vector<glm::vec4> colors;        // RGBA 0..1, one per position
  std::vector<std::uint32_t> indices;   // triangles, counter-clockwise seen from outside

  // A flat face: new vertices with the face's normal and one colour.
  void addTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec4& color);
  void addQuad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
               const glm::vec4& color);
  // Appends another mesh moved by a transform (normals follow), its colours multiplied by tint.
  void append(const MeshData& other, const glm::mat4& transform = glm::mat4(1.0f),
              const glm::vec4& tint = glm::vec4(1.0f));

  [[nodiscard]] std::size_t vertexCount() const { return positions.size(); }
  [[nodiscard]] std::size_t triangleCount() const { return indices.size() / 3; }
  [[nodiscard]] bool empty() const { return indices.empty(); }
  // Distance from the mesh's origin to its farthest vertex, metres (for culling).
  [[nodiscard]] float boundingRadius() const;
};

}  // namespace platform
