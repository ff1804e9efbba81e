/*
 * Chooses the main camera and builds its projection and view matrices from its current fields and
 * transform.
 */
#include "platform/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace platform {

Camera* Camera::main(const World& world) {
  Camera* first = nullptr;
  for (Camera* c : world.enabled<Camera>()) {
    // A tagged camera wins at once, even after untagged ones; with no enabled camera the result is
    // null.
    if (c->gameObject().tag() == "MainCamera") return c;
    if (first == nullptr) first = c;
  }
  return first;
}

glm::mat4 Camera::projection(float aspect) const {
  return glm::perspective(glm::radians(fieldOfView), aspect, nearClip, farClip);
}

glm::mat4 Camera::view() const { return glm::inverse(transform().localToWorldMatrix()); }

}  // namespace platform
