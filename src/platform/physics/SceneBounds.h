#pragma once
// The box a level's bodies cannot leave: walls on four sides, a ceiling and a floor. After every
// physics step each body's bounds are held inside it and its outward speed is removed, so no
// dive or climb can carry the player off the map. The box is axis-aligned in world axes around
// the object's position plus `center`.

#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace platform {

class SceneBounds : public Component {
 public:
  glm::vec3 center{0.0f};       // metres, offset from the object's position
  glm::vec3 size{256, 200, 256};  // metres, full extent along world x, y, z

  [[nodiscard]] glm::vec3 min() const;
  [[nodiscard]] glm::vec3 max() const;

  void onEnable() override;
  void onDisable() override;
};

}  // namespace platform
