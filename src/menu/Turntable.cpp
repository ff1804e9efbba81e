#include "menu/Turntable.h"

#include <glm/gtc/quaternion.hpp>

#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"

void Turntable::update() {
  const float turn = glm::radians(degreesPerSecond * static_cast<float>(time().deltaTime));
  // Yaw to the right is a turn about -Y (forward is -Z).
  transform().setRotation(transform().rotation() * glm::angleAxis(-turn, glm::vec3(0, 1, 0)));
}

void Turntable::Register(platform::TypeRegistry& registry) {
  registry.add<Turntable>("Turntable").field("degreesPerSecond", &Turntable::degreesPerSecond);
}
