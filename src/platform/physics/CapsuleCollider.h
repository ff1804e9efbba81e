#pragma once
// A capsule collider: a cylinder with half-sphere caps, `height` end to end along `direction`.

#include "platform/physics/Collider.h"

namespace platform {

class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;  // metres
  float height = 2.0f;  // metres, end to end with the caps (at least 2 × radius)
  int direction = 1;    // axis in the object's frame: 0 x, 1 y, 2 z

  [[nodiscard]] ColliderShape shape() const override;
};

}  // namespace platform
