/*
 * Turns a box in any orientation into an upright prism: its eight corners go to world space, their
 * x and z are wrapped in a convex hull, and their lowest and highest y become the height range. A
 * tilted box therefore blocks more than its own volume. Enabling and disabling only notify the
 * navigation service, when the world has one.
 */
#include "platform/navigation/NavMeshObstacle.h"

#include <algorithm>
#include <array>

#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/navigation/NavigationService.h"

namespace platform {

namespace {

// Positive when o, a, b turn left, zero when they are in line: (0,0), (1,0), (1,1) gives 1.
float cross(const glm::vec2& o, const glm::vec2& a, const glm::vec2& b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Convex hull of a few points (monotone chain), counter-clockwise.
std::vector<glm::vec2> convexHull(std::vector<glm::vec2> points) {
  std::sort(points.begin(), points.end(), [](const glm::vec2& a, const glm::vec2& b) {
    return a.x < b.x || (a.x == b.x && a.y < b.y);
  });
  std::vector<glm::vec2> hull(points.size() * 2);
  size_t k = 0;
  // Popping on zero as well drops repeated points, so an upright box, whose corners coincide in
  // pairs from above, ends with four.
  for (const glm::vec2& p : points) {
    while (k >= 2 && cross(hull[k - 2], hull[k - 1], p) <= 0) --k;
    hull[k++] = p;
  }
  // Walks back for the other side of the hull; lower keeps the finished first chain from being
  // popped.
  for (size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
    while (k >= lower && cross(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
    hull[k++] = points[i];
  }
  // The walk back ends on the starting point again, so that last entry is dropped.
  hull.resize(k > 1 ? k - 1 : k);
  return hull;
}

}  // namespace

NavMeshInput::Obstacle NavMeshObstacle::volume() const {
  const glm::mat4 toWorld = transform().localToWorldMatrix();
  const glm::vec3 half = glm::abs(size) * 0.5f;
  std::vector<glm::vec2> corners;
  NavMeshInput::Obstacle o;
  o.minY = 1e30f;
  o.maxY = -1e30f;
  // Each bit of i picks a side on one axis: 5 gives +x, -y, +z.
  for (int i = 0; i < 8; ++i) {
    const glm::vec3 local = center + glm::vec3((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y,
                                               (i & 4) ? half.z : -half.z);
    const glm::vec3 world = glm::vec3(toWorld * glm::vec4(local, 1.0f));
    corners.emplace_back(world.x, world.z);
    o.minY = std::min(o.minY, world.y);
    o.maxY = std::max(o.maxY, world.y);
  }
  o.footprint = convexHull(std::move(corners));
  return o;
}

void NavMeshObstacle::onEnable() {
  if (auto* nav = world().service<NavigationService>()) nav->obstaclesChanged();
}

void NavMeshObstacle::onDisable() {
  if (auto* nav = world().service<NavigationService>()) nav->obstaclesChanged();
}

void NavMeshObstacle::Register(TypeRegistry& registry) {
  registry.add<NavMeshObstacle>("NavMeshObstacle").field("size", &NavMeshObstacle::size).field("center", &NavMeshObstacle::center);
}

}  // namespace platform
