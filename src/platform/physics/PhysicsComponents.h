#pragma once
// Registers the physics components with the type registry: Rigidbody, BoxCollider,
// SphereCollider, CapsuleCollider, MeshCollider, TerrainCollider, SceneBounds.

namespace platform {

class TypeRegistry;

void registerPhysicsComponents(TypeRegistry& registry);

}  // namespace platform
