/*
 * Appends each mesh to shared vertex and index lists, transformed on the CPU, until clear empties
 * both.
 */
#include "platform/render/MeshBatch.h"

namespace platform {

void MeshBatch::clear() {
  vertices_.clear();
  indices_.clear();
}

void MeshBatch::add(const MeshData& mesh, const glm::mat4& model, const glm::vec4& tint) {
  const auto base = static_cast<std::uint32_t>(vertices_.size());
  const glm::mat3 turn(model);
  const glm::vec3 move(model[3]);
  const glm::vec4 colorScale(glm::vec3(tint), 1.0f);
  for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
    vertices_.push_back({turn * mesh.positions[i] + move, turn * mesh.normals[i], mesh.colors[i] * colorScale});
  }
  // A mesh's indices count from its own first vertex: after 100 earlier vertices, its index 2
  // becomes 102.
  for (const std::uint32_t index : mesh.indices) indices_.push_back(base + index);
}

}  // namespace platform
