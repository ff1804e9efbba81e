/*
 * Builds the box's area from place()'s centre, angle and never negative scale.
 */
#include "platform/physics2d/BoxCollider2D.h"

namespace platform {

Area2D BoxCollider2D::area() const {
  Area2D a;
  glm::vec2 scale;
  place(a, scale);
  a.kind = Area2D::Kind::Box;
  a.halfSize = glm::abs(size) * scale * 0.5f;
  return a;
}

}  // namespace platform
