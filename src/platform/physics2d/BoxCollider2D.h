#pragma once
// A rectangular 2D area of `size` pixels, turned with its object.

#include "platform/physics2d/Collider2D.h"

namespace platform {

class BoxCollider2D : public Collider2D {
 public:
  glm::vec2 size{20.0f, 20.0f};  // pixels, full width and height

  [[nodiscard]] Area2D area() const override;
};

}  // namespace platform
