#pragma once
// A rigid body: the physics world moves its object. Dynamic bodies fall, collide and are pushed;
// their pose is written to the object's transform after every physics step. Kinematic bodies
// are moved by their object's transform (navigation, animation) and push dynamic bodies aside.
//
// The body's shape is made of the solid colliders on its object and on descendants that have no
// rigidbody of their own. Its centre of mass is the object's origin.
//
// A script that sets the transform of a dynamic body moves the body there at the next step
// (velocity kept); a move of up to a few metres is swept and stops at the ground, a longer one is
// a placement. movePosition/moveRotation do the same, as the body's move for the next step.

#include <cstdint>
#include <span>
#include <string_view>
#include <utility>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Component.h"

namespace platform {

class PhysicsWorld;
namespace detail {
struct BodyEntry;
}

// How addForce's vector acts.
enum class ForceMode : std::uint8_t {
  Force,           // newtons, acting over the next physics step: Δv = F / m · Δt
  Acceleration,    // m/s², over the next step, whatever the mass: Δv = a · Δt
  Impulse,         // newton-seconds, at once: Δv = J / m
  VelocityChange,  // m/s, at once, whatever the mass
};
std::span<const std::pair<std::string_view, ForceMode>> enumNames(ForceMode);

class Rigidbody : public Component {
 public:
  float mass = 1.0f;          // kg (> 0)
  float drag = 0.0f;          // per second: speed falls by e^-drag each second without forces
  float angularDrag = 0.05f;  // per second, for spin
  bool useGravity = true;
  bool isKinematic = false;   // moved by its transform, not by forces
  bool freezePositionX = false, freezePositionY = false, freezePositionZ = false;  // world axes
  bool freezeRotationX = false, freezeRotationY = false, freezeRotationZ = false;  // world axes

  // World velocity in m/s, and spin in radians per second about world axes.
  [[nodiscard]] glm::vec3 velocity() const;
  void setVelocity(const glm::vec3& metresPerSecond);
  [[nodiscard]] glm::vec3 angularVelocity() const;
  void setAngularVelocity(const glm::vec3& radiansPerSecond);

  // The body's move for the next physics step: it is there (and so turned) after the step
  // begins; a dynamic body keeps its velocity and still meets what lies in between. A move of
  // the transform made after the call, before the step, adds to it.
  void movePosition(const glm::vec3& worldPosition);
  void moveRotation(const glm::quat& worldRotation);

  // Forces in world axes, or in the body's own axes (Relative).
  void addForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
  void addRelativeForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
  // Torque in N·m about world axes, over the next step (Force) or at once (Impulse...).
  void addTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);

  // Applies changed settings above (mass, drag, gravity, kinematic, freezes) to the body now;
  // otherwise they are picked up at the next physics step.
  void applySettings();
  void setKinematic(bool kinematic) {
    isKinematic = kinematic;
    applySettings();
  }
  void setUseGravity(bool gravity) {
    useGravity = gravity;
    applySettings();
  }
  [[nodiscard]] bool isSleeping() const;
  void wakeUp();

  void onEnable() override;
  void onDisable() override;

 private:
  friend class PhysicsWorld;
  detail::BodyEntry* entry_ = nullptr;  // owned by the physics world while registered
  glm::vec3 pendingForce_{0.0f};        // N, applied over the next step
  glm::vec3 pendingDeltaV_{0.0f};       // m/s, added before the next step
  glm::vec3 pendingTorque_{0.0f};       // N·m, over the next step
  glm::vec3 pendingAngularImpulse_{0.0f};  // N·m·s, before the next step
  bool hasMovePosition_ = false;
  bool hasMoveRotation_ = false;
  glm::vec3 movePosition_{0.0f};
  glm::vec3 moveBase_{0.0f};            // the transform's position when movePosition was called
  glm::quat moveRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 velocityWhileOff_{0.0f};    // set before the body exists
  bool hasVelocityWhileOff_ = false;
};

}  // namespace platform
