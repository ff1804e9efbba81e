#include "platform/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/EnabledComponents.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace platform {

Camera* Camera::main(const World& world) {
  if (Camera* tagged = EnabledComponents<Camera>::first(world, [](const Camera& c) { return c.gameObject().tag() == "MainCamera"; }))
    return tagged;
  return EnabledComponents<Camera>::first(world, [](const Camera&) { return true; });
}

void Camera::onEnable() { EnabledComponents<Camera>::add(this); }

void Camera::onDisable() { EnabledComponents<Camera>::remove(this); }

glm::mat4 Camera::projection(float aspect) const {
  return glm::perspective(glm::radians(fieldOfView), aspect, nearClip, farClip);
}

glm::mat4 Camera::view() const { return glm::inverse(transform().localToWorldMatrix()); }

}  // namespace platform
