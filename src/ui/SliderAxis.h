#pragma once
// Lets a named input axis move a slider: each frame the slider's value grows by the axis
// times `step` (the flight-height slider answers the mouse wheel and the controller's
// shoulder buttons this way, besides being dragged).

#include <string>

#include "platform/core/Component.h"

namespace platform {
class TypeRegistry;
}

class SliderAxis : public platform::Behaviour {
 public:
  std::string axis = "Mouse ScrollWheel";  // the input axis read
  float step = 50;                         // slider units per unit of the axis

  void update() override;

  static void Register(platform::TypeRegistry& registry);
};
