#pragma once
// Registers the 2D areas with the type registry: CircleCollider2D, BoxCollider2D.

namespace platform {

class TypeRegistry;

void registerPhysics2DComponents(TypeRegistry& registry);

}  // namespace platform
