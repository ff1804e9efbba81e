/*
 * Passes velocity, sleep, settings and enabling calls straight to the physics world, while forces,
 * torques and moves wait in fields of the component that the physics world can read as a friend.
 * Without a PhysicsWorld service the getters return zero or false and the forwarding calls do
 * nothing. Forces and torques add up between steps, whereas a second move replaces the first.
 */
#include "platform/physics/Rigidbody.h"

#include <array>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {

// The argument only selects the overload by its type; its value is ignored. The span stays valid
// after the return because the array is static.
std::span<const std::pair<std::string_view, ForceMode>> enumNames(ForceMode) {
  static constexpr std::array<std::pair<std::string_view, ForceMode>, 4> names{{
      {"Force", ForceMode::Force},
      {"Acceleration", ForceMode::Acceleration},
      {"Impulse", ForceMode::Impulse},
      {"VelocityChange", ForceMode::VelocityChange},
  }};
  return names;
}

namespace {
PhysicsWorld* physicsOf(const Component& c) { return c.world().service<PhysicsWorld>(); }
}  // namespace

glm::vec3 Rigidbody::velocity() const {
  const PhysicsWorld* physics = physicsOf(*this);
  return physics != nullptr ? physics->bodyVelocity(*this) : glm::vec3(0.0f);
}

void Rigidbody::setVelocity(const glm::vec3& v) {
  if (PhysicsWorld* physics = physicsOf(*this)) physics->setBodyVelocity(*this, v);
}

glm::vec3 Rigidbody::angularVelocity() const {
  const PhysicsWorld* physics = physicsOf(*this);
  return physics != nullptr ? physics->bodyAngularVelocity(*this) : glm::vec3(0.0f);
}

void Rigidbody::setAngularVelocity(const glm::vec3& w) {
  if (PhysicsWorld* physics = physicsOf(*this)) physics->setBodyAngularVelocity(*this, w);
}

void Rigidbody::movePosition(const glm::vec3& worldPosition) {
  movePosition_ = worldPosition;
  // Records where the transform stands at the call, the reference from which a later change of the
  // transform can be measured.
  moveBase_ = transform().position();
  hasMovePosition_ = true;
}

void Rigidbody::moveRotation(const glm::quat& worldRotation) {
  // Only a unit quaternion is a pure rotation, so callers may pass one that has drifted in length.
  moveRotation_ = glm::normalize(worldRotation);
  hasMoveRotation_ = true;
}

void Rigidbody::addForce(const glm::vec3& force, ForceMode mode) {
  // A zero or negative mass becomes 0.0001, which keeps the Impulse division finite and its
  // direction unchanged.
  const float m = mass > 0.0f ? mass : 1e-4f;
  // With mass 2 and a vector of 6, Force adds 6 and Acceleration 12 to pendingForce_; Impulse adds
  // 3 and VelocityChange 6 to pendingDeltaV_.
  switch (mode) {
    case ForceMode::Force: pendingForce_ += force; break;
    case ForceMode::Acceleration: pendingForce_ += force * m; break;
    case ForceMode::Impulse: pendingDeltaV_ += force / m; break;
    case ForceMode::VelocityChange: pendingDeltaV_ += force; break;
  }
}

void Rigidbody::addRelativeForce(const glm::vec3& force, ForceMode mode) {
  // The rotation is taken at the call, so turning the object afterwards does not redirect a force
  // already queued.
  addForce(transform().rotation() * force, mode);
}

void Rigidbody::addTorque(const glm::vec3& torque, ForceMode mode) {
  // Acceleration and VelocityChange scale by the mass, standing in for the inertia.
  const float m = mass > 0.0f ? mass : 1e-4f;
  // Unlike addForce, the two immediate modes gather an impulse, not a speed change: with mass 2, a
  // torque of 3 adds 3 as Impulse and 6 as VelocityChange.
  switch (mode) {
    case ForceMode::Force: pendingTorque_ += torque; break;
    case ForceMode::Acceleration: pendingTorque_ += torque * m; break;
    case ForceMode::Impulse: pendingAngularImpulse_ += torque; break;
    case ForceMode::VelocityChange: pendingAngularImpulse_ += torque * m; break;
  }
}

void Rigidbody::applySettings() {
  if (PhysicsWorld* physics = physicsOf(*this)) physics->bodySettingsChanged(*this);
}

bool Rigidbody::isSleeping() const {
  const PhysicsWorld* physics = physicsOf(*this);
  return physics != nullptr && physics->bodySleeping(*this);
}

void Rigidbody::wakeUp() {
  if (PhysicsWorld* physics = physicsOf(*this)) physics->wakeBody(*this);
}

void Rigidbody::onEnable() {
  if (PhysicsWorld* physics = physicsOf(*this)) physics->bodyEnabled(*this);
}

void Rigidbody::onDisable() {
  if (PhysicsWorld* physics = physicsOf(*this)) physics->bodyDisabled(*this);
}

}  // namespace platform
