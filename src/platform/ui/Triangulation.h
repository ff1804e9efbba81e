#pragma once
// Cutting a flat outline into triangles, for drawing filled shapes that need not be convex
// (a picture's polygon: a bird's chevron, a flame, a letter). Ear clipping: O(n²) in the number
// of points, which is a handful per shape and done once when the picture is read.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include <glm/glm.hpp>

namespace platform {

using Triangle = std::array<std::uint32_t, 3>;  // indices into the outline

// Triangles that cover a simple polygon (no edge crossing another) exactly: no gap, no overlap,
// nothing outside. The outline may wind either way; repeated and collinear points are allowed.
// A self-crossing outline gets a best effort; a degenerate one (under three points, no area)
// gets none.
[[nodiscard]] std::vector<Triangle> triangulate(std::span<const glm::vec2> outline);

// True when every corner turns the same way (or not at all): a fan from any point fills it.
[[nodiscard]] bool isConvex(std::span<const glm::vec2> outline);

}  // namespace platform
