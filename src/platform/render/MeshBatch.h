#pragma once
// Many small meshes gathered into one vertex list, each moved into the world on the CPU, so the
// renderer draws them all in one call. A creature is a dozen or more bone meshes and a herd
// many creatures; a software rasteriser pays a fixed price for every draw call (the uniforms
// changed, the vertex stage set up), which for a part of a few dozen triangles costs more than
// moving its vertices here. The vertices are laid out as the renderer's uploaded meshes are.

#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/MeshData.h"

namespace platform {

class MeshBatch {
 public:
  // Meshes with more vertices than this are cheaper drawn on their own from a buffer uploaded
  // once than moved on the CPU every frame.
  static constexpr std::size_t kMaxMeshVertices = 512;

  struct Vertex {
    glm::vec3 position;  // world, metres
    glm::vec3 normal;    // world, not renormalised (the lit program normalises)
    glm::vec4 color;     // the mesh's colour times the tint (RGB; alpha kept)
  };

  void clear();
  // Appends `mesh` moved by `model` (normals by its upper 3×3, as the lit program moves them),
  // its colours' RGB multiplied by the tint's.
  void add(const MeshData& mesh, const glm::mat4& model, const glm::vec4& tint);

  [[nodiscard]] const std::vector<Vertex>& vertices() const { return vertices_; }
  [[nodiscard]] const std::vector<std::uint32_t>& indices() const { return indices_; }
  [[nodiscard]] std::size_t triangleCount() const { return indices_.size() / 3; }
  [[nodiscard]] bool empty() const { return indices_.empty(); }

 private:
  std::vector<Vertex> vertices_;
  std::vector<std::uint32_t> indices_;
};

}  // namespace platform
