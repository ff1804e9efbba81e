/*
 * Swings the object round a vertical axis through a centre settled at start, when it is also aimed
 * there once; without a target the centre is the `point` already set.
 */
#include "creature/RotateCam.h"

#include <glm/gtc/quaternion.hpp>

#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"

namespace {
constexpr float kDegreesPerSecondPerSpeed = 20;
}

void RotateCam::start() {
  if (target) point = target->transform().position();
  transform().lookAt(point);
}

void RotateCam::update() {
  // Positive angles circle clockwise seen from above, as positive yaw turns.
  const float degrees = time().deltaTime * kDegreesPerSecondPerSpeed * speedMod;
  const glm::quat turn = glm::angleAxis(glm::radians(-degrees), glm::vec3(0, 1, 0));
  platform::Transform& t = transform();
  // The offset from the centre and the rotation take the same turn, so radius and height stay
  // constant and the aim at the centre holds.
  t.setPosition(point + turn * (t.position() - point));
  t.setRotation(turn * t.rotation());
}

void RotateCam::Register(platform::TypeRegistry& registry) {
  registry.add<RotateCam>("RotateCam")
      .field("target", &RotateCam::target)
      .field("speedMod", &RotateCam::speedMod)
      .field("point", &RotateCam::point);
}
