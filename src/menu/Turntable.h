#pragma once
// Turns its object about its own up axis at a steady rate: the menu's display spot, so the
// creature on show turns slowly in front of the camera.

#include "platform/core/Component.h"

namespace platform {
class TypeRegistry;
}

class Turntable : public platform::Behaviour {
 public:
  float degreesPerSecond = 12;  // positive turns to the right (clockwise seen from above)

  void update() override;

  static void Register(platform::TypeRegistry& registry);
};
