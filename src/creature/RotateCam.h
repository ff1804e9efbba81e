#pragma once
// Circles a showcase camera round a fixed point at a steady rate: the end-of-level and catch
// shots of the creature. The point is where `target` stood when the script started; a target
// that moves later is not followed. The interface switches it on with the showcase camera
// (GameUIManager::TurnAnimCamOn), so it sits switched off in the scene.

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace platform {
class TypeRegistry;
}

class RotateCam : public platform::Behaviour {
 public:
  platform::Ref<platform::GameObject> target;  // what to circle
  float speedMod = 10;                         // rate: 20 × speedMod degrees a second
  glm::vec3 point{0.0f};                       // the circle's centre, taken from target at start

  void start() override;
  void update() override;

  static void Register(platform::TypeRegistry& registry);
};
