/*
 * Builds the circle's area, which stays round under uneven scale: radius 10 at scale (2, 3)
 * becomes 30.
 */
#include "platform/physics2d/CircleCollider2D.h"

#include <algorithm>

namespace platform {

Area2D CircleCollider2D::area() const {
  Area2D a;
  glm::vec2 scale;
  place(a, scale);
  a.kind = Area2D::Kind::Circle;
  a.radius = radius * std::max(scale.x, scale.y);
  return a;
}

}  // namespace platform
