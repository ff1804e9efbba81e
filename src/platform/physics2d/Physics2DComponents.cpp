/*
 * Gives the type registry the two concrete 2D areas and their fields under string names.
 */
#include "platform/physics2d/Physics2DComponents.h"

#include "platform/core/TypeRegistry.h"
#include "platform/physics2d/BoxCollider2D.h"
#include "platform/physics2d/CircleCollider2D.h"

namespace platform {

// The shared Collider2D fields are listed for each type separately, so a new shared field has to
// be added to both chains.
void registerPhysics2DComponents(TypeRegistry& registry) {
  registry.add<CircleCollider2D>("CircleCollider2D")
      .field("offset", &Collider2D::offset)
      .field("isTrigger", &Collider2D::isTrigger)
      .field("radius", &CircleCollider2D::radius);
  registry.add<BoxCollider2D>("BoxCollider2D")
      .field("offset", &Collider2D::offset)
      .field("isTrigger", &Collider2D::isTrigger)
      .field("size", &BoxCollider2D::size);
}

}  // namespace platform
