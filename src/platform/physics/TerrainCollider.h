#pragma once
// The ground: a heightfield collider built from the scene's heightmap (the Terrain component on
// the same object, else the scene's active terrain). Like the heightmap it lies in world
// coordinates, centred on the origin; the object's transform and `center` do not move it.

#include "platform/physics/Collider.h"

namespace platform {

class TerrainCollider : public Collider {
 public:
  [[nodiscard]] ColliderShape shape() const override;
};

}  // namespace platform
