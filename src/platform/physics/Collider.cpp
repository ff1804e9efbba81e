/*
 * Tells the physics world when a collider is switched on, switched off or changed, and finds the
 * rigidbody it moves with.
 */
#include "platform/physics/Collider.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace platform {

Rigidbody* Collider::attachedRigidbody() const {
  const ColliderShape s = shape();
  if (s.kind == ColliderShape::Kind::Heightfield || s.kind == ColliderShape::Kind::Mesh) return nullptr;
  for (const GameObject* o = &gameObject(); o != nullptr; o = o->parent()) {
    for (Rigidbody* rb : o->getComponents<Rigidbody>()) {
      // Tests the enabled state, not registration, so a body still waiting for the world's next
      // sync already counts.
      if (rb->isActiveAndEnabled()) return rb;
    }
  }
  return nullptr;
}

void Collider::rebuild() {
  // A collider still waiting to register is left alone here: its fields are read at that point
  // anyway.
  if (auto* physics = world().service<PhysicsWorld>()) physics->colliderChanged(*this);
}

void Collider::onEnable() {
  if (auto* physics = world().service<PhysicsWorld>()) physics->colliderEnabled(*this);
}

void Collider::onDisable() {
  if (auto* physics = world().service<PhysicsWorld>()) physics->colliderDisabled(*this);
}

}  // namespace platform
