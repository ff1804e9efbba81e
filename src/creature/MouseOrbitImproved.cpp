/*
 * Turns axis input into a yaw, a pitch and a distance, and places the object round its target from
 * them. Starting reads the angles from the object's present direction and looks the target up once
 * by tag. Each frame then adds input, applies the limits, sets the rotation at once and moves the
 * position part of the way; without a target it does nothing.
 */
#include "creature/MouseOrbitImproved.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/input/InputService.h"
#include "platform/physics/Rigidbody.h"

namespace {

constexpr float kSwipeScale = 0.02f;  // axis units to degrees, with the rates
constexpr float kZoomScale = 5;       // metres per unit of the zoom axis
constexpr const char* kOrbitTargetTag = "Player";

float orbitAxis(const platform::World& world, const char* name) {
  const auto* input = world.service<platform::InputService>();
  return input != nullptr ? input->getAxis(name) : 0.0f;
}

}  // namespace

void MouseOrbitImproved::start() {
  // The view's yaw and pitch from the object's forward axis.
  const glm::vec3 f = transform().forward();
  // Forward is -Z here: (0, 0, -1) gives yaw 0 and (1, 0, 0) gives yaw 90.
  x = glm::degrees(std::atan2(f.x, -f.z));
  y = glm::degrees(std::asin(std::clamp(-f.y, -1.0f, 1.0f)));
  _rigidBody = gameObject().getComponent<platform::Rigidbody>();
  if (_rigidBody) {
    _rigidBody->freezeRotationX = _rigidBody->freezeRotationY = _rigidBody->freezeRotationZ = true;
  }
  FO = world().findWithTag(kOrbitTargetTag);
  target = FO;
}

void MouseOrbitImproved::update() {
  if (!target) return;
  // Yaw also grows with distance: one axis unit at xSpeed 120 and distance 5 turns 120 * 5 * 0.02
  // = 12 degrees.
  x += orbitAxis(world(), "Mouse X") * xSpeed * _stats.distance * kSwipeScale;
  y -= orbitAxis(world(), "Mouse Y") * ySpeed * kSwipeScale;
  if (y < -360) y += 360;
  if (y > 360) y -= 360;
  y = std::clamp(y, yMinLimit, yMaxLimit);
  // Looking down on the target is a negative pitch of the nose in this engine's angles.
  const glm::quat orientation = platform::eulerDegrees(glm::vec3(-y, x, 0));
  _stats.distance = std::clamp(_stats.distance - orbitAxis(world(), "Mouse ScrollWheel") * kZoomScale,
                               _stats.distanceMin, _stats.distanceMax);
  const glm::vec3 place = orientation * glm::vec3(0, _stats.height, _stats.distance) + target->transform().position();
  platform::Transform& t = transform();
  t.setRotation(orientation);
  // Covers a share of the remaining way: CamSpeed 10 and a 0.02 s frame give 0.2. The cap at 1
  // keeps a frame over 0.1 s from overshooting.
  t.setPosition(glm::mix(t.position(), place, std::clamp(CamSpeed * time().deltaTime, 0.0f, 1.0f)));
}

void MouseOrbitImproved::Register(platform::TypeRegistry& registry) {
  registry.add<MouseOrbitImproved>("MouseOrbitImproved")
      .field("_stats", &MouseOrbitImproved::_stats)
      .field("xSpeed", &MouseOrbitImproved::xSpeed)
      .field("ySpeed", &MouseOrbitImproved::ySpeed)
      .field("yMinLimit", &MouseOrbitImproved::yMinLimit)
      .field("yMaxLimit", &MouseOrbitImproved::yMaxLimit)
      .field("CamSpeed", &MouseOrbitImproved::CamSpeed);
}
