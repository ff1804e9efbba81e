#include "platform/render/Camera.h"

#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace platform {

namespace {

// Enabled cameras on active objects, of every world, in the order they were enabled.
std::vector<Camera*>& enabledCameras() {
  static std::vector<Camera*> cameras;
  return cameras;
}

}  // namespace

Camera* Camera::main(const World& world) {
  Camera* first = nullptr;
  for (Camera* c : enabledCameras()) {
    if (&c->world() != &world || !c->isActiveAndEnabled()) continue;
    if (c->gameObject().tag() == "MainCamera") return c;
    if (first == nullptr) first = c;
  }
  return first;
}

void Camera::onEnable() { enabledCameras().push_back(this); }

void Camera::onDisable() { std::erase(enabledCameras(), this); }

glm::mat4 Camera::projection(float aspect) const {
  return glm::perspective(glm::radians(fieldOfView), aspect, nearClip, farClip);
}

glm::mat4 Camera::view() const { return glm::inverse(transform().localToWorldMatrix()); }

}  // namespace platform
