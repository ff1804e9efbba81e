#pragma once
// A bar floating above an object and facing the camera: an animal's health bar. `fill` is the
// part shown in `color` (0..1), the rest in `backColor`. The health-bar script sets `fill`.
// A non-empty `label` (the animal's name) is written above the bar, also facing the camera.
// A zero-width bar (size.x 0) shows the label alone.

#include <string>

#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace platform {

class Billboard : public Component {
 public:
  Billboard() { listAs<Billboard>(); }
  glm::vec3 offset{0.0f, 2.2f, 0.0f};  // metres above the object's origin (world axes)
  glm::vec2 size{1.2f, 0.14f};         // metres
  float fill = 1;                      // 0..1
  glm::vec4 color{0.35f, 0.85f, 0.3f, 1.0f};
  glm::vec4 backColor{0.1f, 0.1f, 0.1f, 0.8f};
  float maxDistance = 60;              // metres; farther bars are not drawn
  std::string label;                   // text above the bar (ASCII)
  float labelHeight = 0.3f;            // metres, the height of a capital letter
  glm::vec4 labelColor{1, 1, 1, 1};
};

}  // namespace platform
