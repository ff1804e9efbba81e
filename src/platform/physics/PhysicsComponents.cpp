/*
 * Makes the physics components known to the type registry under string names, with their fields
 * and one operation. Each collider type goes through a shared helper for the base class fields,
 * then adds any shape fields of its own. The names are separate from the C++ members, so renaming
 * a member leaves its key unchanged.
 */
#include "platform/physics/PhysicsComponents.h"

#include "platform/core/TypeRegistry.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SceneBounds.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/render/MeshRenderer.h"  // the mesh field: a shape by name

namespace platform {

namespace {
// The fields every collider shares.
template <class T>
ComponentBuilder<T> collider(TypeRegistry& registry, const char* name) {
  ComponentBuilder<T> b = registry.add<T>(name);
  b.field("center", &Collider::center)
      .field("isTrigger", &Collider::isTrigger)
      .field("layer", &Collider::layer)
      .field("obstacle", &Collider::obstacle)
      .field("meetsKinematic", &Collider::meetsKinematic);
  return b;
}
}  // namespace

void registerPhysicsComponents(TypeRegistry& registry) {
  // PhysicsWorld compares these eleven settings before each step, so a change takes effect without
  // a call; a new one must also go into settingsOf to be noticed.
  registry.add<Rigidbody>("Rigidbody")
      .field("mass", &Rigidbody::mass)
      .field("drag", &Rigidbody::drag)
      .field("angularDrag", &Rigidbody::angularDrag)
      .field("useGravity", &Rigidbody::useGravity)
      .field("isKinematic", &Rigidbody::isKinematic)
      .field("freezePositionX", &Rigidbody::freezePositionX)
      .field("freezePositionY", &Rigidbody::freezePositionY)
      .field("freezePositionZ", &Rigidbody::freezePositionZ)
      .field("freezeRotationX", &Rigidbody::freezeRotationX)
      .field("freezeRotationY", &Rigidbody::freezeRotationY)
      .field("freezeRotationZ", &Rigidbody::freezeRotationZ)
      .op("WakeUp", &Rigidbody::wakeUp);
  collider<BoxCollider>(registry, "BoxCollider").field("size", &BoxCollider::size);
  collider<SphereCollider>(registry, "SphereCollider").field("radius", &SphereCollider::radius);
  // Height includes the caps: at scale 1, height 2.0 with radius 0.5 leaves a straight part of
  // 1.0, and a height under twice the radius gives a plain sphere.
  collider<CapsuleCollider>(registry, "CapsuleCollider")
      .field("radius", &CapsuleCollider::radius)
      .field("height", &CapsuleCollider::height)
      .field("direction", &CapsuleCollider::direction);
  collider<MeshCollider>(registry, "MeshCollider")
      .field("mesh", &MeshCollider::mesh)
      .field("vertices", &MeshCollider::vertices)
      .field("triangles", &MeshCollider::triangles);
  collider<TerrainCollider>(registry, "TerrainCollider");
  // After each step the first enabled bounds push active dynamic bodies back inside.
  registry.add<SceneBounds>("SceneBounds").field("center", &SceneBounds::center).field("size", &SceneBounds::size);
}

}  // namespace platform
