#pragma once
// The optional frame-rate label: the rate of the last frame alone, written every physics step.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class TypeRegistry;
class Text;
}  // namespace platform

class FPSCount : public platform::Behaviour {
 public:
  platform::Ref<platform::Text> FPS;  // the label
  int avgFrameRate = 0;               // frames per second of the last frame

  void update() override;
  void fixedUpdate() override;

  static void Register(platform::TypeRegistry& registry);
};
