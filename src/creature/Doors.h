#pragma once
// A door that swings open the first time the creature walks into its trigger volume: it plays
// its "Door_open" state and then switches this script off, so it never reacts again.

#include "platform/core/Component.h"

namespace platform {
class TypeRegistry;
}

class Doors : public platform::Behaviour {
 public:
  void onTriggerEnter(const platform::Contact& other) override;

  static void Register(platform::TypeRegistry& registry);
};
