/*
 * Grows a mesh by appending: each call takes the current vertex count as its base, pushes a
 * position, normal and colour per vertex, then adds indices counted from that base. The base has
 * to be read before the pushes, and the three vertex lists must stay equally long.
 */
#include "platform/render/MeshData.h"

#include <algorithm>
#include <cmath>

namespace platform {

void MeshData::addTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec4& color) {
  glm::vec3 n = glm::cross(b - a, c - a);
  const float len = glm::length(n);
  // A face without area, such as one with two equal corners, has a zero cross product. Dividing by
  // its length would give NaN, so it gets an upward normal.
  n = len > 1e-12f ? n / len : glm::vec3(0, 1, 0);
  const auto base = static_cast<std::uint32_t>(positions.size());
  for (const glm::vec3& p : {a, b, c}) {
    positions.push_back(p);
    normals.push_back(n);
    colors.push_back(color);
  }
  indices.insert(indices.end(), {base, base + 1, base + 2});
}

void MeshData::addQuad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
                       const glm::vec4& color) {
  // Summing both triangles' cross products gives a bent quad one normal, weighted by their areas.
  glm::vec3 n = glm::cross(b - a, c - a) + glm::cross(c - a, d - a);
  const float len = glm::length(n);
  n = len > 1e-12f ? n / len : glm::vec3(0, 1, 0);
  const auto base = static_cast<std::uint32_t>(positions.size());
  for (const glm::vec3& p : {a, b, c, d}) {
    positions.push_back(p);
    normals.push_back(n);
    colors.push_back(color);
  }
  indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void MeshData::append(const MeshData& other, const glm::mat4& transform, const glm::vec4& tint) {
  const auto base = static_cast<std::uint32_t>(positions.size());
  // The inverse transpose keeps normals perpendicular to their faces under uneven scale.
  const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
  for (std::size_t i = 0; i < other.positions.size(); ++i) {
    positions.push_back(glm::vec3(transform * glm::vec4(other.positions[i], 1.0f)));
    const glm::vec3 n = normalMatrix * other.normals[i];
    const float len = glm::length(n);
    normals.push_back(len > 1e-12f ? n / len : glm::vec3(0, 1, 0));
    colors.push_back(other.colors[i] * tint);
  }
  // With 4 vertices already here, the other mesh's index 2 becomes 6.
  for (std::uint32_t i : other.indices) indices.push_back(base + i);
}

float MeshData::boundingRadius() const {
  float r2 = 0;
  for (const glm::vec3& p : positions) r2 = std::max(r2, glm::dot(p, p));
  return std::sqrt(r2);
}

}  // namespace platform
