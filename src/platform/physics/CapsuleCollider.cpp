/*
 * Copies the fields as set; buildShape scales them, clamps direction to 0..2 and makes too short a
 * capsule a sphere.
 */
#include "platform/physics/CapsuleCollider.h"

namespace platform {

ColliderShape CapsuleCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Capsule;
  s.radius = radius;
  s.height = height;
  s.direction = direction;
  return s;
}

}  // namespace platform
