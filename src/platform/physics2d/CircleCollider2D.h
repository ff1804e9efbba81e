#pragma once
// A circular 2D area of `radius` pixels (scaled by the object's larger x/y scale).

#include "platform/physics2d/Collider2D.h"

namespace platform {

class CircleCollider2D : public Collider2D {
 public:
  float radius = 10.0f;  // pixels

  [[nodiscard]] Area2D area() const override;
};

}  // namespace platform
