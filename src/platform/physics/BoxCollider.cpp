/*
 * Hands over unscaled full edge lengths; buildShape applies the object's scale and halves them.
 */
#include "platform/physics/BoxCollider.h"

namespace platform {

ColliderShape BoxCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Box;
  s.size = size;
  return s;
}

}  // namespace platform
