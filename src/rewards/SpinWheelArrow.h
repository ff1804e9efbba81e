#pragma once
// The prize wheel's pointer: its object carries a 2D trigger area at the pointer's tip, and the
// wheel carries small areas tagged "SpinSound" at its slot borders; each border passing under
// the pointer ticks ("ButtonClick").

#include "platform/core/Component.h"

namespace platform {
class TypeRegistry;
}

class SpinWheelArrow : public platform::Behaviour {
 public:
  void onTriggerEnter(const platform::Contact& other) override;

  static void Register(platform::TypeRegistry& registry);
};
