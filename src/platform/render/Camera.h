#pragma once
// The camera the world is drawn through. The main camera is the first active Camera whose
// object is tagged "MainCamera", else the first active Camera. The camera brain moves it to the
// live virtual camera; without virtual cameras it stays where its object is.

#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace platform {

class World;

class Camera : public Component {
 public:
  Camera() { listAs<Camera>(); }
  float fieldOfView = 55;   // vertical, degrees
  float nearClip = 0.3f;    // metres
  float farClip = 900;      // metres

  [[nodiscard]] static Camera* main(const World& world);
  // Projection for a drawable of this aspect ratio (width / height).
  [[nodiscard]] glm::mat4 projection(float aspect) const;
  [[nodiscard]] glm::mat4 view() const;  // world to camera space
};

}  // namespace platform
