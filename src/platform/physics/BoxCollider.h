#pragma once
// A box collider: an oriented box of `size` (full edge lengths) around `center`.

#include "platform/physics/Collider.h"

namespace platform {

class BoxCollider : public Collider {
 public:
  glm::vec3 size{1.0f};  // metres, full edge lengths, in the object's axes

  [[nodiscard]] ColliderShape shape() const override;
};

}  // namespace platform
