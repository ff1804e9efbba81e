#pragma once
// A sphere collider of `radius` around `center` (scaled by the object's largest scale axis).

#include "platform/physics/Collider.h"

namespace platform {

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;  // metres

  [[nodiscard]] ColliderShape shape() const override;
};

}  // namespace platform
