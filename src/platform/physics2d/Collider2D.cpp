/*
 * Places 2D areas on the screen and tests two of them for overlap. The derived colliders call
 * place() for centre, angle and scale, then add their own extents; overlaps() picks the test that
 * suits the two kinds.
 */
#include "platform/physics2d/Collider2D.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics2d/Physics2D.h"

namespace platform {

void Collider2D::onEnable() {
  if (auto* physics = world().service<Physics2D>()) physics->colliderEnabled(*this);
}

void Collider2D::onDisable() {
  if (auto* physics = world().service<Physics2D>()) physics->colliderDisabled(*this);
}

void Collider2D::place(Area2D& out, glm::vec2& scale) const {
  const Transform& t = transform();
  // The angle is read from where the object's x axis points on the screen, so no Euler angles are
  // needed.
  const glm::vec3 right = t.rotation() * glm::vec3(1, 0, 0);
  out.angle = std::atan2(right.y, right.x);
  const glm::vec3 s = t.lossyScale();
  scale = glm::abs(glm::vec2(s.x, s.y));
  // The offset keeps the scale's sign while the extents use its absolute value: an offset of 5 at
  // scale -2 lands at -10, on the mirrored side.
  const glm::vec2 local = offset * glm::vec2(s.x, s.y);
  const float c = std::cos(out.angle), sn = std::sin(out.angle);
  const glm::vec3 p = t.position();
  out.center = glm::vec2(p.x, p.y) + glm::vec2(c * local.x - sn * local.y, sn * local.x + c * local.y);
}

namespace {

struct Axes {
  glm::vec2 u, v;
};
Axes axesOf(const Area2D& a) {
  const float c = std::cos(a.angle), s = std::sin(a.angle);
  return {{c, s}, {-s, c}};
}

bool circleBox(const Area2D& circle, const Area2D& box) {
  const Axes ax = axesOf(box);
  const glm::vec2 d = circle.center - box.center;
  const glm::vec2 local(glm::dot(d, ax.u), glm::dot(d, ax.v));
  // In the box's own axes the clamp gives its nearest point to the circle's centre. A centre
  // inside the box clamps to itself, so the gap is zero and the areas overlap.
  const glm::vec2 nearest = glm::clamp(local, -box.halfSize, box.halfSize);
  const glm::vec2 gap = local - nearest;
  return glm::dot(gap, gap) <= circle.radius * circle.radius;
}

// Separating axes: the two boxes' own axes.
bool boxBox(const Area2D& a, const Area2D& b) {
  const Axes aa = axesOf(a), ab = axesOf(b);
  const glm::vec2 d = b.center - a.center;
  for (const glm::vec2& axis : {aa.u, aa.v, ab.u, ab.v}) {
    // ra and rb are half the length each box covers when projected on the axis.
    const float ra = a.halfSize.x * std::abs(glm::dot(aa.u, axis)) + a.halfSize.y * std::abs(glm::dot(aa.v, axis));
    const float rb = b.halfSize.x * std::abs(glm::dot(ab.u, axis)) + b.halfSize.y * std::abs(glm::dot(ab.v, axis));
    // One axis with a gap proves the boxes apart. Equality is no gap: reaches of 10 and 10 with
    // centres 20 apart still touch.
    if (std::abs(glm::dot(d, axis)) > ra + rb) return false;
  }
  return true;
}

}  // namespace

bool overlaps(const Area2D& a, const Area2D& b) {
  using K = Area2D::Kind;
  if (a.kind == K::Circle && b.kind == K::Circle) {
    const glm::vec2 d = a.center - b.center;
    const float r = a.radius + b.radius;
    return glm::dot(d, d) <= r * r;
  }
  if (a.kind == K::Circle) return circleBox(a, b);
  if (b.kind == K::Circle) return circleBox(b, a);
  return boxBox(a, b);
}

}  // namespace platform
