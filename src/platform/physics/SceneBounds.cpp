/*
 * Computes the box's corners afresh from the object's position and reports switching on and off to
 * the physics world, if there is one.
 */
#include "platform/physics/SceneBounds.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {

// The absolute size keeps min at or below max: size -10 still reaches 5 each way.
glm::vec3 SceneBounds::min() const { return transform().position() + center - glm::abs(size) * 0.5f; }
glm::vec3 SceneBounds::max() const { return transform().position() + center + glm::abs(size) * 0.5f; }

void SceneBounds::onEnable() {
  if (auto* physics = world().service<PhysicsWorld>()) physics->boundsEnabled(*this);
}

void SceneBounds::onDisable() {
  if (auto* physics = world().service<PhysicsWorld>()) physics->boundsDisabled(*this);
}

}  // namespace platform
